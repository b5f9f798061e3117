// The graphical intersection entry without widgets: the marker geometry, the
// lane rules, what a marker's radio button shows, and loading and saving the
// traffic tables.

#include "graphics/graphicsstore.h"
#include "graphics/receptorzones.h"
#include "support/trafficfixture.h"

#include <QtTest>

using namespace quarvo;
using namespace quarvo::graphics;

class TestGraphicsEntry : public QObject {
    Q_OBJECT

private slots:
    void markerGeometry_data();
    void markerGeometry();
    void inboundSideTakesSeven();
    void togglingKeepsTheCount();
    void exitMarkerShowsHundredWithoutPocket();
    void oversizedBoxIsRefused();
    void loadChangeSaveReload();
    void savingTwiceKeepsUntouchedValues();
    void failedSaveStoresNothing();
    void zoneMarkers_data();
    void zoneMarkers();
    void mapPlacement();
};

// Each row pairs a marker index with its approach (west 0, north 1, east 2, south 3 here), its
// lane group, its box and its radio top-left. North and south inbound boxes are 135 by 400 and
// step 205 along x. East and west boxes are 400 by 135 and step 210 along y, as do the north
// exits. For example, marker 12 sits at 1950 + 12 * 205 = 4410.
void TestGraphicsEntry::markerGeometry_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<int>("approach");
    QTest::addColumn<int>("group");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QPoint>("radio");
    const int R = int(LaneGroup::Right), T = int(LaneGroup::Through), L = int(LaneGroup::Left), E = int(LaneGroup::Exit);
    // North radios sit 150 left of the box at y 1900, for example 1950 - 150 = 1800. South radios
    // sit 100 left at y 6800. East and west radios sit 50 above the box.
    QTest::newRow("0 north right") << 0 << 1 << R << QRect(1950, 1200, 135, 400) << QPoint(1800, 1900);
    QTest::newRow("12 north left") << 12 << 1 << L << QRect(1950 + 12 * 205, 1200, 135, 400) << QPoint(4260, 1900);
    QTest::newRow("13 north exit") << 13 << 1 << E << QRect(4780, 1200, 135, 400) << QPoint(4630, 1900);
    QTest::newRow("19 north exit") << 19 << 1 << E << QRect(4780 + 6 * 210, 1200, 135, 400) << QPoint(5890, 1900);
    QTest::newRow("23 east through") << 23 << 2 << T << QRect(7100, 1950 + 3 * 210, 400, 135) << QPoint(6500, 2530);
    QTest::newRow("33 east exit") << 33 << 2 << E << QRect(7100, 4930, 400, 135) << QPoint(6500, 4880);
    QTest::newRow("40 south exit") << 40 << 3 << E << QRect(2500, 7400, 135, 400) << QPoint(2400, 6800);
    QTest::newRow("47 south left") << 47 << 3 << L << QRect(4135, 7400, 135, 400) << QPoint(4035, 6800);
    QTest::newRow("59 south right") << 59 << 3 << R << QRect(4135 + 12 * 205, 7400, 135, 400) << QPoint(6495, 6800);
    QTest::newRow("60 west exit") << 60 << 0 << E << QRect(1200, 2650, 400, 135) << QPoint(1830, 2600);
    QTest::newRow("70 west through") << 70 << 0 << T << QRect(1200, 4320 + 3 * 210, 400, 135) << QPoint(1830, 4900);
    QTest::newRow("79 west right") << 79 << 0 << R << QRect(1200, 4320 + 12 * 210, 400, 135) << QPoint(1830, 6790);
}

// markerPlace must agree on all four columns. The radio is compared as a fixed 180 by 180 square
// at the fetched top-left.
void TestGraphicsEntry::markerGeometry()
{
    QFETCH(int, marker);
    QFETCH(int, approach);
    QFETCH(int, group);
    QFETCH(QRect, box);
    QFETCH(QPoint, radio);
    const MarkerPlace place = markerPlace(marker);
    QCOMPARE(place.approach, approach);
    QCOMPARE(int(place.group), group);
    QCOMPARE(place.box, box);
    QCOMPARE(place.radio, QRect(radio, QSize(180, 180)));
}

