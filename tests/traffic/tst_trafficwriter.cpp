// The traffic model input file: whole card lines with their columns, the card
// orders, the time periods, and what happens with a missing value.

#include "runs/textfile.h"
#include "support/testdatabase.h"
#include "support/trafficfixture.h"
#include "traffic/trafficstore.h"
#include "traffic/trafficwriter.h"

#include <QFile>
#include <QtTest>

using namespace quarvo;

// QCOMPARE for an expected value whose braces hold commas.
#define QCOMPARE_TO(actual, ...) QCOMPARE(actual, (__VA_ARGS__))

namespace {

// An 80-column card built from 1-based column positions, independently of
// the writer's own padding.
QString card(std::initializer_list<std::pair<int, QString>> placed, const QString& type)
{
    // Starts with 77 blanks so that columns 1 to 77 hold the fields and the card type fills the
    // last three, giving 80 columns. Text that runs past column 77 lengthens the line instead of
    // being cut.
    QString line(77, QLatin1Char(' '));
    // Each pair writes its text over the blanks from its 1-based column, so {40, "3"} puts the 3
    // at index 39. A later pair overwrites an earlier one where they overlap.
    for (const auto& [column, text] : placed)
        line.replace(column - 1, text.size(), text);
    return line + type.rightJustified(3);
}

// Reads each line from column 78 onward, trimmed, so an 80-column card yields its right-justified
// three-column type, such as "21" or "195".
QStringList cardTypes(const QStringList& lines)
{
    QStringList types;
    for (const QString& l : lines)
        types << l.mid(77).trimmed();
    return types;
}

// n copies of one card type, used to spell out runs of same-typed cards in the expected orders.
QStringList repeat(const QString& type, int n) { return QStringList(n, type); }

} // namespace

// Each slot creates its own TestDatabase and scenario before it reads or writes cards.
class TrafficWriterTest : public QObject {
    Q_OBJECT
private slots:
    void onePeriodGivesNinetyLines();
    void fourPeriodsGiveOneHundredEightLines();
    void durationCards_data();
    void durationCards();
    void allowCodes_data();
    void allowCodes();
    void longValuesShiftTheirCard();
    void approachWithoutPocketsIsWritten();
    void missingValueWritesNothing();
    void saveDialogAndBatchDestination();
};

