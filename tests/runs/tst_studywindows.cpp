// The model run window and File Locations, offscreen.

#include "runs/studywindows.h"
#include "runs/textfile.h"
#include "support/studyfixture.h"

#include <QDir>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace quarvo;

// Each slot builds windows on a fresh TestDatabase, offscreen, and drives them by clicking buttons
// found by object name.
class StudyWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void modelRunWindowLists();
    void fileLocationsBoxes();
    void runQuarvoReturnsAtOnce();
    void fileLocationsRunsBothModelsInTurn();
    void cancelledRunQuarvoStartsNoSecondModel();
};

void StudyWindowsTest::modelRunWindowLists()
{
    test::TestDatabase db;
    // Three traffic rows, two of them sharing a name.
    QVERIFY(db.exec("INSERT INTO TRAFFIC_MODEL (traffic_id, model_name) VALUES (1, 'Am'), (2, 'Pm'), (3, 'Am')"));
    ModelRunWindow window(db.state());
    auto* traffic = window.findChild<QComboBox*>("cbotraffic");
    auto* dispersion = window.findChild<QComboBox*>("cbodispersion");
    QCOMPARE(traffic->count(), 3); // a repeated name appears twice
    // The combo starts on its last entry, index 2 of three.
    QCOMPARE(traffic->currentIndex(), 2);
    // No dispersion scenarios exist, yet the window shows no message.
    QCOMPARE(dispersion->count(), 0);
    QVERIFY(db.platform().messages.isEmpty());
    // View stays disabled until a run has ended.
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
    // The test platform answers the next file dialog from this queue; the click before met an
    // empty queue, which acts as a cancelled dialog.
    db.platform().saveNames.enqueue(db.folder() + "/chosen.trf");
    window.findChild<QPushButton*>("cmdbrowseintra")->click();
    QCOMPARE(input->text(), db.folder() + "/chosen.trf");
    // The filter is given in description|pattern form.
    QCOMPARE(db.platform().filters.last(), QStringLiteral("Traffic input Files (*.trf)|*.trf"));

    // Run refuses a missing input file with its message
    window.findChild<QPushButton*>("cmdtrafrun")->click();
    // chosen.trf was never written, so the input check refuses it.
    QCOMPARE(db.platform().messages, QStringList{"Invalid input file. Please Enter valid Input file"});

    // Save stores the box contents even though Run refused them.
    window.findChild<QPushButton*>("cmdsave")->click();
    QCOMPARE(db.rows("SELECT traffic_input_file, emission_file_ref FROM file_locations"),
             QStringList{db.folder() + "/chosen.trf|Mobile5.dat"});
}

void StudyWindowsTest::runQuarvoReturnsAtOnce()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // Both windows share one AppContext, so a run in one disables Run in the other.
    ModelRunWindow window(db.state());
    ModelRunWindow other(db.state());
    auto* run = window.findChild<QPushButton*>("cmdrun");
    auto* view = window.findChild<QPushButton*>("cmdview");
    auto* otherRun = other.findChild<QPushButton*>("cmdrun");
    run->click();
    QCOMPARE(run->text(), QStringLiteral("&Stop")); // the run goes on after the click has returned
    QVERIFY(!view->isEnabled());
    QVERIFY(run->isEnabled());
    QVERIFY(!otherRun->isEnabled()); // no second run while this one is under way
    QVERIFY(!window.close()); // a window whose run is under way stays
    run->click();             // Stop interrupts nothing: the caption comes back
    QCOMPARE(run->text(), QStringLiteral("&Run QUARVO"));
    // View turns on only when the run has ended, so the test polls for it.
    QTRY_VERIFY(view->isEnabled());
    QCOMPARE(run->text(), QStringLiteral("&Run QUARVO"));
    QVERIFY(otherRun->isEnabled());
    QVERIFY(QFile::exists(db.folder() + "/quarvo.out"));
    QCOMPARE(db.platform().messages, QStringList());
    // The finished run leaves the chosen dispersion scenario as the current one.
    QCOMPARE(db.state().currentDispersionId(), qint16(study.dispersionIds[0]));
    QCOMPARE(db.platform().statusTexts.last(), QStringLiteral("QUARVO Version 1.0"));
    // Once the run is over the window may close.
    QVERIFY(window.close());
}

