// The graphical entry window and the receptor locations view offscreen, as a
// user meets them: marker clicks, the lane limit message, the Parameters
// frame per marker, Save and Close with the changes question, the zone
// markers and the map.

#include "graphics/graphicswindow.h"
#include "graphics/receptormapview.h"
#include "graphics/receptorwindow.h"
#include "support/trafficfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace quarvo;
using namespace quarvo::graphics;

// Drives the windows offscreen. db.platform() records messages, questions, help topics and print
// titles, and supplies queued answers and file names in place of dialogs.
class TestGraphicsWindows : public QObject {
    Q_OBJECT

private slots:
    void limitMessageAndExitMarker();
    void saveAndCloseQuestion();
    void receptorViewMarkers();
    void mapPlacesReceptorsAndSavesPicture();

private:
    // Finds a line edit by its object name. findChild returns null when no child matches.
    static QLineEdit* box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
};

void TestGraphicsWindows::limitMessageAndExitMarker()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    GraphicsWindow window(db.state(), qint16(id));
    window.show();
    // Loaded: north through 3, 4 and left 10 green; marker 3 chosen.
    QVERIFY(window.markerRadio(3)->isChecked());
    QCOMPARE(window.markerBox(3)->accessibleName(), QStringLiteral("Marker 3, north through, active"));
    QCOMPARE(window.markerBox(0)->accessibleName(), QStringLiteral("Marker 0, north right-turn, inactive"));
    // The radio of an inactive marker is disabled.
    QVERIFY(!window.markerRadio(0)->isEnabled());

    // These four clicks bring the north inbound side to seven greens, which stays within the cap,
    // so no message appears.
    for (int m : {0, 1, 2, 5})
        QTest::mouseClick(window.markerBox(m), Qt::LeftButton);
    QVERIFY(db.platform().messages.isEmpty());
    window.markerBox(6)->setFocus();
    QTest::keyClick(window.markerBox(6), Qt::Key_Space); // the eighth lane
    QCOMPARE(db.platform().messages,
             QStringList{"The number of Lines per this side could not exceed 7. Please enter valid data"});
    // The refused marker stays inactive. Marker 0 is now active, so its radio is enabled.
    QVERIFY(!window.markerBox(6)->isActive());
    QVERIFY(window.markerRadio(0)->isEnabled());

    // Choosing an exit marker: 100, no pocket, no codes (the changes are
    // dropped with No).
    db.platform().answers.enqueue(false);
    // Switching markers with edits pending asks the save question, and the queued No drops the
    // edits.
    QTest::mouseClick(window.markerRadio(13), Qt::LeftButton);
    QCOMPARE(db.platform().questions, QStringList{"Do you want to save changes?"});
    QCOMPARE(box(&window, "txttraffic")->text(), QStringLiteral("100"));
    // The north exit path runs out from node 1 through node 21.
    QCOMPARE(box(&window, "txtapproach")->text(), QStringLiteral("1-21-121-8021"));
    QVERIFY(box(&window, "Txtpocket")->isHidden());
    QVERIFY(box(&window, "txtrtred")->isHidden());
    QVERIFY(box(&window, "TxtPed")->isHidden());
    QVERIFY(!box(&window, "txtchancode")->isHidden());

    // Marker 0 is a north right-turn marker, so the pocket label and box come back.
    QTest::mouseClick(window.markerRadio(0), Qt::LeftButton);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Labelpocket"))->text(), QStringLiteral("Right Turn Pocket length"));
    QVERIFY(!box(&window, "Txtpocket")->isHidden());
    // A non-numeric entry in a numeric box is emptied at once.
    QTest::keyClicks(box(&window, "txtlinelength"), QStringLiteral("x"));
    QCOMPARE(box(&window, "txtlinelength")->text(), QString());
}

void TestGraphicsWindows::saveAndCloseQuestion()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    {
        // The inner scope destroys this window before the rows are read.
        GraphicsWindow window(db.state(), qint16(id));
        window.show();
        QTest::mouseClick(window.markerBox(35), Qt::LeftButton); // east exit: 3 lanes
        box(&window, "txtlinelength")->clear();
        QTest::keyClicks(box(&window, "txtlinelength"), QStringLiteral("725"));
        // The close answers Yes to the save question.
        db.platform().answers.enqueue(true);
        window.close();
        QCOMPARE(db.platform().questions, QStringList{"Do you want to save changes?"});
        QVERIFY(window.savedAny());
    }
    QCOMPARE(db.rows("SELECT lanes_ser_entire_link FROM LINK_CHARACTERISTICS_DATA WHERE traffic_id = ? AND "
                     "upst_nodeno = 1 AND downst_nodeno = 31", {id}),
             QStringList{"3"});
    // The chosen marker is still marker 3 from load, so the new length goes to the row whose
    // upstream node is 21.
    QCOMPARE(db.rows("SELECT Length_of_link FROM LINK_CHARACTERISTICS_DATA WHERE traffic_id = ? AND link_type = 3 "
                     "AND upst_nodeno = 21", {id}),
             QStringList{"725"});

    // A save the database refuses keeps the window open with its edits.
    QVERIFY(db.exec("CREATE TRIGGER refuse_links BEFORE UPDATE ON LINK_CHARACTERISTICS_DATA BEGIN "
                    "SELECT RAISE(ABORT, 'refused'); END"));
    // Clears the records of the first window so the counts below start at zero.
    db.platform().clear();
    GraphicsWindow window(db.state(), qint16(id));
    window.show();
    box(&window, "txtlinelength")->clear();
    QTest::keyClicks(box(&window, "txtlinelength"), QStringLiteral("800"));
    db.platform().answers.enqueue(true);
    // When the save is refused, close returns false, one message is shown, the edit stays in the
    // box and the database keeps 725.
    QVERIFY(!window.close());
    QCOMPARE(db.platform().messages.size(), 1);
    QCOMPARE(box(&window, "txtlinelength")->text(), QStringLiteral("800"));
    QCOMPARE(db.rows("SELECT Length_of_link FROM LINK_CHARACTERISTICS_DATA WHERE traffic_id = ? AND link_type = 3 "
                     "AND upst_nodeno = 21", {id}),
             QStringList{"725"});
    // Printing is recorded by its title instead of reaching a printer.
    window.print();
    QCOMPARE(db.platform().printTitles, QStringList{"Printing Graphics"});
}

