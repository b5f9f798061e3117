// The batch analyses with several dispersion runs at once: each in a worker
// folder of its own, the report copies and the result the same as one run
// after the other, Cancel and failing programs handled as in the serial
// order, and no worker folder left behind.

#include "analyses/multihour.h"
#include "analyses/screening.h"
#include "support/studyfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarvo;
using namespace quarvo::analyses;

namespace {

// The defaulted == compares name and bytes, so two lists of copies are equal only when names,
// contents and order all match.
struct Copy {
    QString name;
    QByteArray bytes;
    bool operator==(const Copy&) const = default;
};

QList<Copy> copiesIn(const QString& folder)
{
    QList<Copy> copies;
    // Copies are sorted by name and each one is read whole, so the serial and parallel folders can
    // be compared as lists.
    for (const QString& name : QDir(folder).entryList({"*.out"}, QDir::Files, QDir::Name)) {
        QFile file(folder + "/" + name);
        file.open(QIODevice::ReadOnly);
        copies.append({name, file.readAll()});
    }
    return copies;
}

// Deletes the old program, writes every byte of the script into a new file and adds the owner
// execute bit.
bool replaceProgram(const QString& folder, const QString& name, const QByteArray& script)
{
    QFile::remove(folder + "/" + name);
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return false;
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Gives one output folder per job count, so jobs 2 gives the application folder plus /jobs2/,
// returned with a trailing slash; calling it again for the same count gives the same folder.
QString outputFolder(test::TestDatabase& db, int jobs)
{
    const QString folder = db.folder() + QStringLiteral("/jobs%1").arg(jobs);
    QDir().mkpath(folder);
    return folder + "/";
}

} // namespace

class ParallelRunsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void screeningMatchesTheSerialOrder_data();
    void screeningMatchesTheSerialOrder();
    void multiHourMatchesTheSerialOrder();
    void screeningCancelledInWorkers();
    void failingModelInWorkersIsCounted();

private:
    // m_temp is created with the test object, before TMPDIR is changed, and then serves as TMPDIR
    // for every case.
    QTemporaryDir m_temp; // the worker folders are made here
    QByteArray m_oldTemp;
};

void ParallelRunsTest::init()
{
    // TMPDIR is saved and pointed at m_temp before each case, so the worker folders are made where
    // cleanup can look for them.
    m_oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_temp.path().toLocal8Bit());
}

void ParallelRunsTest::cleanup()
{
    // No quarvo-worker-* folder may remain after any case, cancelled or failing, and only then is
    // TMPDIR restored.
    QCOMPARE(QDir(m_temp.path()).entryList({"quarvo-worker-*"}, QDir::Dirs), QStringList());
    qputenv("TMPDIR", m_oldTemp);
}

void ParallelRunsTest::screeningMatchesTheSerialOrder_data()
{
    QTest::addColumn<int>("jobs");
    QTest::newRow("two") << 2;
    QTest::newRow("five") << 5;
}

void ParallelRunsTest::screeningMatchesTheSerialOrder()
{
    QFETCH(int, jobs);
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // Each direction gives a different report, so a copy under the wrong
    // direction's name shows.
    db.exec("UPDATE receptor_data SET x_coord = '35', y_coord = '-10'");
    // Each call seeds the platform with 7 before running, so the serial and parallel runs start
    // from the same random state and can be compared copy by copy.
    const auto screen = [&](int n) {
        db.platform().seedRandom(7);
        QList<int> runs;
        AnalysisProgress progress;
        // Only calls counting to kScreeningRuns are recorded, so the list shows the order in which
        // screening runs were announced.
        progress.showRun = [&runs](int number, int count) {
            if (count == kScreeningRuns)
                runs << number;
        };
        return std::pair(runScreening(db.state(), qint16(study.trafficId), qint16(study.dispersionIds[0]),
                                      outputFolder(db, n), progress, n),
                         runs);
    };
    const auto [serial, serialRuns] = screen(1);
    const auto [parallel, parallelRuns] = screen(jobs);
    QVERIFY2(serial.complete() && parallel.complete(), qPrintable(parallel.summary));
    QCOMPARE(parallel.reportCount, kScreeningRuns);
    const QList<Copy> serialCopies = copiesIn(outputFolder(db, 1));
    QCOMPARE(serialCopies.size(), kScreeningRuns);
    // Different first and last copies show that the report depends on the direction, so a copy
    // filed under the wrong name would not match.
    QVERIFY(serialCopies.first().bytes != serialCopies.last().bytes);
    QCOMPARE(copiesIn(outputFolder(db, jobs)), serialCopies);
    QCOMPARE(screeningCsv(parallel), screeningCsv(serial));
    QCOMPARE(parallel.maximum, serial.maximum);
    QCOMPARE(parallel.maximumDirection, serial.maximumDirection);
    // Run announcements must come in the same order with several jobs as with one.
    QCOMPARE(parallelRuns, serialRuns);
    QCOMPARE(serialRuns.size(), kScreeningRuns);
    QCOMPARE(db.rows("SELECT amb_winddirection FROM met_data"), (QStringList{"270", "270"}));
}

