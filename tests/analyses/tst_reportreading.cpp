// The reading rule of a dispersion report copy, on small report fixtures.

#include "analyses/reportreading.h"

#include <QtTest>

using namespace quarvo::analyses;

namespace {

// 100 lines that never count, then the given lines.
QStringList report(const QStringList& afterHead, const QString& headLine = QStringLiteral(" head"))
{
    QStringList lines;
    for (int n = 0; n < 100; ++n)
        lines << headLine;
    return lines + afterHead;
}

} // namespace

class ReportReadingTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheHighest_data();
    void readsTheHighest();
    void missingFileIsNotOpened();
};

void ReportReadingTest::readsTheHighest_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("highest");
    const QString marker = QStringLiteral(" For time period 1: wind");
    // Expects 12.5: runs of blanks between words do not matter, and the larger of 12.5 and 3.25
    // wins.
    QTest::newRow("after the marker") << report({marker, "  R1    12.5  x", " R2 3.25 y"}) << true << 12.5;
    QTest::newRow("marker only in the head") << report({"  R1 12.5 x"}, marker) << false << 0.0;
    // A marker inside the head is ignored, but the repeat after the head starts the reading, so
    // 4.5 is found and the 99.0 before it is not.
    QTest::newRow("marker in the head, repeated after")
        << report({" R0 99.0 x", marker, " R1 4.5 x"}, marker) << true << 4.5;
    QTest::newRow("marker as line 100 does not count") << (report({}).mid(1) << marker << " R1 4.5 x") << false << 0.0;
    QTest::newRow("marker as line 101") << report({marker, " R1 4.5 x"}) << true << 4.5;
    // " a 9 " has only five characters and is skipped, even though 9 is larger than the 2.0 that
    // is expected.
    QTest::newRow("lines of five characters or fewer") << report({marker, " a 9 ", " a 2.0 b"}) << true << 2.0;
    // "ppm" in the value position makes that line count for nothing, and the exponent form 1.5e0
    // still reads as 1.5.
    QTest::newRow("third item not numeric") << report({marker, " R1 ppm 7", " R2 1.5e0 z"}) << true << 1.5;
    // Without a leading blank the expected value moves one word along, giving 8.0 rather than 7.0.
    QTest::newRow("no leading blank takes the third word") << report({marker, "R1 7.0 8.0"}) << true << 8.0;
    // Zero counts as a found value, and the highest of 0 and -3.5 is 0.
    QTest::newRow("zero and negative values") << report({marker, " R1 0 x", " R2 -3.5 x"}) << true << 0.0;
    QTest::newRow("marker without a leading blank") << report({"For time period 1", " R1 4.5 x"}) << false << 0.0;
    QTest::newRow("empty report") << QStringList{} << false << 0.0;
}

void ReportReadingTest::readsTheHighest()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, found);
    QFETCH(double, highest);
    const std::optional<double> read = highestConcentration(lines);
    // A report with no counting line gives an empty optional, not a zero reading.
    QCOMPARE(read.has_value(), found);
    if (found)
        QCOMPARE(*read, highest);
}

void ReportReadingTest::missingFileIsNotOpened()
{
    // Preset to true, so the check below shows the call itself sets it to false when the file
    // cannot be opened.
    bool opened = true;
    QVERIFY(!highestConcentrationInFile(QStringLiteral("/nonexistent/quarvo.out"), &opened));
    QVERIFY(!opened);
}

QTEST_GUILESS_MAIN(ReportReadingTest)
#include "tst_reportreading.moc"