// The cap of seven holds per approach, and inbound markers and exit markers are counted apart.
void TestGraphicsEntry::inboundSideTakesSeven()
{
    GraphicsEntry entry;
    // North inbound: right 0-2, through 3-9, left 10-12.
    for (int m : {0, 1, 2, 3, 4, 5, 10})
        QCOMPARE(entry.click(m), ClickResult::TurnedGreen);
    // The eighth inbound click is refused and leaves the marker red, so leftLanes counts only
    // marker 10.
    QCOMPARE(entry.click(11), ClickResult::Refused);
    QVERIFY(!entry.green[11]);
    QCOMPARE(entry.values.approaches[1].leftLanes, qint16(1));
    // greenOnInbound adds the right, through and left groups together: six right or through
    // markers plus one left marker make 7.
    QCOMPARE(entry.greenOnInbound(1), 7);
    // The exit side takes all seven, and other approaches are not affected.
    for (int m = 13; m <= 19; ++m)
        QCOMPARE(entry.click(m), ClickResult::TurnedGreen);
    QCOMPARE(entry.values.approaches[1].exitLanes, qint16(7));
    // Marker 57 is a south marker, and it still turns green while north holds fourteen greens, so
    // the cap holds only per approach.
    QCOMPARE(entry.click(57), ClickResult::TurnedGreen);
}

void TestGraphicsEntry::togglingKeepsTheCount()
{
    GraphicsEntry entry;
    // The count is preset to 2 while no marker is green. Green and then red must bring it back to
    // 2, not to the number of green markers.
    entry.values.approaches[2].throughLanes = 2;
    QCOMPARE(entry.click(23), ClickResult::TurnedGreen);
    QCOMPARE(entry.click(23), ClickResult::TurnedRed);
    QCOMPARE(entry.values.approaches[2].throughLanes, qint16(2));
    // changed is raised by the clicks even though the lane count ends where it began.
    QVERIFY(entry.changed);
    // While loading the counts stay as stored.
    entry.loading = true;
    entry.click(24);
    QCOMPARE(entry.values.approaches[2].throughLanes, qint16(2));
}

void TestGraphicsEntry::exitMarkerShowsHundredWithoutPocket()
{
    GraphicsEntry entry;
    entry.values.approaches[2].pctThru = QStringLiteral("70");
    entry.values.approaches[2].rightPocket = QStringLiteral("120");
    entry.values.chanCode[2] = QStringLiteral("00");
    // An exit marker shows 100 in the traffic box even though pctThru is 70. It hides the pocket
    // and code boxes but shows the channel code.
    const ParameterBoxes exit = entry.boxesFor(33);
    QCOMPARE(exit.traffic, QStringLiteral("100"));
    QCOMPARE(exit.approach, QStringLiteral("1-31-131-8031"));
    QCOMPARE(exit.chanCode, QStringLiteral("00"));
    QVERIFY(!exit.pocketVisible && !exit.codesVisible && exit.chanCodeVisible);

    // Marker 20 is an east right-turn marker. Its labels name the right turn, its pocket box shows
    // rightPocket, and its approach path runs through the exit's nodes in reverse order.
    const ParameterBoxes right = entry.boxesFor(20);
    QCOMPARE(right.trafficLabel, QStringLiteral("% of Traffic Right"));
    QCOMPARE(right.pocketLabel, QStringLiteral("Right Turn Pocket length"));
    QCOMPARE(right.pocket, QStringLiteral("120"));
    QCOMPARE(right.approach, QStringLiteral("8031-131-31-1"));
    QVERIFY(right.pocketVisible && right.codesVisible && !right.chanCodeVisible);
}

