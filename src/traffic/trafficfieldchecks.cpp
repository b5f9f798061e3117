/*
 * Rules for the traffic editor's inputs, in three kinds. checkWhileTyping reapplies a per-box
 * typing rule until the text stops changing, which cuts, empties or caps it. checkOnLeaving
 * handles fill time and the vehicle boxes when focus leaves, falling back to the default or to
 * empty. checkCell sends each grid edit to its grid's checker and returns a verdict that refuses
 * it (optionally with a replacement text and a message) or accepts it, at times with a warning.
 * fieldText maps a box to the string it edits in TrafficEditorState.
 */
#include "trafficfieldchecks.h"
#include "db/fieldrules.h"

#include <QStringList>
#include <algorithm>

namespace quarvo {

namespace {

const char* const kInvalidSuffix = ". Please enter valid data";

bool isNegative(const QString& text)
{
    const auto v = fields::toNumber(text);
    // A text that is not a number counts as not negative.
    return v && *v < 0;
}

// The text read as a 16-bit integer is above `max` (a number beyond the
// 16-bit range counts as above).
bool valueAbove(const QString& text, int max)
{
    const auto v = fields::toInt16(text);
    return !v || *v > max;
}

// Characters a to b, counted from 1.
QString characters(const QString& text, int a, int b)
{
    // With a = 2 and b = 8 this is mid(1, 7): the first character, a leading minus sign, is
    // dropped and up to 7 follow. "-123" gives "123".
    return text.mid(a - 1, b - a + 1);
}

TypedText cut(const QString& text, int limit)
{
    // The flag is true whether or not the text was shortened.
    return {text.size() > limit ? text.left(limit) : text, true};
}

// One application of a box's rule while its text changes.
TypedText typingStep(TrafficField field, const QString& t)
{
    // A non-numeric text in a numeric box is replaced by an empty one, and its flag is false,
    // unlike every other branch.
    const auto emptied = TypedText{QString(), false};
    const bool numeric = fields::isNumeric(t);
    switch (field) {
    case TrafficField::UserName:
        return cut(t, 36);
    case TrafficField::Title: {
        // The title is one card of the input file: a line break would split it.
        QString single = t;
        // "\r\n" is replaced before its lone parts, so a Windows line break becomes one space
        // rather than two.
        single.replace(QLatin1String("\r\n"), QLatin1String(" "));
        single.replace(QLatin1Char('\n'), QLatin1Char(' '));
        single.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return cut(single, 72);
    }
    case TrafficField::AgencyName:
        return cut(t, 24);
    case TrafficField::FillTime:
        return cut(t, 4);
    case TrafficField::Month:
    case TrafficField::RefOffset:
        if (!numeric)
            return emptied;
        // Too large a value keeps its first character only: Month "13" becomes "1". The next round
        // finds "1" within range and stops.
        return {isNegative(t) || valueAbove(t, 12) ? t.left(1) : t, true};
    case TrafficField::Day:
        if (!numeric)
            return emptied;
        return {isNegative(t) || valueAbove(t, 31) ? t.left(1) : t, true};
    case TrafficField::Year:
        if (!numeric)
            return emptied;
        // Year "123" is above 99 and becomes "12".
        return {isNegative(t) || valueAbove(t, 99) ? t.left(2) : t, true};
    case TrafficField::RandomSeed1:
    case TrafficField::RandomSeed2:
        if (!numeric)
            return emptied;
        if (isNegative(t))
            return {characters(t, 2, 8), true};
        // A seed keeps at most 8 characters; a negative one loses its sign and keeps up to 7
        // digits.
        return {t.size() >= 9 ? t.left(8) : t, true};
    case TrafficField::TimeStep:
        if (!numeric)
            return emptied;
        if (isNegative(t))
            return {characters(t, 2, 4), true};
        return {t.size() >= 4 ? t.left(3) : t, true};
    case TrafficField::TimePeriods:
        if (!numeric)
            return emptied;
        if (isNegative(t))
            return {characters(t, 2, 4), true};
        // Any value above 114, including one beyond 16 bits such as "99999", becomes "114".
        return {valueAbove(t, 114) ? QStringLiteral("114") : t, true};
    case TrafficField::StartTime:
        if (!numeric)
            return emptied;
        if (isNegative(t))
            return {characters(t, 2, 5), true};
        return {t.size() >= 5 ? t.left(4) : t, true};
    case TrafficField::RunId:
        if (!numeric)
            return emptied;
        return cut(t, 4);
    case TrafficField::MainGreen:
        if (!numeric)
            return emptied;
        return {t.size() >= 3 ? t.left(2) : t, true};
    case TrafficField::Spillback1:
    case TrafficField::Spillback2:
    case TrafficField::Spillback3:
    case TrafficField::Spillback4:
        // Spillback boxes are not emptied when non-numeric; they are only cut to 3 characters.
        return {t.size() >= 4 ? t.left(3) : t, true};
    default:
        // Every other vehicle box is cut to 2 characters; boxes with no rule pass through
        // unchanged.
        if (vehicleIndex(field) >= 0)
            return {t.size() >= 3 ? t.left(2) : t, true};
        return {t, true};
    }
}

struct KeptRange {
    int low;
    int high;
    // A null message means an out-of-range value is replaced silently.
    const char* message; // when numeric but outside
};

// Indices are positions in VehicleBoxes::values, counted from 0. Indices 1 and 2 carry messages
// because their limits differ from the rest. Any index outside 0 to 20, including -1 for a
// non-vehicle field, has no range.
std::optional<KeptRange> vehicleRange(int index)
{
    if (index == 0)
        return KeptRange{0, 90, nullptr};
    if (index == 1)
        return KeptRange{0, 26, "Vehicle max right turn speed cannot be more than 26"};
    if (index == 2)
        return KeptRange{0, 44, "Vehicle max left turn speed cannot be more than 44"};
    if (index >= 3 && index <= 6)
        return KeptRange{0, 100, nullptr};
    if (index >= 7 && index <= 10)
        return KeptRange{20, 75, nullptr};
    if (index >= 11 && index <= 20)
        return KeptRange{15, 75, nullptr};
    return std::nullopt;
}

// --- cells ---------------------------------------------------------------

CellVerdict refuse(const QString& message = {}, std::optional<QString> replacement = std::nullopt)
{
    CellVerdict v;
    v.accepted = false;
    v.message = message;
    // nullopt leaves the verdict without a replacement; QString() gives an empty one.
    v.replacement = std::move(replacement);
    return v;
}

QString invalid(const char* what)
{
    return QStringLiteral("Invalid ") + QString::fromLatin1(what) + QString::fromLatin1(kInvalidSuffix);
}

bool inside(double value, double low, double high)
{
    return value >= low && value <= high;
}

// A value of the row read as a 16-bit integer; a cell that is not a number
// (still empty, say) counts as 0.
int rowInt16(const CellEdit& edit, const QString& column)
{
    const QString key = column.toLower();
    // The edited column's new text is used in place of the row's stored value, so a sum includes
    // what is being typed. Names are compared in lower case.
    const QString text = key == edit.column.toLower() ? edit.text : edit.row.value(key);
    return fields::toInt16(text).value_or(0);
}

CellVerdict checkDuration(const CellEdit& e)
{
    if (!fields::isNumeric(e.text))
        return refuse(invalid("Time Period value"), QString());
    // Without a time step of at least 1 no duration can be shown to be a
    // multiple of it, so the edit is refused until the time step is mended.
    const auto step = fields::toInt32(e.timeStep);
    const auto duration = fields::toInt32(e.text);
    // The product is taken in 64 bits, so a minimum int modulo -1 cannot overflow. With step 5,
    // duration 12 is refused (12 % 5 = 2) and 15 is accepted.
    if (!step || *step == 0 || !duration || qint64(*duration) % qint64(*step) != 0)
        return refuse(QStringLiteral("Time Period must be a multiple of ") + e.timeStep
                          + QStringLiteral(" . Please enter valid data"),
                      QString());
    return {};
}

CellVerdict checkEntryLink(const CellEdit& e, const QString& column)
{
    if (column == QLatin1String("lanes_ser_entire_link")) {
        const auto whole = fields::wholePart(e.text);
        // A text with no number is refused without a message, and the replacement empties the
        // cell.
        if (!whole)
            return refuse({}, QString());
        if (!inside(*whole, 0, 7))
            return refuse(invalid("Number of Thru Lanes value"), QString());
    } else if (column == QLatin1String("chan_code") && !passesChannelisationRule(e.text)) {
        return refuse(invalid("Channelization code"), QString());
    }
    return {};
}

CellVerdict checkPlainLink(const CellEdit& e, const QString& column)
{
    struct WholeRange {
        const char* column;
        int low, high;
        const char* what;
    };
    static const WholeRange ranges[] = {
        {"length_of_link", 50, 4000, "Link Length value"},
        {"lanes_ser_entire_link", 0, 7, "Number of Thru Lanes value"},
        {"desired_ff_speed", 9, 66, "Desired Free Flow value"},
    };
    // Only the first entry matching the column is applied. A non-number is refused with neither a
    // message nor a replacement, unlike the entry grid.
    for (const WholeRange& r : ranges) {
        if (column != QLatin1String(r.column))
            continue;
        const auto whole = fields::wholePart(e.text);
        if (!whole)
            return refuse();
        if (!inside(*whole, r.low, r.high))
            return refuse(invalid(r.what));
        return {};
    }
    if (column == QLatin1String("chan_code") && !passesChannelisationRule(e.text))
        return refuse(invalid("Channelization Code"));
    return {};
}

CellVerdict checkApproachLink(const CellEdit& e, const QString& column)
{
    if (column == QLatin1String("chan_code")) {
        if (!passesChannelisationRule(e.text))
            return refuse(invalid("Channelization code"));
        return {};
    }
    struct Range {
        const char* column;
        int low, high;
        bool wholePart;
        const char* what;
    };
    static const Range ranges[] = {
        {"length_of_link", 50, 4000, true, "Link Length value"},
        {"lpocket_length", 20, 1000, false, "Length of Left Turn Pocket"},
        {"rpocket_length", 20, 1000, false, "Length of Right Turn Pocket"},
        {"lanes_ser_entire_link", 0, 7, false, "Number of Thru Lanes"},
        {"lpocket_lanes", 0, 3, false, "Number of Left Turn Lanes"},
        {"rpocket_lanes", 0, 3, false, "Number of Right Turn Lanes"},
        {"desired_ff_speed", 9, 66, false, "Desired Free Flow value"},
        {"rtor_code", 0, 1, false, "Right Turn on Red value"},
        {"ped_code", 0, 3, false, "Pedestrain Code value"},
    };
    for (const Range& r : ranges) {
        if (column != QLatin1String(r.column))
            continue;
        // Link length is judged by its whole part and the other columns by their full value, so
        // "3.5" pocket lanes is tested as 3.5.
        const auto number = r.wholePart ? fields::wholePart(e.text) : fields::toNumber(e.text);
        if (!number)
            return refuse({}, QString());
        if (!inside(*number, r.low, r.high))
            return refuse(invalid(r.what));
        CellVerdict accepted;
        // The lane warning does not refuse the edit. Thru 5, left 2 and right 1 add up to 8, so it
        // is accepted with the warning.
        if (column.endsWith(QLatin1String("_lanes")) || column == QLatin1String("lanes_ser_entire_link")) {
            const int sum = rowInt16(e, QStringLiteral("lanes_ser_entire_link")) + rowInt16(e, QStringLiteral("lpocket_lanes"))
                            + rowInt16(e, QStringLiteral("rpocket_lanes"));
            if (sum >= 8)
                accepted.warning = QStringLiteral("Sum of all thru and turning lanes should be less than 8");
        }
        return accepted;
    }
    return {};
}

CellVerdict checkTurningMovement(const CellEdit& e, const QString& column)
{
    struct Range {
        const char* column;
        int high;
        const char* what;
    };
    static const Range ranges[] = {
        {"pct_left", 100, "% Left Turning Traffic value"},
        {"pct_thru", 100, "% Thru Traffic value"},
        {"pct_right", 100, "% Right Turning Traffic value"},
        {"allow_left", 1, "Allow Left Turns value"},
        {"allow_thru", 1, "Allow Thru Lanes value"},
        {"allow_right", 1, "Allow Right Turns value"},
    };
    for (const Range& r : ranges) {
        if (column != QLatin1String(r.column))
            continue;
        const auto number = fields::toNumber(e.text);
        if (!number)
            return refuse();
        if (!inside(*number, 0, r.high))
            return refuse(invalid(r.what));
        CellVerdict accepted;
        // The warning shows whenever the three percentages do not add up to exactly 100. 60, 30
        // and 5 give 95 and warn; the edit is still accepted.
        if (column.startsWith(QLatin1String("pct_"))) {
            const int sum = rowInt16(e, QStringLiteral("pct_left")) + rowInt16(e, QStringLiteral("pct_thru"))
                            + rowInt16(e, QStringLiteral("pct_right"));
            if (sum != 100)
                accepted.warning = QStringLiteral("Sum of all Thru and Turning Traffic should be less than 100");
        }
        return accepted;
    }
    return {};
}

CellVerdict checkSignalInterval(const CellEdit& e, const QString& column)
{
    // Both interval columns must be numbers; for any other column a number within no range is
    // accepted.
    const auto number = fields::toNumber(e.text);
    if (!number)
        return refuse();
    if (column == QLatin1String("interval_duration") && !inside(*number, 0, 999))
        return refuse(invalid("Duration value"));
    if (column == QLatin1String("interval_code") && !inside(*number, 0, 9999))
        return refuse(invalid("Control Code value"));
    return {};
}

CellVerdict checkFixedTimeCode(const CellEdit& e)
{
    const auto number = fields::toNumber(e.text);
    if (!number)
        return refuse();
    if (!inside(*number, 0, 9999))
        return refuse(invalid("Control Code value"));
    return {};
}

CellVerdict checkNodeCoordinate(const CellEdit& e)
{
    if (!fields::isNumeric(e.text))
        return refuse(invalid("coordinate value"), QString());
    // Nine or more characters are refused and the first 8 offered instead: "123456789" gives
    // "12345678".
    if (e.text.size() >= 9)
        return refuse(invalid("coordinate value"), e.text.left(8));
    return {};
}

CellVerdict checkLinkVolume(const CellEdit& e, const QString& column)
{
    struct Range {
        const char* column;
        int high;
        const char* what;
    };
    static const Range ranges[] = {
        {"flow_rate", 9999, "Flow Rate value"},
        {"pct_trucks", 100, "% Trucks value"},
        {"pct_carpool", 100, "% Car Pool value"},
    };
    // Columns not in the table, such as the node numbers, are accepted without any number check.
    for (const Range& r : ranges) {
        if (column != QLatin1String(r.column))
            continue;
        const auto number = fields::toNumber(e.text);
        if (!number)
            return refuse();
        if (!inside(*number, 0, r.high))
            return refuse(invalid(r.what));
    }
    return {};
}

} // namespace

int vehicleIndex(TrafficField field)
{
    // The 21 vehicle fields must follow LaneChangeSpace contiguously in TrafficField; a field
    // outside that run gives -1.
    const int n = static_cast<int>(field) - static_cast<int>(TrafficField::LaneChangeSpace);
    return n >= 0 && n < VehicleBoxes::kCount ? n : -1;
}

QString& fieldText(TrafficEditorState& state, TrafficField field)
{
    TrafficMainBoxes& b = state.boxes;
    switch (field) {
    case TrafficField::RecordName: return b.recordName;
    case TrafficField::Title: return b.title;
    case TrafficField::InputFile: return b.inputFile;
    case TrafficField::OutputFile: return b.outputFile;
    case TrafficField::UserName: return b.userName;
    case TrafficField::Month: return b.month;
    case TrafficField::Day: return b.day;
    case TrafficField::Year: return b.year;
    case TrafficField::AgencyName: return b.agencyName;
    case TrafficField::RunId: return b.runId;
    case TrafficField::FillTime: return b.fillTime;
    case TrafficField::StartTime: return b.startTime;
    case TrafficField::RandomSeed1: return b.randomSeed1;
    case TrafficField::RandomSeed2: return b.randomSeed2;
    case TrafficField::TimeStep: return b.timeStep;
    case TrafficField::TimePeriods: return b.timePeriods;
    case TrafficField::InterNode: return b.interNode;
    case TrafficField::RefOffset: return b.refOffset;
    case TrafficField::ApproachNode1: return b.approachNodes[0];
    case TrafficField::ApproachNode2: return b.approachNodes[1];
    case TrafficField::ApproachNode3: return b.approachNodes[2];
    case TrafficField::ApproachNode4: return b.approachNodes[3];
    case TrafficField::MainGreen: return b.mainGreen;
    default: break;
    }
    const int n = vehicleIndex(field);
    // Only a vehicle field should reach here. Without assertions, std::max makes any other field
    // return the first vehicle value rather than index out of range.
    Q_ASSERT(n >= 0);
    return state.vehicle.values[std::max(n, 0)];
}

TypedText checkWhileTyping(TrafficField field, const QString& text)
{
    TypedText result{text, false};
    // A rule's own change of the text runs the rule again; every rule shortens
    // or empties the text, so this ends.
    for (int round = 0; round < 16; ++round) {
        const TypedText step = typingStep(field, result.text);
        result.setsChanged = result.setsChanged || step.setsChanged;
        if (step.text == result.text)
            break;
        result.text = step.text;
    }
    return result;
}

std::optional<LeavingText> checkOnLeaving(TrafficField field, const QString& text)
{
    if (field == TrafficField::FillTime) {
        // A numeric fill time is left as typed; any other text is cleared with no message.
        if (fields::isNumeric(text))
            return std::nullopt;
        return LeavingText{QString(), QString()};
    }
    const int index = vehicleIndex(field);
    const auto range = vehicleRange(index);
    if (!range)
        return std::nullopt;
    // Read only after a range is found, so index is between 0 and 20 here.
    const QString fallback = VehicleBoxes::defaults().values[index];
    if (!fields::isNumeric(text))
        return LeavingText{fallback, QString()};
    const auto value = fields::toInt16(text);
    // A value beyond 16 bits fails toInt16 and is treated as out of range. Index 1 with "30" falls
    // back to the default and gives the right-turn speed message.
    if (value && *value >= range->low && *value <= range->high)
        return std::nullopt;
    return LeavingText{fallback, range->message ? QString::fromLatin1(range->message) : QString()};
}

bool passesChannelisationRule(const QString& code)
{
    if (code.isEmpty() || code.size() > 7) // one character per lane, at most seven lanes
        return false;
    for (const QChar c : code)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('6')) || c == QLatin1Char('T')))
            return false;
    return true;
}

