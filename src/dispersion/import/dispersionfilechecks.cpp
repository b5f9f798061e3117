/*
 * Checks a scanned dispersion input file against its rules and records each failure as a
 * RuleFailure with its code, the code's message from a static table, and the file line.
 * checkSingleValue and checkFixedLinkLine run per value as the reading takes it. checkLists then
 * runs the receptor, link, met and lane rules in that order, and the cross-count rules last. It
 * returns a ReadBreakdown only when a list is absent or the met data is too short to walk.
 * Failures gather in one caller-owned list, which errorReportLines and explainLines turn into text
 * in the order the failures were added.
 */
#include "dispersionfilechecks.h"
#include "db/fieldrules.h"

#include <QHash>

namespace quarvo::dispersion {

namespace {

const QHash<QString, QString>& messages()
{
    // Built once on first call and then shared; ruleMessage falls back to the E00-000 entry for
    // any code not listed here, so an unknown code still yields a message.
    static const QHash<QString, QString> table{
        {"E00-000", "Invalid data in the record. Please enter valid data"},
        {"E00-001", "Invalid number of Time Periods to read. Please enter valid data"},
        {"E00-002", "Invalid Emission Factor model. Please enter valid model type"},
        {"E00-003", "Invalid number of 15 min Time Periods to Average. Please enter valid data"},
        {"E01-001", "Invalid number of Receptors. Please enter valid data"},
        {"E01-002", "Invalid Receptor name. Please enter valid data"},
        {"E01-003", "Invalid Receptor X coordinate. Please enter valid data"},
        {"E01-004", "Invalid Receptor Y coordinate. Please enter valid data"},
        {"E02-001", "Invalid Surface Roughness value. Please enter valid data"},
        {"E02-002", "Invalid Settling Velocity value. Please enter valid data"},
        {"E02-003", "Invalid Deposition Velocity value. Please enter valid data"},
        {"E02-004", "Invalid Altitude value. Please enter valid data"},
        {"E03-001", "Invalid Link Definition fixed value1. Please enter valid data"},
        {"E03-002", "Invalid Link Definition fixed value2. Please enter valid data"},
        {"E03-003", "Invalid number of 15 minute Time Blocks. Please enter valid data"},
        {"E03-004", "Invalid Start Time value. Please enter valid data"},
        {"E03-005", "Invalid Total number of Links. Please enter valid data"},
        {"E03-006", "Invalid Link number. Please enter valid data"},
        {"E03-007", "Invalid Link coordinate values. Please enter valid data"},
        {"E03-008", "Invalid Blocks Length value. Please enter valid data"},
        {"E03-009", "Invalid number of Links. Please enter valid data"},
        {"E03-010", "Invalid Road Height value. Please enter valid data"},
        {"E03-011", "Invalid Mixing Width value. Please enter valid data"},
        {"E03-012", "Invalid length of Block. Please enter valid data"},
        {"E04-001", "Invalid number of rows in Met data. Please enter valid data"},
        {"E04-002", "Invalid height of Met Readings value. Please enter valid data"},
        {"E04-003", "Invalid Ambient Wind Speed value. Please enter valid data"},
        {"E04-004", "Invalid Ambient Wind Direction value. Please enter valid data"},
        {"E04-005", "Invalid Ambient Standard Deviation Direction value. Please enter valid data"},
        {"E04-006", "Invalid Stability Class value. Please enter valid data"},
        {"E04-007", "Invalid Mixing Height value. Please enter valid data"},
        {"E04-008", "Invalid Ambient concentration value. Please enter valid data"},
        {"E04-009", "Invalid Ambient temperature value. Please enter valid data"},
        {"E05-001", "Invalid Lane Width value. Please enter valid data"},
        {"E05-002", "Invalid number of Approaches. Please enter valid data"},
        {"E05-003", "Invalid Direction of approaches. Please enter valid data"},
        {"E05-004", "Invalid Number of Segments per approach. Please enter valid data"},
        {"E05-005", "Invalid Segment Ends number of rows. Please enter valid data"},
        {"E05-006", "Invalid Segment Ends value1. Please enter valid data"},
        {"E05-007", "Invalid Segment Ends value2. Please enter valid data"},
        {"E05-008", "Invalid Segment Ends value3. Please enter valid data"},
        {"E05-009", "Invalid Number of Lanes value1. Please enter valid data"},
        {"E05-010", "Invalid Number of Lanes value2. Please enter valid data"},
        {"E05-011", "Invalid Number of Lanes value3. Please enter valid data"},
        {"E05-012", "Invalid Width of Median value1. Please enter valid data"},
        {"E05-013", "Invalid Width of Median value2. Please enter valid data"},
        {"E05-014", "Invalid Width of Median value3. Please enter valid data"},
        {"E05-015", "Invalid Segment coordinates. Please enter valid data"},
        {"E05-016", "Invalid Segment X Offset value. Please enter valid data"},
        {"E05-017", "Invalid Segment Y Offset value. Please enter valid data"},
        {"E05-018", "Invalid Number of Phases. Please enter valid data"},
        {"E05-019", "Invalid Phase Times values. Please enter valid data"},
        {"E05-020", "Invalid Time Step value. Time step must be 900"},
    };
    return table;
}

// Every failure goes through here, so its message always comes from the code via ruleMessage;
// appending keeps the order in which the rules ran, and both reports follow that order.
void fail(QList<RuleFailure>& failures, const char* code, int line)
{
    const QString c = QString::fromLatin1(code);
    failures << RuleFailure{c, ruleMessage(c), line};
}

bool numeric(const QString& text)
{
    return numberOf(text).has_value();
}

bool inRange(const QString& text, double low, double high)
{
    const auto v = numberOf(text);
    // Both bounds are inclusive and decimals are accepted: with 0 and 99, "99" and "2.5" pass
    // while "99.5" and "-1" fail; text that is not a number fails whatever the bounds.
    return v && *v >= low && *v <= high;
}

bool equalsTrimmed(const QString& text, const char* expected)
{
    return text.trimmed() == QLatin1String(expected);
}

// The line of a single value, or the file's last line when it has none.
int lineOf(const ScannedValues& values, int position)
{
    const int line = values.singles[position].line;
    return line > 0 ? line : values.lineCount;
}

void checkReceptors(const ScannedValues& values, QList<RuleFailure>& failures)
{
    for (const ReceptorEntry& entry : values.receptors) {
        const ReceptorFields& f = entry.fields;
        // Each field is checked on its own, so one receptor line can add several failures; Z has
        // no code of its own and reports the generic E00-000.
        if (f.name.isEmpty())
            fail(failures, "E01-002", entry.line);
        if (!numeric(f.x))
            fail(failures, "E01-003", entry.line);
        if (!numeric(f.y))
            fail(failures, "E01-004", entry.line);
        if (!numeric(f.z))
            fail(failures, "E00-000", entry.line);
    }
}

void checkLinks(const ScannedValues& values, QList<RuleFailure>& failures)
{
    for (const LinkEntry& entry : values.links) {
        const LinkFields& f = entry.fields;
        // The serial must read as a number from 1 to 8 inclusive.
        if (!inRange(f.serial, 1, 8))
            fail(failures, "E03-006", entry.line);
        // Each bad coordinate adds its own E03-007, so a line with all four wrong reports that
        // code four times.
        for (const QString* coordinate : {&f.x1, &f.y1, &f.x2, &f.y2})
            if (!numeric(*coordinate))
                fail(failures, "E03-007", entry.line);
        if (!numeric(f.blocks))
            fail(failures, "E03-008", entry.line);
        // These three compare exact text rather than values: "1.0" fails E03-009, and "0.0" fails
        // E03-010 because only "00.0" is accepted.
        if (f.links != QLatin1String("1"))
            fail(failures, "E03-009", entry.line);
        if (f.blockLength != QLatin1String("10"))
            fail(failures, "E03-012", entry.line);
        if (f.roadHeight != QLatin1String("00.0"))
            fail(failures, "E03-010", entry.line);
        if (!numeric(f.mixingWidth))
            fail(failures, "E03-011", entry.line);
    }
}

std::optional<ReadBreakdown> checkMet(const ScannedValues& values, QList<RuleFailure>& failures)
{
    // codes and names are indexed by the met quantity q, so both must stay in the same order as
    // values.met.
    static const char* const codes[7] = {"E04-003", "E04-004", "E04-005", "E04-006", "E04-007", "E04-008", "E04-009"};
    static const char* const names[7] = {"wind speed",    "wind direction",        "direction deviation",
                                         "stability class", "mixing height",        "ambient concentration",
                                         "ambient temperature"};
    // A negative period count comes back from periodCount as 0, and then no met value is checked.
    const auto periods = periodCount(values);
    if (!periods)
        return ReadBreakdown{values.singles[PeriodsRead].line,
                             QStringLiteral("the number of time periods is not a usable number")};
    // Fewer than seven quantity lists cannot be walked, so the reading ends with no line given;
    // any lists past the seventh are ignored.
    if (values.met.size() < 7)
        return ReadBreakdown{0, QStringLiteral("the met data holds %1 of the seven met quantities").arg(values.met.size())};
    for (int q = 0; q < 7; ++q) {
        // Each quantity's lines are split into blank-separated pieces that keep their own line, so
        // a failure points at the line holding the bad value.
        const QList<LineText> pieces = piecesOf(values.met[q]);
        const int firstLine = values.met[q].isEmpty() ? 0 : values.met[q].first().line;
        // Extra pieces are allowed and only the first *periods are checked. Example: 24 periods
        // with 20 wind speed pieces ends with "the wind speed holds 20 values for 24 time
        // periods".
        if (pieces.size() < *periods)
            return ReadBreakdown{firstLine, QStringLiteral("the %1 holds %2 values for %3 time periods")
                                                .arg(QLatin1String(names[q]))
                                                .arg(pieces.size())
                                                .arg(*periods)};
        for (int k = 0; k < *periods; ++k)
            if (!numeric(pieces[k].text))
                fail(failures, codes[q], pieces[k].line);
    }
    return std::nullopt;
}

// The lane rules never end the reading: a rule whose entry is missing is
// skipped.
void checkLanes(const ScannedValues& values, QList<RuleFailure>& failures)
{
    const QList<LineText>& lanes = values.lanes;
    // Entries are numbered from 1 as in the lane section, so entry(n) reads lanes[n - 1] and
    // yields null once n passes the end of the list.
    const auto entry = [&lanes](int n) { return n <= lanes.size() ? &lanes[n - 1] : nullptr; };

    // The directions must match this exact text after trimming, inner spacing included, so extra
    // blanks between the digits fail E05-003.
    if (const LineText* e = entry(1); e && e->text.trimmed() != QLatin1String("1 1 1 1 0 0 0 0"))
        fail(failures, "E05-003", e->line);

    if (const LineText* e = entry(2)) {
        const QStringList pieces = piecesOf(e->text);
        // A wrong number of segment counts reports E05-004 once; with eight pieces, each one
        // outside 1 to 3 adds another E05-004.
        if (pieces.size() != 8) {
            fail(failures, "E05-004", e->line);
        } else {
            for (const QString& p : pieces)
                if (!inRange(p, 1, 3))
                    fail(failures, "E05-004", e->line);
        }
    }

    // Entries 3 to 10 and 11 to 18 are checked per approach; each loop stops at the first missing
    // entry, so a short section checks only what it has.
    for (int n = 3; n <= 10; ++n) {
        const LineText* e = entry(n);
        if (!e)
            break;
        // segmentEnds takes the pieces when there are exactly three and falls back to seven-column
        // fields otherwise.
        const auto ends = segmentEnds(e->text);
        if (!numeric(ends[0]))
            fail(failures, "E05-006", e->line);
        if (!numeric(ends[1]))
            fail(failures, "E05-007", e->line);
        if (!numeric(ends[2]))
            fail(failures, "E05-008", e->line);
    }

    for (int n = 11; n <= 18; ++n) {
        const LineText* e = entry(n);
        if (!e)
            break;
        const auto counts = laneCounts(e->text);
        if (!numeric(counts[0]))
            fail(failures, "E05-009", e->line);
        if (!numeric(counts[1]))
            fail(failures, "E05-010", e->line);
        if (!numeric(counts[2]))
            fail(failures, "E05-011", e->line);
    }

    // Entries 19 to 26 get no rule here. A coordinate line without six pieces reports E05-004 and
    // skips the numeric check of that line.
    for (int n = 27; n <= 34; ++n) {
        const LineText* e = entry(n);
        if (!e)
            break;
        const QStringList pieces = piecesOf(e->text);
        if (pieces.size() != 6) {
            fail(failures, "E05-004", e->line);
            continue;
        }
        for (const QString& p : pieces)
            if (!numeric(p))
                fail(failures, "E05-015", e->line);
    }

    // The phase times sit on entry 37, the last one, so a section that ends early skips this rule.
    if (const LineText* e = entry(kLaneEntryCount)) {
        const QStringList pieces = piecesOf(e->text);
        // A number of phases that is not a number cannot be compared (its own
        // rule has reported it); the times are still checked.
        const auto phases = numberOf(values.singles[PhaseCount].text);
        // Example: PhaseCount "4" with five times reports E05-018 and checks no time; with exactly
        // four, each time outside 1 to 9999 adds an E05-019.
        if (phases && pieces.size() != *phases) {
            fail(failures, "E05-018", e->line);
        } else {
            for (const QString& p : pieces)
                if (!inRange(p, 1, 9999))
                    fail(failures, "E05-019", e->line);
        }
    }
}

void checkCounts(const ScannedValues& values, QList<RuleFailure>& failures)
{
    // This compares the links actually listed, separately from the text rule on LinkCount in
    // checkSingleValue, so one file can report E03-005 from both.
    if (values.links.size() != 8)
        fail(failures, "E03-005", lineOf(values, LinkCount));
    const QString& receptorCount = values.singles[ReceptorCount].text;
    // A count that is not numeric already failed E01-001 as a single value and is not compared;
    // one that toInt16 cannot hold, or that differs from the receptors listed, fails again.
    if (numeric(receptorCount)) {
        const auto count = fields::toInt16(receptorCount);
        if (!count || *count != values.receptors.size())
            fail(failures, "E01-001", lineOf(values, ReceptorCount));
    }
}

} // namespace

QString ruleMessage(const QString& code)
{
    const auto& table = messages();
    const auto it = table.constFind(code);
    return it != table.constEnd() ? *it : table.value(QStringLiteral("E00-000"));
}

void checkSingleValue(int position, const LineText& value, QList<RuleFailure>& failures)
{
    const QString& t = value.text;
    const int line = value.line;
    switch (position) {
    case EmissionModel: {
        // The model is compared after trimming and upper-casing, so " mobile6 " passes.
        const QString model = t.trimmed().toUpper();
        if (model != QLatin1String("MOBILE5") && model != QLatin1String("MOBILE6"))
            fail(failures, "E00-002", line);
        break;
    }
    case PeriodsRead:
        // Every range rule here is inclusive at both ends and accepts decimals, so "2.5" passes 0
        // to 99.
        if (!inRange(t, 0, 99))
            fail(failures, "E00-001", line);
        break;
    case PeriodsAverage:
        if (!inRange(t, 0, 99))
            fail(failures, "E00-003", line);
        break;
    case ReceptorCount:
        if (!inRange(t, 0, 50))
            fail(failures, "E01-001", line);
        break;
    case SurfaceRoughness:
        if (!inRange(t, 0, 100))
            fail(failures, "E02-001", line);
        break;
    case SettlingVelocity:
        if (!numeric(t))
            fail(failures, "E02-002", line);
        break;
    case DepositionVelocity:
        if (!numeric(t))
            fail(failures, "E02-003", line);
        break;
    case Altitude:
        if (!numeric(t))
            fail(failures, "E02-004", line);
        break;
    case TimeBlocks:
        if (!inRange(t, 0, 99))
            fail(failures, "E03-003", line);
        break;
    case StartTime:
        if (!inRange(t, 0, 9999))
            fail(failures, "E03-004", line);
        break;
    case LinkCount:
        // Exact-text rules compare only the trimmed text, so "08" or "8.0" fails although its
        // value is 8.
        if (!equalsTrimmed(t, "8"))
            fail(failures, "E03-005", line);
        break;
    case LaneWidth:
        if (!numeric(t))
            fail(failures, "E05-001", line);
        break;
    case ApproachCount:
        if (!equalsTrimmed(t, "8"))
            fail(failures, "E05-002", line);
        break;
    case PhaseCount:
        // Unlike the other counts, which accept 0, at least one phase is required.
        if (!inRange(t, 1, 10))
            fail(failures, "E05-018", line);
        break;
    case TimeStep:
        if (!equalsTrimmed(t, "900"))
            fail(failures, "E05-020", line);
        break;
    default: // the file names and the met height have no rule
        break;
    }
}

void checkFixedLinkLine(int index, const LineText& value, QList<RuleFailure>& failures)
{
    // Both lines must match character for character after trimming, inner blanks included; indexes
    // other than 0 and 1 have no rule.
    if (index == 0 && !equalsTrimmed(value.text, "1.0      1.5"))
        fail(failures, "E03-001", value.line);
    else if (index == 1 && !equalsTrimmed(value.text, ".true.   .true."))
        fail(failures, "E03-002", value.line);
}

std::optional<int> periodCount(const ScannedValues& values)
{
    // Text that toInt16 cannot read gives nothing, which checkMet turns into a breakdown; a
    // negative count becomes 0.
    const auto n = fields::toInt16(values.singles[PeriodsRead].text);
    if (!n)
        return std::nullopt;
    return qMax(0, int(*n));
}

std::optional<ReadBreakdown> checkLists(const ScannedValues& values, QList<RuleFailure>& failures)
{
    // Each empty list ends the reading before later lists are checked, while the failures already
    // found for earlier lists stay in failures beside the breakdown.
    if (values.receptors.isEmpty())
        return ReadBreakdown{0, QStringLiteral("the file holds no receptor lines")};
    checkReceptors(values, failures);
    if (values.links.isEmpty())
        return ReadBreakdown{0, QStringLiteral("the file holds no link lines")};
    checkLinks(values, failures);
    if (auto breakdown = checkMet(values, failures))
        return breakdown;
    if (values.lanes.isEmpty())
        return ReadBreakdown{0, QStringLiteral("the file holds no lane lines")};
    checkLanes(values, failures);
    // The count rules run only when every list was read through.
    checkCounts(values, failures);
    return std::nullopt;
}

QStringList errorReportLines(const QList<RuleFailure>& failures, const QString& inputFileText)
{
    // The heading is indented ten blanks, its rule is ten blanks and 75 dashes, and one empty line
    // comes before the failures.
    QStringList lines{QStringLiteral("          DISPERSE ERRORS FOUND ON INPUTFILE : ") + inputFileText,
                      QString(10, QLatin1Char(' ')) + QString(75, QLatin1Char('-')), QString()};
    for (const RuleFailure& f : failures)
        lines << f.code + QStringLiteral(": ") + f.message;
    return lines;
}

QStringList explainLines(const QList<RuleFailure>& failures)
{
    QStringList lines;
    for (const RuleFailure& f : failures)
        lines << QStringLiteral("line %1: %2: %3").arg(f.line).arg(f.code, f.message);
    return lines;
}

} // namespace quarvo::dispersion
