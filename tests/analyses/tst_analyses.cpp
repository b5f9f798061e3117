// The batch analyses end to end in a temporary application folder: the
// screening analysis and the multiple hour simulation with the stand-in
// model programs, and the traffic output management's checks and copy.

#include "analyses/multihour.h"
#include "analyses/screening.h"
#include "analyses/trafficoutput.h"
#include "support/studyfixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using namespace quarvo;
using namespace quarvo::analyses;

namespace {

// Replaces a model program of the folder by a shell script.
bool replaceProgram(const QString& folder, const QString& name, const QByteArray& script)
{
    // The old program is deleted first so the script goes into a new file; the helper fails unless
    // every byte of the script is written, then adds the owner execute bit so the analysis can
    // start the file as a program.
    QFile::remove(folder + "/" + name);
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return false;
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Gives the plain file names in the folder that match the wildcard, sorted by name, so a test can
// rely on positions such as M2 before M5.
QStringList filesIn(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

} // namespace

// Each slot builds its own TestDatabase, so the files, rows and recorded platform messages of one
// case do not carry into the next.
class AnalysesTest : public QObject {
    Q_OBJECT
private slots:
    void screeningRunsEveryDirection();
    void screeningCountsMissingReportsAndTakesTheFirstTie();
    void screeningRefusesMissingFolder_data();
    void screeningRefusesMissingFolder();
    void screeningCancelledRestoresTheDirection();
    void screeningStopsWhenTheInputCannotBeWritten();
    void multiHourRunsTheCheckedEntries();
    void convertRefusesAMissingFile_data();
    void convertRefusesAMissingFile();
    void convertAndWaitReportsTheConverter();
    void moveChecksAndReplaces();
};

// Screening makes one model run per wind direction from 0 to 350 degrees in steps of 10, which is
// 360 / 10 = 36 runs, each leaving a report copy in the chosen folder.
void AnalysesTest::screeningRunsEveryDirection()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // value(0) gives 0 on an empty list, so a study without dispersion scenarios fails here
    // instead of indexing past the end at the run call.
    QVERIFY(study.trafficId > 0 && study.dispersionIds.value(0) > 0);
    QDir(db.folder()).mkpath("copies");
    QStringList statuses;
    AnalysisProgress progress;
    // The status texts are kept in order so the first and last can be compared and the per-run
    // texts searched.
    progress.showStatus = [&](const QString& text) { statuses << text; };
    const ScreeningResult result = runScreening(db.state(), qint16(study.trafficId), qint16(study.dispersionIds[0]),
                                                db.folder() + "/copies/", progress);
    QVERIFY2(result.complete(), qPrintable(result.summary + db.platform().messages.join('\n')));
    QCOMPARE(result.reportCount, 36);
    const QStringList copies = filesIn(db.folder() + "/copies", "*.out");
    QCOMPARE(copies.size(), 36);
    // Copy names carry the direction and then a number from 1 to 1000; 36 copies with all 36
    // directions present means each tenth degree appears exactly once.
    const QRegularExpression name("^S(\\d+)-(\\d+)\\.out$");
    QSet<int> directions;
    for (const QString& copy : copies) {
        const QRegularExpressionMatch m = name.match(copy);
        QVERIFY2(m.hasMatch(), qPrintable(copy));
        QVERIFY(m.captured(2).toInt() >= 1 && m.captured(2).toInt() <= 1000);
        directions << m.captured(1).toInt();
    }
    for (int d = 0; d <= 350; d += 10)
        QVERIFY(directions.contains(d));
    QVERIFY(result.maximum && *result.maximum > 0);
    double highest = 0;
    for (const DirectionRun& run : result.runs)
        highest = std::max(highest, run.highest.value_or(0));
    QCOMPARE(*result.maximum, highest);
    // Runs are held in direction order, so a maximum at 270 degrees must equal runs[270 / 10],
    // that is runs[27].
    QCOMPARE(result.runs.at(result.maximumDirection / 10).highest, result.maximum);
    // Both met_data rows must hold 270 again once all 36 directions have been run.
    QCOMPARE(db.rows("SELECT amb_winddirection FROM met_data"), (QStringList{"270", "270"}));
    QCOMPARE(db.platform().messages, QStringList{"Screening analysis completed successfully"});
    QCOMPARE(statuses.first(), QStringLiteral("Runnning Traffic Scenario"));
    QVERIFY(statuses.contains("Runnning Scenario 36 of 36"));
    QCOMPARE(statuses.last(), QStringLiteral("Screening analysis completed"));
    // The status bar shows the wait text while the analysis runs and then the ordinary text.
    QCOMPARE(db.platform().statusTexts,
             (QStringList{"Running Screening Analysis.....PLEASE WAIT", "QUARVO Version 1.0"}));
    // One header line plus one line per direction gives 1 + 36 = 37.
    QCOMPARE(screeningCsv(result).size(), 37);
}

// Checks that a run without a report still counts as a run, and that among equal highest values
// the earliest direction becomes the maximum.
void AnalysesTest::screeningCountsMissingReportsAndTakesTheFirstTie()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // Run 1 (0 degrees) reads 0, run 2 a negative value, runs 3 and 4 tie at
    // 5, run 5 leaves no report, the rest read 2.
    QVERIFY(replaceProgram(db.folder(), "disperse.exe",
                           "#!/bin/sh\n"
                           "n=$(cat count 2>/dev/null || echo 0); n=$((n+1)); echo $n > count\n"
                           "case $n in 1) v=0;; 2) v=-1;; 3|4) v=5;; 5) exit 0;; *) v=2;; esac\n"
                           "i=0; while [ $i -lt 100 ]; do echo ' head'; i=$((i+1)); done > quarvo.out\n"
                           "echo ' For time period 1' >> quarvo.out; echo \" R1   $v   x\" >> quarvo.out\n"));
    // The script keeps its call number in a count file in the folder it runs in, so each of the 36
    // serial calls sees the next number; the copies go to the application folder itself, which is
    // why S*.out is counted there.
    const ScreeningResult result =
        runScreening(db.state(), qint16(study.trafficId), qint16(study.dispersionIds[0]), db.folder() + "/");
    QCOMPARE(result.runs.size(), 36);
    // Run 5 exits before writing quarvo.out, so 36 - 1 = 35 runs leave a report.
    QCOMPARE(result.reportCount, 35);
    // Index 4 is the fifth run, 40 degrees: it carries a problem text and no copy path.
    QVERIFY(!result.runs.at(4).problem.isEmpty());
    QVERIFY(result.runs.at(4).copyPath.isEmpty());
    QCOMPARE(result.maximum, std::optional<double>(5.0));
    // Runs 3 and 4 both read 5; the earlier one, run 3 at (3 - 1) * 10 = 20 degrees, is kept.
    QCOMPARE(result.maximumDirection, 20);
    // A partial result still completes, but its message says how many runs produced a report.
    QCOMPARE(db.platform().messages, QStringList{"Screening analysis completed\n35 of 36 runs produced a report."});
    QCOMPARE(filesIn(db.folder(), "S*.out").size(), 35);
}

