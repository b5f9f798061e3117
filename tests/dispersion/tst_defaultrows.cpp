// The intersection geometry from the last traffic run and the default link,
// lane and signal phase rows made from it: roundings, masks, pockets and the
// values kept when the traffic run gives nothing to derive from.

#include "dispersion/defaultrows.h"
#include "support/testdatabase.h"
#include "traffic/trafficstore.h"

#include <QtTest>

using namespace quarvo;

namespace {

// A traffic scenario with the fixed network, as New then Save makes it.
int trafficScenario(test::TestDatabase& db)
{
    // Builds a traffic scenario through the store and returns its id, or 0 if the save is refused.
    // Taking the name from nextId gives each call a different name.
    TrafficStore store(db.state());
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    editor.boxes.recordName = "Run " + QString::number(store.nextId("TRAFFIC_MODEL").value_or(0));
    editor.boxes.timeStep = "60";
    editor.boxes.timePeriods = "1";
    return store.save(editor).saved ? db.state().currentTrafficId() : 0;
}

// Values written to one approach link row; the defaults give no pockets and one full lane.
struct Approach {
    QString length;
    QString leftPocket = "0";
    QString rightPocket = "0";
    QString lanes = "1";
    QString leftLanes = "0";
    QString rightLanes = "0";
};

// Updates the link_type 3 row whose upstream node is the given one, in the given scenario.
bool setApproach(test::TestDatabase& db, int trafficId, int node, const Approach& a)
{
    return db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = ?, lpocket_length = ?, rpocket_length = ?, "
                   "lanes_ser_entire_link = ?, lpocket_lanes = ?, rpocket_lanes = ? "
                   "WHERE traffic_id = ? AND link_type = 3 AND upst_nodeno = ?",
                   {a.length, a.leftPocket, a.rightPocket, a.lanes, a.leftLanes, a.rightLanes, trafficId, node});
}

// Gives the four approach links from nodes 11, 21, 31 and 41 the same values, and sets the lane
// count of the link_type 2 row leaving node 1.
bool setAllApproaches(test::TestDatabase& db, int trafficId, const Approach& a, const QString& exitLanes = "1")
{
    bool ok = true;
    for (int node : {11, 21, 31, 41})
        ok &= setApproach(db, trafficId, node, a);
    ok &= db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET lanes_ser_entire_link = ? "
                  "WHERE traffic_id = ? AND link_type = 2 AND upst_nodeno = 1",
                  {exitLanes, trafficId});
    return ok;
}

} // namespace

class DefaultRowsTest : public QObject {
    Q_OBJECT
private slots:
    void equalApproachesGiveParallelLinks();
    void approachLengthRoundsHalfToEven_data();
    void approachLengthRoundsHalfToEven();
    void pocketsDecideSegments_data();
    void pocketsDecideSegments();
    void nothingDerivedGivesZeroOffsetsThroughTheMasks();
    void geometryKeptWhenTrafficRunGivesNothing();
    void signalPhaseRowsFollowTheIntervals();
};

// Four 120-long approaches with lane width 3.33 give eight link rows of the same shape, differing
// only in the signs and order of their coordinates.
void DefaultRowsTest::equalApproachesGiveParallelLinks()
{
    test::TestDatabase db;
    const int run = trafficScenario(db);
    QVERIFY(run > 0);
    QVERIFY(setAllApproaches(db, run, Approach{"120"}));
    IntersectionGeometry g;
    deriveGeometry(db.database(), run, "3.33", g);

    QCOMPARE(g.linkOffset[6], 6.7); // O(7) alone goes through one decimal
    // Each link row is a list of fields. Joining each with '|' gives one string per link, compared
    // in order 01 to 08.
    const QList<QStringList> links = defaultLinkValues(g);
    const QString rest = "12|1|10|00.0|9.3";
    QStringList joined;
    for (const QStringList& l : links)
        joined << l.join('|');
    QCOMPARE(joined, (QStringList{"01|0000.0|-6.7|-120.000|-6.665|" + rest, "02|-6.7|0000.0|-6.665|120.000|" + rest,
                                  "03|0000.0|6.7|120.000|6.665|" + rest, "04|6.7|0000.0|6.665|-120.000|" + rest,
                                  "05|0000.0|-6.7|120.000|-6.665|" + rest, "06|6.7|0000.0|6.665|120.000|" + rest,
                                  "07|0000.0|6.7|-120.000|6.700|" + rest, "08|-6.7|0000.0|-6.665|-120.000|" + rest}));

    // Eight lane rows: the first four start with 1 and an end coordinate of 0.0, the last four
    // with 0 and the 120.0 length.
    const QList<QStringList> lanes = defaultLaneValues(g);
    QCOMPARE(lanes.size(), 8);
    const QString fixed = "10000.|1|1|1|10.0|10.0|10.0|";
    QCOMPARE(lanes[0].join('|'), "1|1|0.0|10000.|" + fixed + "0.0|-6.7|0.0|-6.7|0.0|-6.7|-10.0|0.0");
    QCOMPARE(lanes[1].join('|'), "1|1|0.0|10000.|" + fixed + "-6.7|0.0|-6.7|0.0|-6.7|0.0|0.0|10.0");
    QCOMPARE(lanes[2].join('|'), "1|1|0.0|10000.|" + fixed + "0.0|6.7|0.0|6.7|0.0|6.7|10.0|0.0");
    QCOMPARE(lanes[3].join('|'), "1|1|0.0|10000.|" + fixed + "6.7|0.0|6.7|0.0|6.7|0.0|0.0|-10.0");
    QCOMPARE(lanes[4].join('|'), "0|1|120.0|10000.|" + fixed + "0.0|-6.7|0.0|-6.7|0.0|-6.7|10.0|0.0");
    QCOMPARE(lanes[5].join('|'), "0|1|120.0|10000.|" + fixed + "6.7|0.0|6.7|0.0|6.7|0.0|0.0|10.0");
    QCOMPARE(lanes[6].join('|'), "0|1|120.0|10000.|" + fixed + "0.0|6.7|0.0|6.7|0.0|6.7|-10.0|0.0");
    QCOMPARE(lanes[7].join('|'), "0|1|120.0|10000.|" + fixed + "-6.7|0.0|-6.7|0.0|-6.7|0.0|0.0|-10.0");
}