void TestGraphicsEntry::oversizedBoxIsRefused()
{
    GraphicsEntry entry;
    // current 3 picks a north through marker, so takeBoxes writes into approaches[1] and
    // freeFlow[5].
    entry.current = 3;
    entry.values.approaches[1].linkLength = QStringLiteral("400");
    ParameterBoxes typed = entry.boxesFor(3);
    typed.linkLength = QStringLiteral("40000");
    // A link length of 40000 makes takeBoxes return a value and leaves the stored 400 alone.
    QVERIFY(entry.takeBoxes(typed).has_value());
    QCOMPARE(entry.values.approaches[1].linkLength, QStringLiteral("400"));
    typed.linkLength = QStringLiteral("");
    typed.freeFlow = QStringLiteral("35.5");
    // An empty link length is stored as "0", and a free flow of 35.5 is rounded to "36". No value
    // is returned when the boxes are taken.
    QVERIFY(!entry.takeBoxes(typed).has_value());
    QCOMPARE(entry.values.approaches[1].linkLength, QStringLiteral("0"));
    QCOMPARE(entry.values.freeFlow[5], QStringLiteral("36"));
}

void TestGraphicsEntry::loadChangeSaveReload()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    QVERIFY(id > 0);
    // Renames the link name rows whose node numbers sum to 22 or 42. Load must then report those
    // as ewStreet, while the rest stay MAIN ST.
    QVERIFY(db.exec("UPDATE LINK_NAME_DATA SET Street_name = 'ELM ST' WHERE traffic_id = ? AND "
                    "(upst_nodeno + downst_nodeno = 22 OR upst_nodeno + downst_nodeno = 42)", {id}));
    GraphicsStore store(db.database(), qint16(id));
    GraphicsEntry entry;
    QVERIFY(store.load(entry));
    QCOMPARE(entry.values.nsStreet, QStringLiteral("MAIN ST"));
    QCOMPARE(entry.values.ewStreet, QStringLiteral("ELM ST"));
    // Exits 2 lanes from 13, 33, 40, 60; inbound through 2 and left 1.
    QVERIFY(entry.green[13] && entry.green[14] && !entry.green[15]);
    QVERIFY(entry.green[3] && entry.green[4] && entry.green[10] && !entry.green[0]);
    QVERIFY(entry.green[50] && entry.green[51] && entry.green[47]);
    // After load, marker 3 is the chosen marker.
    QCOMPARE(entry.current, 3);
    QCOMPARE(entry.values.approaches[1].linkLength, QStringLiteral("400"));
    QCOMPARE(entry.values.freeFlow[1], QStringLiteral("30"));

    // Two more east exit lanes, the north link length and a street name with
    // an apostrophe.
    entry.click(35);
    entry.click(36);
    ParameterBoxes typed = entry.boxesFor(3);
    typed.linkLength = QStringLiteral("650");
    typed.traffic = QStringLiteral("75");
    // An empty optional means the typed boxes were taken. Marker 3's link length and traffic go to
    // the rows whose upstream node is 21.
    QVERIFY(!entry.takeBoxes(typed));
    entry.values.nsStreet = QStringLiteral("O'HARA AVE");
    QVERIFY(store.save(entry.values));

    // The east exit link from 1 to 31 was loaded with two lanes, and the clicks on markers 35 and
    // 36 make it four.
    QCOMPARE(db.rows("SELECT lanes_ser_entire_link FROM LINK_CHARACTERISTICS_DATA WHERE traffic_id = ? AND "
                     "upst_nodeno = 1 AND downst_nodeno = 31", {id}),
             QStringList{"4"});
    // Only the row for upstream node 21 takes 650. The other link_type 3 rows keep 400.
    QCOMPARE(db.rows("SELECT upst_nodeno, Length_of_link FROM LINK_CHARACTERISTICS_DATA WHERE traffic_id = ? AND "
                     "link_type = 3 ORDER BY upst_nodeno", {id}),
             (QStringList{"11|400", "21|650", "31|400", "41|400"}));
    QCOMPARE(db.rows("SELECT pct_thru FROM TURNING_MOVEMENTS WHERE traffic_id = ? AND upst_nodeno = 21 AND "
                     "downst_nodeno = 1", {id}),
             QStringList{"75"});
    // The apostrophe is doubled inside the SQL literal. All four name rows must carry the new
    // street name.
    QCOMPARE(db.count("LINK_NAME_DATA", "traffic_id = ? AND Street_name = 'O''HARA AVE'", {id}), 4);

    GraphicsEntry again;
    QVERIFY(GraphicsStore(db.database(), qint16(id)).load(again));
    // A second store reads back exactly what was saved. Green state is rebuilt from the lane
    // counts, so four east exit lanes light 33 to 36 and not 37.
    QCOMPARE(again.values, entry.values);
    QVERIFY(again.green[35] && again.green[36] && !again.green[37]);
}