void AnalysesTest::screeningRefusesMissingFolder_data()
{
    QTest::addColumn<QString>("folder");
    // A blank text and a subfolder that does not exist are both refused with the same message.
    QTest::newRow("empty") << "  ";
    QTest::newRow("missing") << "nowhere/";
}

void AnalysesTest::screeningRefusesMissingFolder()
{
    QFETCH(QString, folder);
    test::TestDatabase db;
    // The blank text goes in as it is; the other name is made absolute under the application
    // folder.
    const QString text = folder.trimmed().isEmpty() ? folder : db.folder() + "/" + folder;
    // No study is prepared: the folder is refused before any status text is set or the traffic
    // input file netsim.trf is written, as the checks below show.
    const ScreeningResult result = runScreening(db.state(), 1, 1, text);
    QVERIFY(result.refused);
    QCOMPARE(db.platform().messages, QStringList{"Invalid Directory path. Please Enter valid path"});
    QVERIFY(db.platform().statusTexts.isEmpty());
    QVERIFY(!QFile::exists(db.folder() + "/netsim.trf"));
}

void AnalysesTest::screeningCancelledRestoresTheDirection()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // Cancel comes while the third dispersion run is under way.
    QVERIFY(replaceProgram(db.folder(), "disperse.exe",
                           "#!/bin/sh\n"
                           "n=$(cat count 2>/dev/null || echo 0); n=$((n+1)); echo $n > count\n"
                           "if [ $n -ge 3 ]; then sleep 30; fi\n"
                           "echo ' report' > quarvo.out\n"));
    AnalysisProgress progress;
    // Once the third run is announced, a timer cancels 500 ms later, while that run's script is
    // sleeping for 30 seconds.
    progress.showStatus = [&](const QString& text) {
        if (text == "Runnning Scenario 3 of 36")
            QTimer::singleShot(500, [&db] { db.platform().cancelRun(); });
    };
    const ScreeningResult result =
        runScreening(db.state(), qint16(study.trafficId), qint16(study.dispersionIds[0]), db.folder() + "/", progress);
    QVERIFY(result.cancelled);
    QVERIFY(!result.complete());
    // Only the two finished runs are kept, both with a report; the interrupted third is not
    // counted.
    QCOMPARE(result.runs.size(), 2);
    QCOMPARE(result.reportCount, 2);
    QVERIFY(!result.maximum);
    QCOMPARE(db.platform().messages.size(), 1);
    QVERIFY2(db.platform().messages.first().startsWith("Screening analysis stopped: the result is incomplete."),
             qPrintable(db.platform().messages.first()));
    // Cancelling still puts both met_data rows back at 270 degrees.
    QCOMPARE(db.rows("SELECT amb_winddirection FROM met_data"), (QStringList{"270", "270"}));
}

