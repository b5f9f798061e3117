// Run QUARVO and the runs of File Locations, end to end with the stand-in
// model programs in a temporary application folder.

#include "dispersion/dispersionstore.h"
#include "runs/studyrun.h"
#include "runs/textfile.h"
#include "support/trafficfixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quarvo;

class StudyRunTest : public QObject {
    Q_OBJECT
private slots:
    void runsTheWholeStudy();
    void failedModelLeavesNoOldReport();
    void givenFilesChecks_data();
    void givenFilesChecks();
    void runsOnGivenFilesAndCopiesTheReports();
    void fileLocationsSaved();

private:
    // The stand-ins, a filled traffic scenario recorded as the last run, and
    // a dispersion scenario with its default rows and a small rates file.
    struct Study {
        int trafficId = 0;
        int dispersionId = 0;
    };
    static Study prepare(test::TestDatabase& db)
    {
        for (const char* program : {"netsim.exe", "convert.exe", "disperse.exe"})
            QFile::copy(QStringLiteral(QUARVO_APP_DIR "/") + program, db.folder() + "/" + program);
        Study study;
        study.trafficId = test::createFilledScenario(db, "2");
        db.exec("UPDATE file_locations SET traffic_lastrun = ?", {study.trafficId});
        db.exec("UPDATE SIGNAL_INTERVALS SET interval_duration = '20'");
        DispersionStore store(db.state());
        DispersionEditorState editor;
        store.open(editor);
        store.beginNew(editor);
        editor.boxes.recordName = "Corner";
        editor.boxes.receptorCount = "2";
        editor.boxes.periodsRead = "2";
        editor.boxes.timeBlocks = "2";
        if (store.save(editor).saved)
            study.dispersionId = editor.loadedId;
        db.exec("UPDATE DISPERSION_MODEL SET emission_file = 'rates.dat', em_model = 0");
        db.exec("UPDATE receptor_data SET receptor_name = 'R', x_coord = '20', y_coord = '20'");
        db.exec("UPDATE met_data SET amb_windspeed = '1', amb_winddirection = '270', stability_class = '4'");
        QStringList rates{"/EF AM/PM TEMPERATURE/", "1", "75"};
        for (int half = 0; half < 2; ++half)
            for (int n = 1; n <= 7; ++n)
                rates << QStringLiteral("%1 %2").arg(n).arg(n == 1 ? 200.0 : 40.0 / n);
        rates << "/END/";
        textfile::writeLines(db.folder() + "/rates.dat", rates, nullptr);
        db.platform().clear();
        return study;
    }
};

void StudyRunTest::runsTheWholeStudy()
{
    test::TestDatabase db;
    const Study study = prepare(db);
    QVERIFY(study.trafficId > 0 && study.dispersionId > 0);
    QVERIFY(db.exec("UPDATE file_locations SET traffic_lastrun = 77"));
    const StudyRunResult result = runStudy(db.state(), qint16(study.trafficId), qint16(study.dispersionId));
    QVERIFY2(result.started && !result.cancelled, qPrintable(result.failure + db.platform().messages.join('\n')));
    QVERIFY2(result.programFailures.isEmpty(), qPrintable(result.programFailures.join('\n')));
    for (const char* output : {"netsim.out", "lu92.bin", "quarvo.out"})
        QVERIFY2(QFile::exists(db.folder() + "/" + output), output);
    QStringList batch;
    QVERIFY(textfile::readLines(db.folder() + "/quarvo.bat", &batch, nullptr));
    QCOMPARE(batch.size(), 4); // traffic model, converter, dispersion model, an empty line
    QCOMPARE(db.rows("SELECT traffic_lastrun FROM file_locations"), QStringList{"77"}); // not a traffic run
    QCOMPARE(db.platform().statusTexts,
             (QStringList{"Running Quarvo Scenario.....PLEASE WAIT", "QUARVO Version 1.0"}));
    QVERIFY(db.platform().shownFiles.isEmpty()); // the user opens the report with View Output
}

void StudyRunTest::failedModelLeavesNoOldReport()
{
    test::TestDatabase db;
    const Study study = prepare(db);
    QFile::remove(db.folder() + "/disperse.exe");
    {
        QFile broken(db.folder() + "/disperse.exe");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("#!/bin/sh\nexit 3\n");
    }
    QFile::setPermissions(db.folder() + "/disperse.exe", QFile::permissions(db.folder() + "/disperse.exe") | QFileDevice::ExeOwner);
    QVERIFY(textfile::writeLines(db.folder() + "/quarvo.out", {"an older study's report"}, nullptr));
    const StudyRunResult result = runStudy(db.state(), qint16(study.trafficId), qint16(study.dispersionId));
    QVERIFY(result.started);
    QCOMPARE(result.programFailures, QStringList{"The program " + db.folder() + "/disperse.exe failed with exit status 3."});
    QVERIFY(!QFile::exists(db.folder() + "/quarvo.out"));
}

void StudyRunTest::givenFilesChecks_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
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
    const QString outputPath = output.isEmpty() ? output : dir.filePath(output);
    QCOMPARE(givenFilesRefusal(dir.filePath(input), outputPath), message);
}

void StudyRunTest::runsOnGivenFilesAndCopiesTheReports()
{
    test::TestDatabase db;
    const Study study = prepare(db);
    QVERIFY(runStudy(db.state(), qint16(study.trafficId), qint16(study.dispersionId)).started);
    QDir(db.folder()).mkpath("given");
    QVERIFY(QFile::copy(db.folder() + "/netsim.trf", db.folder() + "/given/study.trf"));
    QVERIFY(QFile::copy(db.folder() + "/quarvo.dat", db.folder() + "/given/study.dat"));
    QVERIFY(db.exec("UPDATE file_locations SET traffic_lastrun = 77"));

    const QString trafficReport = db.folder() + "/given/traffic.out";
    StudyRunResult result = runModelOnFiles(db.state(), ModelKind::Traffic, db.folder() + "/given/study.trf ", trafficReport);
    QVERIFY2(result.started && result.programFailures.isEmpty(), qPrintable(db.platform().messages.join('\n')));
    QVERIFY(QFile::exists(trafficReport)); // made, though it did not exist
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
    QVERIFY(saveFileLocations(db.state(), {"a.trf", "a.out", "b.dat", "b.out"}));
    QCOMPARE(db.rows("SELECT location_id, traffic_input_file, traffic_output_file, emission_file_ref, "
                     "dispersion_input_file, dispersion_output_file FROM file_locations"),
             QStringList{"1|a.trf|a.out|Mobile5.dat|b.dat|b.out"});
    const FileLocations again = readFileLocations(db.state());
    QCOMPARE(again.dispersionOutput, QStringLiteral("b.out"));
    QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON file_locations BEGIN SELECT RAISE(ABORT, 'no'); END"));
    QVERIFY(!saveFileLocations(db.state(), {"c.trf", "", "", ""}));
    QCOMPARE(db.platform().messages, QStringList{"Error in saving file locations"});
}

QTEST_GUILESS_MAIN(StudyRunTest)
#include "tst_studyrun.moc"
