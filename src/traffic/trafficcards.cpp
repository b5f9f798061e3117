/*
 * Turns one stored traffic scenario into the model's 80-column card lines, each a 77-wide text
 * followed by a 3-wide card type. writeTrafficCards runs the writers in a fixed order: header,
 * links, signals, first-period volumes, vehicle and nodes, then the later periods' volumes. All
 * writers share one CardBuilder, which collects the lines and keeps the first missing required
 * value. A missing value does not stop the build; the lines are still produced and the caller
 * tells the outcome by the message alone.
 */
#include "trafficcards.h"
#include "db/fieldrules.h"
#include "db/schema.h"

namespace quarvo {

using fields::left;
using fields::right;

namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// Builds the cards and remembers the first value that is missing.
class CardBuilder {
public:
    QStringList lines;
    QString missing;

    void card(const QString& fieldsText, const char* type)
    {
        // fieldsText is fitted to 77 columns and the type to 3, so each card has 80 columns
        // whatever its fields add up to.
        lines << left(fieldsText, 77) + right(QString::fromLatin1(type), 3);
    }

    // A value that must be there: a null stops the write.
    QString need(const QVariant& value, const QString& where, const char* what)
    {
        // Only the first missing value is kept, so the message names the earliest gap in writing
        // order. An empty string is still returned so the card can be finished and the rest of the
        // build goes on.
        if (value.isNull()) {
            if (missing.isEmpty())
                missing = QStringLiteral("%1 has no %2.").arg(where, QString::fromLatin1(what));
            return {};
        }
        // Surrounding spaces are trimmed so the field helpers align the value itself, not stray
        // padding.
        return value.toString().trimmed();
    }
    // A value whose null is written as blanks.
    static QString maybe(const QVariant& value) { return fields::trimmedText(value); }
    // A trimmed "0" is written as blanks; so is an empty pocket, which the
    // editor cannot fill with 0 (its cells take 20 and more), and which
    // would otherwise make every approach without a pocket unwritable.
    static QString noPocketBlank(const QVariant& value)
    {
        const QString t = maybe(value);
        // Only an exact "0" after trimming is blanked; "00" or "0.0" are written as they stand.
        return t == QLatin1String("0") ? QString() : t;
    }
};

QString linkLabel(const NamedRow& row)
{
    // maybe is used rather than need so that a label can be built for a row whose node numbers are
    // null; need then reports the missing node under this label.
    return QStringLiteral("link %1-%2").arg(CardBuilder::maybe(row["upst_nodeno"]), CardBuilder::maybe(row["downst_nodeno"]));
}

void writeHeaderCards(CardBuilder& b, const TrafficScenarioRows& rows)
{
    const NamedRow& m = rows.master;
    // Card 0 is the title alone, fitted to 77 columns.
    b.card(left(b.need(m["title"], "card 0", "title"), 77), "0");

    const QString c1 = QStringLiteral("card 1");
    // Card 1 widths: user name 36, then month, day and year 2 each with 2 blanks before each,
    // agency 24, run id 4.
    b.card(left(b.need(m["user_name"], c1, "user name"), 36) + blanks(2) + right(b.need(m["run_month"], c1, "run month"), 2)
               + blanks(2) + right(b.need(m["run_day"], c1, "run day"), 2) + blanks(2)
               + right(b.need(m["run_year"], c1, "run year"), 2) + left(b.need(m["agency_name"], c1, "agency name"), 24)
               + right(b.need(m["run_id"], c1, "run identification number"), 4),
           "1");

    const QString c2 = QStringLiteral("card 2");
    b.card(blanks(3) + right(b.need(m["card2_col04"], c2, "column 4 value"), 1) + blanks(2)
               + right(b.need(m["card2_col07"], c2, "column 7 value"), 2) + blanks(10)
               + left(b.need(m["fill_time"], c2, "fill time"), 21) + left(b.need(m["card2_col40"], c2, "column 40 value"), 6)
               + left(b.need(m["card2_col46"], c2, "column 46 value"), 2) + b.need(m["card2_col48"], c2, "column 48 value")
               + blanks(3) + left(b.need(m["card2_col52"], c2, "column 52 value"), 1)
               + left(b.need(m["start_time"], c2, "start time"), 12)
               + left(b.need(m["random_seed1"], c2, "random number seed 1"), 8)
               + left(b.need(m["random_seed2"], c2, "random number seed 2"), 4),
           "2");

    // Durations are packed 19 to a card, each preceded by one space. With 40 durations, n = 18 and
    // n = 37 close full cards and n = 39 closes a card of 2, giving three card 3 lines. With no
    // durations no card 3 is written.
    QString durations;
    for (int n = 0; n < rows.durations.size(); ++n) {
        const QString what = QStringLiteral("card 3");
        durations += QLatin1Char(' ')
                     + b.need(rows.durations[n]["duration"], what,
                              qPrintable(QStringLiteral("duration of time period %1").arg(n + 1)));
        if ((n + 1) % 19 == 0 || n + 1 == rows.durations.size()) {
            b.card(durations, "3");
            durations.clear();
        }
    }

    // The time step is right-aligned in the first 20 columns of card 4.
    b.card(right(b.need(m["time_step"], "card 4", "time step"), 20), "4");
    const QString c5 = QStringLiteral("card 5");
    b.card(right(b.need(m["card5_col48"], c5, "column 48 value"), 48) + blanks(3)
               + b.need(m["card5_col52"], c5, "column 52 value") + b.need(m["card5_col53"], c5, "column 53 value"),
           "5");
}

void writeLinkCards(CardBuilder& b, const TrafficScenarioRows& rows)
{
    for (const NamedRow& r : rows.linkNames) {
        // Every row is checked through need, so a null node number stops the write with this link
        // named.
        const QString where = QStringLiteral("card 10 of ") + linkLabel(r);
        b.card(right(b.need(r["upst_nodeno"], where, "upstream node"), 4)
                   + right(b.need(r["downst_nodeno"], where, "downstream node"), 4) + CardBuilder::maybe(r["Street_name"]),
               "10");
    }

    // Position in the list alone picks the layout. Rows 0 to 3 use the short layout, rows 4 to 15
    // add link length and free-flow speed, and rows from 16 on use the full layout with pockets,
    // turn receivers and codes. Row n = 5, for example, takes the second layout. The list's sort
    // order therefore decides which row gets which layout.
    for (int n = 0; n < rows.linkCharacteristics.size(); ++n) {
        const NamedRow& r = rows.linkCharacteristics[n];
        const QString where = QStringLiteral("card 11 of ") + linkLabel(r);
        const QString nodes =
            right(b.need(r["upst_nodeno"], where, "upstream node"), 4) + right(b.need(r["downst_nodeno"], where, "downstream node"), 4);
        // storedText is used rather than need, so a null channelisation code is written without
        // stopping the write.
        const QString chan = left(fields::storedText(r["chan_code"]), 7);
        const QString lanes = b.need(r["lanes_ser_entire_link"], where, "number of through lanes");
        if (n < 4) {
            b.card(nodes + right(lanes, 14) + blanks(7) + chan
                       + right(b.need(r["downst_rec_thtr"], where, "receiving node for through traffic"), 8),
                   "11");
        } else if (n < 16) {
            b.card(nodes + right(b.need(r["Length_of_link"], where, "link length"), 4) + right(lanes, 10) + blanks(7) + chan
                       + right(b.need(r["downst_rec_thtr"], where, "receiving node for through traffic"), 8)
                       + right(b.need(r["Desired_ff_speed"], where, "desired free-flow speed"), 24),
                   "11");
        } else {
            // Pocket lengths and lane counts go through noPocketBlank, so a link with no pocket
            // writes blanks there instead of failing.
            b.card(nodes + right(b.need(r["Length_of_link"], where, "link length"), 4)
                       + right(CardBuilder::noPocketBlank(r["lpocket_length"]), 4)
                       + right(CardBuilder::noPocketBlank(r["rpocket_length"]), 4) + right(lanes, 2)
                       + right(CardBuilder::noPocketBlank(r["lpocket_lanes"]), 2)
                       + right(CardBuilder::noPocketBlank(r["rpocket_lanes"]), 2)
                       + blanks(3) + chan + right(b.need(r["left_rec_node"], where, "receiving node for left turns"), 4)
                       + right(b.need(r["downst_rec_thtr"], where, "receiving node for through traffic"), 4)
                       + right(b.need(r["right_rec_node"], where, "receiving node for right turns"), 4)
                       + right(b.need(r["opposing_node"], where, "opposing node"), 8)
                       + right(b.need(r["Desired_ff_speed"], where, "desired free-flow speed"), 12)
                       + right(b.need(r["rtor_code"], where, "right turn on red code"), 2)
                       + right(b.need(r["ped_code"], where, "pedestrian code"), 1),
                   "11");
        }
    }

    // Turning movements use maybe throughout, so a row with nulls still yields a card. Five 4-wide
    // fields (nodes and the three percentages) take the first 20 columns.
    for (const NamedRow& r : rows.turningMovements) {
        QString text;
        for (const char* column : {"upst_nodeno", "downst_nodeno", "pct_left", "pct_thru", "pct_right"})
            text += right(CardBuilder::maybe(r[column]), 4);
        for (const char* column : {"allow_left", "allow_thru", "allow_right"}) {
            const QString code = CardBuilder::maybe(r[column]);
            // Only allow codes that are set and not "0" are written, each 1 wide and packed with
            // no gaps. With allow_left 0, allow_thru 1 and allow_right 1, "11" follows the 20
            // columns.
            if (!code.isEmpty() && code != QLatin1String("0"))
                text += right(code, 1);
        }
        b.card(text, "21");
    }
}

void writeSignalCards(CardBuilder& b, const TrafficScenarioRows& rows)
{
    for (const NamedRow& r : rows.fixedTimeNodes) {
        const QString where = QStringLiteral("card 35 of node %1").arg(CardBuilder::maybe(r["inter_nodeno"]));
        b.card(right(b.need(r["inter_nodeno"], where, "node number"), 4) + blanks(4)
                   + right(b.need(r["approach1_node"], where, "first approach node"), 4)
                   + right(b.need(r["approach2_node"], where, "second approach node"), 4),
               "35");
    }
    // The signalised intersection's own card 35 comes after the fixed-time nodes' cards. Its
    // fields are node, reference offset, four approach nodes, 4 blanks, one 4-wide field per
    // signal interval and a 2-wide main green.
    const NamedRow& m = rows.master;
    const QString where = QStringLiteral("card 35 of the intersection");
    QString intersection = right(b.need(m["inter_node"], where, "node number"), 4)
                           + right(b.need(m["ref_offset"], where, "reference offset"), 4);
    for (const char* column : {"approach_node1", "approach_node2", "approach_node3", "approach_node4"})
        intersection += right(b.need(m[column], where, "approach node"), 4);
    intersection += blanks(4);
    for (const NamedRow& r : rows.signalIntervals)
        intersection += right(CardBuilder::maybe(r["interval_duration"]), 4);
    intersection += right(b.need(m["main_green"], where, "main street green"), 2);
    // Trailing blanks, such as those from null interval durations, are removed before the card is
    // padded.
    while (intersection.endsWith(QLatin1Char(' ')))
        intersection.chop(1);
    b.card(intersection, "35");

    // The intersection's card 36 is its node followed by one 5-wide code per signal interval.
    auto intersectionCodes = [&] {
        QString text = right(b.need(m["inter_node"], QStringLiteral("card 36 of the intersection"), "node number"), 4);
        for (const NamedRow& r : rows.signalIntervals)
            text += right(CardBuilder::maybe(r["interval_code"]), 5);
        b.card(text, "36");
    };
    for (int n = 0; n < rows.fixedTimeCodes.size(); ++n) {
        const NamedRow& r = rows.fixedTimeCodes[n];
        b.card(right(CardBuilder::maybe(r["node_no"]), 4) + QLatin1Char(' ') + CardBuilder::maybe(r["control_code"]), "36");
        // The intersection's codes card goes after the fourth fixed-time code card. With 6 codes
        // the order is codes 1 to 4, the intersection, then codes 5 and 6.
        if (n == 3)
            intersectionCodes();
    }
    // With fewer than four code cards the loop never reaches n == 3, so the intersection's card is
    // written after them. With exactly four it is written once, inside the loop.
    if (rows.fixedTimeCodes.size() < 4)
        intersectionCodes();
}

void writeVolumeCard(CardBuilder& b, const NamedRow& r)
{
    // Volume cards use maybe throughout, so null nodes or flows are written as blanks rather than
    // stopping the write.
    b.card(right(CardBuilder::maybe(r["upst_nodeno"]), 4) + right(CardBuilder::maybe(r["downst_nodeno"]), 4)
               + right(CardBuilder::maybe(r["flow_rate"]), 4),
           "50");
}

void writeVehicleAndNodeCards(CardBuilder& b, const TrafficScenarioRows& rows)
{
    // The vehicle row may be empty. Every value is read through maybe and never need, so its
    // absence blanks the fields without marking anything missing.
    const NamedRow& v = rows.vehicle;
    auto r4 = [&](const char* column) { return right(CardBuilder::maybe(v[column]), 4); };
    b.card(blanks(56) + r4("lane_change_space") + r4("max_right_speed") + r4("max_left_speed"), "140");
    b.card(r4("spillback_prob1") + r4("spillback_prob2") + r4("spillback_prob3") + r4("spillback_prob4") + blanks(12)
               + r4("len_auto") + r4("len_truck") + r4("len_carpool") + r4("len_bus"),
           "141");
    QString discharge;
    // Card 142 holds discharge1 to discharge10 in order, ten 4-wide fields or 40 columns.
    for (int n = 1; n <= 10; ++n)
        discharge += r4(qPrintable(QStringLiteral("discharge%1").arg(n)));
    b.card(discharge, "142");
    b.card(QStringLiteral("   0"), "170");
    for (const NamedRow& r : rows.nodeCoordinates)
        b.card(right(CardBuilder::maybe(r["Nodeno_intersection"]), 4) + blanks(4) + right(CardBuilder::maybe(r["x_coord"]), 4)
                   + blanks(4) + right(CardBuilder::maybe(r["y_coord"]), 4),
               "195");
}

} // namespace