CellVerdict checkCell(const CellEdit& edit)
{
    // The column is lower-cased once here, so every checker's column table is written in lower
    // case.
    const QString column = edit.column.toLower();
    switch (edit.grid) {
    case TrafficGrid::Durations:
        return column == QLatin1String("duration") ? checkDuration(edit) : CellVerdict{};
    case TrafficGrid::LinkNames:
        if (column == QLatin1String("street_name") && edit.text.size() > 11)
            return refuse({}, edit.text.left(11));
        return {};
    case TrafficGrid::EntryLinks: return checkEntryLink(edit, column);
    case TrafficGrid::PlainLinks: return checkPlainLink(edit, column);
    case TrafficGrid::ApproachLinks: return checkApproachLink(edit, column);
    case TrafficGrid::TurningMovements: return checkTurningMovement(edit, column);
    case TrafficGrid::SignalIntervals: return checkSignalInterval(edit, column);
    case TrafficGrid::FixedTimeNodes: return {};
    case TrafficGrid::FixedTimeCodes: return checkFixedTimeCode(edit);
    case TrafficGrid::NodeCoordinates: return checkNodeCoordinate(edit);
    case TrafficGrid::LinkVolumes: return checkLinkVolume(edit, column);
    }
    // Reached only by a grid value outside the enumerators, which is accepted.
    return {};
}

} // namespace quarvo
