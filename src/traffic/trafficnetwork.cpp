/*
 * Writes the starting rows of a traffic scenario and copies or deletes whole scenarios.
 * addTimePeriods adds one duration per period and one volume row per entry link and period.
 * addFixedNetwork calls it first and then fills the link, turning, fixed-time, signal and node
 * tables for one fixed network around node 1. Each table's ids come one after another from its own
 * next-id statement in the traffic schema. Each function returns false at the first failed step,
 * leaving the rows already written to the caller. Copy and delete hand the work to the scenario
 * repository built with the traffic schema.
 */
#include "trafficnetwork.h"
#include "db/rows.h"
#include "db/scenariorepository.h"
#include "db/scenarioschema.h"
#include "db/schema.h"

#include <QHash>
#include <array>
#include <initializer_list>

namespace quarvo::traffic {

namespace {

// The next ids of a table, consecutive within the caller's transaction as
// the row by row next-id rule gives them.
db::IdSequence idsOf(const QSqlDatabase& database, const QString& table)
{
    return db::IdSequence(database, nextIdStatement(table));
}

// The nodes of one LINK_CHARACTERISTICS_DATA row; receiving nodes left at 0 are written as null.
struct LinkChar {
    int upstream;
    int downstream;
    int through;
    int left = 0;
    int right = 0;
    int opposing = 0;
};

// Index k of these three arrays is used together in every table below; for k = 0, node 8011 links
// to 111 and 111 links to 11.
const std::array<int, 4> kEntryNodes{8011, 8021, 8031, 8041};
const std::array<int, 4> kBeyondNodes{111, 121, 131, 141};
const std::array<int, 4> kApproachNodes{11, 21, 31, 41};

// Zero means no node and becomes an int-typed null value.
QVariant nodeOrNull(int node) { return node ? QVariant(node) : QVariant(QMetaType(QMetaType::Int)); }

} // namespace

// The master table is matched without regard to case, and a child table goes through the schema's
// lookup; any other name gives an empty statement.
QString nextIdStatement(const QString& table)
{
    const db::ScenarioSchema& schema = db::trafficSchema();
    if (table.compare(schema.masterTable, Qt::CaseInsensitive) == 0)
        return schema.nextIdStatement;
    const db::ChildTableSchema* child = schema.child(table);
    return child ? child->nextIdStatement : QString();
}

bool addTimePeriods(const QSqlDatabase& database, qint16 trafficId, int periods)
{
    // A sequence that tests false stops the build before any row of its table is written.
    db::IdSequence durationIds = idsOf(database, QStringLiteral("DURATION_DETAILS"));
    if (!durationIds)
        return false;
    db::RowInserter durations(database, QStringLiteral("DURATION_DETAILS"),
                              {QStringLiteral("duration_Id"), QStringLiteral("traffic_id"), QStringLiteral("duration")});
    // Every duration starts as the text 900. For periods = 3 this writes 3 durations, then 12
    // volume rows: iterations 1 to 3, each with the four entry links. Zero or fewer periods writes
    // no rows but still returns true once both sequences are made.
    for (int n = 0; n < periods; ++n)
        if (!durations.insert({durationIds.take(), trafficId, QStringLiteral("900")}))
            return false;

    db::IdSequence volumeIds = idsOf(database, QStringLiteral("LINK_VOLUMES"));

    if (!volumeIds)

        return false;
    db::RowInserter volumes(database, QStringLiteral("LINK_VOLUMES"),
                            {QStringLiteral("link_volume_ID"), QStringLiteral("traffic_id"), QStringLiteral("iteration"),
                             QStringLiteral("upst_nodeno"), QStringLiteral("downst_nodeno")});
    for (int period = 1; period <= periods; ++period)
        for (int k = 0; k < 4; ++k)
            if (!volumes.insert({volumeIds.take(), trafficId, period, kEntryNodes[k], kBeyondNodes[k]}))
                return false;
    return true;
}

// The time periods come first, so a failure there leaves no network rows.
bool addFixedNetwork(const QSqlDatabase& database, qint16 trafficId, int periods)
{
    if (!addTimePeriods(database, trafficId, periods))
        return false;

    {
        db::IdSequence ids = idsOf(database, QStringLiteral("LINK_NAME_DATA"));
        if (!ids)
            return false;
        db::RowInserter rows(database, QStringLiteral("LINK_NAME_DATA"),
                             {QStringLiteral("link_Id"), QStringLiteral("traffic_id"), QStringLiteral("upst_nodeno"),
                              QStringLiteral("downst_nodeno")});
        // Eight names: links from node 1 to each approach node, then links back from each approach
        // node.
        for (int node : kApproachNodes)
            if (!rows.insert({ids.take(), trafficId, 1, node}))
                return false;
        for (int node : kApproachNodes)
            if (!rows.insert({ids.take(), trafficId, node, 1}))
                return false;
    }
    {
        db::IdSequence ids = idsOf(database, QStringLiteral("LINK_CHARACTERISTICS_DATA"));
        if (!ids)
            return false;
        db::RowInserter rows(database, QStringLiteral("LINK_CHARACTERISTICS_DATA"),
                             {QStringLiteral("link_char_id"), QStringLiteral("traffic_id"), QStringLiteral("upst_nodeno"),
                              QStringLiteral("downst_nodeno"), QStringLiteral("left_rec_node"),
                              QStringLiteral("downst_rec_thtr"), QStringLiteral("right_rec_node"),
                              QStringLiteral("opposing_node"), QStringLiteral("link_type")});
        // Arguments follow the column list, with left, through, right and opposing between the
        // link ends and the link kind last; a zero left, right or opposing node is written as
        // null.
        auto add = [&](const LinkChar& l, int type) {
            return rows.insert({ids.take(), trafficId, l.upstream, l.downstream, nodeOrNull(l.left), l.through,
                                nodeOrNull(l.right), nodeOrNull(l.opposing), type});
        };
        // Kind 1 runs from entry to beyond node. Kind 2 covers beyond to approach, approach to
        // beyond, and node 1 to approach. Kind 3 runs from each approach node into node 1. That
        // gives 4 + 12 + 4 rows.
        for (int k = 0; k < 4; ++k)
            if (!add({kEntryNodes[k], kBeyondNodes[k], kApproachNodes[k]}, 1))
                return false;
        for (int k = 0; k < 4; ++k)
            if (!add({kBeyondNodes[k], kApproachNodes[k], 1}, 2))
                return false;
        for (int k = 0; k < 4; ++k)
            if (!add({kApproachNodes[k], kBeyondNodes[k], kEntryNodes[k]}, 2))
                return false;
        for (int k = 0; k < 4; ++k)
            if (!add({1, kApproachNodes[k], kBeyondNodes[k]}, 2))
                return false;
        // Fields are upstream, downstream, through, left, right and opposing. From 11 into node 1,
        // through traffic goes to 31, left to 21 and right to 41, with 31 as the opposing node.
        const LinkChar approaches[] = {
            {11, 1, 31, 21, 41, 31},
            {21, 1, 41, 31, 11, 41},
            {31, 1, 11, 41, 21, 11},
            {41, 1, 21, 11, 31, 21},
        };
        for (const LinkChar& l : approaches)
            if (!add(l, 3))
                return false;
    }
    {
        db::IdSequence ids = idsOf(database, QStringLiteral("TURNING_MOVEMENTS"));
        if (!ids)
            return false;
        db::RowInserter rows(database, QStringLiteral("TURNING_MOVEMENTS"),
                             {QStringLiteral("turning_Id"), QStringLiteral("traffic_id"), QStringLiteral("upst_nodeno"),
                              QStringLiteral("downst_nodeno"), QStringLiteral("pct_thru")});
        // Twenty movements, each with pct_thru 100: entry to beyond, node 1 to approach, beyond to
        // approach, approach to beyond, and approach to node 1.
        QList<std::pair<int, int>> pairs;
        for (int k = 0; k < 4; ++k)
            pairs << std::pair{kEntryNodes[k], kBeyondNodes[k]};
        for (int k = 0; k < 4; ++k)
            pairs << std::pair{1, kApproachNodes[k]};
        for (int k = 0; k < 4; ++k)
            pairs << std::pair{kBeyondNodes[k], kApproachNodes[k]};
        for (int k = 0; k < 4; ++k)
            pairs << std::pair{kApproachNodes[k], kBeyondNodes[k]};
        for (int k = 0; k < 4; ++k)
            pairs << std::pair{kApproachNodes[k], 1};
        for (const auto& [up, down] : pairs)
            if (!rows.insert({ids.take(), trafficId, up, down, QStringLiteral("100")}))
                return false;
    }
    {
        db::IdSequence ids = idsOf(database, QStringLiteral("FIXED_TIME_TRAFFIC"));
        if (!ids)
            return false;
        db::RowInserter rows(database, QStringLiteral("FIXED_TIME_TRAFFIC"),
                             {QStringLiteral("Fixed_traffic_ID"), QStringLiteral("traffic_id"),
                              QStringLiteral("inter_nodeno"), QStringLiteral("approach1_node"),
                              QStringLiteral("approach2_node")});
        // Nine rows: each approach node with its beyond node and node 1, each beyond node with its
        // entry and approach node, and node 1 with 11 and 21.
        for (int k = 0; k < 4; ++k)
            if (!rows.insert({ids.take(), trafficId, kApproachNodes[k], kBeyondNodes[k], 1}))
                return false;
        for (int k = 0; k < 4; ++k)
            if (!rows.insert({ids.take(), trafficId, kBeyondNodes[k], kEntryNodes[k], kApproachNodes[k]}))
                return false;
        if (!rows.insert({ids.take(), trafficId, 1, 11, 21}))
            return false;
    }
    {
        db::IdSequence ids = idsOf(database, QStringLiteral("SIGNAL_INTERVALS"));
        if (!ids)
            return false;
        db::RowInserter rows(database, QStringLiteral("SIGNAL_INTERVALS"),
                             {QStringLiteral("signal_ID"), QStringLiteral("traffic_id")});
        // Ten intervals holding only their id and traffic id.
        for (int n = 0; n < 10; ++n)
            if (!rows.insert({ids.take(), trafficId}))
                return false;
    }
    {
        db::IdSequence ids = idsOf(database, QStringLiteral("FIXED_TIME_TRAFFIC2"));
        if (!ids)
            return false;
        db::RowInserter rows(database, QStringLiteral("FIXED_TIME_TRAFFIC2"),
                             {QStringLiteral("Fixed_traffic_ID2"), QStringLiteral("traffic_id"),
                              QStringLiteral("node_no")});
        // The eight approach and beyond nodes; node 1 is left out here but is among the nine
        // coordinate rows below.
        for (int node : {11, 21, 31, 41, 111, 121, 131, 141})
            if (!rows.insert({ids.take(), trafficId, node}))
                return false;
    }
    {
        db::IdSequence ids = idsOf(database, QStringLiteral("DELIMITER_RECORDS"));
        if (!ids)
            return false;
        db::RowInserter rows(database, QStringLiteral("DELIMITER_RECORDS"),
                             {QStringLiteral("delimiter_ID"), QStringLiteral("traffic_id"),
                              QStringLiteral("Nodeno_intersection")});
        for (int node : {1, 11, 21, 31, 41, 111, 121, 131, 141})
            if (!rows.insert({ids.take(), trafficId, node}))
                return false;
    }
    return true;
}

// Both delegate to a repository built for the traffic schema and return its result.
bool copyScenario(const QSqlDatabase& database, qint16 source, qint16 target)
{
    return db::ScenarioRepository(database, db::trafficSchema()).copyScenario(source, target);
}

bool deleteScenario(const QSqlDatabase& database, qint16 trafficId)
{
    return db::ScenarioRepository(database, db::trafficSchema()).remove(trafficId);
}

} // namespace quarvo::traffic
