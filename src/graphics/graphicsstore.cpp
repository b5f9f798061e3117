/*
 * Reads and writes the graphical entry's values for one traffic scenario. load fills a fresh
 * GraphicsEntry from the link names, the link characteristics and the turning movements around
 * node 1, keeps a copy in m_stored, and lights the markers from the lane counts. save compares the
 * given values with m_stored and updates only the columns whose text changed, in one transaction,
 * then makes the saved values the new baseline. Since updates are diffs against m_stored, save
 * expects load to have run on the same store.
 */
#include "graphicsstore.h"

#include "db/fieldrules.h"
#include "db/rows.h"
#include "db/transaction.h"

#include <QSqlError>

namespace quarvo::graphics {

namespace {

QString text(const QVariant& value) { return fields::storedText(value); }

// A count that toInt16 rejects reads as 0.
qint16 count(const QVariant& value) { return fields::toInt16(text(value)).value_or(0); }

// Links are picked by the sum of their end nodes: link 1-11 has sum 12. The leading space lets it
// follow a select, and save drops the first seven characters, " where ", to use it as a bare
// condition.
const QString kStreetWhere = QStringLiteral(
    " where ((upst_nodeno + downst_nodeno) = ? or (upst_nodeno + downst_nodeno) = ?) and traffic_id = ?");

// Writes the changed columns of the rows a WHERE clause names.
class ColumnWriter {
public:
    // set queues a column only when its text differs. write sends one UPDATE with the queued
    // values followed by the key values, then empties the queue, so one writer serves many
    // statements in turn. With nothing queued, no statement runs and the write counts as done.
    explicit ColumnWriter(const QSqlDatabase& database) : m_database(database) {}

    void set(const QString& column, const QString& now, const QString& before)
    {
        if (now != before) {
            m_columns << column + QStringLiteral(" = ?");
            m_values << db::boxText(now);
        }
    }
    bool write(const QString& table, const QString& where, const QVariantList& keys)
    {
        if (m_columns.isEmpty())
            return true;
        const bool ok = db::exec(m_database,
                                 QStringLiteral("update %1 set %2 where %3").arg(table, m_columns.join(QStringLiteral(", ")), where),
                                 m_values + keys);
        m_columns.clear();
        m_values.clear();
        return ok;
    }

private:
    QSqlDatabase m_database;
    QStringList m_columns;
    QVariantList m_values;
};

// Lane counts are compared and written as decimal text.
QString laneText(qint16 value) { return QString::number(value); }

} // namespace

GraphicsStore::GraphicsStore(QSqlDatabase database, qint16 trafficId)
    : m_database(std::move(database)), m_trafficId(trafficId)
{
}

// The entry is reset first; a failed load leaves it empty and m_stored as before.
bool GraphicsStore::load(GraphicsEntry& entry, QString* error)
{
    entry = GraphicsEntry();
    GraphicsValues values;
    bool ok = true;
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };

    // Street names: the N-S name lies on the links 1-11 and 1-31 (and back),
    // the E-W name on 1-21 and 1-41.
    const auto street = [&](int sumA, int sumB) {
        // An unmatched street gives an empty name; a failed query clears ok, which is checked once
        // both names are read.
        const QList<QVariantList> rows = db::fetchAll(
            m_database, QStringLiteral("select Street_name from LINK_NAME_DATA") + kStreetWhere + QStringLiteral(" order by link_Id"),
            {sumA, sumB, m_trafficId}, &ok);
        return rows.isEmpty() ? QString() : text(rows.first().value(0));
    };
    values.nsStreet = street(12, 32);
    values.ewStreet = street(22, 42);
    if (!ok)
        return fail(QStringLiteral("The link names could not be read."));

    // Only links touching node 1 are read, in link_char_id order.
    const QList<QVariantList> links = db::fetchAll(
        m_database,
        QStringLiteral("select upst_nodeno, downst_nodeno, link_type, lanes_ser_entire_link, lpocket_lanes, "
                       "rpocket_lanes, Length_of_link, lpocket_length, rpocket_length, chan_code, Desired_ff_speed, "
                       "rtor_code, ped_code from LINK_CHARACTERISTICS_DATA where traffic_id = ? and "
                       "(upst_nodeno = 1 or downst_nodeno = 1) order by link_char_id"),
        {m_trafficId}, &ok);
    if (!ok)
        return fail(QStringLiteral("The link characteristics could not be read."));
    // Approach values count only when exactly four kind-3 links exist in the scenario; 3 or 5
    // leaves hasApproachLinks false, so inbound columns are skipped on load and save.
    const QVariant kinds = db::scalar(
        m_database, QStringLiteral("select count(*) from LINK_CHARACTERISTICS_DATA where traffic_id = ? and link_type = 3"),
        {m_trafficId});
    if (!kinds.isValid())
        return fail(QStringLiteral("The link characteristics could not be read."));
    values.hasApproachLinks = kinds.toInt() == 4;

