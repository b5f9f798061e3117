// Reading a traffic card file back: the rows a file the writer wrote gives,
// one-card mutations with the rule each must fail, the files that are not read
// through, the error report's lines and check-traffic's exit paths.

#include "quarvo-cli/trafficimportcheck.h"
#include "runs/textfile.h"
#include "support/testdatabase.h"
#include "support/trafficfixture.h"
#include "traffic/import/trafficcardreader.h"
#include "traffic/import/trafficerrorreport.h"
#include "traffic/trafficwriter.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quarvo;

namespace {

// The file the writer produces for a filled scenario whose every value passes
// the import's rules: no main street green (written where the rules want
// blanks), straight-through turning percentages away from the intersection,
// and the control code "11" of the nodes other than the intersection.
QStringList validCardFile(int periods)
{
    // The scenario exists only in this function's database; the lines of the cards are all that
    // leave it.
    test::TestDatabase db;
    // The period count goes in as text. An id of 0 gives an empty list, and initTestCase then
    // fails on its size check rather than on later mutations.
    const int id = test::createFilledScenario(db, QString::number(periods));
    if (id == 0)
        return {};
    const QVariantList t{id};
    // The updates are chained with &=, so any failed update, or a writer failure, yields an empty
    // list instead of a file that is only partly edited.
    bool ok = db.exec("UPDATE TRAFFIC_MODEL SET main_green = '' WHERE traffic_id = ?", t);
    ok &= db.exec("UPDATE TURNING_MOVEMENTS SET pct_left = '0', pct_thru = '100', pct_right = '0' "
                  "WHERE downst_nodeno <> 1 AND traffic_id = ?", t);
    ok &= db.exec("UPDATE FIXED_TIME_TRAFFIC2 SET control_code = '11' WHERE traffic_id = ?", t);
    // The cards are written only after all three updates, so the file carries the blank main
    // street green, the straight-through percentages and control code "11".
    const TrafficCards cards = trafficCardsFor(db.database(), id);
    return ok && cards.ok() ? cards.lines : QStringList{};
}

// The 1-based line of the nth card (1-based) of a type as the writer writes
// it in cols 78-80.
int lineOf(const QStringList& lines, const QString& type, int nth = 1)
{
    // mid(77) starts at column 78, and trimming lets " 11" or "3  " match "11" or "3", though not
    // "03". --nth reaches 0 on the nth match: with nth 2, the first match leaves 1 and the second
    // returns. It gives 0 when there are fewer matches, which callers test with line > 0.
    for (int n = 0; n < lines.size(); ++n)
        if (lines[n].mid(77).trimmed() == type && --nth == 0)
            return n + 1;
    return 0;
}

// Puts text into a line from a 1-based column, over what stood there.
void place(QStringList& lines, int line, int column, const QString& text)
{
    // The line must exist (1 to lines.size()). A line too short is padded with spaces first: a
    // 10-character line given 4 characters at column 17 grows to 20. Otherwise exactly text.size()
    // characters are overwritten and the length stays the same.
    QString& l = lines[line - 1];
    if (l.size() < column - 1 + text.size())
        l = l.leftJustified(column - 1 + text.size());
    l.replace(column - 1, text.size(), text);
}

// Codes keep the reader's order, so a comparison checks the order of the failures as well as the
// set.
QStringList codesOf(const TrafficImportResult& result)
{
    QStringList codes;
    for (const TrafficRuleFailure& f : result.failures)
        codes << f.code;
    return codes;
}

// "<absent>" tells a row without the key apart from a key holding an empty string, as with
// Length_of_link (absent) against pct_trucks ("").
QStringList column(const QList<QVariantMap>& rows, const QString& name)
{
    QStringList values;
    for (const QVariantMap& row : rows)
        values << (row.contains(name) ? row.value(name).toString() : QStringLiteral("<absent>"));
    return values;
}

// Used for QVERIFY2 messages and for the "rules failed" prefix test. The final return covers an
// outcome value outside the three handled ones.
QString outcomeText(const TrafficImportResult& r)
{
    switch (r.outcome) {
    case TrafficImportOutcome::Storable: return "storable";
    case TrafficImportOutcome::RulesFailed: return "rules failed: " + r.errorList();
    case TrafficImportOutcome::InvalidInput:
        return QStringLiteral("invalid input at line %1: %2").arg(r.invalidLine).arg(r.invalidReason);
    }
    return {};
}

} // namespace

