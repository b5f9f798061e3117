/*
 * Turns the header values and collected cards of a file that passed its rules into import rows.
 * The rows are one master map plus a list of named child tables, and each row maps a schema column
 * name to a text or an integer. buildImportRows refuses a file that has no time step or no time
 * period, then calls the add functions in a fixed order. Each add function appends its table
 * through addTable and fills it through the reference it gets back. Every value goes through put,
 * which checks integer columns with wholeNumber and throws InvalidInputFile with the card's line
 * when a value cannot be taken.
 */
#include "trafficimportrows.h"
#include "db/schema.h"

#include <cmath>
#include <limits>

namespace quarvo::trafficimport {

namespace {

// A column of the schema, resolved once: the names are the schema's own, so
// that a row's keys are spelled as the table spells them.
struct ColumnRef {
    // The table and name pointers hold addresses inside the db::Table that db::table returns by
    // reference, so the spelling is always the schema's own.
    const QString* table;
    const QString* name;
    bool integer;
};

// Looks up a column by table and column name. A name the schema lacks stops the program through
// qFatal, so a misspelt name fails on the first import rather than writing a wrong key.
ColumnRef columnRef(const char* tableName, const char* columnName)
{
    const db::Table& t = db::table(QString::fromLatin1(tableName));
    const int position = t.position(QString::fromLatin1(columnName));
    if (position < 0)
        qFatal("no column %s in %s", columnName, tableName);
    // Only an Integer column is marked integer; put treats a column of any other type as text.
    return {&t.name, &t.columns[position].name, t.columns[position].type == db::ColumnType::Integer};
}

// Text columns take the trimmed text; integer columns only a whole number.
void put(QVariantMap& row, const ColumnRef& column, QStringView text, int line)
{
    // A non-integer column stores the field as text, an empty text included.
    if (!column.integer) {
        row.insert(*column.name, text.toString());
        return;
    }
    const auto value = wholeNumber(text);
    if (!value)
        throw InvalidInputFile{line, QStringLiteral("%1.%2 cannot take \"%3\"").arg(*column.table, *column.name, text.toString())};
    row.insert(*column.name, *value);
}

// Reads card columns first to last and reports the card's own line on failure.
void put(QVariantMap& row, const ColumnRef& column, const CardLine& card, int first, int last)
{
    put(row, column, card.field(first, last), card.line());
}

// Reserves room for the expected number of rows. The reference it returns stays valid only while
// result.tables does not grow past its reserved capacity.
TrafficImportTable& addTable(TrafficImportResult& result, const char* name, const char* idKey, qsizetype rows)
{
    result.tables.append({QString::fromLatin1(name), QString::fromLatin1(idKey), {}});
    result.tables.last().rows.reserve(rows);
    return result.tables.last();
}

// The ColumnRefs are function-local statics, so each columnRef lookup runs once per process and
// later imports reuse it.
void addMaster(const HeaderValues& h, const CollectedCards& cards, TrafficImportResult& result)
{
    static const auto m = [](const char* column) { return columnRef("TRAFFIC_MODEL", column); };
    static const ColumnRef title = m("title"), userName = m("user_name"), month = m("run_month"), day = m("run_day"),
                           year = m("run_year"), agency = m("agency_name"), runId = m("run_id"),
                           fillTime = m("fill_time"), startTime = m("start_time"), seed1 = m("random_seed1"),
                           seed2 = m("random_seed2"), timeStep = m("time_step"), mainGreen = m("main_green"),
                           interNode = m("inter_node"), refOffset = m("ref_offset"),
                           approach1 = m("approach_node1"), approach2 = m("approach_node2"),
                           approach3 = m("approach_node3"), approach4 = m("approach_node4");
    QVariantMap& row = result.master;
    put(row, title, h.title, 0);
    put(row, userName, h.userName, 0);
    put(row, month, h.month, 0);
    put(row, day, h.day, 0);
    put(row, year, h.year, 0);
    put(row, agency, h.agencyName, 0);
    put(row, runId, h.runId, 0);
    put(row, fillTime, h.fillTime, 0);
    put(row, startTime, h.startTime, 0);
    put(row, seed1, h.randomSeed1, 0);
    put(row, seed2, h.randomSeed2, 0);
    put(row, timeStep, h.timeStep, 0);

    // The main street green of the last intersection card; the node and the
    // approaches of the last card 35 of all.
    QString green;
    // Every intersection card overwrites green, so the last one wins. With no intersection card,
    // main_green gets an empty text.
    for (const CardLine& c : cards.record35)
        if (c.is(1, 4, kIntersectionNode))
            green = c.value(77, 78);
    put(row, mainGreen, green, 0);
    // last() needs at least one card 35; requireCards in checkRecord35 throws when there is none.
    const CardLine& last = cards.record35.last();
    // Node in columns 1-4 and offset in 5-8, then the four approaches in four-column steps: 9-12,
    // 13-16, 17-20 and 21-24.
    put(row, interNode, last, 1, 4);
    put(row, refOffset, last, 5, 8);
    put(row, approach1, last, 9, 12);
    put(row, approach2, last, 13, 16);
    put(row, approach3, last, 17, 20);
    put(row, approach4, last, 21, 24);
}

void addDurations(const HeaderValues& h, TrafficImportResult& result)
{
    static const ColumnRef duration = columnRef("DURATION_DETAILS", "duration");
    // One row per time period, in the order the cards 03 gave them.
    TrafficImportTable& t = addTable(result, "DURATION_DETAILS", "duration", h.timePeriods.size());
    for (const QString& period : h.timePeriods) {
        QVariantMap row;
        put(row, duration, period, 0);
        t.rows << std::move(row);
    }
}

void addLinkNames(const CollectedCards& cards, TrafficImportResult& result)
{
    static const auto c = [](const char* column) { return columnRef("LINK_NAME_DATA", column); };
    static const ColumnRef upstream = c("upst_nodeno"), downstream = c("downst_nodeno"), street = c("Street_name");
    // Card columns: the upstream node in 1-4, the downstream node in 5-8 and the street name in
    // 9-68.
    TrafficImportTable& t = addTable(result, "LINK_NAME_DATA", "linkname", cards.record10.size());
    for (const CardLine& card : cards.record10) {
        QVariantMap row;
        put(row, upstream, card, 1, 4);
        put(row, downstream, card, 5, 8);
        put(row, street, card, 9, 68);
        t.rows << std::move(row);
    }
}

void addLinkCharacteristics(const CollectedCards& cards, TrafficImportResult& result)
{
    static const auto c = [](const char* column) { return columnRef("LINK_CHARACTERISTICS_DATA", column); };
    static const ColumnRef upstream = c("upst_nodeno"), downstream = c("downst_nodeno"), length = c("Length_of_link"),
                           leftPocket = c("lpocket_length"), rightPocket = c("rpocket_length"),
                           lanes = c("lanes_ser_entire_link"), leftLanes = c("lpocket_lanes"),
                           rightLanes = c("rpocket_lanes"), channel = c("chan_code"), leftNode = c("left_rec_node"),
                           throughNode = c("downst_rec_thtr"), rightNode = c("right_rec_node"),
                           opposing = c("opposing_node"), speed = c("Desired_ff_speed"), rtor = c("rtor_code"),
                           pedestrians = c("ped_code"), linkType = c("link_type");
    // Twenty rows are reserved because at most twenty cards are stored.
    TrafficImportTable& t = addTable(result, "LINK_CHARACTERISTICS_DATA", "linkchar", 20);
    // The kind follows the card's position: 4 entry links, 12 plain links,
    // 4 approach links; a card after the twentieth is not stored.
    for (int n = 0; n < cards.record11.size() && n < 20; ++n) {
        const CardLine& card = cards.record11[n];
        // The kind comes from the card's position. For example, n = 3 gives 1, n = 4 and n = 15
        // give 2, and n = 16 gives 3. A field a kind skips stays absent, so insertChildRows stores
        // it as null.
        const int kind = n < 4 ? 1 : n < 16 ? 2 : 3;
        QVariantMap row;
        put(row, upstream, card, 1, 4);
        put(row, downstream, card, 5, 8);
        if (kind != 1)
            put(row, length, card, 9, 12);
        if (kind == 3) {
            put(row, leftPocket, card, 13, 16);
            put(row, rightPocket, card, 17, 20);
        }
        put(row, lanes, card, 21, 22);
        if (kind == 3) {
            put(row, leftLanes, card, 23, 24);
            put(row, rightLanes, card, 25, 26);
        }
        // The whole channel code field the rules test, one code per lane.
        put(row, channel, card, 30, 36);
        if (kind == 3)
            put(row, leftNode, card, 37, 40);
        put(row, throughNode, card, 41, 44);
        if (kind == 3) {
            put(row, rightNode, card, 45, 48);
            put(row, opposing, card, 53, 56);
        }
        if (kind != 1)
            put(row, speed, card, 65, 68);
        if (kind == 3) {
            put(row, rtor, card, 70, 70);
            put(row, pedestrians, card, 71, 71);
        }
        // The link type is an integer chosen here, not read from the card, so it bypasses put.
        row.insert(*linkType.name, kind);
        t.rows << std::move(row);
    }
}

void addTurningMovements(const CollectedCards& cards, TrafficImportResult& result)
{
    static const auto c = [](const char* column) { return columnRef("TURNING_MOVEMENTS", column); };
    static const ColumnRef upstream = c("upst_nodeno"), downstream = c("downst_nodeno"), left = c("pct_left"),
                           through = c("pct_thru"), right = c("pct_right"), allowLeft = c("allow_left"),
                           allowThrough = c("allow_thru"), allowRight = c("allow_right");
    // Allow codes are absent, and so null, rather than empty when their column is blank.
    TrafficImportTable& t = addTable(result, "TURNING_MOVEMENTS", "turnname", cards.record21.size());
    for (const CardLine& card : cards.record21) {
        QVariantMap row;
        put(row, upstream, card, 1, 4);
        put(row, downstream, card, 5, 8);
        // The four-column fields the rules test.
        put(row, left, card, 9, 12);
        put(row, through, card, 13, 16);
        put(row, right, card, 17, 20);
        // An allow code is stored only when its column is not blank.
        if (!card.blank(25, 25))
            put(row, allowLeft, card, 25, 25);
        if (!card.blank(26, 26))
            put(row, allowThrough, card, 26, 26);
        if (!card.blank(27, 27))
            put(row, allowRight, card, 27, 27);
        t.rows << std::move(row);
    }
}

void addFixedTimeNodes(const CollectedCards& cards, TrafficImportResult& result)
{
    static const auto c = [](const char* column) { return columnRef("FIXED_TIME_TRAFFIC", column); };
    static const ColumnRef node = c("inter_nodeno"), approach1 = c("approach1_node"), approach2 = c("approach2_node");
    // One row per card 35, the intersection's card included. Columns 9-12 and 13-16 give the first
    // two approaches.
    TrafficImportTable& t = addTable(result, "FIXED_TIME_TRAFFIC", "fixdata1", cards.record35.size());
    for (const CardLine& card : cards.record35) {
        QVariantMap row;
        put(row, node, card, 1, 4);
        put(row, approach1, card, 9, 12);
        put(row, approach2, card, 13, 16);
        t.rows << std::move(row);
    }
}

// Ten intervals: the durations of the last card 35 (four columns from col
// 29), the codes of the intersection's card 36 (four columns from col 6,
// every five); the other cards 36 are FIXED_TIME_TRAFFIC2 rows.
void addSignalIntervalsAndControlCodes(const CollectedCards& cards, TrafficImportResult& result)
{
    static const auto s = [](const char* column) { return columnRef("SIGNAL_INTERVALS", column); };
    static const ColumnRef duration = s("interval_duration"), code = s("interval_code");
    static const auto f = [](const char* column) { return columnRef("FIXED_TIME_TRAFFIC2", column); };
    static const ColumnRef node = f("node_no"), controlCode = f("control_code");

    // The intervals reference is still used after the FIXED_TIME_TRAFFIC2 table is appended. The
    // room reserved in buildImportRows keeps that append from moving it.
    TrafficImportTable& intervals = addTable(result, "SIGNAL_INTERVALS", "signal", 10);
    const CardLine& lastSignalCard = cards.record35.last();
    for (int k = 0; k < 10; ++k) {
        QVariantMap row;
        // k = 0 reads columns 29-32, k = 1 reads 33-36 and k = 9 reads 65-68.
        put(row, duration, lastSignalCard, 29 + 4 * k, 32 + 4 * k);
        intervals.rows << std::move(row);
    }

    // The reserve counts the intersection's card too, although that card adds no row here.
    TrafficImportTable& codes = addTable(result, "FIXED_TIME_TRAFFIC2", "fixdata2", cards.record36.size());
    for (const CardLine& card : cards.record36) {
        // The intersection's card, told by its node (a later one wins).
        if (card.is(1, 4, kIntersectionNode)) {
            for (int k = 0; k < 10; ++k)
                put(intervals.rows[k], code, card, 6 + 5 * k, 9 + 5 * k);
            continue;
        }
        QVariantMap row;
        put(row, node, card, 1, 4);
        put(row, controlCode, card, 5, 8);
        codes.rows << std::move(row);
    }
}

void addVehicle(const HeaderValues& h, TrafficImportResult& result)
{
    const db::Table& vehicle = db::table(QStringLiteral("VEHICLE_INFO"));
    // The empty id key makes insertChildRows key this table by the scenario id alone.
    TrafficImportTable& t = addTable(result, "VEHICLE_INFO", "", 1);
    QVariantMap row;
    // Columns 1 to 21, lane_change_space to discharge10.
    for (int n = 0; n < 21; ++n)
        row.insert(vehicle.columns[n + 1].name, h.vehicle[n]);
    t.rows << row;
}

void addNodeCoordinates(const CollectedCards& cards, TrafficImportResult& result)
{
    static const auto c = [](const char* column) { return columnRef("DELIMITER_RECORDS", column); };
    static const ColumnRef node = c("Nodeno_intersection"), x = c("x_coord"), y = c("y_coord");
    if (cards.record195.isEmpty())
        throw InvalidInputFile{0, QStringLiteral("the file has no record 195 card")};
    TrafficImportTable& t = addTable(result, "DELIMITER_RECORDS", "delimit", cards.record195.size());
    for (const CardLine& card : cards.record195) {
        QVariantMap row;
        put(row, node, card, 1, 4);
        put(row, x, card, 9, 12);
        put(row, y, card, 17, 20);
        t.rows << std::move(row);
    }
}

void addEntryVolumes(const CollectedCards& cards, TrafficImportResult& result)
{
    static const auto c = [](const char* column) { return columnRef("LINK_VOLUMES", column); };
    static const ColumnRef iteration = c("iteration"), upstream = c("upst_nodeno"), downstream = c("downst_nodeno"),
                           flow = c("flow_rate"), trucks = c("pct_trucks"), carPools = c("pct_carpool");
    TrafficImportTable& t = addTable(result, "LINK_VOLUMES", "linkvolume", cards.record50.size());
    for (int n = 0; n < cards.record50.size(); ++n) {
        const CardLine& card = cards.record50[n];
        QVariantMap row;
        // n = 0..3 gives iteration 1, n = 4 gives 2 and n = 9 gives 3.
        row.insert(*iteration.name, n / 4 + 1); // four entry links per time period
        put(row, upstream, card, 1, 4);
        put(row, downstream, card, 5, 8);
        put(row, flow, card, 9, 12);
        put(row, trucks, card, 13, 16);
        put(row, carPools, card, 17, 20);
        t.rows << std::move(row);
    }
}

} // namespace

// Returns a value only when numberOf reads a number that has no fraction and fits in qint32.
std::optional<qint32> wholeNumber(QStringView trimmed)
{
    const auto v = numberOf(trimmed);
    // A NaN also fails, since trunc(NaN) != NaN.
    if (!v || std::trunc(*v) != *v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*v);
}

// The two header checks run before anything is written. A throw from a later put, however, leaves
// result partly filled.
void buildImportRows(const HeaderValues& header, const CollectedCards& cards, TrafficImportResult& result)
{
    // No rule asks for these cards, but the scenario cannot be saved without
    // them: its time step, its time periods and its node coordinates.
    if (!header.hasTimeInterval)
        throw InvalidInputFile{0, QStringLiteral("the file has no record 04 card, so no time step")};
    if (header.timePeriods.isEmpty())
        throw InvalidInputFile{0, QStringLiteral("the file has no time period value")};

    // Room for all ten tables that the calls below append.
    result.tables.reserve(10); // the tables are filled through references
    addMaster(header, cards, result);
    addDurations(header, result);
    addLinkNames(cards, result);
    addLinkCharacteristics(cards, result);
    addTurningMovements(cards, result);
    addFixedTimeNodes(cards, result);
    addSignalIntervalsAndControlCodes(cards, result);
    addVehicle(header, result);
    addNodeCoordinates(cards, result);
    addEntryVolumes(cards, result);
}

} // namespace quarvo::trafficimport