void StudyWindowsTest::fileLocationsRunsBothModelsInTurn()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    {
        // This run is waited for and its window destroyed before File Locations opens; it leaves
        // netsim.trf and quarvo.dat to copy.
        ModelRunWindow first(db.state());
        first.findChild<QPushButton*>("cmdrun")->click();
        QTRY_VERIFY(first.findChild<QPushButton*>("cmdview")->isEnabled());
    }
    QVERIFY(QDir(db.folder()).mkpath("given"));
    QVERIFY(QFile::copy(db.folder() + "/netsim.trf", db.folder() + "/given/study.trf"));
    QVERIFY(QFile::copy(db.folder() + "/quarvo.dat", db.folder() + "/given/study.dat"));
    FileLocationsWindow window(db.state());
    const auto box = [&](const char* name) { return window.findChild<QLineEdit*>(name); };
    box("Txtintra")->setText(db.folder() + "/given/study.trf");
    box("Txtouttra")->setText(db.folder() + "/given/study.tro");
    box("txtIndis")->setText(db.folder() + "/given/study.dat");
    box("txtoutdis")->setText(db.folder() + "/given/study.dro");
    // Clearing the platform drops the earlier run's records so the status list below holds only
    // this run's.
    db.platform().clear();
    // cmdquarvo runs the traffic model and then the dispersion model on the given files, with the
    // traffic Run button disabled meanwhile.
    window.findChild<QPushButton*>("cmdquarvo")->click();
    QVERIFY(!window.findChild<QPushButton*>("cmdtrafrun")->isEnabled()); // running
    // The dispersion output comes last, so waiting for it and then for the button covers both
    // models.
    QTRY_VERIFY(QFile::exists(db.folder() + "/given/study.dro"));
    QTRY_VERIFY(window.findChild<QPushButton*>("cmdtrafrun")->isEnabled());
    QVERIFY(QFile::exists(db.folder() + "/given/study.tro"));
    QCOMPARE(db.platform().messages, QStringList());
    // Each model shows its running text and then the version text, one after the other.
    QCOMPARE(db.platform().statusTexts,
             (QStringList{"Running Traffic Scenario.....PLEASE WAIT", "QUARVO Version 1.0",
                          "Running Dispersion Scenario.....PLEASE WAIT", "QUARVO Version 1.0"}));
}

void StudyWindowsTest::cancelledRunQuarvoStartsNoSecondModel()
{
    test::TestDatabase db;
    // The study supplies the programs and database; the given input files hold one line each.
    test::prepareAnalysisStudy(db);
    QVERIFY(textfile::writeLines(db.folder() + "/study.trf", {"x"}, nullptr));
    QVERIFY(textfile::writeLines(db.folder() + "/study.dat", {"x"}, nullptr));
    FileLocationsWindow window(db.state());
    ModelRunWindow other(db.state());
    const auto box = [&](const char* name) { return window.findChild<QLineEdit*>(name); };
    box("Txtintra")->setText(db.folder() + "/study.trf");
    box("Txtouttra")->setText(db.folder() + "/study.tro");
    box("txtIndis")->setText(db.folder() + "/study.dat");
    box("txtoutdis")->setText(db.folder() + "/study.dro");
    // A 20 s pause keeps the traffic model in its pause until the Cancel at 100 ms.
    db.state().launchPauseMs = 20000;
    db.platform().clear();
    window.findChild<QPushButton*>("cmdquarvo")->click(); // the traffic model waits in its pause
    QVERIFY(!window.findChild<QPushButton*>("cmddisrun")->isEnabled());
    QVERIFY(!other.findChild<QPushButton*>("cmdrun")->isEnabled());
    QTimer::singleShot(100, [&db] { db.platform().cancelRun(); });
    // The buttons come back once the cancelled traffic run has ended.
    QTRY_VERIFY(window.findChild<QPushButton*>("cmddisrun")->isEnabled());
    // The extra wait leaves time for a dispersion run to show up; the status list shows none
    // started.
    QTest::qWait(200);
    QCOMPARE(db.platform().statusTexts, (QStringList{"Running Traffic Scenario.....PLEASE WAIT", "QUARVO Version 1.0"}));
    // The other window's Run is free again once the run is over.
    QVERIFY(other.findChild<QPushButton*>("cmdrun")->isEnabled());
}

QTEST_MAIN(StudyWindowsTest)
#include "tst_studywindows.moc"