// Lengths are rounded to tens, with halves going to the even ten. For example 125 gives 120 and 12
// blocks, 135 gives 140 and 14 blocks, and 4 gives 0, printed as .000 with 0 blocks.
void DefaultRowsTest::approachLengthRoundsHalfToEven_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("x2");
    QTest::addColumn<QString>("blocks");
    QTest::newRow("125 goes down to 120") << "125" << "-120.000" << "12";
    QTest::newRow("135 goes up to 140") << "135" << "-140.000" << "14";
    QTest::newRow("126") << "126" << "-130.000" << "13";
    QTest::newRow("decimal 124.9") << "124.9" << "-120.000" << "12";
    QTest::newRow("short 4") << "4" << ".000" << "0";
}

void DefaultRowsTest::approachLengthRoundsHalfToEven()
{
    QFETCH(QString, length);
    QFETCH(QString, x2);
    QFETCH(QString, blocks);
    test::TestDatabase db;
    const int run = trafficScenario(db);
    QVERIFY(setAllApproaches(db, run, Approach{length}));
    IntersectionGeometry g;
    deriveGeometry(db.database(), run, "3.33", g);
    const QList<QStringList> links = defaultLinkValues(g);
    // x2 of link 1 carries the rounded length with three decimals, and the block count is that
    // length divided by ten, e.g. 120 gives 12.
    QCOMPARE(links[0][3], x2);   // link 1 runs to -P(1)
    QCOMPARE(links[0][5], blocks);
    QCOMPARE(links[6][5], blocks); // link 7 is as long as approach 3
    // the outbound lane row gives the length with one decimal
    QCOMPARE(defaultLaneValues(g)[4][2], QString::number(g.approachLength[0]) + ".0");
}

// Only the approach from node 21 gets pockets, with 2 full lanes, 1 left-pocket lane and 2
// right-pocket lanes. No pocket gives one segment, one pocket two, both three. With left 20 and
// right 50 the ends are 20.0 and 50. and lanesB is 4.
void DefaultRowsTest::pocketsDecideSegments_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("endX");
    QTest::addColumn<QString>("endY");
    QTest::addColumn<QString>("lanesB");
    // full lanes 2, left pocket lanes 1, right pocket lanes 2: T + L = 3, T + R = 4
    QTest::newRow("no pockets") << "0" << "0" << "1" << "0.0" << "10000." << "3";
    QTest::newRow("left 30") << "30" << "0" << "2" << "0.0" << "30." << "3";
    QTest::newRow("right 45") << "0" << "45" << "2" << "0.0" << "45." << "4";
    QTest::newRow("equal 30") << "30" << "30" << "3" << "30.0" << "30." << "3";
    QTest::newRow("left 20 right 50") << "20" << "50" << "3" << "20.0" << "50." << "4";
}