void TestGraphicsEntry::savingTwiceKeepsUntouchedValues()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    // A fractional length and a NULL rtor_code are values the entry never touches. They must
    // survive repeated saves unchanged.
    QVERIFY(db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = '412.5', rtor_code = NULL "
                    "WHERE traffic_id = ? AND upst_nodeno = 41 AND downst_nodeno = 1", {id}));
    GraphicsStore store(db.database(), qint16(id));
    GraphicsEntry entry;
    QVERIFY(store.load(entry));
    // Only the boxes of the chosen marker are taken, with free flow cleared.
    ParameterBoxes typed = entry.boxesFor(entry.current);
    typed.freeFlow = QString();
    QVERIFY(!entry.takeBoxes(typed));
    QVERIFY(store.save(entry.values));
    // Saving the same values a second time must not rewrite untouched columns either.
    QVERIFY(store.save(entry.values));
    QCOMPARE(db.rows("SELECT Length_of_link, rtor_code IS NULL FROM LINK_CHARACTERISTICS_DATA WHERE traffic_id = ? "
                     "AND upst_nodeno = 41 AND downst_nodeno = 1", {id}),
             QStringList{"412.5|1"});
    // The empty free-flow box of the chosen (north through) marker saves 0.
    QCOMPARE(db.rows("SELECT Desired_ff_speed FROM LINK_CHARACTERISTICS_DATA WHERE traffic_id = ? AND "
                     "upst_nodeno = 21 AND downst_nodeno = 1", {id}),
             QStringList{"0"});
}

void TestGraphicsEntry::failedSaveStoresNothing()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    // The trigger aborts every update of TURNING_MOVEMENTS, so the turning part of the save fails.
    QVERIFY(db.exec("CREATE TRIGGER refuse_turns BEFORE UPDATE ON TURNING_MOVEMENTS BEGIN "
                    "SELECT RAISE(ABORT, 'refused'); END"));
    GraphicsStore store(db.database(), qint16(id));
    GraphicsEntry entry;
    QVERIFY(store.load(entry));
    entry.values.nsStreet = QStringLiteral("NEW NAME");
    entry.values.approaches[0].pctLeft = QStringLiteral("20");
    QString error;
    QVERIFY(!store.save(entry.values, &error));
    QVERIFY(error.contains(QStringLiteral("nothing was stored")));
    // The street name in LINK_NAME_DATA is not stored either, so the save succeeds or fails as a
    // whole.
    QCOMPARE(db.count("LINK_NAME_DATA", "traffic_id = ? AND Street_name = 'NEW NAME'", {id}), 0);
    // The values stay pending: once the table takes them again they are saved.
    QVERIFY(db.exec("DROP TRIGGER refuse_turns"));
    // The same values struct still holds both edits, and once the trigger is gone it saves them.
    QVERIFY(store.save(entry.values));
    QCOMPARE(db.count("LINK_NAME_DATA", "traffic_id = ? AND Street_name = 'NEW NAME'", {id}), 4);
}