void AnalysesTest::screeningStopsWhenTheInputCannotBeWritten()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // Dispersion id 999 has no scenario, so the input file cannot be written; this is a failure
    // rather than a refusal, and it stops before any run starts.
    const ScreeningResult result = runScreening(db.state(), qint16(study.trafficId), 999, db.folder() + "/");
    QVERIFY(!result.refused && !result.failure.isEmpty());
    QVERIFY(result.runs.isEmpty());
    QVERIFY(!result.maximum);
    QVERIFY2(db.platform().messages.last().startsWith("Screening analysis stopped: "), qPrintable(db.platform().messages.last()));
    QVERIFY(filesIn(db.folder(), "S*.out").isEmpty());
}

// Five dispersion scenarios give five entries; only the second and fifth are checked, and their
// copies are named by list position, M2 and M5.
void AnalysesTest::multiHourRunsTheCheckedEntries()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db, 5);
    bool ok = false;
    QList<ScenarioEntry> entries = loadScenarioEntries(db.state(), &ok);
    QVERIFY(ok);
    QCOMPARE(entries.size(), 5);
    entries[1].checked = entries[4].checked = true;
    QStringList statuses;
    QStringList currents;
    AnalysisProgress progress;
    progress.showStatus = [&](const QString& text) { statuses << text; };
    progress.showCurrent = [&](const QString& text) { currents << text; };
    const MultiHourResult result = runMultiHour(db.state(), qint16(study.trafficId), entries, db.folder() + "/", progress);
    QVERIFY2(result.complete(), qPrintable(result.summary));
    QCOMPARE(result.checkedCount, 2);
    const QStringList copies = filesIn(db.folder(), "M*.out");
    QCOMPARE(copies.size(), 2);
    QVERIFY(QRegularExpression("^M2-\\d+\\.out$").match(copies.at(0)).hasMatch());
    QVERIFY(QRegularExpression("^M5-\\d+\\.out$").match(copies.at(1)).hasMatch());
    // runs holds only the checked entries in list order, so its second item belongs to the fifth
    // scenario.
    QCOMPARE(result.runs.at(1).dispersionId, qint16(study.dispersionIds[4]));
    // Status texts repeat within a scenario, twice for the first and three times for the second,
    // before the closing text.
    QCOMPARE(statuses, (QStringList{"Running scenario 1 of 2", "Running scenario 1 of 2", "Running scenario 2 of 2",
                                    "Running scenario 2 of 2", "Running scenario 2 of 2", "Simulation completed"}));
    QCOMPARE(currents.first(), QStringLiteral("Model 1 Under Run"));
    QCOMPARE(db.platform().messages, QStringList{"Simulation completed successfully"});
}

