// Control and batch files in both forms, the file copy, and batch runs of
// real batch files: their pause, their end and Cancel.

#include "core/appcontext.h"
#include "runs/batchrun.h"
#include "runs/runfiles.h"
#include "runs/textfile.h"
#include "support/testplatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarvo;

namespace {

// A batch file of the application folder run as a run of the platform, after
// the application's launch pause, waited for.
BatchRunResult launch(AppContext& app, const QString& batchName)
{
    // beginRun marks a run active on the platform before the BatchRun exists. The number it
    // returns goes back to endRun after waitForBatchRun returns, whether the batch ran, failed to
    // start or was cancelled.
    const int number = app.ui().beginRun();
    // The run works in the application folder with the given batch name, the application's launch
    // pause and the hidden window style; the third field is left empty.
    BatchRun run(app.ui(), {app.appFolder, batchName, {}, app.launchPauseMs, RunWindowStyle::Hidden});
    const BatchRunResult result = waitForBatchRun(run);
    app.ui().endRun(number);
    return result;
}

} // namespace

// m_app runs on the test platform with a zero launch pause; the slots that test the real pause
// build their own AppContext on a CorePlatform.
class RunFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void controlAndBatchLines();
    void filesAreWrittenWithCrlf();
    void copyFile();
    void launchWaitsForEveryLine();
    void launchNamesProgramsThatDoNotStart();
    void cancelEndsTheBatch();
    void cancelDuringThePauseStartsNothing();
    void cancelledRunStaysCancelledWhenAnotherRuns();
    void runsEndInAnyOrder();

private:
    // One temporary folder serves the whole test object: init runs before each slot but only adds
    // the subfolder, so files written by one slot remain for the next.
    QTemporaryDir m_dir;
    test::TestPlatform m_platform;
    AppContext m_app;
    QString m_folder;
};

void RunFilesTest::init()
{
    // The folder name holds a blank, which makes the full batch lines quote every path (see
    // controlAndBatchLines).
    m_folder = m_dir.path() + "/app folder";
    QDir().mkpath(m_folder);
    m_app.appFolder = m_folder;
    m_app.platform = &m_platform;
    // A zero pause lets launch start the batch without waiting first.
    m_app.launchPauseMs = 0;
}

void RunFilesTest::controlAndBatchLines()
{
    const QString a = m_folder;
    const QString q = "\"" + a; // the folder holds a blank: quoted on batch lines
    // Full control lines name files in the application folder unquoted, one per entry, and end
    // with an empty string that becomes the trailing blank line of the written file.
    QCOMPARE(runfiles::trafficControlFull(m_app), (QStringList{a + "/netsim.trf", a + "/netsim.out", ""}));
    QCOMPARE(runfiles::dispersionControlFull(m_app), (QStringList{a + "/quarvo.dat", a + "/quarvo.out", ""}));
    // Bare forms use names relative to the folder and have no trailing empty entry.
    QCOMPARE(runfiles::trafficControlBare(), (QStringList{"netsim.trf", "netsim.out"}));
    QCOMPARE(runfiles::dispersionControlBare(), (QStringList{"quarvo.dat", "quarvo.out"}));
    // q opens a quote before the folder and each path closes its own, giving "<folder>/netsim.exe"
    // < "<folder>/netsim.in".
    QCOMPARE(runfiles::trafficBatchFull(m_app),
             (QStringList{q + "/netsim.exe\" < " + q + "/netsim.in\"", q + "/convert.exe\" lu92 " + q + "/lu92.bin\"", ""}));
    QCOMPARE(runfiles::dispersionBatchFull(m_app), (QStringList{q + "/disperse.exe\" < " + q + "/quarvo.in\"", ""}));
    // The model run batch has four lines, and its third is the dispersion line.
    QCOMPARE(runfiles::modelRunBatch(m_app).size(), 4);
    QCOMPARE(runfiles::modelRunBatch(m_app)[2], runfiles::dispersionBatchFull(m_app)[0]);
    // The bare traffic batch calls ./netsim.exe relative to the working folder, while the
    // converter keeps its full quoted path and only its output lu92.bin is bare.
    QCOMPARE(runfiles::trafficBatchBare(m_app),
             (QStringList{"./netsim.exe < netsim.in", q + "/convert.exe\" lu92 lu92.bin"}));
    QCOMPARE(runfiles::dispersionBatchBare(), QStringList{"./disperse.exe < quarvo.in"});

    AppContext plain;
    plain.appFolder = "/opt/quarvo";
    // A folder without blanks gets no quotes on the full lines.
    QCOMPARE(runfiles::trafficBatchFull(plain)[0], QStringLiteral("/opt/quarvo/netsim.exe < /opt/quarvo/netsim.in"));
    // shellWord wraps the word in double quotes and puts a backslash before $, while an apostrophe
    // passes unchanged: /a/it's $x becomes "/a/it's \$x".
    QCOMPARE(runfiles::shellWord("/a/it's $x"), QStringLiteral("\"/a/it's \\$x\""));
}