void ParallelRunsTest::multiHourMatchesTheSerialOrder()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db, 5);
    // The fifth scenario gets wind speed 2 so that its report differs; copy at(2) below is M5 and
    // is compared with M3 at(1).
    db.exec("UPDATE met_data SET amb_windspeed = '2' WHERE dispersion_id = ?", {study.dispersionIds[4]});
    QList<ScenarioEntry> entries = loadScenarioEntries(db.state());
    // Three checked entries, the second, third and fifth, give three copies, M2, M3 and M5.
    entries[1].checked = entries[2].checked = entries[4].checked = true;
    const auto simulate = [&](int jobs) {
        db.platform().seedRandom(11);
        return runMultiHour(db.state(), qint16(study.trafficId), entries, outputFolder(db, jobs), {}, jobs);
    };
    const MultiHourResult serial = simulate(1);
    const MultiHourResult parallel = simulate(2);
    QVERIFY2(parallel.complete(), qPrintable(parallel.summary));
    QCOMPARE(parallel.reportCount, 3);
    const QList<Copy> serialCopies = copiesIn(outputFolder(db, 1));
    QCOMPARE(serialCopies.size(), 3);
    QVERIFY(serialCopies.at(1).bytes != serialCopies.at(2).bytes);
    QCOMPARE(copiesIn(outputFolder(db, 2)), serialCopies);
    QCOMPARE(parallel.runs.size(), 3);
    for (int n = 0; n < 3; ++n) {
        // Each run keeps its list position and the same copy file name as in the serial run.
        QCOMPARE(parallel.runs.at(n).position, serial.runs.at(n).position);
        QCOMPARE(QFileInfo(parallel.runs.at(n).copyPath).fileName(), QFileInfo(serial.runs.at(n).copyPath).fileName());
    }
}

void ParallelRunsTest::screeningCancelledInWorkers()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // Once the fifth run is prepared, each model run waits until it is ended.
    QVERIFY(replaceProgram(db.folder(), "disperse.exe",
                           "#!/bin/sh\n"
                           "if [ -e " + db.folder().toLocal8Bit() + "/slow ]; then sleep 30; fi\n"
                           "echo ' report' > quarvo.out\n"));
    // The marker path in the script is absolute because each run starts in its own worker folder;
    // showRun creates the marker at run 5 and cancels 300 ms later.
    AnalysisProgress progress;
    progress.showRun = [&](int number, int) {
        if (number == 5) {
            QFile(db.folder() + "/slow").open(QIODevice::WriteOnly);
            QTimer::singleShot(300, [&db] { db.platform().cancelRun(); });
        }
    };
    QElapsedTimer clock;
    clock.start();
    const ScreeningResult result = runScreening(db.state(), qint16(study.trafficId), qint16(study.dispersionIds[0]),
                                                outputFolder(db, 3), progress, 3);
    // The 30 second sleeps were ended, so the whole analysis returns well under 20 seconds.
    QVERIFY(clock.elapsed() < 20000); // the waiting programs were ended, not waited for
    QVERIFY(result.cancelled);
    QVERIFY(!result.complete());
    // Runs started after the marker exists sleep until they are ended, so fewer than five results
    // are kept.
    QVERIFY(result.runs.size() < 5);
    // reportCount must equal the copies actually left in the folder, whichever runs finished.
    QCOMPARE(result.reportCount, static_cast<int>(copiesIn(outputFolder(db, 3)).size()));
    QVERIFY2(db.platform().messages.last().startsWith("Screening analysis stopped: the result is incomplete."),
             qPrintable(db.platform().messages.last()));
    QCOMPARE(db.rows("SELECT amb_winddirection FROM met_data"), (QStringList{"270", "270"}));
}

void ParallelRunsTest::failingModelInWorkersIsCounted()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // Every run writes a partial report and exits with status 3.
    QVERIFY(replaceProgram(db.folder(), "disperse.exe", "#!/bin/sh\necho ' partial' > quarvo.out\nexit 3\n"));
    const ScreeningResult result = runScreening(db.state(), qint16(study.trafficId), qint16(study.dispersionIds[0]),
                                                outputFolder(db, 2), {}, 2);
    QCOMPARE(result.runs.size(), kScreeningRuns);
    // A failing exit counts as no report even though quarvo.out was written, so nothing is copied
    // and no maximum is found.
    QCOMPARE(result.reportCount, 0);
    QVERIFY(!result.maximum);
    // Index 7 is the eighth run, 70 degrees; its problem text names the program and its exit
    // status.
    QCOMPARE(result.runs.at(7).problem, QStringLiteral("The program ./disperse.exe failed with exit status 3."));
    QVERIFY(copiesIn(outputFolder(db, 2)).isEmpty());
    QVERIFY2(result.summary.contains("0 of 36 runs produced a report."), qPrintable(result.summary));
}

QTEST_GUILESS_MAIN(ParallelRunsTest)
#include "tst_parallelruns.moc"
