// The analysis commands of quarvo-cli end to end with the stand-in model
// programs: screen, multi-hour and convert-output.

#include "support/studyfixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace quarvo;

namespace {

// status is the exit code when the program ended normally and -1 after a crash; lines holds
// standard output split at newlines with empty lines dropped.
struct Result {
    int status = -1;
    QStringList lines;
    QString errors;
};

Result runCli(const QStringList& args)
{
    QProcess p;
    // QUARVO_APP_DIR is a string literal that is joined at compile time with the program name.
    p.start(QStringLiteral(QUARVO_APP_DIR "/quarvo-cli"), args);
    // Waits up to 600000 ms, which is ten minutes, for the command to end.
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

class AnalysisCliTest : public QObject {
    Q_OBJECT
private slots:
    void screenPrintsEveryDirection_data();
    void screenPrintsEveryDirection();
    void multiHourPrintsTheCopies();
    void convertOutputReportsTheConverter();
};

void AnalysisCliTest::screenPrintsEveryDirection_data()
{
    QTest::addColumn<QString>("jobs");
    // The same screening runs once with one job and once with three, and both must print the same
    // layout.
    QTest::newRow("one after the other") << "1";
    QTest::newRow("three at once") << "3";
}

void AnalysisCliTest::screenPrintsEveryDirection()
{
    QFETCH(QString, jobs);
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    QVERIFY(QDir(db.folder()).mkpath("copies"));
    const QString csv = db.folder() + "/screen.csv";
    const Result r = runCli({"screen", "--app-dir", db.folder(), "--traffic-id", QString::number(study.trafficId),
                             "--dispersion-id", QString::number(study.dispersionIds[0]), "--out-dir",
                             db.folder() + "/copies", "--pause-ms", "0", "--csv", csv, "--jobs", jobs});
    QVERIFY2(r.status == 0, qPrintable(r.errors));
    // 36 direction lines and then a maximum line give 36 + 1 = 37.
    QCOMPARE(r.lines.size(), 37);
    const QRegularExpression line("^(\\d+) ([-0-9.e]+) (S(\\d+)-\\d+\\.out)$");
    for (int n = 0; n < 36; ++n) {
        const QRegularExpressionMatch m = line.match(r.lines.at(n));
        QVERIFY2(m.hasMatch(), qPrintable(r.lines.at(n)));
        QCOMPARE(m.captured(1).toInt(), n * 10);
        QCOMPARE(m.captured(4).toInt(), n * 10);
        QVERIFY(QFile::exists(db.folder() + "/copies/" + m.captured(3)));
    }
    QVERIFY2(QRegularExpression("^maximum [0-9.e+-]+ at \\d+$").match(r.lines.last()).hasMatch(), qPrintable(r.lines.last()));
    QStringList table;
    QVERIFY(textfile::readLines(csv, &table, nullptr));
    QCOMPARE(table.size(), 37);
    QCOMPARE(table.first(), QStringLiteral("direction,highest_concentration,copy"));
    QCOMPARE(db.rows("SELECT amb_winddirection FROM met_data"), (QStringList{"270", "270"}));

    // A missing --out-dir is refused with exit status 1 and the message on standard error.
    const Result refused = runCli({"screen", "--app-dir", db.folder(), "--traffic-id", "1", "--dispersion-id", "1",
                                   "--out-dir", db.folder() + "/nowhere"});
    QCOMPARE(refused.status, 1);
    QVERIFY(refused.errors.contains("Invalid Directory path. Please Enter valid path"));
}

void AnalysisCliTest::multiHourPrintsTheCopies()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db, 3);
    // The ids are passed third first, yet the copies print as M1 then M3, in list position order
    // and not in argument order.
    const Result r = runCli({"multi-hour", "--app-dir", db.folder(), "--traffic-id", QString::number(study.trafficId),
                             "--dispersion-ids",
                             QStringLiteral("%1,%2").arg(study.dispersionIds[2]).arg(study.dispersionIds[0])});
    QVERIFY2(r.status == 0, qPrintable(r.errors));
    QCOMPARE(r.lines.size(), 2);
    QVERIFY(QRegularExpression("/M1-\\d+\\.out$").match(r.lines.at(0)).hasMatch());
    QVERIFY(QRegularExpression("/M3-\\d+\\.out$").match(r.lines.at(1)).hasMatch());

    const Result unknown =
        runCli({"multi-hour", "--app-dir", db.folder(), "--traffic-id", "1", "--dispersion-ids", "999"});
    QCOMPARE(unknown.status, 1);
    QVERIFY(unknown.errors.contains("No dispersion scenario has the id 999."));

    const Result noJobs = runCli({"multi-hour", "--app-dir", db.folder(), "--traffic-id", "1", "--dispersion-ids", "1",
                                  "--jobs", "0"});
    // A --jobs value outside 1 to 32 is an argument error with status 2, unlike status 1 for a
    // refused run.
    QCOMPARE(noJobs.status, 2);
    QVERIFY2(noJobs.errors.contains("--jobs must be a whole number from 1 to 32"), qPrintable(noJobs.errors));
}

void AnalysisCliTest::convertOutputReportsTheConverter()
{
    // The temporary folder holds a copy of the built converter and the test's own files.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(QUARVO_APP_DIR "/convert.exe"), dir.filePath("convert.exe")));
    QVERIFY(textfile::writeLines(dir.filePath("notraffic"), {"not a traffic result"}, nullptr));
    const Result failed = runCli({"convert-output", "--app-dir", dir.path(), "--file", dir.filePath("notraffic")});
    QCOMPARE(failed.status, 1);
    // A file that is not traffic output makes the converter fail, and the error names it.
    QVERIFY2(failed.errors.contains("convert.exe"), qPrintable(failed.errors));
    const Result missing = runCli({"convert-output", "--app-dir", dir.path(), "--file", ""});
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.errors.contains("Invalid Traffic output file. Please enter valid file"));
}

QTEST_GUILESS_MAIN(AnalysisCliTest)
#include "tst_analysiscli.moc"