void RunFilesTest::filesAreWrittenWithCrlf()
{
    // netsim.in is written with CRLF ends, the final empty entry included, so the file ends in two
    // CRLFs.
    QVERIFY(runfiles::writeTrafficRunFiles(m_app, nullptr));
    QFile control(m_folder + "/netsim.in");
    QVERIFY(control.open(QIODevice::ReadOnly));
    QCOMPARE(control.readAll(), (m_folder + "/netsim.trf\r\n" + m_folder + "/netsim.out\r\n\r\n").toLatin1());
    // The bare dispersion control has no empty last entry, so it ends after a single CRLF.
    QVERIFY(runfiles::writeDispersionRunFilesBare(m_app, nullptr));
    QFile bare(m_folder + "/quarvo.in");
    QVERIFY(bare.open(QIODevice::ReadOnly));
    QCOMPARE(bare.readAll(), QByteArray("quarvo.dat\r\nquarvo.out\r\n"));
}

void RunFilesTest::copyFile()
{
    const QString source = m_folder + "/a.txt";
    const QString target = m_folder + "/b.txt";
    QVERIFY(textfile::writeLines(source, {"source"}, nullptr));
    // Copying a file onto itself succeeds and keeps its content.
    QVERIFY(runfiles::copyFile(source, source));
    QStringList lines;
    QVERIFY(textfile::readLines(source, &lines, nullptr));
    QCOMPARE(lines, QStringList{"source"});

    QVERIFY(textfile::writeLines(target, {"old"}, nullptr));
    // The target is made read-only for its owner first; copyFile still replaces its content.
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    QVERIFY(runfiles::copyFile(source, target));
    QVERIFY(textfile::readLines(target, &lines, nullptr));
    QCOMPARE(lines, QStringList{"source"});

    // a missing source removes the destination and creates nothing
    QVERIFY(runfiles::copyFile(m_folder + "/missing.txt", target));
    QVERIFY(!QFile::exists(target));
}

void RunFilesTest::launchWaitsForEveryLine()
{
    // The sleeps make the echo lines finish late, so marker.txt holds both lines only if launch
    // returns after the last line has run.
    QVERIFY(textfile::writeLines(m_folder + "/netsim.bat",
                                 {"sleep 0.3", "echo first > marker.txt", "sleep 0.2", "echo second >> marker.txt", ""},
                                 nullptr));
    const BatchRunResult result = launch(m_app, "netsim.bat");
    QVERIFY(result.started);
    QVERIFY(result.startFailures.isEmpty());
    QStringList lines;
    QVERIFY(textfile::readLines(m_folder + "/marker.txt", &lines, nullptr));
    QCOMPARE(lines, (QStringList{"first", "second"}));
}

void RunFilesTest::launchNamesProgramsThatDoNotStart()
{
    QVERIFY(textfile::writeLines(m_folder + "/plain.txt", {"not a program"}, nullptr));
    // The first line names disperse.exe, absent from this folder, and the second a text file
    // without execute permission. Each gives one entry in startFailures, in that order, with the
    // exact text checked below.
    QVERIFY(textfile::writeLines(m_folder + "/quarvo.bat",
                                 {runfiles::shellWord(m_folder + "/disperse.exe") + " < quarvo.in",
                                  runfiles::shellWord(m_folder + "/plain.txt"), "echo ran > after.txt"},
                                 nullptr));
    const BatchRunResult result = launch(m_app, "quarvo.bat");
    QVERIFY(result.started);
    QCOMPARE(result.startFailures,
             (QStringList{"The program " + m_folder + "/disperse.exe could not be started: it was not found.",
                          "The program " + m_folder + "/plain.txt could not be started: it is not executable."}));
    QVERIFY(QFile::exists(m_folder + "/after.txt")); // the batch file goes on, as a batch file does

    // A batch file that does not exist fails as a whole: started is false and the one failure
    // names it.
    const BatchRunResult missing = launch(m_app, "absent.bat");
    QVERIFY(!missing.started);
    QCOMPARE(missing.startFailures.size(), 1);
    QVERIFY(missing.startFailures.first().contains("absent.bat could not be started"));
}

