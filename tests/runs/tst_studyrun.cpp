// Run QUARVO and the runs of File Locations, end to end with the stand-in
// model programs in a temporary application folder.

#include "runs/studyrun.h"
#include "runs/textfile.h"
#include "support/studyfixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quarvo;

// Every slot but givenFilesChecks uses a TestDatabase whose folder gets the model programs and a
// study from prepareAnalysisStudy.
class StudyRunTest : public QObject {
    Q_OBJECT
private slots:
    void runsTheWholeStudy();
    void failedModelLeavesNoOldReport();
    void givenFilesChecks_data();
    void givenFilesChecks();
    void runsOnGivenFilesAndCopiesTheReports();
    void fileLocationsSaved();
};

void StudyRunTest::runsTheWholeStudy()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    QVERIFY(study.trafficId > 0 && study.dispersionIds.value(0) > 0);
    // traffic_lastrun is set to the marker 77 so the later check shows runStudy leaves it
    // unchanged.
    QVERIFY(db.exec("UPDATE file_locations SET traffic_lastrun = 77"));
    // runStudy takes the scenario ids as qint16.
    const StudyRunResult result = runStudy(db.state(), qint16(study.trafficId), qint16(study.dispersionIds[0]));
    // On failure the message shows the run's failure text and every message the platform recorded.
    QVERIFY2(result.started && !result.cancelled, qPrintable(result.failure + db.platform().messages.join('\n')));
    QVERIFY2(result.programFailures.isEmpty(), qPrintable(result.programFailures.join('\n')));
    // Each step leaves its output in the folder: netsim.out from the traffic model, lu92.bin from
    // the converter and quarvo.out from the dispersion model.
    for (const char* output : {"netsim.out", "lu92.bin", "quarvo.out"})
        QVERIFY2(QFile::exists(db.folder() + "/" + output), output);
    QStringList batch;
    QVERIFY(textfile::readLines(db.folder() + "/quarvo.bat", &batch, nullptr));
    QCOMPARE(batch.size(), 4); // traffic model, converter, dispersion model, an empty line
    QCOMPARE(db.rows("SELECT traffic_lastrun FROM file_locations"), QStringList{"77"}); // not a traffic run
    // The status text shows the running message during the run and the version text after it.
    QCOMPARE(db.platform().statusTexts,
             (QStringList{"Running Quarvo Scenario.....PLEASE WAIT", "QUARVO Version 1.0"}));
    QVERIFY(db.platform().shownFiles.isEmpty()); // the user opens the report with View Output
}

void StudyRunTest::failedModelLeavesNoOldReport()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // disperse.exe is replaced by an executable shell script that exits with status 3, so the
    // dispersion step starts but fails.
    QFile::remove(db.folder() + "/disperse.exe");
    {
        QFile broken(db.folder() + "/disperse.exe");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("#!/bin/sh\nexit 3\n");
    }
    QFile::setPermissions(db.folder() + "/disperse.exe", QFile::permissions(db.folder() + "/disperse.exe") | QFileDevice::ExeOwner);
    // An older quarvo.out is put in place; after the failed run it must be gone, so no stale
    // report survives.
    QVERIFY(textfile::writeLines(db.folder() + "/quarvo.out", {"an older study's report"}, nullptr));
    const StudyRunResult result = runStudy(db.state(), qint16(study.trafficId), qint16(study.dispersionIds[0]));
    QVERIFY(result.started);
    // The failure names the program's full path and its exit status.
    QCOMPARE(result.programFailures, QStringList{"The program " + db.folder() + "/disperse.exe failed with exit status 3."});
    QVERIFY(!QFile::exists(db.folder() + "/quarvo.out"));
}

void StudyRunTest::givenFilesChecks_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    // Paths are relative to a temporary folder holding in.trf, an empty folder and a folder out
    // with one .out file. An output is accepted only in an existing folder that already holds a
    // file. The expected text is empty when the pair is accepted.
    QTest::newRow("missing input") << "missing.trf" << "out/x.out" << "Invalid input file. Please Enter valid Input file";
    QTest::newRow("empty output") << "in.trf" << "" << "Invalid output file. Please Enter valid output file";
    QTest::newRow("folder without files") << "in.trf" << "empty/x.out" << "Invalid output file. Please Enter valid output file";
    QTest::newRow("missing folder") << "in.trf" << "nowhere/x.out" << "Invalid output file. Please Enter valid output file";
    QTest::newRow("usable") << "in.trf" << "out/new.out" << "";
}