void TrafficWriterTest::onePeriodGivesNinetyLines()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    QVERIFY(id > 0);
    const TrafficCards cards = trafficCardsFor(db.database(), id);
    QVERIFY2(cards.ok(), qPrintable(cards.missingValue));
    const QStringList& l = cards.lines;
    QCOMPARE(l.size(), 90);
    // The count adds up as 6 header cards, 8 of type 10, 20 each of types 11 and 21, 9 each of 35
    // and 36, 4 of type 50, the four single cards 140, 141, 142 and 170, 9 of type 195 and one
    // 210: 6+8+20+20+9+9+4+4+9+1 = 90.
    QCOMPARE_TO(cardTypes(l), QStringList{"0", "1", "2", "3", "4", "5"} + repeat("10", 8) + repeat("11", 20)
                               + repeat("21", 20) + repeat("35", 9) + repeat("36", 9) + repeat("50", 4)
                               + QStringList{"140", "141", "142", "170"} + repeat("195", 9) + QStringList{"210"});
    // Every line, not only the ones spot-checked below, must be exactly 80 columns.
    for (const QString& line : l)
        QCOMPARE(line.size(), 80);

    QCOMPARE_TO(l[0], card({{1, "CO HOT SPOT STUDY"}}, "0"));
    QCOMPARE_TO(l[1], card({{1, "J ANALYST"}, {40, "3"}, {43, "14"}, {47, "26"}, {49, "STATE DOT"}, {76, "1"}}, "1"));
    QCOMPARE_TO(l[2], card({{4, "0"}, {8, "1"}, {19, "15"}, {40, "1"}, {46, "0"}, {48, "0"}, {52, "3"}, {53, "0700"},
                         {65, "7719"}, {73, "9917"}},
                        "2"));
    QCOMPARE_TO(l[3], card({{2, "900"}}, "3"));
    QCOMPARE_TO(l[4], card({{19, "60"}}, "4"));
    QCOMPARE_TO(l[5], card({{48, "1"}, {52, "0COAMK"}}, "5"));
    // Given the order checked above, indexes 6-13 are card 10, 14-33 card 11, 34-53 card 21, 54-62
    // card 35, 63-71 card 36, 72-75 card 50, 76-79 the single cards, 80-88 card 195 and 89 card
    // 210.
    QCOMPARE_TO(l[6], card({{4, "1"}, {7, "11"}, {9, "MAIN ST"}}, "10"));
    // link characteristics: entry, plain and approach layouts, by type and nodes
    QCOMPARE_TO(l[14], card({{1, "8011"}, {6, "111"}, {22, "2"}, {30, "11"}, {43, "11"}}, "11"));
    QCOMPARE_TO(l[18], card({{4, "1"}, {7, "11"}, {10, "500"}, {22, "2"}, {30, "00"}, {42, "111"}, {67, "30"}}, "11"));
    // approachWithoutPocketsIsWritten checks this same card, index 30, again after clearing its
    // pocket columns.
    QCOMPARE_TO(l[30], card({{3, "11"}, {8, "1"}, {10, "400"}, {14, "100"}, {22, "2"}, {24, "1"}, {30, "1000"}, {39, "21"},
                          {43, "31"}, {47, "41"}, {55, "31"}, {67, "30"}, {70, "1"}, {71, "0"}},
                         "11"));
    // turning movements: downstream node, then upstream node, both descending
    QCOMPARE_TO(l[34], card({{1, "8041"}, {6, "141"}, {11, "10"}, {15, "80"}, {19, "10"}}, "21"));
    // Index 53 is the last card 21, so this movement comes last in the descending order.
    QCOMPARE_TO(l[53], card({{3, "11"}, {8, "1"}, {11, "10"}, {15, "80"}, {19, "10"}}, "21"));
    // card 35: the other nodes by node number, then the intersection
    QCOMPARE_TO(l[54], card({{3, "11"}, {10, "111"}, {16, "1"}}, "35"));
    // Index 61 is the eighth card 35; index 62, the ninth and last, is the intersection's.
    QCOMPARE_TO(l[61], card({{2, "141"}, {9, "8041"}, {15, "41"}}, "35"));
    // Ten four-column fields, each right-justifying 10, fill columns 29 to 68, just before the 30
    // at column 69.
    QString intervals;
    for (int n = 0; n < 10; ++n)
        intervals += "  10";
    QCOMPARE_TO(l[62], card({{4, "1"}, {8, "0"}, {11, "11"}, {15, "21"}, {19, "31"}, {23, "41"}, {29, intervals}, {69, "30"}},
                         "35"));
    // card 36: the intersection's after the fourth
    QStringList nodes36;
    // The node number of each card 36 is read from its first four columns, where it is
    // right-justified.
    for (int n = 63; n < 72; ++n)
        nodes36 << l[n].left(4).trimmed();
    QCOMPARE_TO(nodes36, (QStringList{"11", "21", "31", "41", "1", "111", "121", "131", "141"}));
    QCOMPARE_TO(l[63], card({{3, "11"}, {6, "0000"}}, "36"));
    // Ten five-column fields of " 1111" fill columns 5 to 54 of the intersection's card at index
    // 67 (63 + 4).
    QString codes;
    for (int n = 0; n < 10; ++n)
        codes += " 1111";
    QCOMPARE_TO(l[67], card({{4, "1"}, {5, codes}}, "36"));
    QCOMPARE_TO(l[72], card({{1, "8011"}, {6, "111"}, {10, "500"}}, "50"));
    QCOMPARE_TO(l[76], card({{59, "35"}, {63, "25"}, {67, "25"}}, "140"));
    QCOMPARE_TO(l[77], card({{3, "15"}, {7, "10"}, {12, "5"}, {16, "0"}, {31, "20"}, {35, "37"}, {39, "20"}, {43, "50"}}, "141"));
    QCOMPARE_TO(l[78], card({{3, "16"}, {7, "20"}, {11, "16"}, {15, "18"}, {19, "16"}, {23, "16"}, {27, "20"}, {31, "17"},
                          {35, "20"}, {39, "18"}},
                         "142"));
    QCOMPARE_TO(l[79], card({{4, "0"}}, "170"));
    // This is the first of the nine cards 195; a negative value keeps its minus sign inside its
    // field.
    QCOMPARE_TO(l[80], card({{4, "1"}, {10, "100"}, {18, "-50"}}, "195"));
    QCOMPARE_TO(l[89], card({{4, "1"}}, "210"));
}