// Each private slot is one QtTest case. Each case copies m_valid and mutates only its own copy, so
// the cases do not affect each other.
class TrafficImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writtenFileGivesTheScenarioRows();
    void laterPeriodsAreRead_data();
    void laterPeriodsAreRead();
    void oneCardMutations_data();
    void oneCardMutations();
    void listRulesNameTheFirstCardOfTheirType();
    void headerDefaultsAndRepeatedCards();
    void cardTypesAreReadAsNumbers();
    void entryVolumesTakeTheirTimePeriod();
    void allowCodesOnlyWhereGiven();
    void readerTakesTheFieldsTheRulesTest();
    void fileNotReadThrough_data();
    void fileNotReadThrough();
    void reportLines();
    void checkTrafficExitPaths();

private:
    // The unmutated one-period file, built once in initTestCase.
    QStringList m_valid;
};

void TrafficImportTest::initTestCase()
{
    m_valid = validCardFile(1);
    QCOMPARE(m_valid.size(), 90);
    const TrafficImportResult r = readTrafficCards(m_valid);
    // If the base file were not storable, every mutation below would fail for the wrong reason.
    QVERIFY2(r.outcome == TrafficImportOutcome::Storable, qPrintable(outcomeText(r)));
}

void TrafficImportTest::writtenFileGivesTheScenarioRows()
{
    const TrafficImportResult r = readTrafficCards(m_valid);
    QCOMPARE(r.outcome, TrafficImportOutcome::Storable);
    QVERIFY(r.failures.isEmpty());

    QStringList tables;
    // Each table becomes "name:idKey:rowcount", so the table order, the key names and the row
    // counts are all compared. VEHICLE_INFO has an empty key.
    for (const TrafficImportTable& t : r.tables)
        tables << QStringLiteral("%1:%2:%3").arg(t.name, t.idKey).arg(t.rows.size());
    QCOMPARE(tables, (QStringList{"DURATION_DETAILS:duration:1", "LINK_NAME_DATA:linkname:8",
                                  "LINK_CHARACTERISTICS_DATA:linkchar:20", "TURNING_MOVEMENTS:turnname:20",
                                  "FIXED_TIME_TRAFFIC:fixdata1:9", "SIGNAL_INTERVALS:signal:10",
                                  "FIXED_TIME_TRAFFIC2:fixdata2:8", "VEHICLE_INFO::1", "DELIMITER_RECORDS:delimit:9",
                                  "LINK_VOLUMES:linkvolume:4"}));

    const QVariantMap& m = r.master;
    QCOMPARE(m.value("title").toString(), "CO HOT SPOT STUDY");
    QCOMPARE(m.value("user_name").toString(), "J ANALYST");
    QCOMPARE(m.value("run_month").toString(), "3");
    QCOMPARE(m.value("run_year").toString(), "26");
    QCOMPARE(m.value("agency_name").toString(), "STATE DOT");
    QCOMPARE(m.value("run_id").toString(), "1");
    QCOMPARE(m.value("fill_time").toString(), "15");
    QCOMPARE(m.value("start_time").toString(), "0700");
    QCOMPARE(m.value("random_seed1").toString(), "7719");
    QCOMPARE(m.value("random_seed2").toString(), "9917");
    QCOMPARE(m.value("time_step").toString(), "60");
    QCOMPARE(m.value("main_green").toString(), "");
    QCOMPARE(m.value("ref_offset").toString(), "0");
    // integer columns hold numbers
    QCOMPARE(m.value("inter_node").typeId(), int(QMetaType::Int));
    QCOMPARE(QList<int>({m.value("inter_node").toInt(), m.value("approach_node1").toInt(), m.value("approach_node2").toInt(),
                         m.value("approach_node3").toInt(), m.value("approach_node4").toInt()}),
             QList<int>({1, 11, 21, 31, 41}));

    QCOMPARE(column(r.rows("DURATION_DETAILS"), "duration"), QStringList{"900"});
    QCOMPARE(column(r.rows("LINK_NAME_DATA"), "Street_name"), QStringList(8, "MAIN ST"));
    const QList<QVariantMap> links = r.rows("LINK_CHARACTERISTICS_DATA");
    // The 20 link rows come in order: 4 of type 1, then 12 of type 2, then 4 of type 3.
    QCOMPARE(column(links, "link_type"), QStringList(4, "1") + QStringList(12, "2") + QStringList(4, "3"));
    // The first link row has an upstream node but no Length_of_link key at all.
    QCOMPARE(column(links.mid(0, 1), "upst_nodeno") + column(links.mid(0, 1), "Length_of_link"),
             (QStringList{"8011", "<absent>"}));
    // Index 16 is the seventeenth link row. Its empty rpocket_length shows that a blank field is
    // kept as "" rather than dropped.
    const QVariantMap approach = links[16]; // 11 to 1
    QCOMPARE(approach.value("lpocket_length").toString(), "100");
    QCOMPARE(approach.value("rpocket_length").toString(), "");
    QCOMPARE(approach.value("chan_code").toString(), "1000");
    QCOMPARE(approach.value("left_rec_node").toInt(), 21);
    QCOMPARE(approach.value("opposing_node").toInt(), 31);
    QCOMPARE(approach.value("rtor_code").toString(), "1");
    QCOMPARE(approach.value("ped_code").toString(), "0");
    // mid(19) is the twentieth and last turning movement. Its allow_left key is absent because the
    // file gives no allow code there.
    QCOMPARE(column(r.rows("TURNING_MOVEMENTS").mid(19), "pct_left") + column(r.rows("TURNING_MOVEMENTS").mid(19), "allow_left"),
             (QStringList{"10", "<absent>"}));
    QCOMPARE(column(r.rows("SIGNAL_INTERVALS"), "interval_duration"), QStringList(10, "10"));
    QCOMPARE(column(r.rows("SIGNAL_INTERVALS"), "interval_code"), QStringList(10, "1111"));
    QCOMPARE(column(r.rows("FIXED_TIME_TRAFFIC2"), "node_no"),
             (QStringList{"11", "21", "31", "41", "111", "121", "131", "141"}));
    QCOMPARE(column(r.rows("FIXED_TIME_TRAFFIC2"), "control_code"), QStringList(8, "11"));
    const QVariantMap vehicle = r.rows("VEHICLE_INFO").value(0);
    // The vehicle row carries exactly 21 keys.
    QCOMPARE(vehicle.size(), 21);
    QCOMPARE(vehicle.value("lane_change_space").toString(), "35");
    QCOMPARE(vehicle.value("len_bus").toString(), "50");
    QCOMPARE(vehicle.value("discharge10").toString(), "18");
    QCOMPARE(column(r.rows("DELIMITER_RECORDS"), "y_coord"), QStringList(9, "-50"));
    QCOMPARE(column(r.rows("LINK_VOLUMES"), "iteration"), QStringList(4, "1"));
    QCOMPARE(column(r.rows("LINK_VOLUMES"), "flow_rate"), QStringList(4, "500"));
    QCOMPARE(column(r.rows("LINK_VOLUMES"), "pct_trucks"), QStringList(4, ""));

    // Both backslash and slash separators are cut, leaving only the file name.
    QCOMPARE(trafficInputFileName("c:\\Program files\\quarvo\\netsim.trf"), "netsim.trf");
    QCOMPARE(trafficInputFileName("/home/analyst/runs/a.trf"), "a.trf");
}

