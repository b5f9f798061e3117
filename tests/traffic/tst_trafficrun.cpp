// The traffic run end to end in a temporary application folder with the
// stand-in model programs, and its failures.

#include "runs/textfile.h"
#include "support/trafficfixture.h"
#include "traffic/trafficrun.h"
#include "traffic/trafficstore.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quarvo;

namespace {

class RecordingView : public TrafficRunView {
public:
    QStringList events;
    // Each callback appends one event name, so the tests can compare the order in which the run
    // drives the view.
    void setRunControlsEnabled(bool enabled) override { events << (enabled ? "enable" : "disable"); }
    void setRunFile(const QString& path) override { events << "file:" + path; }
    void showProgress() override { events << "progress"; }
    void closeProgress() override { events << "close"; }
};

QStringList readLines(const QString& path)
{
    QStringList lines;
    // A file that is missing or unreadable gives an empty list, which the tests can compare
    // directly.
    textfile::readLines(path, &lines, nullptr);
    return lines;
}

} // namespace

class TrafficRunTest : public QObject {
    Q_OBJECT
private slots:
    void runsModelAndConverterAndRecordsTheRun();
    void missingModelIsNamedAndOldReportRemoved();
    void writerFailureStopsTheRun();
    void runCancelledInItsPauseChangesNothing();

private:
    // The application folder (with a blank in its name) holding the programs.
    static QString prepareAppFolder(test::TestDatabase& db, const QStringList& programs)
    {
        // The copies are not checked. The tests pass only the programs they want present, and any
        // program left out is simply absent from the folder.
        const QString folder = db.folder() + "/app folder";
        QDir().mkpath(folder);
        for (const QString& program : programs)
            QFile::copy(QStringLiteral(QUARVO_APP_DIR "/") + program, folder + "/" + program);
        // Setting the application folder makes the run write its files there and look for its
        // programs there.
        db.state().appFolder = folder;
        return folder;
    }
};

void TrafficRunTest::runsModelAndConverterAndRecordsTheRun()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    QVERIFY(id > 0);
    const QString app = prepareAppFolder(db, {"netsim.exe", "convert.exe"});
    RecordingView view;

    const TrafficRunResult result = runTraffic(db.state(), &view, static_cast<qint16>(id));
    QVERIFY2(result.modelRan, qPrintable(result.failure));
    QCOMPARE(db.platform().messages, QStringList());
    QCOMPARE(readLines(app + "/netsim.trf").size(), 90);
    // The control file lists the input file, then the output file, then an empty line, each as a
    // full path.
    QCOMPARE(readLines(app + "/netsim.in"), (QStringList{app + "/netsim.trf", app + "/netsim.out", ""}));
    QCOMPARE(readLines(app + "/netsim.bat").size(), 3);
    for (const char* output : {"netsim.out", "lu92", "lu92.bin"})
        QVERIFY2(QFile::exists(app + "/" + output), output);
    // A run that succeeds records the scenario id as the last traffic run.
    QCOMPARE(db.rows("SELECT traffic_lastrun FROM file_locations"), QStringList{QString::number(id)});
    QCOMPARE(db.platform().shownFiles, QStringList{app + "/netsim.out"});
    QCOMPARE(db.platform().statusTexts, (QStringList{"Running Traffic Scenario.....PLEASE WAIT",
                                                     "Writing Output ......PLEASE WAIT", "QUARVO Version 1.0"}));
    // The controls are disabled and the run file is cleared before progress is shown. The file is
    // set to the written input, and the controls are enabled twice before progress closes.
    QCOMPARE(view.events, (QStringList{"disable", "file:", "progress", "file:" + app + "/netsim.trf", "enable",
                                       "enable", "close"}));
    QCOMPARE(db.state().currentTrafficId(), qint16(id));
}