    // For each link set, exit and approach, only the first matching row in link_char_id order is
    // used; later rows for the same one are ignored.
    std::array<bool, kLinkSetCount> seen{};
    std::array<bool, kApproachCount> seenExit{}, seenApproach{};
    for (const QVariantList& row : links) {
        const int up = row.value(0).toInt();
        const int down = row.value(1).toInt();
        const int type = row.value(2).toInt();
        for (int set = 0; set < kLinkSetCount; ++set) {
            if (seen[size_t(set)] || linkSetUpstream(set) != up || linkSetDownstream(set) != down)
                continue;
            seen[size_t(set)] = true;
            values.freeFlow[size_t(set)] = text(row.value(10));
            values.chanCode[size_t(set)] = text(row.value(9));
        }
        // Exit rows run from node 1 to an approach node; a node approachOfNode does not map gives
        // a negative index and is skipped.
        if (up == 1 && type == 2) {
            const int a = approachOfNode(down);
            if (a >= 0 && !seenExit[size_t(a)]) {
                seenExit[size_t(a)] = true;
                values.approaches[size_t(a)].exitLanes = count(row.value(3));
            }
        } else if (down == 1 && type == 3 && values.hasApproachLinks) {
            const int a = approachOfNode(up);
            if (a < 0 || seenApproach[size_t(a)])
                continue;
            seenApproach[size_t(a)] = true;
            ApproachValues& v = values.approaches[size_t(a)];
            v.throughLanes = count(row.value(3));
            v.leftLanes = count(row.value(4));
            v.rightLanes = count(row.value(5));
            v.linkLength = text(row.value(6));
            v.leftPocket = text(row.value(7));
            v.rightPocket = text(row.value(8));
            v.rtor = text(row.value(11));
            v.ped = text(row.value(12));
        }
    }

    // Only movements into node 1 are read, and only the first row per approach is used.
    const QList<QVariantList> turns = db::fetchAll(
        m_database,
        QStringLiteral("select upst_nodeno, pct_left, pct_thru, pct_right from TURNING_MOVEMENTS "
                       "where traffic_id = ? and downst_nodeno = 1 order by turning_Id"),
        {m_trafficId}, &ok);
    if (!ok)
        return fail(QStringLiteral("The turning movements could not be read."));
    std::array<bool, kApproachCount> seenTurn{};
    for (const QVariantList& row : turns) {
        const int a = approachOfNode(row.value(0).toInt());
        if (a < 0 || seenTurn[size_t(a)])
            continue;
        seenTurn[size_t(a)] = true;
        values.approaches[size_t(a)].pctLeft = text(row.value(1));
        values.approaches[size_t(a)].pctThru = text(row.value(2));
        values.approaches[size_t(a)].pctRight = text(row.value(3));
    }

    // m_stored is the baseline save diffs against. The counts are already in values, so markers
    // are lit with loading set and click leaves the counts alone. Then the first green marker
    // becomes current and the changed flag set by click is cleared.
    entry.values = values;
    m_stored = values;
    entry.loading = true;
    for (int a = 0; a < kApproachCount; ++a) {
        entry.turnOnLoaded(a, LaneGroup::Exit, values.approaches[size_t(a)].exitLanes);
        if (values.hasApproachLinks) {
            entry.turnOnLoaded(a, LaneGroup::Through, values.approaches[size_t(a)].throughLanes);
            entry.turnOnLoaded(a, LaneGroup::Left, values.approaches[size_t(a)].leftLanes);
            entry.turnOnLoaded(a, LaneGroup::Right, values.approaches[size_t(a)].rightLanes);
        }
    }
    entry.loading = false;
    entry.current = entry.firstGreen();
    entry.changed = false;
    return true;
}