void TrafficImportTest::laterPeriodsAreRead_data()
{
    QTest::addColumn<int>("periods");
    QTest::newRow("4") << 4;
    QTest::newRow("114") << 114;
}

// Each period adds one DURATION_DETAILS row and four LINK_VOLUMES rows. With 114 periods there are
// 456 volume rows, and the last has iteration 114.
void TrafficImportTest::laterPeriodsAreRead()
{
    QFETCH(int, periods);
    const TrafficImportResult r = readTrafficCards(validCardFile(periods));
    QVERIFY2(r.outcome == TrafficImportOutcome::Storable, qPrintable(outcomeText(r)));
    QCOMPARE(r.rows("DURATION_DETAILS").size(), periods);
    const QList<QVariantMap> volumes = r.rows("LINK_VOLUMES");
    QCOMPARE(volumes.size(), 4 * periods);
    QCOMPARE(volumes.last().value("iteration").toInt(), periods);
}

void TrafficImportTest::oneCardMutations_data()
{
    // type is the card type in cols 78-80, nth its occurrence, col the 1-based column written over
    // with text, and codes the expected failures in order.
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("00 location code") << "0" << 1 << 73 << "X" << QStringList{"REC00-COL73"};
    QTest::newRow("01 month 13") << "1" << 1 << 39 << "13" << QStringList{"E01-001"};
    QTest::newRow("01 day 32") << "1" << 1 << 43 << "32" << QStringList{"E01-002"};
    QTest::newRow("02 col 1") << "2" << 1 << 1 << "x" << QStringList{"REC02-COL01"};
    QTest::newRow("02 metric units") << "2" << 1 << 46 << "1" << QStringList{"E02-006"};
    QTest::newRow("02 seed ending in 8") << "2" << 1 << 68 << "8" << QStringList{"E02-009"};
    QTest::newRow("03 text period") << "3" << 1 << 6 << "x" << QStringList{"E03-001"};
    QTest::newRow("04 time step 45") << "4" << 1 << 17 << "  45" << QStringList{"E04-001"};
    QTest::newRow("04 not a multiple") << "4" << 1 << 17 << "  70" << QStringList{"E04-002"};
    QTest::newRow("05 col 48") << "5" << 1 << 48 << "2" << QStringList{"E05-002"};
    QTest::newRow("10 node pair") << "10" << 1 << 5 << "  12" << QStringList{"E10-001"};
    // One edit can break several rules: the changed first upstream node yields four codes, all on
    // the same line.
    QTest::newRow("11 first upstream not 80XX")
        << "11" << 1 << 1 << " 111" << QStringList{"E11-021", "E11-001", "E11-002", "E11-017"};
    QTest::newRow("11 lanes") << "11" << 5 << 22 << "9" << QStringList{"E11-006"};
    QTest::newRow("11 no left pocket") << "11" << 17 << 13 << "    " << QStringList{"E11-004"};
    QTest::newRow("11 channel code") << "11" << 17 << 30 << "17" << QStringList{"E11-011"};
    QTest::newRow("21 turns away from 1") << "21" << 1 << 9 << "   5" << QStringList{"E21-000"};
    // Columns 9-20 hold three four-column percentages; 20 + 70 + 20 = 110, which fails E00-004.
    QTest::newRow("21 sum not 100") << "21" << 20 << 9 << "  20  70  20" << QStringList{"E00-004"};
    QTest::newRow("21 col 21") << "21" << 1 << 21 << "1" << QStringList{"E21-003"};
    QTest::newRow("21 location code") << "21" << 1 << 40 << "x" << QStringList{"REC21-COL33"};
    QTest::newRow("35 approaches of 11") << "35" << 1 << 9 << " 121" << QStringList{"E35-001"};
    QTest::newRow("35 col 69") << "35" << 9 << 69 << "5" << QStringList{"E35-002"};
    QTest::newRow("35 interval missing") << "35" << 9 << 34 << "   " << QStringList{"E35-003"};
    // Blanking 32 columns from column 37 yields eight E35-003 failures, all on that one card.
    QTest::newRow("35 only two intervals") << "35" << 9 << 37 << QString(32, ' ') << QStringList(8, "E35-003");
    QTest::newRow("35 main street green") << "35" << 9 << 77 << "x" << QStringList{"E35-004"};
    QTest::newRow("36 control code") << "36" << 1 << 6 << "12" << QStringList{"E36-002"};
    QTest::newRow("36 interval code missing") << "36" << 5 << 6 << "    " << QStringList{"E36-002"};
    QTest::newRow("50 entry link") << "50" << 1 << 5 << " 121" << QStringList{"E50-001"};
    QTest::newRow("50 trucks over 100") << "50" << 1 << 13 << " 101" << QStringList{"E50-002"};
    QTest::newRow("170 not 0") << "170" << 1 << 4 << "1" << QStringList{"E170-01"};
    QTest::newRow("210 not 0 or 1") << "210" << 1 << 4 << "2" << QStringList{"E210-01"};
    QTest::newRow("210 col 5") << "210" << 1 << 8 << "4" << QStringList{"REC210-COL5"};
}

