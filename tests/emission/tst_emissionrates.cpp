// The emission rates file as lines: the writer's exact widths and line
// counts, and the reader of Get From File, which must give back every value
// of a file the writer made, whatever the number of temperatures.

#include "emission/emissionrates.h"

#include <QtTest>

using namespace quarvo::emission;

namespace {

// Pads the rates to kMaxRateColumns with empty strings, so a row given one value still has every
// column and the writer prints the rest as blanks.
EmissionRow row(const QString& temperature, const QStringList& rates)
{
    EmissionRow r{temperature, rates};
    r.rates.resize(kMaxRateColumns);
    return r;
}

// N rows with distinct values in every column of the layout.
QList<EmissionRow> filledRows(int n, EmissionType type)
{
    QList<EmissionRow> rows;
    for (int t = 0; t < n; ++t) {
        QStringList rates;
        for (int c = 0; c < rateColumnCount(type); ++c)
            rates << QString::number(t * 100 + c + 0.25);
        rows << row(QString::number(10 + 5 * t), rates);
    }
    return rows;
}

} // namespace

class TestEmissionRates : public QObject {
    Q_OBJECT
private slots:
    void workedExample()
    {
        const QStringList lines = emissionRatesLines(
            {row("20", {"12.5"}), row("75", {"9.1"})}, EmissionType::Mobile5);
        // 18 lines for Mobile5: header, count, temperature line, seven AM and seven PM rate lines,
        // then /END/.
        QCOMPARE(lines.size(), 18);
        QCOMPARE(lines[0], QStringLiteral("/EF AM/PM TEMPERATURE/"));
        // The count is right-aligned in four characters.
        QCOMPARE(lines[1], QStringLiteral("   2"));
        // Each temperature is right-aligned in ten characters and followed by one blank.
        QCOMPARE(lines[2], QStringLiteral("        20         75 "));
        QCOMPARE(lines[3], QStringLiteral("1      12.5        9.1 "));
        QCOMPARE(lines[4], QStringLiteral("2") + QString(22, QLatin1Char(' '))); // empty values: ten blanks each
        QCOMPARE(lines[10], QStringLiteral("1") + QString(22, QLatin1Char(' '))); // first PM line
        QCOMPARE(lines.last(), QStringLiteral("/END/"));
    }

    void layoutsAndSpeedClasses_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("classes");
        QTest::newRow("Mobile5") << 1 << 18 << "12345671234567";
        QTest::newRow("Mobile6") << 2 << 20 << "1234567812345678";
    }
    void layoutsAndSpeedClasses()
    {
        QFETCH(int, type);
        QFETCH(int, lineCount);
        QFETCH(QString, classes);
        const QStringList lines = emissionRatesLines(filledRows(3, typeFromStored(type)), typeFromStored(type));
        QCOMPARE(lines.size(), lineCount);
        QCOMPARE(lines[1], QStringLiteral("   3"));
        QString numbers;
        for (int n = 3; n < lines.size() - 1; ++n) {
            numbers += lines[n].left(1);
            QCOMPARE(lines[n].size(), 1 + 3 * 11);
        }
        QCOMPARE(numbers, classes);
        // One caption per rate line of the layout, fourteen for Mobile5 and sixteen for Mobile6.
        QCOMPARE(rateCaptions(typeFromStored(type)).size(), classes.size());
    }

    void longValuesAreWrittenWhole()
    {
        const QStringList lines =
            emissionRatesLines({row("1234567890", {"12345.678901"}), row("5", {"1"})}, EmissionType::Mobile5);
        // A temperature wider than ten characters is written whole with its blank, pushing later
        // cells right rather than being cut.
        QCOMPARE(lines[2], QStringLiteral("1234567890          5 "));
        // The class digit "1" is followed directly by the twelve-character value, so a wide value
        // runs into the class column.
        QCOMPARE(lines[3], QStringLiteral("112345.678901          1 "));
    }

    void readsBackWhatItWrites_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("type");
        QTest::newRow("2 Mobile5") << 2 << 1;
        QTest::newRow("2 Mobile6") << 2 << 2;
        // Twenty temperatures make very long lines; the reader must not depend on a fixed number
        // of values per line.
        QTest::newRow("20 Mobile6") << 20 << 2;
        QTest::newRow("1 Mobile5") << 1 << 1;
    }
    void readsBackWhatItWrites()
    {
        QFETCH(int, n);
        QFETCH(int, type);
        const EmissionType t = typeFromStored(type);
        QList<EmissionRow> rows = filledRows(n, t);
        QString error;
        // Every column up to kMaxRateColumns is compared, so columns beyond the layout's own must
        // read back empty, just as they were written.
        const auto content = readEmissionRatesLines(emissionRatesLines(rows, t), &error);
        QVERIFY2(content, qPrintable(error));
        QCOMPARE(content->count, n);
        for (int r = 0; r < n; ++r) {
            QCOMPARE(content->rows[r].temperature, rows[r].temperature);
            for (int c = 0; c < kMaxRateColumns; ++c)
                QCOMPARE(content->rows[r].rate(c), rows[r].rate(c).trimmed());
        }
    }

    void tabsExtraValuesAndShortLines()
    {
        // Tabs and blanks both separate values, the count line carries blanks around it, and the
        // temperature line has a third value, 99, beyond the count of 2.
        const QStringList lines{"/EF AM/PM TEMPERATURE/", " 2 ", "\t20\t \t75\t99", "1\t1.5\t2.5\t3.5", "2  4.0",
                                "/END/"};
        QString error;
        const auto content = readEmissionRatesLines(lines, &error);
        QVERIFY(content);
        QCOMPARE(content->rows.size(), 2);
        QCOMPARE(content->rows[0].temperature, QStringLiteral("20"));
        QCOMPARE(content->rows[1].temperature, QStringLiteral("75"));
        QCOMPARE(content->rows[0].rate(0), QStringLiteral("1.5"));
        QCOMPARE(content->rows[1].rate(0), QStringLiteral("2.5")); // the third value is beyond the rows
        // The second rate line fills rate column 1, so "4.0" lands in the first row's second
        // column.
        QCOMPARE(content->rows[0].rate(1), QStringLiteral("4.0"));
        QCOMPARE(content->rows[1].rate(1), QString());              // missing: stays empty
        QCOMPARE(content->rows[0].rate(2), QString());              // the last line is never read
    }

    void linesAfterTheNineteenthAreIgnored()
    {
        // One temperature followed by eighteen rate lines, two more than the reader takes.
        QStringList lines{"/EF AM/PM TEMPERATURE/", "1", "50"};
        for (int k = 1; k <= 18; ++k)
            lines << QStringLiteral("%1 %2").arg(k % 8 + 1).arg(k);
        lines << "/END/";
        const auto content = readEmissionRatesLines(lines, nullptr);
        QVERIFY(content);
        QCOMPARE(content->rows[0].rate(15), QStringLiteral("16"));
        QCOMPARE(content->rows[0].rates.size(), kMaxRateColumns);
    }

    void refusesABadCount_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("text") << "abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
        QTest::newRow("too many") << "1001";
        // With an empty second value the file holds only its header line.
        QTest::newRow("missing") << "";
    }
    void refusesABadCount()
    {
        QFETCH(QString, second);
        QStringList lines{"/EF AM/PM TEMPERATURE/"};
        if (!second.isEmpty())
            lines << second << "20" << "/END/";
        QString error;
        // A refusal gives an empty result and sets the error text.
        QVERIFY(!readEmissionRatesLines(lines, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEmissionRates)
#include "tst_emissionrates.moc"
