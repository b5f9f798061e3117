#pragma once
// The emission rates file as lines: the layouts of its speed classes, the
// writer (rows in, lines out, the field widths exact) and the reader of Get
// From File (lines in, rows out). No database and no file here.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quarvo::emission {

// em_type of EMISSION_MODEL and EMISSION_TEMPERATURES.
enum class EmissionType { Mobile5 = 1, Mobile6 = 2 };

inline constexpr int kMaxRateColumns = 16;
// The largest number of temperatures a scenario or a file may announce.
inline constexpr int kMaxTemperatures = 1000;

// The rate columns a layout uses (rate_01 onward) and their grid captions.
int rateColumnCount(EmissionType type);
QStringList rateCaptions(EmissionType type);
// The speed-class number that starts the rate line of a rate column (0-based).
int speedClassNumber(EmissionType type, int rateColumn);
EmissionType typeFromStored(int emType); // anything but 1 is the Mobile6 layout
QString rateColumnName(int rateColumn);   // "rate_01" for column 0

// One EMISSION_TEMPERATURES row: its temperature and its sixteen rates, as
// stored (texts, possibly empty).
struct EmissionRow {
    QString temperature;
    QStringList rates; // kMaxRateColumns entries; missing ones count as empty

    QString rate(int column) const { return column < rates.size() ? rates[column] : QString(); }
};

// The lines of the file for the rows in order; empty values are written as
// ten blanks, a value of ten or more characters whole.
QStringList emissionRatesLines(const QList<EmissionRow>& rows, EmissionType type);

// What Get From File takes from a file's lines: the number of temperatures
// of the second line and the rows filled from the third line onward.
struct EmissionRatesContent {
    int count = 0;       // N of the second line
    QList<EmissionRow> rows; // N rows
};
// Nothing, with the reason in `error`, when the second line is not a whole
// number from 1 to kMaxTemperatures. Any run of blanks and tabs separates
// two items; items beyond the N-th are ignored, missing ones stay empty, and
// lines after the nineteenth are not read.
std::optional<EmissionRatesContent> readEmissionRatesLines(const QStringList& lines, QString* error);

} // namespace quarvo::emission