void TrafficImportTest::oneCardMutations()
{
    QFETCH(QString, type);
    QFETCH(int, nth);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    QStringList lines = m_valid;
    // Fetches the line before mutating it, so the failures can be checked against it.
    const int line = lineOf(lines, type, nth);
    QVERIFY(line > 0);
    place(lines, line, col, text);
    const TrafficImportResult r = readTrafficCards(lines);
    QCOMPARE(outcomeText(r).left(12), "rules failed");
    QCOMPARE(codesOf(r), codes);
    for (const TrafficRuleFailure& f : r.failures)
        QCOMPARE(f.line, line);
    // When rules fail, no table rows are returned at all.
    QVERIFY(r.tables.isEmpty());
}

void TrafficImportTest::listRulesNameTheFirstCardOfTheirType()
{
    // 21 record 11 cards: the count rule fails once, on the first card 11
    QStringList lines = m_valid;
    const int first11 = lineOf(lines, "11");
    // Inserting at the 1-based line number puts the copy right after the twentieth card 11.
    // first11 stays valid because the insertion is after it.
    lines.insert(lineOf(lines, "11", 20), lines[lineOf(lines, "11", 20) - 1]);
    TrafficImportResult r = readTrafficCards(lines);
    QCOMPARE(r.failures, (QList<TrafficRuleFailure>{{"E00-008", first11}}));

    // 19 of them: the same
    lines = m_valid;
    // Removing the fifth card 11 leaves first11 unchanged, yet the failure still names the first
    // card, not the gap.
    lines.removeAt(lineOf(lines, "11", 5) - 1);
    r = readTrafficCards(lines);
    QCOMPARE(r.failures, (QList<TrafficRuleFailure>{{"E00-008", first11}}));

    // seven record 10 cards: the count, and the missing eighth counts as failing
    lines = m_valid;
    lines.removeAt(lineOf(lines, "10", 8) - 1);
    r = readTrafficCards(lines);
    // first10 is read after the removal; the eighth card came later, so it is the same line as
    // before.
    const int first10 = lineOf(lines, "10");
    QCOMPARE(r.failures, (QList<TrafficRuleFailure>{{"E00-007", first10}, {"E10-001", first10}}));

    // seven and eight record 03 cards: E03-003 once per card from the seventh
    lines = m_valid;
    const int card3 = lineOf(lines, "3");
    // All seven copies go in at the same index right after the original, giving eight cards 03.
    // The seventh and eighth cards, at card3 + 6 and card3 + 7, each fail.
    for (int n = 0; n < 7; ++n)
        lines.insert(card3, lines[card3 - 1]);
    r = readTrafficCards(lines);
    QCOMPARE(r.failures, (QList<TrafficRuleFailure>{{"E03-003", card3 + 6}, {"E03-003", card3 + 7}}));

    // failures come in rule order, not in line order
    lines = m_valid;
    // The edits are made in the order 210, 10, 2, but the expected codes come in the order 02, 10,
    // 210.
    place(lines, lineOf(lines, "210"), 4, "2");
    place(lines, lineOf(lines, "10", 2), 5, "  12");
    place(lines, lineOf(lines, "2"), 1, "x");
    QCOMPARE(codesOf(readTrafficCards(lines)), (QStringList{"REC02-COL01", "E10-001", "E210-01"}));
}