void TestGraphicsEntry::zoneMarkers_data()
{
    QTest::addColumn<QList<int>>("onRoad");
    QTest::addColumn<QList<int>>("offRoad");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QPoint>>("someOn");  // first markers of the red ones
    QTest::addColumn<QList<QPoint>>("someOff"); // first and last green ones
    QTest::newRow("none") << QList<int>{0, 0, 0, 0} << QList<int>{0, 0, 0, 0} << 0 << QList<QPoint>{}
                          << QList<QPoint>{};
    // Off-road markers fill rows of ten. They step 300 left from x 3800, and the second row is 300
    // higher, so off[10] is at (3800, 3500).
    QTest::newRow("twelve off in zone 1") << QList<int>{0, 0, 0, 0} << QList<int>{12, 0, 0, 0} << 12
                                          << QList<QPoint>{}
                                          << QList<QPoint>{{3800, 3800}, {3500, 3800}, {3800, 3500}, {3500, 3500}};
    // Sixty off-road markers in one zone yield 50.
    QTest::newRow("sixty off give fifty") << QList<int>{0, 0, 0, 0} << QList<int>{0, 60, 0, 0} << 50
                                          << QList<QPoint>{} << QList<QPoint>{{8000, 3800}};
    // On-road markers for zone index 1 stack upward at x 4250 in steps of 300.
    QTest::newRow("three on in zone 2") << QList<int>{0, 3, 0, 0} << QList<int>{0, 0, 0, 0} << 3
                                        << QList<QPoint>{{4250, 3800}, {4250, 3500}, {4250, 3200}} << QList<QPoint>{};
    // Markers for zone index 3 come first in the list, at y 8000 stepping left. Markers for index
    // 0 follow at y 4300.
    QTest::newRow("rows on in zones 4 and 1") << QList<int>{2, 0, 0, 2} << QList<int>{0, 0, 0, 0} << 4
                                              << QList<QPoint>{{4250, 8000}, {3950, 8000}, {3800, 4300}, {3500, 4300}}
                                              << QList<QPoint>{};
}

void TestGraphicsEntry::zoneMarkers()
{
    QFETCH(QList<int>, onRoad);
    QFETCH(QList<int>, offRoad);
    QFETCH(int, count);
    QFETCH(QList<QPoint>, someOn);
    QFETCH(QList<QPoint>, someOff);
    ZoneCounters zones;
    for (int z = 0; z < 4; ++z) {
        // Counts are copied by zone index into the arrays that zoneMarkers reads.
        zones.onRoad[size_t(z)] = qint16(onRoad[z]);
        zones.offRoad[size_t(z)] = qint16(offRoad[z]);
    }
    const QList<ZoneMarker> markers = graphics::zoneMarkers(zones);
    QCOMPARE(markers.size(), count);
    QList<QPoint> on, off;
    for (const ZoneMarker& m : markers)
        (m.onRoad ? on : off) << m.topLeft;
    QCOMPARE(on, someOn);
    if (someOff.size() == 4) // twelve in zone 1: row one starts right, row two 300 higher
        QCOMPARE((QList<QPoint>{off[0], off[1], off[10], off[11]}), someOff);
    else if (!someOff.isEmpty())
        QCOMPARE(off.first(), someOff.first());
}

void TestGraphicsEntry::mapPlacement()
{
    ReceptorMap map;
    // R1 lies on the line of link 01 at y 0, and R2 lies 40 m off it.
    map.receptors << MapReceptor{QStringLiteral("R1"), QPointF(10, 0)} << MapReceptor{QStringLiteral("R2"), QPointF(50, 40)};
    map.links << MapLink{QStringLiteral("01"), QPointF(-100, 0), QPointF(100, 0), 10.0};
    markReceptorsOnLinks(map);
    QVERIFY(map.receptors[0].onLink);
    QVERIFY(!map.receptors[1].onLink);

    // A 200 m square in a 400 px square: 2 px a metre, north up.
    const MapTransform t(QRectF(-100, -100, 200, 200), QRectF(0, 0, 400, 400));
    QCOMPARE(t.toView(QPointF(0, 0)), QPointF(200, 200));
    // Worked example: x = (50 + 100) * 2 = 300, and because view y grows downward, y = (100 - 40)
    // * 2 = 120.
    QCOMPARE(t.toView(QPointF(50, 40)), QPointF(300, 120));
    QCOMPARE(t.toMetres(QPointF(300, 120)), QPointF(50, 40));
    // The extent must cover both the receptors and the link ends.
    QVERIFY(map.extent().contains(QPointF(50, 40)) && map.extent().contains(QPointF(-100, 0)));
}

QTEST_GUILESS_MAIN(TestGraphicsEntry)
#include "tst_graphicsentry.moc"