void TrafficRunTest::missingModelIsNamedAndOldReportRemoved()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    // Only the converter is copied, so the model program is missing.
    const QString app = prepareAppFolder(db, {"convert.exe"});
    // An earlier report is left in place, so the test can check that the run removes it before
    // starting.
    QVERIFY(textfile::writeLines(app + "/netsim.out", {"report of an earlier run"}, nullptr));

    // A null view is accepted, so the run can be driven without one.
    const TrafficRunResult result = runTraffic(db.state(), nullptr, static_cast<qint16>(id));
    QVERIFY(!result.modelRan);
    QVERIFY(!db.platform().messages.isEmpty());
    QCOMPARE(db.platform().messages.first(),
             QString("The program " + app + "/netsim.exe could not be started: it was not found."));
    QVERIFY(!QFile::exists(app + "/netsim.out"));
    // An old report is not passed off as the result of this run.
    QCOMPARE(db.platform().shownFiles, QStringList()); // no old report passed off as the result
    QCOMPARE(db.platform().statusTexts.last(), QStringLiteral("QUARVO Version 1.0"));
}

void TrafficRunTest::writerFailureStopsTheRun()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    // The scenario is saved straight from New with nothing filled in, so its links lack the values
    // the writer needs.
    editor.boxes.recordName = "Unfilled";
    editor.boxes.timeStep = "60";
    editor.boxes.timePeriods = "1";
    QVERIFY(store.save(editor).saved);
    const QString app = prepareAppFolder(db, {"netsim.exe", "convert.exe"});
    RecordingView view;

    const TrafficRunResult result = runTraffic(db.state(), &view, 1);
    QVERIFY(!result.modelRan);
    QCOMPARE(db.platform().messages,
             QStringList{"The traffic scenario cannot be written: card 11 of link 8011-111 has no number of through lanes."});
    // The writer fails before anything is written, so neither the control file nor the input file
    // exists.
    QVERIFY(!QFile::exists(app + "/netsim.in"));
    QVERIFY(!QFile::exists(app + "/netsim.trf"));
    // The last-run record keeps its earlier value.
    QCOMPARE(db.rows("SELECT traffic_lastrun FROM file_locations"), QStringList{"0"});
    // Even on this early stop the controls are enabled again and progress is closed last.
    QCOMPARE(view.events.last(), QStringLiteral("close"));
    QVERIFY(view.events.contains("enable"));
}

void TrafficRunTest::runCancelledInItsPauseChangesNothing()
{
    test::TestDatabase db;
    // A pause of 20 seconds is set, and the single shot cancels after 100 ms. Because the timer
    // fires only while an event loop runs, the cancel is expected to land within the run's pause,
    // and the clock check proves the pause was cut short.
    db.state().launchPauseMs = 20000;
    QTimer::singleShot(100, [&db] { db.platform().cancelRun(); });
    const int id = test::createFilledScenario(db);
    const QString app = prepareAppFolder(db, {"netsim.exe", "convert.exe"});
    // A known last run and old output files make it visible that a cancelled run leaves them
    // untouched.
    QVERIFY(db.exec("UPDATE file_locations SET traffic_lastrun = 5"));
    for (const char* output : {"netsim.out", "lu92", "lu92.bin"})
        QVERIFY(textfile::writeLines(app + "/" + output, {"previous run"}, nullptr));
    QElapsedTimer clock;
    clock.start();
    const TrafficRunResult result = runTraffic(db.state(), nullptr, static_cast<qint16>(id));
    QVERIFY(clock.elapsed() < 15000);
    QVERIFY(result.cancelled);
    QVERIFY(!result.modelRan);
    QCOMPARE(db.rows("SELECT traffic_lastrun FROM file_locations"), QStringList{"5"});
    for (const char* output : {"netsim.out", "lu92", "lu92.bin"})
        QCOMPARE(readLines(app + "/" + output), QStringList{"previous run"});
    QVERIFY(db.platform().shownFiles.isEmpty());
}

QTEST_GUILESS_MAIN(TrafficRunTest)
#include "tst_trafficrun.moc"