void TrafficImportTest::headerDefaultsAndRepeatedCards()
{
    QStringList lines = m_valid;
    // Blank cols 47-48 of card 1 and a blank time step still give a storable file. The run year
    // reads "02" and the time step "60".
    place(lines, lineOf(lines, "1"), 47, "  ");
    place(lines, lineOf(lines, "4"), 17, "    ");
    // A copy of the first line with its first 17 columns renamed is placed second. The later
    // card's title wins, trimmed of its trailing spaces.
    QString second = lines[0];
    second.replace(0, 17, "SECOND TITLE     ");
    lines.insert(1, second);
    const TrafficImportResult r = readTrafficCards(lines);
    QVERIFY2(r.outcome == TrafficImportOutcome::Storable, qPrintable(outcomeText(r)));
    QCOMPARE(r.master.value("run_year").toString(), "02");
    QCOMPARE(r.master.value("time_step").toString(), "60");
    QCOMPARE(r.master.value("title").toString(), "SECOND TITLE");
}

void TrafficImportTest::cardTypesAreReadAsNumbers()
{
    // "135" is a record 35 card (col 78 then also gives the main street green);
    // "03" in cols 78-79 and "3" in col 79 are record 03 cards, cut into fields
    QStringList lines = m_valid;
    // "135" in cols 78-80 still counts as card 35, so FIXED_TIME_TRAFFIC keeps 9 rows. The "1" in
    // col 78 is read as the main street green.
    lines[lineOf(lines, "35", 9) - 1].replace(77, 3, "135");
    const int card3 = lineOf(lines, "3");
    // Both cards are inserted at the same index, so the second insert pushes the first down. The
    // durations come out 900, then 120 from " 3 ", then 600 and 300 from "03 ".
    lines.insert(card3, QString(" 600 300").leftJustified(77) + "03 ");
    lines.insert(card3, QString(" 120").leftJustified(77) + " 3 ");
    const TrafficImportResult r = readTrafficCards(lines);
    QVERIFY2(r.outcome == TrafficImportOutcome::Storable, qPrintable(outcomeText(r)));
    QCOMPARE(r.rows("FIXED_TIME_TRAFFIC").size(), 9);
    QCOMPARE(r.master.value("main_green").toString(), "1");
    QCOMPARE(column(r.rows("DURATION_DETAILS"), "duration"), (QStringList{"900", "120", "600", "300"}));
}

