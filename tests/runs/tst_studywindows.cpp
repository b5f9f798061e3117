// The model run window and File Locations, offscreen.

#include "runs/studywindows.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace quarvo;

class StudyWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void modelRunWindowLists();
    void fileLocationsBoxes();
};

void StudyWindowsTest::modelRunWindowLists()
{
    test::TestDatabase db;
    QVERIFY(db.exec("INSERT INTO TRAFFIC_MODEL (traffic_id, model_name) VALUES (1, 'Am'), (2, 'Pm'), (3, 'Am')"));
    ModelRunWindow window(db.state());
    auto* traffic = window.findChild<QComboBox*>("cbotraffic");
    auto* dispersion = window.findChild<QComboBox*>("cbodispersion");
    QCOMPARE(traffic->count(), 3); // a repeated name appears twice
    QCOMPARE(traffic->currentIndex(), 2);
    QCOMPARE(dispersion->count(), 0);
    QVERIFY(db.platform().messages.isEmpty());
    QVERIFY(!window.findChild<QPushButton*>("cmdview")->isEnabled());
    QCOMPARE(window.findChild<QPushButton*>("cmdrun")->toolTip(), QStringLiteral("Run QUARVO Scenario"));
    QCOMPARE(window.findChild<QPushButton*>("cmdrun")->text(), QStringLiteral("&Run QUARVO"));
}

void StudyWindowsTest::fileLocationsBoxes()
{
    test::TestDatabase db;
    QVERIFY(db.exec("UPDATE file_locations SET traffic_input_file = 'in.trf', dispersion_output_file = 'd.out'"));
    FileLocationsWindow window(db.state());
    auto* input = window.findChild<QLineEdit*>("Txtintra");
    QCOMPARE(input->text(), QStringLiteral("in.trf"));
    QCOMPARE(window.findChild<QLineEdit*>("txtoutdis")->text(), QStringLiteral("d.out"));

    // a cancelled Browse leaves the box as it was; a chosen file replaces it
    window.findChild<QPushButton*>("cmdbrowseintra")->click();
    QCOMPARE(input->text(), QStringLiteral("in.trf"));
    db.platform().saveNames.enqueue(db.folder() + "/chosen.trf");
    window.findChild<QPushButton*>("cmdbrowseintra")->click();
    QCOMPARE(input->text(), db.folder() + "/chosen.trf");
    QCOMPARE(db.platform().filters.last(), QStringLiteral("Traffic input Files (*.trf)|*.trf"));

    // Run refuses a missing input file with its message
    window.findChild<QPushButton*>("cmdtrafrun")->click();
    QCOMPARE(db.platform().messages, QStringList{"Invalid input file. Please Enter valid Input file"});

    window.findChild<QPushButton*>("cmdsave")->click();
    QCOMPARE(db.rows("SELECT traffic_input_file, emission_file_ref FROM file_locations"),
             QStringList{db.folder() + "/chosen.trf|Mobile5.dat"});
}

QTEST_MAIN(StudyWindowsTest)
#include "tst_studywindows.moc"
