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

struct LinkChar {
    int upstream;
    int downstream;
    int through;
    int left = 0;
    int right = 0;
    int opposing = 0;
};

const std::array<int, 4> kEntryNodes{8011, 8021, 8031, 8041};
const std::array<int, 4> kBeyondNodes{111, 121, 131, 141};
const std::array<int, 4> kApproachNodes{11, 21, 31, 41};

QVariant nodeOrNull(int node) { return node ? QVariant(node) : QVariant(QMetaType(QMetaType::Int)); }

QStringList columnsFrom(const db::Table& table, int from, int to)
{
    return table.columnNames().mid(from, to - from + 1);
}

} // namespace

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
    db::IdSequence durationIds = idsOf(database, QStringLiteral("DURATION_DETAILS"));
    if (!durationIds)
        return false;
    db::RowInserter durations(database, QStringLiteral("DURATION_DETAILS"),
                              {QStringLiteral("duration_Id"), QStringLiteral("traffic_id"), QStringLiteral("duration")});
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
        auto add = [&](const LinkChar& l, int type) {
            return rows.insert({ids.take(), trafficId, l.upstream, l.downstream, nodeOrNull(l.left), l.through,
                                nodeOrNull(l.right), nodeOrNull(l.opposing), type});
        };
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

namespace {

struct CopiedTable {
    const char* table;
    int from;
    int to;
};

bool copyChildRows(const QSqlDatabase& database, const CopiedTable& child, qint16 source, qint16 target)
{
    const db::Table& table = db::table(QString::fromLatin1(child.table));
    const QStringList copied = columnsFrom(table, child.from, child.to);
    const QString idColumn = table.columns.first().name;
    bool ok = false;
    const auto rows = db::fetchAll(database,
                                   QStringLiteral("SELECT %1 FROM %2 WHERE traffic_id = ? ORDER BY %3")
                                       .arg(copied.join(QStringLiteral(", ")), table.name, idColumn),
                                   {source}, &ok);
    if (!ok)
        return false;
    db::IdSequence ids = idsOf(database, QString::fromLatin1(child.table));
    if (!ids)
        return false;
    db::RowInserter inserter(database, table.name,
                             QStringList{idColumn, QStringLiteral("traffic_id")} + copied);
    for (const QVariantList& row : rows)
        if (!inserter.insert(QVariantList{ids.take(), target} + row))
            return false;
    return true;
}

bool copyColumns(const QSqlDatabase& database, const db::Table& table, const QStringList& columns, qint16 source,
                 qint16 target)
{
    QStringList assignments;
    for (const QString& c : columns)
        assignments << QStringLiteral("%1 = (SELECT %1 FROM %2 WHERE traffic_id = ?)").arg(c, table.name);
    QVariantList values;
    for (int n = 0; n < columns.size(); ++n)
        values << source;
    values << target << source;
    // A source without a row of this table leaves the target's row as it is.
    return db::exec(database,
                    QStringLiteral("UPDATE %1 SET %2 WHERE traffic_id = ? AND EXISTS (SELECT 1 FROM %1 WHERE traffic_id = ?)")
                        .arg(table.name, assignments.join(QStringLiteral(", "))),
                    values);
}

} // namespace

bool copyScenario(const QSqlDatabase& database, qint16 source, qint16 target)
{
    const db::Table& master = db::table(QStringLiteral("TRAFFIC_MODEL"));
    QStringList masterColumns = columnsFrom(master, 1, 32);
    masterColumns.removeAll(QStringLiteral("model_name"));
    if (!copyColumns(database, master, masterColumns, source, target))
        return false;

    static const CopiedTable children[] = {
        {"DURATION_DETAILS", 2, 2},
        {"LINK_NAME_DATA", 2, 4},
        {"LINK_CHARACTERISTICS_DATA", 2, 18},
        {"SIGNAL_INTERVALS", 2, 3},
        {"TURNING_MOVEMENTS", 2, 6},
        {"FIXED_TIME_TRAFFIC", 2, 4},
        {"FIXED_TIME_TRAFFIC2", 2, 3},
        {"DELIMITER_RECORDS", 2, 4},
        {"LINK_VOLUMES", 2, 6},
    };
    for (const CopiedTable& child : children)
        if (!copyChildRows(database, child, source, target))
            return false;

    const db::Table& vehicle = db::table(QStringLiteral("VEHICLE_INFO"));
    return copyColumns(database, vehicle, columnsFrom(vehicle, 1, 21), source, target);
}

bool deleteScenario(const QSqlDatabase& database, qint16 trafficId)
{
    return db::ScenarioRepository(database, db::trafficSchema()).remove(trafficId);
}

} // namespace quarvo::traffic
