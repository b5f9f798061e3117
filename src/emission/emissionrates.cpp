/*
 * Converts emission rates between stored rows and the lines of a rates file. emissionRatesLines
 * writes a header, the row count, a temperature line and one line per rate column, each value
 * padded by field. readEmissionRatesLines reads that shape back by position. The layout helpers
 * keep the writer, the grid captions and the speed-class numbers in step: Mobile5 has seven speeds
 * and Mobile6 eight, each given for AM and then for PM.
 */
#include "emissionrates.h"

#include <QRegularExpression>

namespace quarvo::emission {

namespace {

constexpr int kFieldWidth = 10;
constexpr int kLastLineRead = 19; // line 3 plus at most 16 rate lines

// Right-justified in ten characters, then one blank; an empty value is ten blanks.
QString field(const QString& value)
{
    return value.trimmed().rightJustified(kFieldWidth, QLatin1Char(' ')) + QLatin1Char(' ');
}

} // namespace

int rateColumnCount(EmissionType type)
{
    // Two periods times the speeds of rateCaptions: 7 × 2 = 14 for Mobile5 and 8 × 2 = 16 for
    // Mobile6.
    return type == EmissionType::Mobile5 ? 14 : 16;
}

QStringList rateCaptions(EmissionType type)
{
    const QStringList speeds = type == EmissionType::Mobile5
                                   ? QStringList{QStringLiteral("Idling"), QStringLiteral("3.4 MPH"),
                                                 QStringLiteral("7.1 MPH"), QStringLiteral("12.1 MPH"),
                                                 QStringLiteral("19.5 MPH"), QStringLiteral("35.9 MPH"),
                                                 QStringLiteral("48.3 MPH")}
                                   : QStringList{QStringLiteral("Idling"), QStringLiteral("3.4 MPH"),
                                                 QStringLiteral("7.1 MPH"), QStringLiteral("11.6 MPH"),
                                                 QStringLiteral("19.2 MPH"), QStringLiteral("24.8 MPH"),
                                                 QStringLiteral("30.5 MPH"), QStringLiteral("52.9 MPH")};
    QStringList captions;
    // Every AM caption comes before every PM one, so Mobile5 column 7 is "Idling (PM)".
    for (const char* period : {"AM", "PM"})
        for (const QString& speed : speeds)
            captions << QStringLiteral("%1 (%2)").arg(speed, QLatin1String(period));
    return captions;
}

int speedClassNumber(EmissionType type, int rateColumn)
{
    const int classes = rateColumnCount(type) / 2;
    // The number restarts in each period. Mobile5 column 9 gives 9 % 7 + 1 = 3, the same as column
    // 2, and idling is 1 in both periods.
    return rateColumn % classes + 1;
}

EmissionType typeFromStored(int emType)
{
    return emType == 1 ? EmissionType::Mobile5 : EmissionType::Mobile6;
}

QString rateColumnName(int rateColumn)
{
    return QStringLiteral("rate_%1").arg(rateColumn + 1, 2, 10, QLatin1Char('0'));
}

QStringList emissionRatesLines(const QList<EmissionRow>& rows, EmissionType type)
{
    QStringList lines;
    lines << QStringLiteral("/EF AM/PM TEMPERATURE/");
    // The count is written after three blanks, which the reader trims.
    lines << QStringLiteral("   ") + QString::number(rows.size());
    QString temperatures;
    for (const EmissionRow& row : rows)
        temperatures += field(row.temperature);
    lines << temperatures;
    // There is one line per rate column, in column order, so a Mobile5 file has 18 lines and a
    // Mobile6 file has 20, whatever the row count.
    for (int column = 0; column < rateColumnCount(type); ++column) {
        QString line = QString::number(speedClassNumber(type, column));
        for (const EmissionRow& row : rows)
            line += field(row.rate(column));
        lines << line;
    }
    lines << QStringLiteral("/END/");
    return lines;
}

std::optional<EmissionRatesContent> readEmissionRatesLines(const QStringList& lines, QString* error)
{
    bool ok = false;
    // With fewer than two lines, ok stays false and the file is refused. A count such as "3.0"
    // fails toInt and is refused too.
    const int count = lines.size() > 1 ? lines[1].trimmed().toInt(&ok) : 0;
    if (!ok || count < 1 || count > kMaxTemperatures) {
        if (error)
            *error = QStringLiteral("The second line of the emission rates file must give the number of "
                                    "temperatures, a whole number from 1 to %1.")
                         .arg(kMaxTemperatures);
        return std::nullopt;
    }
    EmissionRatesContent content;
    content.count = count;
    // Every row gets all sixteen rate slots, empty at first, so a Mobile5 file leaves rate_15 and
    // rate_16 empty.
    content.rows.resize(count);
    for (EmissionRow& row : content.rows)
        row.rates.resize(kMaxRateColumns);

    static const QRegularExpression separators(QStringLiteral("[ \\t]+"));
    // The first and the last line are never looked at.
    const int last = std::min<int>(lines.size() - 1, kLastLineRead);
    // For an 18-line Mobile5 file, last is 17, so indices 2 to 16 are read: the temperatures at 2
    // and rate columns 0 to 13 at 3 to 16. For longer files, index 18 (rate column 15) is the last
    // read.
    for (int n = 2; n < last; ++n) {
        const QString text = lines[n].trimmed();
        // A blank line yields no items, so the values of its rows stay empty.
        QStringList items = text.isEmpty() ? QStringList() : text.split(separators);
        const bool temperatureLine = n == 2;
        if (!temperatureLine && !items.isEmpty())
            items.removeFirst(); // the speed-class number
        for (int r = 0; r < count && r < items.size(); ++r) {
            if (temperatureLine)
                content.rows[r].temperature = items[r];
            else
                content.rows[r].rates[n - 3] = items[r];
        }
    }
    return content;
}

} // namespace quarvo::emission