void AnalysesTest::convertRefusesAMissingFile_data()
{
    QTest::addColumn<QString>("original");
    QTest::newRow("empty") << "";
    QTest::newRow("missing") << "/nonexistent/lu92";
}

// startConversion shows the message and returns false; convertAndWait gives the same sentence back
// as its return value.
void AnalysesTest::convertRefusesAMissingFile()
{
    QFETCH(QString, original);
    test::TestDatabase db;
    QVERIFY(!startConversion(db.state(), original));
    QCOMPARE(db.platform().messages, QStringList{"Invalid Traffic output file. Please enter valid file"});
    QCOMPARE(convertAndWait(db.state(), original), QStringLiteral("Invalid Traffic output file. Please enter valid file"));
}

void AnalysesTest::convertAndWaitReportsTheConverter()
{
    test::TestDatabase db;
    // The converter script copies its first argument to its second, so a successful conversion
    // makes LU92.bin a copy of LU92.
    QVERIFY(replaceProgram(db.folder(), "convert.exe", "#!/bin/sh\ncp \"$1\" \"$2\"\n"));
    QVERIFY(textfile::writeLines(db.folder() + "/LU92", {"x"}, nullptr));
    // The binary name is the original path with .bin added.
    QCOMPARE(converterRequest(db.state(), db.folder() + "/LU92").arguments,
             (QStringList{db.folder() + "/LU92", db.folder() + "/LU92.bin"}));
    QCOMPARE(convertAndWait(db.state(), db.folder() + "/LU92"), QString());
    QVERIFY(QFile::exists(db.folder() + "/LU92.bin"));
    QVERIFY(replaceProgram(db.folder(), "convert.exe", "#!/bin/sh\nexit 4\n"));
    // A non-zero exit gives a sentence naming the converter's full path in the application folder
    // and its exit status.
    QCOMPARE(convertAndWait(db.state(), db.folder() + "/LU92"),
             "The program " + db.folder() + "/convert.exe failed with exit status 4.");
    QVERIFY(!QFile::exists(db.folder() + "/LU92.bin")); // the older binary does not stay behind
}

// Five bad calls come first and then one that succeeds; each shows one message, so the expected
// list follows the call order.
void AnalysesTest::moveChecksAndReplaces()
{
    test::TestDatabase db;
    const QString folder = db.folder();
    QVERIFY(QDir(folder).mkpath("empty") && QDir(folder).mkpath("target"));
    QVERIFY(textfile::writeLines(folder + "/lu92.bin", {"new"}, nullptr));
    QVERIFY(textfile::writeLines(folder + "/target/lu92.bin", {"old"}, nullptr));

    // An existing folder with no lu92.bin in it is refused with the same directory message as a
    // missing folder or a blank destination.
    QVERIFY(!moveBinaryFile(db.state(), folder + "/lu92.bin", folder + "/empty/"));
    QVERIFY(!moveBinaryFile(db.state(), folder + "/lu92.bin", folder + "/nowhere/"));
    QVERIFY(!moveBinaryFile(db.state(), folder + "/lu92.bin", ""));
    // A bare file name and a file that does not exist are both refused as file locations.
    QVERIFY(!moveBinaryFile(db.state(), "lu92.bin", folder + "/target/"));
    QVERIFY(!moveBinaryFile(db.state(), folder + "/missing.bin", folder + "/target/"));
    // The move overwrites target/lu92.bin, whose contents change from old to new.
    QVERIFY(moveBinaryFile(db.state(), folder + "/lu92.bin", folder + "/target/"));
    QCOMPARE(db.platform().messages,
             (QStringList{"Invalid Directory path. Please Enter valid path", "Invalid Directory path. Please Enter valid path",
                          "Invalid Directory path. Please Enter valid path",
                          "Invalid file locations. Please enter valid file locations",
                          "Invalid file locations. Please enter valid file locations", "File moved successfully"}));
    QStringList lines;
    QVERIFY(textfile::readLines(folder + "/target/lu92.bin", &lines, nullptr));
    QCOMPARE(lines, QStringList{"new"});
    QVERIFY(QFile::exists(folder + "/lu92.bin")); // the source stays
}

QTEST_GUILESS_MAIN(AnalysesTest)
#include "tst_analyses.moc"