void TrafficImportTest::entryVolumesTakeTheirTimePeriod()
{
    QStringList lines = m_valid;
    const int last50 = lineOf(lines, "50", 4);
    // Five copies after the fourth card 50 make nine entry cards. They are read four to a period,
    // giving iterations 1,1,1,1,2,2,2,2,3, and the file is storable with only one duration.
    for (int n = 0; n < 5; ++n)
        lines.insert(last50, lines[last50 - 1]);
    const TrafficImportResult r = readTrafficCards(lines);
    QVERIFY2(r.outcome == TrafficImportOutcome::Storable, qPrintable(outcomeText(r)));
    QCOMPARE(column(r.rows("LINK_VOLUMES"), "iteration"), (QStringList{"1", "1", "1", "1", "2", "2", "2", "2", "3"}));
}

void TrafficImportTest::allowCodesOnlyWhereGiven()
{
    QStringList lines = m_valid;
    // Col 25 gets '1', col 26 stays blank and col 27 gets '0'. So allow_left is "1", allow_thru is
    // absent and allow_right is "0".
    place(lines, lineOf(lines, "21", 20), 25, "1 0");
    const TrafficImportResult r = readTrafficCards(lines);
    QVERIFY2(r.outcome == TrafficImportOutcome::Storable, qPrintable(outcomeText(r)));
    const QList<QVariantMap> last = r.rows("TURNING_MOVEMENTS").mid(19);
    QCOMPARE(column(last, "allow_left") + column(last, "allow_thru") + column(last, "allow_right"),
             (QStringList{"1", "<absent>", "0"}));
}

