/*
 * Turns the codes of failed traffic card rules into readable messages. A hash, built once, maps
 * each numbered code to its text. Location codes, which begin with "R", skip the lookup; like any
 * unknown code, they get the generic invalid-data text followed by the code itself.
 * trafficErrorReport splits a space-separated error list into the lines of the report file under a
 * heading. trafficFailureExplanations works from the structured failures instead and adds each
 * card's line number.
 */
#include "trafficerrorreport.h"

#include <QHash>

namespace quarvo {

namespace {

// Shown in place of every location code in the report, since location codes have no entry in the
// message table.
constexpr const char* kLocationCode = "E000-00";
// Ends in a blank so that the appended code finishes the sentence, e.g. "... Please enter valid
// data in REC02-COL01".
constexpr const char* kInvalidDataIn = "Invalid data in the record. Please enter valid data in ";

// The same wording serves several codes.
constexpr const char* kRecord35Nodes = "Information cannot be retrieved. Please check Record-35 and modify your node "
                                       "name convention according to the link-node diagram shown under the Graphics "
                                       "button in the Link Names tab";
// Serves both E11-012 and E11-014.
constexpr const char* kInternalTurns = "Information cannot be retrieved since turning nodes cannot be assigned to an "
                                       "internal link. Please check Record-11 to make necessary modifications";
// Serves both E21-003 and E21-007; E11-015 has its own text that names Record-11 instead.
constexpr const char* kDiagonalTurns21 = "Information cannot be retrieved since the model does not cater to diagonal "
                                         "turns. Please check Record-21 to make necessary modifications";

// The table is a function-local static, so it is built on the first call only. The language makes
// that initialisation happen once even when several threads call at the same time, and the table
// is only read afterwards.
const QHash<QString, QString>& messages()
{
    static const QHash<QString, QString> table = [] {
        // The list is kept as plain C string pairs. If a code appeared twice, QHash::insert would
        // keep the later message.
        const std::pair<const char*, const char*> entries[] = {
            {"E00-000", "Invalid data in the record. Please enter valid data "},
            {"E00-001", "The number of appearances of Record 170 should always be equal to the number of Time Periods"},
            {"E00-002", "There can be a maximum of four appearances of Record 50 per Time Period"},
            {"E00-003", "Record 36 should appear exactly 9 times"},
            {"E00-004", "In Record 21, the sum of Left+Thru+Right turning percentage should always be equal to 100"},
            {"E00-005", "Only 8011, 8021, 8031, 8041, 111, 121, 131, 141, 11, 21, 31, 41, 1 can be used as network nodes"},
            {"E00-006", "Record 21 should appear exactly 20 times"},
            {"E00-007", "Record 10 should appear exactly 8 times"},
            {"E00-008", "Record 11 should appear exactly 20 times"},
            {"E01-001", "Invalid Month value in Record 01"},
            {"E01-002", "Invalid Day value in Record 01"},
            {"E01-003", "Invalid Run Identification Number in Record 01"},
            {"E02-001", "Information cannot be retrieved since model doesn't allow multiple case studies. Please check "
                        "Record-2 and try again"},
            {"E02-002", "Information cannot be retrieved since model can be used for simulation only. Please check "
                        "Record-2 and try again"},
            {"E02-003", "Information cannot be retrieved. Please set Fuel and Emissions Option in Record-2 to blank and "
                        "try again"},
            {"E02-004", "Information cannot be retrieved since NETFLO is not being used. Please check Record-2 and try "
                        "again"},
            {"E02-005", "Information cannot be retrieved since node number from column 37-40 must be specified to 1. "
                        "Please check Record-2 and try again"},
            {"E02-006", "Information cannot be retrieved since only English units are used for input. Please check "
                        "Record-2 and try again"},
            {"E02-007", "Information cannot be retrieved since only NETSIM is used. Please check Record-2 and try again"},
            {"E02-008", "Information cannot be retrieved since Pre-timed Signal Transition Algorithm cannot be used. "
                        "Please check Record-2 and try again"},
            {"E02-009", "Invalid seed value in Record 02"},
            {"E03-001", "Invalid Time Period values in Record 03"},
            {"E03-002", "Time Period values cannot be more than 114 in Record 03"},
            {"E03-003", "Total number of appearances of Record 03 cannot be more than 6"},
            {"E03-004", "There can be a maximum of 19 Time Period values per record in Record 03"},
            {"E03-005", "All Time Period values have to be multiple of Time Interval in Record 03"},
            {"E04-001", "Time Interval can be minimum of 50 and maximum of 200 in Record 04"},
            {"E04-002", "Time Periods have to be a multiple of Time Interval in Record 04"},
            {"E04-003", "Information cannot be retrieved since NETFLO cannot be used. Please check Record-4 and try "
                        "again"},
            {"E05-001", "Information cannot be retrieved since model doesn't provide reporting options. Please check "
                        "Record-5 and try again"},
            {"E05-002", "Information cannot be retrieved since model only assumes turn movement specific output. Please "
                        "check Record-5 and try again"},
            {"E05-003", "Information cannot be retrieved since model doesn't provide graphical reporting options. Please "
                        "check Record-5 and try again"},
            {"E10-001", "Information cannot be retrieved. Please check Record-10 and modify your node name convention "
                        "according to the link-node diagram shown under the Graphics button in the Link Names tab"},
            {"E10-002", "Only 2 types of values are permissible in Record 10"},
            {"E11-001", "Information cannot be retrieved. Please check the Record and modify your node name convention "
                        "according to the link-node Graphics screen"},
            {"E11-002", "Information cannot be retrieved since length cannot be assigned to a virtual link. Please check "
                        "Record-11 to make necessary modifications"},
            {"E11-003", "Link Length can only be < 50 or  > 4000 in Record 11"},
            {"E11-004", "Length of Left Turn Pocket can only be < 20 or  > 1000 in Record 11"},
            {"E11-005", "Length of Right Turn Pocket can only be < 20 or  > 1000 in Record 11"},
            {"E11-006", "Sum of Left+Thru+Right lanes has to be less than 8 in Record 11"},
            {"E11-007", "Number of Left Turn Lanes can only be 0 to 3 in Record 11"},
            {"E11-008", "Number of Right Turn Lanes can only be 0 to 3 in Record 11"},
            {"E11-009", "Information cannot be retrieved since model always assumes zero gradient. Please check "
                        "Record-11 to make necessary modifications"},
            {"E11-010", "Information cannot be retrieved if Queue Discharge Characteristics are included. Please check "
                        "Record-11 to make necessary modifications"},
            {"E11-011", "Channel Code can only be 0-6 or T in Record 11"},
            {"E11-012", kInternalTurns},
            {"E11-013", "Information cannot be retrieved. Please check Record-11 and modify your node name convention "
                        "according to the link-node diagram shown under the Graphics button in the Link Names tab"},
            {"E11-014", kInternalTurns},
            {"E11-015", "Information cannot be retrieved since the model does not cater to diagonal turns. Please check "
                        "Record-11 to make necessary modifications"},
            {"E11-016", "For 80XX links Desired Free Flow Speed has no value in Record 11"},
            {"E11-017", "Desired Free Flow Speed can only be  > 9 or < 66 in Record 11"},
            {"E11-018", "Information cannot be retrieved since the ROTR value can only be blank, 0, or 1. Please check "
                        "Record-11 and make necessary modifications"},
            {"E11-019", "Information cannot be retrieved since the Pedestrian Code can only be blank, or from 0-3. "
                        "Please check Record-11 and make necessary modifications"},
            {"E11-020", "Information cannot be retrieved since all lanes are assumed to be in alignment. Please check "
                        "Record-11 and make necessary modifications"},
            {"E11-021", "Invaid node number convention. Expecting 80XX nodes as first 4 upstream nodes"},
            {"E11-022", "Invaid node number convention. Expecting 1 for last four downstream nodes"},
            {"E21-000", "Invalid Turning Movement value. Please enter valid data"},
            {"E21-001", "Information cannot be retrieved. Please check Record-21 and modify your node name convention "
                        "according to the link-node diagram shown under the Graphics button in the Link Names tab"},
            {"E21-002", "Information cannot be retrieved since model turning movements should be equal to or less than "
                        "100 percent. Please check Record-21 and try again"},
            {"E21-003", kDiagonalTurns21},
            {"E21-004", "Left Turn Allowed can only be 0 or 1 in Record 21"},
            {"E21-005", "Through Movements Allowed can only be 0 or 1 in Record 21"},
            {"E21-006", "Right Turn Allowed can only be 0 or 1 in Record 21"},
            {"E21-007", kDiagonalTurns21},
            {"E21-008", "Information cannot be retrieved since the model does not cater to NETFLO entries. Please check "
                        "Record-21 to make necessary modifications"},
            {"E35-001", kRecord35Nodes},
            {"E35-002", "Information cannot be retrieved since the model work with only 4 approaches. Please check "
                        "Record-35 to make necessary modifications"},
            {"E35-003", "Invalid Signal Interval/Reference Offset data. Please enter valid data in Record 35"},
            {"E35-004", "Minimum Main Street Green During Transition should be blank in Record 35"},
            {"E36-001", kRecord35Nodes},
            {"E36-002", "Invalid Control Codes. Check data in Record 36"},
            {"E36-003", "Information cannot be retrieved since graphics display of output is not generated by the "
                        "model. Please check Record-36 to make necessary modifications"},
            {"E50-001", "Information cannot be retrieved. Please check Record-50 and modify your node name convention "
                        "according to the link-node diagram shown under the Graphics button in the Link Names tab"},
            {"E50-002", "Percentage Trucks cannot be greater than 100 in Record 50"},
            {"E50-003", "Percentage Car Pool cannot be greater than 100 in Record 50"},
            {"E170-01", "Delimiter for separating model and Time Period data must be 0 in Record 170"},
            {"E210-01", "Final record indicator can only be 0 or 1 in Record 210"},
            {"E210-02", "Last record of file must be 1 in Record 210"},
            {"E210-03", "Value can only be 0 or 3 in Record 210"},
            {"E210-04", "Last record of file must be 0 in Record 210"},
            {"E210-05", "Information cannot be retrieved since output suppression option is not used by the model. "
                        "Please check Record-210 to make necessary modifications"},
        };
        QHash<QString, QString> h;
        // Codes and messages are converted from Latin-1 into QString keys and values once, so
        // later lookups compare QStrings directly.
        for (const auto& [code, message] : entries)
            h.insert(QString::fromLatin1(code), QString::fromLatin1(message));
        return h;
    }();
    return table;
}

// Every location code the card checks log starts with "REC". The test looks only at the first
// character, so any code beginning with "R" counts as a location.
bool isLocationCode(const QString& code) { return code.startsWith(QLatin1Char('R')); }

} // namespace

QString trafficErrorMessage(const QString& code)
{
    // Location codes never reach the lookup, so they always get the generic text even if the table
    // had a matching key.
    if (!isLocationCode(code)) {
        const auto found = messages().constFind(code);
        if (found != messages().constEnd())
            return *found;
    }
    // The fallback for both location codes and unknown ones, e.g. "E99-999" gives the generic
    // sentence ending in "E99-999".
    return QLatin1StringView(kInvalidDataIn) + code;
}

QStringList trafficErrorReport(const QString& errorList, const QString& inputFile)
{
    // The first three lines come before any code: the heading with ten leading blanks, then ten
    // blanks followed by 75 dashes, then an empty line.
    QStringList lines{QStringLiteral("          TRAFFIC ERRORS FOUND ON INPUTFILE : ") + inputFile,
                      QString(10, QLatin1Char(' ')) + QString(75, QLatin1Char('-')), QString()};
    // Trimming and SkipEmptyParts make the leading blank of errorList() and any runs of blanks
    // harmless. For example, " E01-001  REC01-COL37" gives two pieces, and an empty list gives
    // only the three heading lines.
    const QStringList pieces = errorList.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Gives one output line per piece, in list order; a code repeated in the list gives repeated
    // lines.
    for (const QString& piece : pieces) {
        // Only the shown code becomes E000-00. The message still comes from the piece itself, so
        // the line reads "E000-00: Invalid data in the record. Please enter valid data in
        // REC01-COL37".
        const QString code = isLocationCode(piece) ? QString::fromLatin1(kLocationCode) : piece;
        lines << code + QStringLiteral(": ") + trafficErrorMessage(piece);
    }
    return lines;
}

QStringList trafficFailureExplanations(const QList<TrafficRuleFailure>& failures)
{
    // Has no heading and no E000-00 substitution; an empty failure list gives an empty result.
    QStringList lines;
    for (const TrafficRuleFailure& f : failures)
        lines << QStringLiteral("line %1: %2: %3").arg(f.line).arg(f.code, trafficErrorMessage(f.code));
    return lines;
}

} // namespace quarvo