void TrafficWriterTest::fourPeriodsGiveOneHundredEightLines()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db, "4");
    QVERIFY(id > 0);
    const TrafficCards cards = trafficCardsFor(db.database(), id);
    QVERIFY(cards.ok());
    const QStringList& l = cards.lines;
    // Each period after the first adds four cards 50, a 170 and a 210: 90 + 3 × 6 = 108.
    QCOMPARE(l.size(), 108);
    // Card 3 now holds one four-column duration field per period, starting at columns 2, 6, 10 and
    // 14.
    QCOMPARE_TO(l[3], card({{2, "900"}, {6, "900"}, {10, "900"}, {14, "900"}}, "3"));
    // The period-one 210 card at index 89 no longer has the lone 1 at column 4 that the one-period
    // file has. Only the last period's 210, at index 107, keeps it.
    QCOMPARE_TO(l[89], card({{1, "   0   3"}}, "210"));
    QStringList tail;
    // Periods 2 to 4 occupy indexes 90-95, 96-101 and 102-107, each ending with its 170 and 210
    // cards.
    for (int period = 2; period <= 4; ++period)
        tail << repeat("50", 4) << "170" << "210";
    QCOMPARE(cardTypes(l.mid(90)), tail);
    QCOMPARE_TO(l[95], card({{1, "   0   3"}}, "210"));
    QCOMPARE_TO(l[106], card({{4, "0"}}, "170"));
    QCOMPARE_TO(l[107], card({{4, "1"}}, "210"));
}

// A card 3 holds at most 19 four-column durations (76 columns). So 19 periods fit on one card, 20
// spill a single duration onto a second card, and 114 = 6 × 19 fill six full cards.
void TrafficWriterTest::durationCards_data()
{
    QTest::addColumn<int>("periods");
    QTest::addColumn<int>("cards3");
    QTest::addColumn<QString>("lastCard3Fields");
    const QString nineteen = QString(" 900").repeated(19);
    QTest::newRow("19") << 19 << 1 << nineteen;
    QTest::newRow("20") << 20 << 2 << " 900";
    QTest::newRow("114") << 114 << 6 << nineteen;
}

void TrafficWriterTest::durationCards()
{
    QFETCH(int, periods);
    QFETCH(int, cards3);
    QFETCH(QString, lastCard3Fields);
    test::TestDatabase db;
    const int id = test::createFilledScenario(db, QString::number(periods));
    const QStringList lines = trafficCardsFor(db.database(), id).lines;
    // Card 3 lines begin at index 3, so the last of them sits at index 2 + cards3, for example
    // index 4 for 20 periods.
    QCOMPARE(cardTypes(lines).count("3"), cards3);
    QCOMPARE_TO(lines[2 + cards3], card({{1, lastCard3Fields}}, "3"));

    // durations emptied by a change of time step become single blanks
    QVERIFY(db.exec("UPDATE DURATION_DETAILS SET duration = ''"));
    const QStringList emptied = trafficCardsFor(db.database(), id).lines;
    // Even with all durations empty, the first card 3 is still written, as a card holding only its
    // type.
    QCOMPARE_TO(emptied[3], card({}, "3"));
}

void TrafficWriterTest::allowCodes_data()
{
    // codes fill, in order, allow_left, allow_thru and allow_right. after20 is the text expected
    // from column 21 of the first card 21.
    QTest::addColumn<QVariantList>("codes");
    QTest::addColumn<QString>("after20");
    QTest::newRow("1, 0, 1") << QVariantList{"1", "0", "1"} << "11";
    // With all three codes null, the expected card has nothing after column 20.
    QTest::newRow("all null") << QVariantList{QVariant(), QVariant(), QVariant()} << "";
    QTest::newRow("0, 1, null") << QVariantList{"0", "1", QVariant()} << "1";
}

void TrafficWriterTest::allowCodes()
{
    QFETCH(QVariantList, codes);
    QFETCH(QString, after20);
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    // There is no WHERE clause, so every turning movement gets the same three codes, and the first
    // card 21, at index 34, shows the effect.
    QVERIFY(db.exec("UPDATE TURNING_MOVEMENTS SET allow_left = ?, allow_thru = ?, allow_right = ?", codes));
    const QStringList lines = trafficCardsFor(db.database(), id).lines;
    QCOMPARE_TO(lines[34], card({{1, "8041"}, {6, "141"}, {11, "10"}, {15, "80"}, {19, "10"}, {21, after20}}, "21"));
}

void TrafficWriterTest::longValuesShiftTheirCard()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    const QString title = QString("T").repeated(80);
    QVERIFY(db.exec("UPDATE TRAFFIC_MODEL SET title = ?, user_name = ?", {title, QString("U").repeated(40)}));
    const QStringList lines = trafficCardsFor(db.database(), id).lines;
    // The 80-character title is kept whole with the type after it, 83 columns. On card 1 each
    // later field moves 4 columns right, so the 1 from column 76 lands at column 80 and the type
    // ends at column 83.
    QCOMPARE(lines[0], title + "  0");
    // the user name takes 40 columns instead of 36: the rest moves 4 to the right
    QCOMPARE_TO(lines[1], card({{1, QString("U").repeated(40)}, {44, "3"}, {47, "14"}, {51, "26"}, {53, "STATE DOT"}}, "")
                               .left(76)
                           + "   1  1");
}

