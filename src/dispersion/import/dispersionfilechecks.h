#pragma once
// The rules a dispersion input file must pass before it is stored as a
// scenario, their error codes and messages, and the error report quarvo.err.
// No rule stops the checking; a file is stored only when none fails. A few
// conditions end the reading instead (see ReadBreakdown). Pure: no database,
// no files.

#include "dispersionfilelayout.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace quarvo::dispersion {

// The failure message of an input file that cannot be read through (with its
// leading blank).
inline constexpr const char* kInvalidInputFileMessage = " Invalid input file. Please enter a valid input file";

// One failed rule: its code, the code's message and the file line (1-based)
// of the value that failed it.
struct RuleFailure {
    QString code;
    QString message;
    int line = 0;
};

// Why a file could not be read through, with the line concerned (0: none).
struct ReadBreakdown {
    int line = 0;
    QString detail;
};

// The message of an error code; any other text gets the message of E00-000.
QString ruleMessage(const QString& code);

// A receptor or link line, cut into its fields once.
struct ReceptorEntry {
    int line = 0;
    ReceptorFields fields;
};
struct LinkEntry {
    int line = 0;
    LinkFields fields;
};

// What the reading gathered for the rules: the single values by position,
// the title, and the entries of the receptor, link, met and lane lists.
struct ScannedValues {
    // Single values 0 to 17, by the order of their lines; line 0 when the
    // file has no line for that position.
    static constexpr int kSingleValueCount = 18;
    std::array<LineText, kSingleValueCount> singles;
    LineText title;
    QList<ReceptorEntry> receptors;
    QList<LinkEntry> links;
    QList<QList<LineText>> met;     // per met quantity, the values of its lines
    QList<LineText> lanes;
    int lineCount = 0;
};

// Positions of the single values.
enum SingleValue {
    Lu92File = 0,
    EmissionModel = 1,
    EmissionFile = 2,
    PeriodsRead = 3,
    PeriodsAverage = 4,
    ReceptorCount = 5,
    SurfaceRoughness = 6,
    SettlingVelocity = 7,
    DepositionVelocity = 8,
    Altitude = 9,
    TimeBlocks = 10,
    StartTime = 11,
    LinkCount = 12,
    MetHeight = 13,
    LaneWidth = 14,
    ApproachCount = 15,
    PhaseCount = 16,
    TimeStep = 17,
};

// The number of lane list lines a complete lane section holds.
inline constexpr int kLaneEntryCount = 37;

// The rule of a single value, run as the value is taken.
void checkSingleValue(int position, const LineText& value, QList<RuleFailure>& failures);
// The rules of the first two link definition lines (index 0 and 1).
void checkFixedLinkLine(int index, const LineText& value, QList<RuleFailure>& failures);

// The list rules (receptors, links, met, lanes) and then the count rules.
// Nothing when they ran to the end; the breakdown when the file cannot be
// read through (no receptor, link or lane lines, a number of time periods
// that is not a number, fewer than seven met quantities or fewer values in
// one than time periods).
std::optional<ReadBreakdown> checkLists(const ScannedValues& values, QList<RuleFailure>& failures);

// The number of time periods as the met rules and rows use it.
std::optional<int> periodCount(const ScannedValues& values);

// The lines of quarvo.err: the heading with the input file box's text, the
// rule, an empty line, then "CODE: message" per failed rule in order.
QStringList errorReportLines(const QList<RuleFailure>& failures, const QString& inputFileText);
// "line N: CODE: message" per failed rule, in order.
QStringList explainLines(const QList<RuleFailure>& failures);

} // namespace quarvo::dispersion