void TrafficImportTest::readerTakesTheFieldsTheRulesTest()
{
    // Turning percentages are the four-column fields the rules test, the
    // channel code the whole of cols 30-36, and the intersection's card 36 is
    // told by its node even when its fourth interval code is not a number.
    QStringList lines = m_valid;
    // Cols 9-12 read "12.5", 13-16 read "  76" and 17-20 read "11.5", which sum to 100. The
    // percentages are kept as the text of each field.
    place(lines, lineOf(lines, "21", 20), 9, "12.5  7611.5");
    place(lines, lineOf(lines, "11", 17), 30, "1000006");
    // The fifth card 36 keeps its row even with "TTTT" as an interval code. That text lands in the
    // fourth SIGNAL_INTERVALS row.
    place(lines, lineOf(lines, "36", 5), 21, "TTTT");
    const TrafficImportResult r = readTrafficCards(lines);
    QVERIFY2(r.outcome == TrafficImportOutcome::Storable, qPrintable(outcomeText(r)));
    const QList<QVariantMap> last = r.rows("TURNING_MOVEMENTS").mid(19);
    QCOMPARE(column(last, "pct_left") + column(last, "pct_thru") + column(last, "pct_right"),
             (QStringList{"12.5", "76", "11.5"}));
    QCOMPARE(r.rows("LINK_CHARACTERISTICS_DATA")[16].value("chan_code").toString(), "1000006");
    QCOMPARE(r.rows("FIXED_TIME_TRAFFIC2").size(), 8);
    QCOMPARE(column(r.rows("SIGNAL_INTERVALS"), "interval_code").mid(2, 3), (QStringList{"1111", "TTTT", "1111"}));
}

void TrafficImportTest::fileNotReadThrough_data()
{
    QTest::addColumn<QString>("change");
    // line is where reading stops, or 0 when the fault lies in the file as a whole.
    QTest::addColumn<int>("line"); // where reading stops; 0 for the file as a whole
    // The 90-line file gains an empty 91st line.
    QTest::newRow("empty line at the end") << "blank-last" << 91;
    QTest::newRow("line shorter than 79") << "short" << 10;
    QTest::newRow("text in cols 79-80") << "text-type" << 73;
    QTest::newRow("no record 36 card") << "no-36" << 0;
    QTest::newRow("six record 10 cards") << "six-10" << 7;
    QTest::newRow("card 04 before card 03") << "04-first" << 4;
    QTest::newRow("time step rounds to 0") << "step-0.4" << 5;
    QTest::newRow("no record 195 card") << "no-195" << 0;
    QTest::newRow("no record 04 card") << "no-04" << 0;
    QTest::newRow("node an integer column cannot take") << "node-abcd" << 35;
    QTest::newRow("node with decimals") << "node-1.5" << 81;
}

void TrafficImportTest::fileNotReadThrough()
{
    QFETCH(QString, change);
    QFETCH(int, line);
    QStringList l = m_valid;
    // Walks backward so that removing a line does not shift the indexes still to visit.
    auto removeType = [&](const QString& type) {
        for (int n = l.size() - 1; n >= 0; --n)
            if (l[n].mid(77).trimmed() == type)
                l.removeAt(n);
    };
    if (change == "blank-last")
        l << "";
    else if (change == "short")
        l[9] = l[9].left(78);
    else if (change == "text-type")
        l[72].replace(78, 2, "ab");
    else if (change == "no-36")
        removeType("36");
    else if (change == "six-10")
        l.remove(lineOf(l, "10", 7) - 1, 2);
    else if (change == "04-first")
        l.move(4, 3);
    else if (change == "step-0.4")
        place(l, 5, 17, " 0.4");
    else if (change == "no-195")
        removeType("195");
    else if (change == "no-04")
        removeType("4");
    else if (change == "node-abcd")
        place(l, 35, 1, "abcd");
    else if (change == "node-1.5")
        place(l, 81, 1, " 1.5");
    const TrafficImportResult r = readTrafficCards(l);
    // Invalid input yields no failures, no tables and no master, only a line and a non-empty
    // reason.
    QVERIFY2(r.outcome == TrafficImportOutcome::InvalidInput, qPrintable(outcomeText(r)));
    QCOMPARE(r.invalidLine, line);
    QVERIFY(!r.invalidReason.isEmpty());
    QVERIFY(r.failures.isEmpty());
    QVERIFY(r.tables.isEmpty());
    QVERIFY(r.master.isEmpty());
}

