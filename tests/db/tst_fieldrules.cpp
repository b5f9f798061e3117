// Field padding, number masks and the 16-bit reading shared by the writers.

#include "db/fieldrules.h"

#include <QtTest>

using namespace quarvo;

class FieldRulesTest : public QObject {
    Q_OBJECT
private slots:
    void padding();
    void numeric_data();
    void numeric();
    void int16_data();
    void int16();
    void masks_data();
    void masks();
    void cutToTen();
};

void FieldRulesTest::padding()
{
    // right pads on the left and left pads on the right; text already longer than the width is
    // kept whole.
    QCOMPARE(fields::right(QStringLiteral("12"), 4), QStringLiteral("  12"));
    QCOMPARE(fields::left(QStringLiteral("12"), 4), QStringLiteral("12  "));
    QCOMPARE(fields::right(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    QCOMPARE(fields::left(QStringLiteral("12345"), 4), QStringLiteral("12345"));
}

void FieldRulesTest::numeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    // Blanks around the number are allowed.
    QTest::newRow("integer") << " 42 " << true;
    QTest::newRow("negative decimal") << "-5.5" << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("exponent") << "1e3" << true;
    // Empty and blank-only text are not numeric.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("letters") << "12a" << false;
}

void FieldRulesTest::numeric()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(fields::isNumeric(text), numeric);
}

void FieldRulesTest::int16_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -99999: no value
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    QTest::newRow("half to even down") << "2.5" << 2;
    QTest::newRow("half to even up") << "3.5" << 4;
    QTest::newRow("negative half") << "-2.5" << -2;
    QTest::newRow("just below half") << "49.49" << 49;
    QTest::newRow("largest") << "32767" << 32767;
    // 32768 is just past the 16-bit range and gives no value, as does text that is not numeric.
    QTest::newRow("overflow") << "32768" << -99999;
    QTest::newRow("not numeric") << "x" << -99999;
}

void FieldRulesTest::int16()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto v = fields::toInt16(text);
    // An empty result is mapped to -99999 so that it fits the int column.
    QCOMPARE(v ? int(*v) : -99999, expected);
}

void FieldRulesTest::masks_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    // "#" gives no leading zero, so zero becomes ".0"; the "0.0" mask below keeps "0.0".
    QTest::newRow("#.0 zero") << 0.0 << "#.0" << ".0";
    QTest::newRow("#.000 zero") << 0.0 << "#.000" << ".000";
    QTest::newRow("#.0 half") << 0.5 << "#.0" << ".5";
    // -6.665 shown with one decimal is -6.7.
    QTest::newRow("#.0 negative") << -6.665 << "#.0" << "-6.7";
    QTest::newRow("#.000 negative") << -6.665 << "#.000" << "-6.665";
    QTest::newRow("#.000 whole") << -120.0 << "#.000" << "-120.000";
    QTest::newRow("0.0 zero") << 0.0 << "0.0" << "0.0";
    QTest::newRow("0.0 whole") << 30.0 << "0.0" << "30.0";
    // The integer part is padded to four digits: 6.665 becomes 0006.7.
    QTest::newRow("0000.0") << 6.665 << "0000.0" << "0006.7";
    // -0.04 rounds to zero and is shown with no minus sign.
    QTest::newRow("#.0 tiny negative rounds to zero") << -0.04 << "#.0" << ".0";
    // 9.96 carries into the integer part and becomes 10.0.
    QTest::newRow("#.0 carry") << 9.96 << "#.0" << "10.0";
}

void FieldRulesTest::masks()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(fields::formatMask(value, mask), expected);
}

void FieldRulesTest::cutToTen()
{
    QCOMPARE(fields::cutToTen(-6.665), -6.665);
    // The result keeps ten characters: 1/3 becomes "0.33333333", -1/3 gives up one digit to its
    // sign and becomes "-0.3333333", and the shorter -6.665 is unchanged.
    QCOMPARE(fields::cutToTen(1.0 / 3.0), 0.33333333);
    QCOMPARE(fields::cutToTen(-1.0 / 3.0), -0.3333333);
}

QTEST_GUILESS_MAIN(FieldRulesTest)
#include "tst_fieldrules.moc"