void TrafficWriterTest::approachWithoutPocketsIsWritten()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    // Only rows with link_type 3 are changed.
    QVERIFY(db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET lpocket_length = NULL, rpocket_length = NULL, "
                    "lpocket_lanes = NULL, rpocket_lanes = '0' WHERE link_type = 3"));
    const TrafficCards cards = trafficCardsFor(db.database(), id);
    // Unlike a missing number of through lanes, absent pocket values must not stop the cards from
    // being produced.
    QVERIFY2(cards.ok(), qPrintable(cards.missingValue));
    // Compared with index 30 in onePeriodGivesNinetyLines, the expected card lacks only the 100 at
    // column 14 and the 1 at column 24; every other field stays in its column.
    QCOMPARE_TO(cards.lines[30], card({{3, "11"}, {8, "1"}, {10, "400"}, {22, "2"}, {30, "1000"}, {39, "21"}, {43, "31"},
                                       {47, "41"}, {55, "31"}, {67, "30"}, {70, "1"}, {71, "0"}},
                                      "11"));
}

void TrafficWriterTest::missingValueWritesNothing()
{
    test::TestDatabase db;
    // The scenario is saved from a new editor with only a name, a time step and one period, so the
    // writer meets a card 11 without its number of through lanes.
    TrafficStore store(db.state());
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    editor.boxes.recordName = "Fresh";
    editor.boxes.timeStep = "60";
    editor.boxes.timePeriods = "1";
    QVERIFY(store.save(editor).saved);

    const QString target = db.folder() + "/netsim.trf";
    // The target is filled first so the test can show that a failed write leaves an existing file
    // untouched.
    QVERIFY(textfile::writeLines(target, {"old content"}, nullptr));
    const TrafficWriteOutcome outcome = writeTrafficInputFile(db.state(), 1, target);
    QCOMPARE(outcome.status, TrafficWriteOutcome::Failed);
    const QString expected =
        "The traffic scenario cannot be written: card 11 of link 8011-111 has no number of through lanes.";
    QCOMPARE(outcome.message, expected);
    // The same text is also handed to the platform's messages, exactly once.
    QCOMPARE_TO(db.platform().messages, QStringList{expected});
    QStringList kept;
    QVERIFY(textfile::readLines(target, &kept, nullptr));
    QCOMPARE_TO(kept, QStringList{"old content"});

    // For an id with no scenario, missingValue names that id.
    QCOMPARE(trafficCardsFor(db.database(), 9).missingValue,
             QStringLiteral("The traffic scenario cannot be written: scenario 9 is not in the database."));
}

void TrafficWriterTest::saveDialogAndBatchDestination()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    // cancelled dialog: nothing written, the current id follows the editor
    TrafficWriteOutcome outcome = writeTrafficInputFile(db.state(), static_cast<qint16>(id));
    QCOMPARE(outcome.status, TrafficWriteOutcome::Cancelled);
    QCOMPARE_TO(db.platform().filters, QStringList{"traffic Input Files (*.trf)|*.trf"});
    QCOMPARE(db.state().currentTrafficId(), qint16(id));

    const QString chosen = db.folder() + "/study.trf";
    // A queued name answers the next save dialog.
    db.platform().saveNames.enqueue(chosen);
    outcome = writeTrafficInputFile(db.state(), static_cast<qint16>(id));
    QCOMPARE(outcome.status, TrafficWriteOutcome::Written);
    QCOMPARE(outcome.path, chosen);
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // One CRLF per card, matching the 90 lines of a one-period scenario.
    QCOMPARE(bytes.count("\r\n"), 90);
    QVERIFY(bytes.endsWith("   1\r\n") || bytes.endsWith("210\r\n"));

    // Each of the two earlier calls opened a dialog and recorded one filter; this call with a path
    // must leave that count at two.
    outcome = writeTrafficInputFile(db.state(), static_cast<qint16>(id), db.folder() + "/netsim.trf");
    QCOMPARE(outcome.path, db.folder() + "/netsim.trf");
    QCOMPARE(db.platform().filters.size(), 2); // no dialog in batch use
}

// Runs the slots with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TrafficWriterTest)
#include "tst_trafficwriter.moc"