void DefaultRowsTest::pocketsDecideSegments()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, segments);
    QFETCH(QString, endX);
    QFETCH(QString, endY);
    QFETCH(QString, lanesB);
    test::TestDatabase db;
    const int run = trafficScenario(db);
    QVERIFY(setAllApproaches(db, run, Approach{"200", "0", "0", "2", "1", "2"}));
    QVERIFY(setApproach(db, run, 21, Approach{"200", left, right, "2", "1", "2"}));
    IntersectionGeometry g;
    deriveGeometry(db.database(), run, "3.33", g);
    // Lane row 1 belongs to the approach whose pockets vary.
    const QStringList lane = defaultLaneValues(g)[1];
    QCOMPARE(lane[1], segments);
    QCOMPARE(lane[2], endX);
    QCOMPARE(lane[3], endY);
    QCOMPARE(lane[5], QStringLiteral("5"));
    QCOMPARE(lane[6], lanesB);
    QCOMPARE(lane[7], QStringLiteral("2"));
}

// A fresh network still gives widths of 1.0 and offsets of -5.0 with zero lengths. A default-built
// geometry shows how zeros print: with no leading digit, as .0 and .000.
void DefaultRowsTest::nothingDerivedGivesZeroOffsetsThroughTheMasks()
{
    // A fresh fixed network has no lengths or lane counts: every value stays 0.
    test::TestDatabase db;
    const int run = trafficScenario(db);
    IntersectionGeometry g;
    deriveGeometry(db.database(), run, "3.33", g);
    QCOMPARE(g.approachLength[0], qint16(0));
    QCOMPARE(g.linkWidth[0], 1.0);
    QCOMPARE(g.linkOffset[0], -5.0);

    IntersectionGeometry zero;
    const QList<QStringList> links = defaultLinkValues(zero);
    QCOMPARE(links[0].join('|'), QStringLiteral("01|0000.0|.0|.000|.000|0|1|10|00.0|5.0"));
    QCOMPARE(links[3].join('|'), QStringLiteral("04|.0|0000.0|.000|.000|0|1|10|00.0|5.0"));
    const QStringList lane = defaultLaneValues(zero)[0];
    QCOMPARE(lane.mid(0, 8).join('|'), QStringLiteral("1|1|0.0|10000.|10000.|0|0|0"));
    QCOMPARE(lane[12], QStringLiteral(".0"));
}

// Values already in the geometry stay when there is nothing to derive them from. Scenario 99 does
// not exist, so the preset 50 and 9.0 survive.
void DefaultRowsTest::geometryKeptWhenTrafficRunGivesNothing()
{
    test::TestDatabase db;
    const int run = trafficScenario(db);
    QVERIFY(setAllApproaches(db, run, Approach{"120"}, "2"));
    IntersectionGeometry g;
    g.approachLength.fill(50);
    g.linkWidth.fill(9.0);

    deriveGeometry(db.database(), 99, "3.33", g); // no such traffic scenario
    QCOMPARE(g.approachLength[0], qint16(50));
    QCOMPARE(g.linkWidth[7], 9.0);

    // three approach links: the approach values stay, the exit lanes and widths follow
    QVERIFY(db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET link_type = 9 WHERE link_type = 3 AND upst_nodeno = 41"));
    deriveGeometry(db.database(), run, "3.33", g);
    QCOMPARE(g.approachLength[0], qint16(50));
    QCOMPARE(g.exitLanes[0], qint16(2));
    QCOMPARE(g.linkWidth[6], 7.66);

    // a lane width that is not a number leaves widths and offsets as they were
    g.linkWidth.fill(9.0);
    // "wide" is not a number, so the widths stay at the preset 9.0.
    deriveGeometry(db.database(), run, "wide", g);
    QCOMPARE(g.linkWidth[0], 9.0);
}

// A row with id 40 already sits under dispersion 9, and new ids continue after it at 41. Ten rows
// are added for dispersion 5: the first two take the interval durations 30 and 4, and the third is
// null, which db.rows shows as <null>.
void DefaultRowsTest::signalPhaseRowsFollowTheIntervals()
{
    test::TestDatabase db;
    const int run = trafficScenario(db);
    QVERIFY(db.exec("INSERT INTO signal_phases VALUES (40, 9, '1')"));
    QVERIFY(db.exec("UPDATE SIGNAL_INTERVALS SET interval_duration = '30' WHERE signal_ID = 1"));
    QVERIFY(db.exec("UPDATE SIGNAL_INTERVALS SET interval_duration = '4' WHERE signal_ID = 2"));
    QCOMPARE(addSignalPhaseRows(db.database(), 5, run), 10);
    const QStringList rows = db.rows("SELECT signal_Id, dispersion_id, phase_time FROM signal_phases "
                                     "WHERE dispersion_id = 5 ORDER BY signal_Id");
    QCOMPARE(rows.size(), 10);
    QCOMPARE(rows.mid(0, 3), (QStringList{"41|5|30", "42|5|4", "43|5|<null>"}));
    // A traffic scenario that does not exist adds no rows.
    QCOMPARE(addSignalPhaseRows(db.database(), 6, 99), 0);
}

QTEST_GUILESS_MAIN(DefaultRowsTest)
#include "tst_defaultrows.moc"
