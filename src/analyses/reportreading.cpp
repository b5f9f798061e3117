#include "reportreading.h"
#include "db/fieldrules.h"
#include "runs/textfile.h"

namespace quarvo::analyses {

namespace {

constexpr int kSkippedLines = 100;
const QLatin1String kMarker(" For time period");

// Every run of blanks becomes one blank; a leading run stays one leading blank.
QString collapseBlanks(QString line)
{
    static const QLatin1String pair("  ");
    while (line.contains(pair))
        line.replace(pair, QLatin1String(" "));
    return line;
}

} // namespace

std::optional<double> highestConcentration(const QStringList& reportLines)
{
    std::optional<double> highest;
    int lineCount = 0;
    bool found = false;
    for (const QString& line : reportLines) {
        if (!found) {
            // A marker in the first 100 lines is passed over. left(16) matches the marker's 16
            // characters only at the start of a line.
            if (++lineCount > kSkippedLines && line.left(16) == kMarker)
                found = true;
            continue;
        }
        // With a leading blank, the split starts with an empty item. For example, " 12.0 34.0 5.6"
        // splits to "", "12.0", "34.0", "5.6" and reads 34.0.
        const QString kept = collapseBlanks(line);
        // Lines of five characters or fewer after collapsing are ignored, as are lines with fewer
        // than three items.
        if (kept.size() <= 5)
            continue;
        const QStringList items = kept.split(QLatin1Char(' '));
        if (items.size() < 3)
            continue;
        const std::optional<double> value = fields::toNumber(items.at(2));
        if (value && (!highest || *value > *highest))
            highest = *value;
    }
    return highest;
}

std::optional<double> highestConcentrationInFile(const QString& path, bool* opened)
{
    QStringList lines;
    const bool read = textfile::readLines(path, &lines, nullptr, textfile::Encoding::SingleByte);
    if (opened)
        *opened = read;
    if (!read)
        return std::nullopt;
    return highestConcentration(lines);
}

} // namespace quarvo::analyses