void RunFilesTest::cancelEndsTheBatch()
{
    QVERIFY(textfile::writeLines(m_folder + "/netsim.bat", {"sleep 30", "echo late > late.txt"}, nullptr));
    // Cancel fires 300 ms into the 30 s sleep; the timer can fire only because the event loop
    // keeps running during the wait.
    QTimer::singleShot(300, [this] { m_platform.cancelRun(); });
    QElapsedTimer clock;
    clock.start();
    const BatchRunResult result = launch(m_app, "netsim.bat");
    QVERIFY(result.cancelled);
    // A bound far under 30 s shows the sleep was cut short rather than waited out.
    QVERIFY(clock.elapsed() < 20000);
    // The line after the sleep never runs.
    QVERIFY(!QFile::exists(m_folder + "/late.txt"));
}

void RunFilesTest::cancelledRunStaysCancelledWhenAnotherRuns()
{
    CorePlatform core; // pauses for real
    AppContext app;
    app.appFolder = m_app.appFolder;
    app.connectionName = m_app.connectionName;
    app.platform = &core;
    // A 3 s pause holds the first run in its pause when the timer fires at 200 ms.
    app.launchPauseMs = 3000;
    QVERIFY(textfile::writeLines(m_folder + "/first.bat", {"echo ran > first.txt"}, nullptr));
    QVERIFY(textfile::writeLines(m_folder + "/second.bat", {"echo ran > second.txt"}, nullptr));
    BatchRunResult second;
    // The second launch runs to its end inside the first run's wait, so second is set before the
    // first launch returns.
    QTimer::singleShot(200, [&] {
        core.cancelRun(); // the first run, in its pause
        app.launchPauseMs = 0;
        second = launch(app, "second.bat"); // started while the first is still unwinding
    });
    const BatchRunResult first = launch(app, "first.bat");
    // The second run's beginRun does not clear the first run's Cancel, and that Cancel does not
    // carry over to the second run.
    QVERIFY(first.cancelled);
    QVERIFY(!first.started);
    QVERIFY(!QFile::exists(m_folder + "/first.txt"));
    QVERIFY(second.started && !second.cancelled);
    QVERIFY(QFile::exists(m_folder + "/second.txt"));
}

void RunFilesTest::cancelDuringThePauseStartsNothing()
{
    CorePlatform core; // pauses for real
    AppContext app;
    app.appFolder = m_app.appFolder;
    app.connectionName = m_app.connectionName;
    app.platform = &core;
    // The pause is 20 s and Cancel comes at 200 ms; the 15 s bound below shows the pause was cut
    // short.
    app.launchPauseMs = 20000;
    QVERIFY(textfile::writeLines(m_folder + "/netsim.bat", {"echo ran > ran.txt"}, nullptr));
    QTimer::singleShot(200, [&core] { core.cancelRun(); });
    QElapsedTimer clock;
    clock.start();
    const BatchRunResult result = launch(app, "netsim.bat");
    QVERIFY(result.cancelled);
    QVERIFY(clock.elapsed() < 15000);
    QVERIFY(!QFile::exists(m_folder + "/ran.txt"));

    // the next run is not cancelled by the earlier Cancel
    app.launchPauseMs = 0;
    // ran.txt can come only from this run, since the cancelled one started nothing.
    QVERIFY(!launch(app, "netsim.bat").cancelled);
    QVERIFY(QFile::exists(m_folder + "/ran.txt"));
}

void RunFilesTest::runsEndInAnyOrder()
{
    CorePlatform core;
    // Two overlapping runs: the platform stays active until both have ended.
    const int first = core.beginRun();
    const int second = core.beginRun();
    core.endRun(first); // the first run ends while the second goes on
    QVERIFY(core.runActive());
    QVERIFY(!core.runCancelled());
    // Ending the first run left nothing cancelled, and a Cancel afterwards still reaches the run
    // still open.
    core.cancelRun();
    QVERIFY(core.runCancelled()); // the second run was still the platform's
    core.endRun(second);
    // runActive turns false only when the last open run ends.
    QVERIFY(!core.runActive());
}

// No widgets are made here, so a core application is enough; the .moc include supplies meta-object
// code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(RunFilesTest)
#include "tst_runfiles.moc"
