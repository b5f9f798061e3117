/*
 * Guards the dispersion editor's first-tab boxes and its grid cells. While a box is typed into,
 * checkWhileTyping turns line breaks into spaces and cuts the text to the field's length limit,
 * and typeIntoBox stores the result in the editor state through fieldText. When the focus leaves a
 * box, checkOnLeaving either keeps the text or gives a replacement text with an optional message.
 * Each grid edit goes through checkDispersionCell, which picks a per-grid check by child table and
 * returns a CellVerdict that can refuse the edit, add a message and empty the cell.
 */
#include "dispersionfieldchecks.h"
#include "db/fieldrules.h"

#include <QStringList>

namespace quarvo {

using dispersion::ChildTable;
using editing::CellVerdict;

// Maps each field to the editor-state string it shows; some members are named differently from
// their fields, such as TimesRead to periodsRead, Receptors to receptorCount and AverageBreak to
// periodsAverage.
QString& fieldText(DispersionMainBoxes& b, DispersionField field)
{
    switch (field) {
    case DispersionField::RecordName: return b.recordName;
    case DispersionField::Title: return b.title;
    case DispersionField::Lu92File: return b.lu92File;
    case DispersionField::EmissionFile: return b.emissionFile;
    case DispersionField::TimesRead: return b.periodsRead;
    case DispersionField::Receptors: return b.receptorCount;
    case DispersionField::LaneWidth: return b.laneWidth;
    case DispersionField::AverageBreak: return b.periodsAverage;
    case DispersionField::ApproachCount: return b.approachCount;
    case DispersionField::LinkCount: return b.linkCount;
    case DispersionField::TimeBlocks: return b.timeBlocks;
    case DispersionField::TimeStep: return b.timeStep;
    case DispersionField::PhaseCount: return b.phaseCount;
    case DispersionField::MetHeight: return b.metHeight;
    case DispersionField::StartTime: return b.startTime;
    case DispersionField::SurfaceRoughness: return b.surfaceRoughness;
    case DispersionField::SettlingVelocity: return b.settlingVelocity;
    case DispersionField::DepositionVelocity: return b.depositionVelocity;
    case DispersionField::Altitude: return b.altitude;
    case DispersionField::MixingHeight: return b.mixingHeight;
    case DispersionField::AmbientConc: return b.ambientConc;
    case DispersionField::InputFile: return b.inputFile;
    case DispersionField::OutputFile: return b.outputFile;
    }
    // Reached only for a value outside the enum, so the caller always gets a valid reference.
    return b.recordName;
}

namespace {

// The most characters a box takes; 0 for no limit.
int lengthLimit(DispersionField field)
{
    switch (field) {
    case DispersionField::Title: return 50;
    case DispersionField::Lu92File: return 20;
    case DispersionField::TimesRead:
    case DispersionField::TimeBlocks:
    case DispersionField::AverageBreak:
    case DispersionField::Receptors: return 2;
    case DispersionField::SurfaceRoughness:
    case DispersionField::StartTime: return 4;
    case DispersionField::SettlingVelocity:
    case DispersionField::DepositionVelocity:
    case DispersionField::Altitude:
    case DispersionField::LaneWidth:
    case DispersionField::MetHeight: return 10;
    // Fields not listed, such as RecordName or the file boxes, get 0, and checkWhileTyping then
    // leaves their length alone.
    default: return 0;
    }
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool isNegative(const QString& text)
{
    // Text that toNumber cannot read gives an empty optional and so does not count as negative.
    const auto v = fields::toNumber(text);
    return v && *v < 0;
}

bool isAbove(const QString& text, double limit)
{
    const auto v = fields::toNumber(text);
    // As with isNegative, unreadable text is never above the limit.
    return v && *v > limit;
}

// Not a number, negative or blank.
bool notACount(const QString& text)
{
    // Blank is tested first, so whitespace never reaches the numeric tests.
    return isBlank(text) || !fields::isNumeric(text) || isNegative(text);
}

// A null message leaves the LeavingText message empty; the replacement text is always set.
LeavingText replacedBy(const char* text, const char* message = nullptr)
{
    return {QString::fromLatin1(text), message ? QString::fromLatin1(message) : QString()};
}

} // namespace

QString checkWhileTyping(DispersionField field, const QString& text)
{
    QString kept = text;
    // The boxes are lines of the input file: a pasted line break would split one.
    kept.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // The CRLF pair was replaced first, so a Windows line break gives one space, not two; lone
    // breaks are handled after.
    kept.replace(QLatin1Char('\n'), QLatin1Char(' '));
    kept.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const int limit = lengthLimit(field);
    // Cutting comes after the breaks are folded, so each folded break counts as one character; for
    // example, a 60-character Title keeps its first 50.
    return limit > 0 && kept.size() > limit ? kept.left(limit) : kept;
}

void typeIntoBox(DispersionMainBoxes& boxes, DispersionField field, const QString& text)
{
    // The text is stored through fieldText, so it lands in the member that the field maps to.
    fieldText(boxes, field) = checkWhileTyping(field, text);
    // Time blocks copies the new time periods text through its own rule, whose limit is also 2;
    // typing "12" into time periods sets both boxes to "12".
    if (field == DispersionField::TimesRead)
        boxes.timeBlocks = checkWhileTyping(DispersionField::TimeBlocks, boxes.periodsRead);
}

// Each case returns the first replacement that applies, in the order written; fields not listed,
// and texts that pass, give nullopt so the box keeps its text.
std::optional<LeavingText> checkOnLeaving(DispersionField field, const QString& t)
{
    switch (field) {
    // Only blank or non-numeric text is replaced here; a negative number stays.
    case DispersionField::TimesRead:
        // The time blocks box follows through the typing rule.
        if (isBlank(t) || !fields::isNumeric(t))
            return replacedBy("1");
        break;
    case DispersionField::TimeBlocks:
    case DispersionField::AverageBreak:
        if (notACount(t))
            return replacedBy("1");
        break;
    // notACount runs before the cap, so "-3" silently becomes "1", while "75" becomes "50" and
    // shows the limit message.
    case DispersionField::Receptors:
        if (notACount(t))
            return replacedBy("1");
        if (isAbove(t, 50))
            return replacedBy("50", "Number of Receptors cannot be more than 50. Please enter valid data");
        break;
    // A value above 100 is reset to "0.00" and not capped; "150" becomes "0.00" with the message.
    case DispersionField::SurfaceRoughness:
        if (notACount(t))
            return replacedBy("0.00");
        if (isAbove(t, 100))
            return replacedBy("0.00", "Surface Roughness cannot be more than 100");
        break;
    case DispersionField::SettlingVelocity:
    case DispersionField::DepositionVelocity:
    case DispersionField::Altitude:
        if (notACount(t))
            return replacedBy("0.00");
        break;
    case DispersionField::LaneWidth:
        if (notACount(t))
            return replacedBy("3.33");
        break;
    case DispersionField::MetHeight:
        // Only an empty box is left alone; otherwise non-numeric or negative text empties the box.
        if (!t.isEmpty() && (!fields::isNumeric(t) || isNegative(t)))
            return replacedBy("");
        break;
    // The three bad cases give different texts: blank gives "1", non-numeric gives "0" and
    // negative gives "1".
    case DispersionField::StartTime:
        if (isBlank(t))
            return replacedBy("1");
        if (!fields::isNumeric(t))
            return replacedBy("0");
        if (isNegative(t))
            return replacedBy("1");
        break;
    // The default and the cap are both "10"; "12" becomes "10" with the message, while blank text
    // becomes "10" silently.
    case DispersionField::PhaseCount:
        if (notACount(t))
            return replacedBy("10");
        if (isAbove(t, 10))
            return replacedBy("10", "Number of signal phases cannot be more than 10. Please enter valid data");
        break;
    default:
        break;
    }
    return std::nullopt;
}

// --- cells ---------------------------------------------------------------

namespace {

QString invalid(const char* what)
{
    // For example, invalid("Coordinate value") gives "Invalid Coordinate value. Please enter valid
    // data".
    return QStringLiteral("Invalid %1. Please enter valid data").arg(QString::fromLatin1(what));
}

// Only when emptied is true does the verdict get an empty replacement; otherwise the replacement
// stays at its default.
CellVerdict refuse(const QString& message, bool emptied = false)
{
    CellVerdict v;
    v.accepted = false;
    v.message = message;
    if (emptied)
        v.replacement = QString();
    return v;
}

// A text that is not a number is emptied, without a message.
CellVerdict emptied()
{
    // The message is empty and emptied is true, so the cell is cleared and refused without text.
    return refuse(QString(), true);
}

bool oneOf(const QString& column, std::initializer_list<const char*> names)
{
    // The comparison ignores case, so a column named "X1" matches "x1".
    for (const char* name : names)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool outside(const QString& text, double low, double high)
{
    const auto v = fields::toNumber(text);
    // Both bounds are inclusive, and unreadable text is never outside; with 0 and 360, "360"
    // passes and "361" is refused.
    return v && (*v < low || *v > high);
}

// Every column except receptor_name is treated as a coordinate; text that is not numeric, or that
// lies outside -999 to 999 (such as "1000"), is refused and emptied.
CellVerdict receptorCell(const QString& column, const QString& text)
{
    if (oneOf(column, {"receptor_name"})) {
        if (isBlank(text))
            return refuse(QStringLiteral("Invalid Receptor location name. Please enter valid data"), true);
        return {};
    }
    if (!fields::isNumeric(text) || outside(text, -999, 999))
        return refuse(QStringLiteral("Invalid Receptor location coordinate. Please enter valid data"), true);
    return {};
}

CellVerdict linkCell(const QString& column, const QString& text)
{
    // Other columns, such as the locked serial_no or block_length, pass without any check.
    if (!oneOf(column, {"x1", "y1", "x2", "y2", "no_of_blocks", "mixing_width"}))
        return {};
    // Non-numeric text is emptied first, so the length checks only ever see numbers.
    if (!fields::isNumeric(text))
        return emptied();
    // The limits count characters, including sign and decimal point: "12345678" passes and
    // "123456789" is refused, though the edited text stays in the cell.
    if (oneOf(column, {"x1", "y1", "x2", "y2"}) && text.size() >= 9)
        return refuse(invalid("Coordinate value"));
    if (oneOf(column, {"no_of_blocks"}) && text.size() >= 4)
        return refuse(invalid("Block Length value"));
    if (oneOf(column, {"mixing_width"}) && text.size() >= 5)
        return refuse(invalid("Mixing Width value"));
    return {};
}

CellVerdict metCell(const QString& column, const QString& text)
{
    // mixing_height is not in this list, so it is never checked here.
    if (!oneOf(column, {"amb_windspeed", "amb_winddirection", "amb_stdev_direction", "stability_class", "ambient_conc",
                        "ambient_temperature"}))
        return {};
    if (!fields::isNumeric(text))
        return emptied();
    if (oneOf(column, {"amb_windspeed"}) && text.size() >= 11)
        return refuse(invalid("Ambient Wind Speed value"));
    if (oneOf(column, {"amb_winddirection"}) && outside(text, 0, 360))
        return refuse(invalid("Ambient Wind Direction value"));
    if (oneOf(column, {"amb_stdev_direction"}) && text.size() >= 11)
        return refuse(invalid("Ambient Standard Deviation Direction value"));
    // stability_class accepts 1 through 6 inclusive; "0" or "7" is refused.
    if (oneOf(column, {"stability_class"}) && outside(text, 1, 6))
        return refuse(invalid("stability class value"));
    if (oneOf(column, {"ambient_conc"}) && text.size() >= 11)
        return refuse(invalid("Ambient concentration value"));
    if (oneOf(column, {"ambient_temperature"}) && text.size() >= 11)
        return refuse(invalid("Ambient temperature value"));
    return {};
}

CellVerdict laneCell(const QString& column, const QString& text)
{
    // Each group of columns gets its own flag, and the checks below apply only to their own group.
    const bool coordinate = oneOf(column, {"coord_a1", "coord_a2", "coord_b1", "coord_b2", "coord_c1", "coord_c2"});
    const bool segmentEnd = oneOf(column, {"segment_end_x", "segment_end_y"});
    const bool lanes = oneOf(column, {"lanes_a", "lanes_b", "lanes_c"});
    if (!coordinate && !segmentEnd && !lanes && !oneOf(column, {"segment_count"}))
        return {};
    if (!fields::isNumeric(text))
        return emptied();
    // segment_count accepts 1 through 3 inclusive.
    if (oneOf(column, {"segment_count"}) && outside(text, 1, 3))
        return refuse(invalid("Number of Segment value"));
    if (segmentEnd && text.size() >= 8)
        return refuse(invalid("Coordinate value"));
    // The cap of 7 is checked before the sign, so "8" gets the cap message and "-1" gets the
    // invalid message.
    if (lanes && isAbove(text, 7))
        return refuse(QStringLiteral("Number of Lanes cannot be more than 7. Please enter valid data"));
    if (lanes && isNegative(text))
        return refuse(invalid("Number of Lanes"));
    // The segment coordinate columns share the 8-character limit used for segment_end_x and
    // segment_end_y above.
    if (coordinate && text.size() >= 8)
        return refuse(invalid("Segment Coordinate value"));
    return {};
}

} // namespace

// The signal phase grid is checked inline: phase_time is emptied when it is not numeric, and every
// other column passes.
CellVerdict checkDispersionCell(ChildTable grid, const QString& column, const QString& text)
{
    switch (grid) {
    case ChildTable::Receptors: return receptorCell(column, text);
    case ChildTable::Links: return linkCell(column, text);
    case ChildTable::Met: return metCell(column, text);
    case ChildTable::Lanes: return laneCell(column, text);
    case ChildTable::SignalPhases:
        if (oneOf(column, {"phase_time"}) && !fields::isNumeric(text))
            return emptied();
        return {};
    }
    // Reached only for a value outside the enum, giving a default verdict.
    return {};
}

} // namespace quarvo