void TestGraphicsWindows::receptorViewMarkers()
{
    test::TestDatabase db;
    ZoneCounters zones;
    zones.offRoad = {12, 0, 0, 1};
    zones.onRoad = {0, 3, 0, 0};
    // Thirteen off-road and three on-road counts give the sixteen widgets checked below.
    ReceptorWindow window(db.state(), zones, 1);
    const QList<QWidget*>& markers = window.zoneMarkerWidgets();
    QCOMPARE(markers.size(), 16);
    int red = 0;
    for (QWidget* m : markers)
        red += m->palette().color(QPalette::Window) == QColor(Qt::red) ? 1 : 0;
    QCOMPARE(red, 3);
    QCOMPARE(markers.first()->palette().color(QPalette::Window), QColor(0x00, 0xC0, 0x00));
    QCOMPARE(markers.first()->geometry(), QRect(253, 253, 13, 14));
    QTest::keyClick(&window, Qt::Key_F1);
    // F1 asks for this window's help topic.
    QCOMPARE(db.platform().helpTopics, QStringList{"GDispersion.htm"});
    QVERIFY(window.width() <= 1280 && window.height() <= 1024);

    // Empty counters give no marker widgets.
    ReceptorWindow empty(db.state(), ZoneCounters{}, 1);
    QVERIFY(empty.zoneMarkerWidgets().isEmpty());
}

void TestGraphicsWindows::mapPlacesReceptorsAndSavesPicture()
{
    test::TestDatabase db;
    // Both receptors carry dispersion id 7. The first lies 1 m off the link line, the second 30 m
    // west and 60 m north.
    QVERIFY(db.exec("INSERT INTO receptor_data (receptor_Id, dispersion_id, receptor_name, x_coord, y_coord, z_coord) "
                    "VALUES (1, 7, 'ON', '20', '1', '1.8'), (2, 7, 'OFF', '-30', '60', '1.8')"));
    QVERIFY(db.exec("INSERT INTO link_data (link_Id, dispersion_id, serial_no, x1, y1, x2, y2, mixing_width) "
                    "VALUES (1, 7, '01', '-100', '0', '100', '0', '12.0')"));
    ReceptorWindow window(db.state(), ZoneCounters{}, 7);
    window.show();
    // Switches to the map tab before the map view is inspected.
    window.tabs()->setCurrentIndex(1);
    ReceptorMapView* map = window.mapView();
    QCOMPARE(map->map().receptors.size(), 2);
    QVERIFY(map->map().receptors[0].onLink);
    QVERIFY(!map->map().receptors[1].onLink);
    const QPointF on = map->transform().toView(QPointF(20, 1));
    const QPointF off = map->transform().toView(QPointF(-30, 60));
    // With north up, view y shrinks going north.
    QVERIFY(off.x() < on.x() && off.y() < on.y()); // west and north of it
    // The receptor on the link is drawn with a red channel within 40 of 255.
    QVERIFY(qAbs(map->picture().pixelColor(on.toPoint()).red() - 255) < 40);

    const double before = map->zoom();
    // An angle delta of 120 is one wheel notch forward, sent at the on-link receptor's view point.
    QWheelEvent wheel(on, map->mapToGlobal(on), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &wheel);
    QVERIFY(map->zoom() > before);
    // The map point under the pointer stays within 1 px after zooming.
    QVERIFY((map->transform().toView(QPointF(20, 1)) - on).manhattanLength() < 1.0); // zoomed about the pointer

    const QString path = db.folder() + QStringLiteral("/map");
    // The queued file name has no extension, and a .png file is expected to appear at that path.
    db.platform().saveNames.enqueue(path);
    QVERIFY(window.saveMapPicture());
    QVERIFY(!QImage(path + QStringLiteral(".png")).isNull());
}

QTEST_MAIN(TestGraphicsWindows)
#include "tst_graphicswindows.moc"
