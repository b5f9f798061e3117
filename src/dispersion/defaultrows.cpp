/*
 * Turns the last traffic run's link rows into intersection geometry and, from that, the default
 * child rows of a new dispersion scenario. deriveGeometry fills the lane counts and lengths and
 * then calls computeLinkWidthsAndOffsets. defaultLinkValues and defaultLaneValues read the widths
 * and offsets it sets, so the geometry must be derived before any rows are built. The row builders
 * return column texts only. insertRows puts a fresh id and the scenario id in front of each row
 * and writes it through RowInserter, and addSignalPhaseRows copies interval durations the same
 * way.
 */
#include "defaultrows.h"
#include "dispersiontables.h"
#include "db/fieldrules.h"
#include "db/rows.h"
#include "db/schema.h"

#include <cmath>
#include <limits>

namespace quarvo {

namespace {

// Index 0..3 of the approach whose upstream node this is; -1 for any other.
int approachIndex(int node)
{
    switch (node) {
    case 11: return 0;
    case 21: return 1;
    case 31: return 2;
    case 41: return 3;
    default: return -1;
    }
}

// A stored count or length read as a 16-bit integer; an unreadable value
// leaves the target as it was.
void assignInt16(qint16& target, const QVariant& value)
{
    if (value.isNull())
        return;
    if (const auto v = fields::toInt16(value.toString()))
        target = *v;
}

// The approach length rounded to tens, half to even (125 gives 120, 135 gives 140).
void assignApproachLength(qint16& target, const QVariant& value)
{
    if (value.isNull())
        return;
    const auto length = fields::toNumber(value.toString());
    if (!length)
        return;
    // Example: a length of 1234 divides to 123.4, which toInt16 turns into 123, so the stored
    // length is 1230.
    const auto tens = fields::toInt16(*length / 10.0);
    if (!tens)
        return;
    const int rounded = *tens * 10;
    // The product is formed in int, so a quotient near the qint16 limit, such as 3277, gives 32770
    // and is refused rather than stored wrapped.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return;
    target = static_cast<qint16>(rounded);
}

QString oneDecimal(double value) { return fields::formatMask(value, QStringLiteral("#.0")); }
QString threeDecimals(double value) { return fields::formatMask(value, QStringLiteral("#.000")); }

// Each record is the next id, the scenario id, then the row's texts, matching the table's full
// column list by position. For example, a link row's ten texts plus these two fill link_data's
// twelve columns. Returns false at the first failed id read or insert, leaving any earlier rows
// for the caller's transaction to undo.
bool insertRows(const QSqlDatabase& database, dispersion::ChildTable child, qint16 dispersionId,
                const QList<QStringList>& values)
{
    const dispersion::ChildTableInfo& info = dispersion::childTable(child);
    const QStringList columns = db::table(info.table).columnNames();
    db::IdSequence ids(database, info.nextIdStatement);
    if (!ids)
        return false;
    db::RowInserter rows(database, info.table, columns);
    for (const QStringList& row : values) {
        QVariantList record{ids.take(), dispersionId};
        for (const QString& v : row)
            record << v;
        if (!rows.insert(record))
            return false;
    }
    return true;
}

} // namespace

void deriveGeometry(const QSqlDatabase& database, qint32 lastRunId, const QString& laneWidthText,
                    IntersectionGeometry& g)
{
    const auto plain = db::fetchAll(database,
                                    QStringLiteral("SELECT upst_nodeno, downst_nodeno, lanes_ser_entire_link "
                                                   "FROM LINK_CHARACTERISTICS_DATA WHERE traffic_id = ? AND link_type = 2 "
                                                   "ORDER BY link_char_id"),
                                    {lastRunId});
    const auto approaches =
        db::fetchAll(database,
                     QStringLiteral("SELECT upst_nodeno, Length_of_link, lpocket_length, rpocket_length, "
                                    "lanes_ser_entire_link, lpocket_lanes, rpocket_lanes "
                                    "FROM LINK_CHARACTERISTICS_DATA WHERE traffic_id = ? AND link_type = 3 "
                                    "ORDER BY link_char_id"),
                     {lastRunId});
    if (plain.isEmpty() || approaches.isEmpty())
        return;

    // Only the first twelve plain links are examined. A link from node 1 to an approach node gives
    // that approach's exit lanes; for example, 1 to 31 sets exitLanes[2]. All other links are
    // ignored.
    for (int n = 0; n < plain.size() && n < 12; ++n) {
        const QVariantList& link = plain[n];
        const int k = approachIndex(link[1].toInt());
        if (link[0].toInt() == 1 && k >= 0)
            assignInt16(g.exitLanes[k], link[2]);
    }
    // Column positions follow the second SELECT: 0 is the upstream node, 1 the link length, 2 and
    // 3 the pocket lengths, and 4 to 6 the lane counts.
    if (approaches.size() == 4) {
        for (const QVariantList& link : approaches) {
            const int k = approachIndex(link[0].toInt());
            if (k < 0)
                continue;
            assignApproachLength(g.approachLength[k], link[1]);
            assignInt16(g.leftPocketLength[k], link[2]);
            assignInt16(g.rightPocketLength[k], link[3]);
            assignInt16(g.fullLanes[k], link[4]);
            assignInt16(g.leftPocketLanes[k], link[5]);
            assignInt16(g.rightPocketLanes[k], link[6]);
        }
    }
    if (const auto w = fields::toNumber(laneWidthText))
        computeLinkWidthsAndOffsets(*w, g);
}

void computeLinkWidthsAndOffsets(double w, IntersectionGeometry& g)
{
    const auto cut = fields::cutToTen;
    const auto& T = g.fullLanes;
    const auto& L = g.leftPocketLanes;
    const auto& R = g.rightPocketLanes;
    const auto& X = g.exitLanes;
    auto& W = g.linkWidth;
    auto& O = g.linkOffset;

    // w times a qint16 is a double, so the later divisions by two keep half lanes. With w = 12, L
    // = 1, T = 3 and R = 0, W[0] is cut(49).
    for (int j = 0; j < 4; ++j)
        W[j] = cut(w * (L[j] + T[j] + R[j]) + 1);
    // Inbound links 1 and 2 sit on the negative side, and 3 and 4 on the positive side, 5 beyond
    // the left pocket plus half the through lanes. With the numbers above, O[0] is cut(-5 - 12 -
    // 18), that is cut(-35).
    O[0] = cut(-5 - w * L[0] - w * T[0] / 2);
    O[1] = cut(-5 - w * L[1] - w * T[1] / 2);
    O[2] = cut(w * T[2] / 2 + w * L[2] + 5);
    O[3] = cut(w * T[3] / 2 + w * L[3] + 5);

    // Outbound links: 5 and 7 take their widths from the exit lanes towards
    // approaches 3 and 1, 6 and 8 from those towards 2 and 4.
    W[4] = cut(w * X[2] + 1);
    W[5] = cut(w * X[1] + 1);
    W[6] = cut(w * X[0] + 1);
    W[7] = cut(w * X[3] + 1);
    O[4] = cut(-5 - w * L[2] - w * T[2] / 2);
    O[5] = cut(w * T[1] / 2 + w * L[1] + 5);
    O[6] = fields::formatMask(cut(w * T[0] / 2 + w * L[0] + 5), QStringLiteral("0000.0")).toDouble();
    O[7] = cut(-5 - w * L[3] - w * T[3] / 2);

    // Every offset ends as the value of its three-decimal text, so the row builders format already
    // rounded numbers.
    for (double& offset : O)
        offset = threeDecimals(offset).toDouble();
}

QList<QStringList> defaultLinkValues(const IntersectionGeometry& g)
{
    const QString origin = QStringLiteral("0000.0");
    const auto& O = g.linkOffset;
    const auto P = [&](int k) { return double(g.approachLength[k]); };
    struct Coordinates {
        QString x1, y1, x2, y2;
        double length;
    };
    // Each link starts at the origin on one axis and its offset on the other, and ends at plus or
    // minus the approach length along the axis it runs on. Links 1, 3, 5 and 7 run along x, with 1
    // and 7 towards negative x. Links 2, 4, 6 and 8 run along y, with 4 and 8 towards negative y.
    const Coordinates coordinates[8] = {
        {origin, oneDecimal(O[0]), threeDecimals(-P(0)), threeDecimals(O[0]), P(0)},
        {oneDecimal(O[1]), origin, threeDecimals(O[1]), threeDecimals(P(1)), P(1)},
        {origin, oneDecimal(O[2]), threeDecimals(P(2)), threeDecimals(O[2]), P(2)},
        {oneDecimal(O[3]), origin, threeDecimals(O[3]), threeDecimals(-P(3)), P(3)},
        {origin, oneDecimal(O[4]), threeDecimals(P(0)), threeDecimals(O[4]), P(0)},
        {oneDecimal(O[5]), origin, threeDecimals(O[5]), threeDecimals(P(1)), P(1)},
        {origin, oneDecimal(O[6]), threeDecimals(-P(2)), threeDecimals(O[6]), P(2)},
        {oneDecimal(O[7]), origin, threeDecimals(O[7]), threeDecimals(-P(3)), P(3)},
    };
    QList<QStringList> rows;
    for (int j = 0; j < 8; ++j) {
        const Coordinates& c = coordinates[j];
        // Serial numbers read 01 to 08, and no_of_blocks is the length's whole tens, so 125 gives
        // 12. Then come one link, block length 10, road height 00.0, and a mixing width 5 wider
        // than the link width.
        rows << QStringList{QStringLiteral("0") + QString::number(j + 1),
                            c.x1,
                            c.y1,
                            c.x2,
                            c.y2,
                            fields::decimalText(std::trunc(c.length / 10)),
                            QStringLiteral("1"),
                            QStringLiteral("10"),
                            QStringLiteral("00.0"),
                            oneDecimal(g.linkWidth[j] + 5)};
    }
    return rows;
}

QList<QStringList> defaultLaneValues(const IntersectionGeometry& g)
{
    const QString zero = QStringLiteral("0.0");
    const QString farEnd = QStringLiteral("10000.");
    const QString median = QStringLiteral("10.0");
    QList<QStringList> rows;
    for (int n = 1; n <= 8; ++n) {
        QStringList row;
        if (n <= 4) {
            const int k = n - 1;
            const int pl = g.leftPocketLength[k];
            const int pr = g.rightPocketLength[k];
            const int t = g.fullLanes[k];
            const int l = g.leftPocketLanes[k];
            const int r = g.rightPocketLanes[k];
            // One segment when there are no pockets, two when exactly one pocket length is
            // positive, otherwise three. With pl = 150, pr = 0, t = 2, l = 1 and r = 0, the row
            // has 2 segments ending at the nearer length 0 and the farther 150. lanes_a is 3,
            // lanes_b is t + l = 3 because pl < pr fails, and lanes_c is 2.
            int segments = 3;
            if (pl == 0 && pr == 0)
                segments = 1;
            else if ((pl == 0 && pr > 0) || (pr == 0 && pl > 0))
                segments = 2;
            const int nearer = pl < pr ? pl : pr;
            const int farther = pl >= pr ? pl : pr;
            row << QStringLiteral("1") << QString::number(segments)
                << fields::formatMask(nearer, QStringLiteral("0.0"))
                << (segments == 1 ? farEnd : fields::decimalText(farther) + QLatin1Char('.')) << farEnd
                << QString::number(l + t + r) << QString::number(pl < pr ? t + r : t + l) << QString::number(t);
        } else {
            // Outbound links 5 to 8 take the approach length and exit lanes at index n - 5, with
            // one segment and the same lane count in all three lane columns.
            const int m = n - 5;
            const QString exitLanes = QString::number(g.exitLanes[m]);
            row << QStringLiteral("0") << QStringLiteral("1")
                << fields::formatMask(g.approachLength[m], QStringLiteral("0.0")) << farEnd << farEnd << exitLanes
                << exitLanes << exitLanes;
        }
        row << median << median << median;

        const QString on = oneDecimal(g.linkOffset[n - 1]);
        // For links along x the offset fills coordinates a2, b2 and c2; for links along y it fills
        // a1, b1 and c1. The final pair is a step of 10 in the link's own direction, matching the
        // signs of its far end.
        const bool alongX = n == 1 || n == 7 || n == 3 || n == 5;
        if (alongX)
            row << zero << on << zero << on << zero << on;
        else
            row << on << zero << on << zero << on << zero;
        switch (n) {
        case 1: case 7: row << QStringLiteral("-10.0") << zero; break;
        case 3: case 5: row << QStringLiteral("10.0") << zero; break;
        case 2: case 6: row << zero << QStringLiteral("10.0"); break;
        default: row << zero << QStringLiteral("-10.0"); break;
        }
        rows << row;
    }
    return rows;
}

bool addDefaultLinkRows(const QSqlDatabase& database, qint16 dispersionId, const IntersectionGeometry& geometry)
{
    return insertRows(database, dispersion::ChildTable::Links, dispersionId, defaultLinkValues(geometry));
}

bool addDefaultLaneRows(const QSqlDatabase& database, qint16 dispersionId, const IntersectionGeometry& geometry)
{
    return insertRows(database, dispersion::ChildTable::Lanes, dispersionId, defaultLaneValues(geometry));
}

int addSignalPhaseRows(const QSqlDatabase& database, qint16 dispersionId, qint32 lastRunId)
{
    bool ok = false;
    const auto intervals = db::fetchAll(
        database, QStringLiteral("SELECT interval_duration FROM SIGNAL_INTERVALS WHERE traffic_id = ? ORDER BY signal_ID"),
        {lastRunId}, &ok);
    // A failed read of the intervals returns -1 before any id is taken or row written.
    if (!ok)
        return -1;
    const dispersion::ChildTableInfo& info = dispersion::childTable(dispersion::ChildTable::SignalPhases);
    db::IdSequence ids(database, info.nextIdStatement);
    if (!ids)
        return false;
    db::RowInserter rows(database, info.table, db::table(info.table).columnNames());
    for (const QVariantList& interval : intervals) {
        // A duration that is not there leaves the phase time empty.
        const QVariant phaseTime = interval[0].isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(interval[0].toString());
        if (!rows.insert({ids.take(), dispersionId, phaseTime}))
            return -1;
    }
    // The count equals the intervals read, so it is 0 when the traffic run has no signal
    // intervals.
    return intervals.size();
}

} // namespace quarvo