void StudyRunTest::givenFilesChecks()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("empty") && QDir(dir.path()).mkpath("out"));
    QVERIFY(textfile::writeLines(dir.filePath("in.trf"), {"x"}, nullptr));
    QVERIFY(textfile::writeLines(dir.filePath("out/other.out"), {"x"}, nullptr));
    // An empty output stays empty instead of becoming the temporary folder's own path.
    const QString outputPath = output.isEmpty() ? output : dir.filePath(output);
    // givenFilesRefusal returns the message to show, or an empty string when the files may be
    // used.
    QCOMPARE(givenFilesRefusal(dir.filePath(input), outputPath), message);
}

void StudyRunTest::runsOnGivenFilesAndCopiesTheReports()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // A full study run first leaves netsim.trf and quarvo.dat to copy as the given files.
    QVERIFY(runStudy(db.state(), qint16(study.trafficId), qint16(study.dispersionIds[0])).started);
    QDir(db.folder()).mkpath("given");
    QVERIFY(QFile::copy(db.folder() + "/netsim.trf", db.folder() + "/given/study.trf"));
    QVERIFY(QFile::copy(db.folder() + "/quarvo.dat", db.folder() + "/given/study.dat"));
    QVERIFY(db.exec("UPDATE file_locations SET traffic_lastrun = 77"));

    const QString trafficReport = db.folder() + "/given/traffic.out";
    // The input path ends in a blank, and the run still succeeds with it.
    StudyRunResult result = runModelOnFiles(db.state(), ModelKind::Traffic, db.folder() + "/given/study.trf ", trafficReport);
    QVERIFY2(result.started && result.programFailures.isEmpty(), qPrintable(db.platform().messages.join('\n')));
    QVERIFY(QFile::exists(trafficReport)); // made, though it did not exist
    // A run on given files leaves traffic_lastrun as it was set.
    QCOMPARE(db.rows("SELECT traffic_lastrun FROM file_locations"), QStringList{"77"});

    const QString dispersionReport = db.folder() + "/given/dispersion.out";
    result = runModelOnFiles(db.state(), ModelKind::Dispersion, db.folder() + "/given/study.dat", dispersionReport);
    QVERIFY(result.started && result.programFailures.isEmpty());
    QVERIFY(QFile::exists(dispersionReport)); // the dispersion Run creates a missing output file too
}

void StudyRunTest::fileLocationsSaved()
{
    test::TestDatabase db;
    QVERIFY(db.exec("DELETE FROM file_locations"));
    QCOMPARE(readFileLocations(db.state()).trafficInput, QString());
    // With the table emptied, saving inserts row 1. The four texts go to traffic input, traffic
    // output, dispersion input and dispersion output, and emission_file_ref gets a fixed file
    // name.
    QVERIFY(saveFileLocations(db.state(), {"a.trf", "a.out", "b.dat", "b.out"}));
    QCOMPARE(db.rows("SELECT location_id, traffic_input_file, traffic_output_file, emission_file_ref, "
                     "dispersion_input_file, dispersion_output_file FROM file_locations"),
             QStringList{"1|a.trf|a.out|Mobile5.dat|b.dat|b.out"});
    const FileLocations again = readFileLocations(db.state());
    QCOMPARE(again.dispersionOutput, QStringLiteral("b.out"));
    // The row exists now, so the save goes through an update, which this trigger aborts;
    // saveFileLocations then returns false and shows one message.
    QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON file_locations BEGIN SELECT RAISE(ABORT, 'no'); END"));
    QVERIFY(!saveFileLocations(db.state(), {"c.trf", "", "", ""}));
    QCOMPARE(db.platform().messages, QStringList{"Error in saving file locations"});
}

// No widgets are made here, so a core application is enough.
QTEST_GUILESS_MAIN(StudyRunTest)
#include "tst_studyrun.moc"