// Every update runs in one transaction. On a failed statement the loops stop, the database's last
// error is added to the message and the unit rolls back. m_stored moves to the saved values only
// after the commit, so a failed save keeps the old baseline.
bool GraphicsStore::save(const GraphicsValues& values, QString* error)
{
    db::Transaction unit(m_database);
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!unit.isOpen())
        return fail(unit.failureMessage(QStringLiteral("The graphical entries could not be saved.")));

    const GraphicsValues& was = m_stored;
    ColumnWriter writer(m_database);
    bool ok = true;

    // Bound values: a street name with an apostrophe is stored as typed.
    writer.set(QStringLiteral("Street_name"), values.nsStreet, was.nsStreet);
    // Updates the name on every link whose node sum matches, 12 or 32 for the N-S street.
    ok = ok && writer.write(QStringLiteral("LINK_NAME_DATA"), kStreetWhere.mid(7), {12, 32, m_trafficId});
    writer.set(QStringLiteral("Street_name"), values.ewStreet, was.ewStreet);
    ok = ok && writer.write(QStringLiteral("LINK_NAME_DATA"), kStreetWhere.mid(7), {22, 42, m_trafficId});

    const QString byNodes = QStringLiteral("traffic_id = ? and upst_nodeno = ? and downst_nodeno = ?");
    for (int a = 0; a < kApproachCount && ok; ++a) {
        const ApproachValues& v = values.approaches[size_t(a)];
        const ApproachValues& w = was.approaches[size_t(a)];
        const int node = approachNode(a);

        // Exit lanes go on the kind-2 link from node 1 to the approach node. Inbound values go on
        // the kind-3 link in the other direction, and only when the scenario has those links.
        writer.set(QStringLiteral("lanes_ser_entire_link"), laneText(v.exitLanes), laneText(w.exitLanes));
        ok = ok && writer.write(QStringLiteral("LINK_CHARACTERISTICS_DATA"), byNodes + QStringLiteral(" and link_type = 2"),
                                {m_trafficId, 1, node});

        if (values.hasApproachLinks) {
            writer.set(QStringLiteral("lanes_ser_entire_link"), laneText(v.throughLanes), laneText(w.throughLanes));
            writer.set(QStringLiteral("lpocket_lanes"), laneText(v.leftLanes), laneText(w.leftLanes));
            writer.set(QStringLiteral("rpocket_lanes"), laneText(v.rightLanes), laneText(w.rightLanes));
            writer.set(QStringLiteral("Length_of_link"), v.linkLength, w.linkLength);
            writer.set(QStringLiteral("lpocket_length"), v.leftPocket, w.leftPocket);
            writer.set(QStringLiteral("rpocket_length"), v.rightPocket, w.rightPocket);
            writer.set(QStringLiteral("rtor_code"), v.rtor, w.rtor);
            writer.set(QStringLiteral("ped_code"), v.ped, w.ped);
            ok = ok && writer.write(QStringLiteral("LINK_CHARACTERISTICS_DATA"), byNodes + QStringLiteral(" and link_type = 3"),
                                    {m_trafficId, node, 1});
        }

        // Turning percentages are keyed by the inbound direction, node to 1, with no link type.
        writer.set(QStringLiteral("pct_left"), v.pctLeft, w.pctLeft);
        writer.set(QStringLiteral("pct_thru"), v.pctThru, w.pctThru);
        writer.set(QStringLiteral("pct_right"), v.pctRight, w.pctRight);
        ok = ok && writer.write(QStringLiteral("TURNING_MOVEMENTS"), byNodes, {m_trafficId, node, 1});
    }
    // Each link set's free-flow speed and channelisation code go on the link between its upstream
    // and downstream nodes.
    for (int set = 0; set < kLinkSetCount && ok; ++set) {
        writer.set(QStringLiteral("Desired_ff_speed"), values.freeFlow[size_t(set)], was.freeFlow[size_t(set)]);
        writer.set(QStringLiteral("chan_code"), values.chanCode[size_t(set)], was.chanCode[size_t(set)]);
        ok = ok && writer.write(QStringLiteral("LINK_CHARACTERISTICS_DATA"), byNodes,
                                {m_trafficId, linkSetUpstream(set), linkSetDownstream(set)});
    }

    if (!ok) {
        const QString reason = m_database.lastError().text();
        unit.rollback();
        return fail(QStringLiteral("The graphical entries could not be saved; nothing was stored.")
                    + (reason.trimmed().isEmpty() ? QString() : QStringLiteral("\n") + reason));
    }
    if (!unit.commit())
        return fail(unit.failureMessage(QStringLiteral("The graphical entries could not be saved; nothing was stored.")));
    m_stored = values;
    return true;
}

} // namespace quarvo::graphics