void TrafficImportTest::reportLines()
{
    QStringList lines = m_valid;
    place(lines, 3, 1, "x");
    place(lines, 3, 46, "1");
    place(lines, 3, 48, "1");
    const TrafficImportResult r = readTrafficCards(lines);
    // Each code is preceded by a single space.
    QCOMPARE(r.errorList(), " REC02-COL01 E02-006 E02-006");
    const QString units = "Information cannot be retrieved since only English units are used for input. Please check "
                          "Record-2 and try again";
    // The report has a header with the file name, 75 dashes and a blank line, then one line per
    // code. A REC code is reported as E000-00, and its message names the REC code.
    QCOMPARE(trafficErrorReport(r.errorList(), "c:\\data\\bad.trf"),
             (QStringList{"          TRAFFIC ERRORS FOUND ON INPUTFILE : c:\\data\\bad.trf",
                          "          " + QString(75, '-'), "",
                          "E000-00: Invalid data in the record. Please enter valid data in REC02-COL01",
                          "E02-006: " + units, "E02-006: " + units}));
    // The explanations prefix each failure with its line and keep the REC code as it is.
    QCOMPARE(trafficFailureExplanations(r.failures),
             (QStringList{"line 3: REC02-COL01: Invalid data in the record. Please enter valid data in REC02-COL01",
                          "line 3: E02-006: " + units, "line 3: E02-006: " + units}));

    // E00-000 ends in a blank; a message no rule raises; an unknown piece
    QCOMPARE(trafficErrorReport(" E00-000  E210-02 X9", "f").mid(3),
             (QStringList{"E00-000: Invalid data in the record. Please enter valid data ",
                          "E210-02: Last record of file must be 1 in Record 210",
                          "X9: Invalid data in the record. Please enter valid data in X9"}));
}

void TrafficImportTest::checkTrafficExitPaths()
{
    QTemporaryDir dir;
    QString error;
    const QString good = dir.filePath("good.trf");
    QVERIFY(textfile::writeLines(good, m_valid, &error));
    QStringList broken = m_valid;
    place(broken, 2, 39, "13");
    const QString bad = dir.filePath("bad.trf");
    QVERIFY(textfile::writeLines(bad, broken, &error));
    const QString invalid = dir.filePath("invalid.trf");
    // Only the first 10 lines are kept, which makes the file invalid input.
    QVERIFY(textfile::writeLines(invalid, m_valid.mid(0, 10), &error));

    // The streams write into the caller's strings. Those strings are not cleared between calls,
    // hence the clear() calls below.
    auto run = [](const QString& path, bool explain, QString* out, QString* err) {
        QTextStream o(out), e(err);
        return cli::checkTrafficFile(path, explain, o, e);
    };
    QString out, err;
    // The exit codes are 0 for storable, 1 for failed rules and 2 for invalid or unreadable input.
    QCOMPARE(run(good, false, &out, &err), 0);
    QCOMPARE(out + err, "");

    QCOMPARE(run(bad, false, &out, &err), 1);
    // The report ends in a newline, so split gives a trailing empty string.
    QCOMPARE(out.split('\n'), (QStringList{"          TRAFFIC ERRORS FOUND ON INPUTFILE : " + bad,
                                           "          " + QString(75, '-'), "",
                                           "E01-001: Invalid Month value in Record 01", ""}));
    QCOMPARE(err, "");
    out.clear();
    // In explain mode, out holds the explanation lines instead of the report.
    QCOMPARE(run(bad, true, &out, &err), 1);
    QCOMPARE(out, "line 2: E01-001: Invalid Month value in Record 01\n");

    out.clear();
    QCOMPARE(run(invalid, false, &out, &err), 2);
    QCOMPARE(out, "");
    // Invalid input writes only to err; out stays empty.
    QCOMPARE(err, " Invalid input file. Please enter a valid input file\n");
    err.clear();
    QCOMPARE(run(invalid, true, &out, &err), 2);
    QVERIFY2(err.startsWith(" Invalid input file. Please enter a valid input file\nline 7: the file has 4 record 10 cards"),
             qPrintable(err));

    err.clear();
    // A file that cannot be read also exits with 2 and the same message, followed by "cannot
    // read".
    QCOMPARE(run(dir.filePath("missing.trf"), false, &out, &err), 2);
    QVERIFY2(err.startsWith(" Invalid input file. Please enter a valid input file\ncannot read "), qPrintable(err));
    QCOMPARE(out, "");
}

// The test needs no GUI application object.
QTEST_GUILESS_MAIN(TrafficImportTest)
#include "tst_trafficimport.moc"