TrafficCards writeTrafficCards(const TrafficScenarioRows& rows)
{
    // The order of these calls is the order of the cards in the file; reordering them reorders the
    // output.
    CardBuilder b;
    writeHeaderCards(b, rows);
    writeLinkCards(b, rows);
    writeSignalCards(b, rows);
    for (const NamedRow& r : rows.firstPeriodVolumes)
        writeVolumeCard(b, r);
    writeVehicleAndNodeCards(b, rows);
    // More than one duration gives "   0   3" on card 210, and a single duration or none gives "
    // 1".
    b.card(rows.durations.size() > 1 ? QStringLiteral("   0   3") : QStringLiteral("   1"), "210");

    // Later volumes must arrive sorted by iteration. Each change of iteration closes a group with
    // a 170 card and a 210 card. With iterations 2, 2, 3 the group closes after the second row
    // with "   0   3" and after the third, the last, with "   1".
    for (int n = 0; n < rows.laterVolumes.size(); ++n) {
        writeVolumeCard(b, rows.laterVolumes[n]);
        const bool last = n + 1 == rows.laterVolumes.size();
        // When last is true the || stops before laterVolumes[n + 1] is read, so the index never
        // runs past the end.
        if (last || rows.laterVolumes[n + 1]["iteration"] != rows.laterVolumes[n]["iteration"]) {
            b.card(QStringLiteral("   0"), "170");
            b.card(last ? QStringLiteral("   1") : QStringLiteral("   0   3"), "210");
        }
    }
    // missing stays empty when every required value was present, which TrafficCards::ok reads as
    // success.
    return {b.lines, b.missing};
}

} // namespace quarvo
