// quarvo-cli as a script uses it: exit statuses, output and messages.

#include "core/appcontext.h"
#include "db/database.h"
#include "db/rows.h"
#include "dispersion/dispersionwriter.h"
#include "support/testplatform.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each case starts the built quarvo-cli as a separate process on a database in its own
// QTemporaryDir, so cases share no files.
class CliTest : public QObject {
    Q_OBJECT
private slots:
    void initDbThenListAndNewTraffic();
    void refusedChecksAndUsageErrors_data();
    void refusedChecksAndUsageErrors();
    void newAndWriteDispersion();
    void freshFolderRunsTheSampleStudy();

private:
    // status is the exit code, or -1 when the process did not end normally; out and err are the
    // decoded standard output and standard error.
    struct Result {
        int status;
        QString out;
        QString err;
    };
    static Result run(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(QUARVO_APP_DIR "/quarvo-cli"), args);
        // The wait is capped at 60000 ms; exitStatus then decides between the exit code and -1, so
        // a crashed program shows as -1.
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
};

void CliTest::initDbThenListAndNewTraffic()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("quarvo.db");
    QCOMPARE(run({"init-db", db}).status, 0);
    // A second init-db on an existing path is a usage error (2) whose message mentions that the
    // file exists.
    const Result again = run({"init-db", db});
    QCOMPARE(again.status, 2);
    QVERIFY(again.err.contains("exists"));

    // a new database holds the sample study
    QCOMPARE(run({"list", "traffic", "--db", db}).out, QStringLiteral("1\tSample intersection\n"));
    // New ids follow the sample study's 1, so the first scenario made here prints 2 and the next
    // prints 3.
    const Result first = run({"new-traffic", "--db", db, "--name", "Peak hour", "--time-step", "60", "--periods", "4"});
    QCOMPARE(first.status, 0);
    QCOMPARE(first.out, QStringLiteral("2\n"));
    QCOMPARE(run({"new-traffic", "--db", db, "--name", "Off peak", "--time-step", "60", "--periods", "1"}).out,
             QStringLiteral("3\n"));
    QCOMPARE(run({"list", "traffic", "--db", db}).out,
             QStringLiteral("1\tSample intersection\n2\tPeak hour\n3\tOff peak\n"));
    QCOMPARE(run({"list", "dispersion", "--db", db}).status, 0);

    // a fresh fixed network has no lane counts yet: nothing is written
    const QString out = dir.filePath("peak.trf");
    // Scenario 2 has never had lane counts filled, so the writer refuses it with status 1 and
    // leaves no output file; the unknown id 9 is also refused with 1.
    const Result refused = run({"write-traffic", "--db", db, "--id", "2", "--out", out});
    QCOMPARE(refused.status, 1);
    QVERIFY(refused.err.contains("card 11 of link 8011-111 has no number of through lanes"));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(run({"write-traffic", "--db", db, "--id", "9", "--out", out}).status, 1);

    // the run stops at the writer's message, before any model is started
    const Result runRefused = run({"run-traffic", "--app-dir", dir.path(), "--id", "2"});
    QCOMPARE(runRefused.status, 1);
    QVERIFY(runRefused.err.contains("card 11 of link 8011-111 has no number of through lanes"));
    QVERIFY(!QFile::exists(dir.filePath("netsim.bat")));
    // A missing application folder is a usage error (2), not a refused check (1).
    QCOMPARE(run({"run-traffic", "--app-dir", dir.filePath("missing"), "--id", "1"}).status, 2);
}

void CliTest::refusedChecksAndUsageErrors_data()
{
    // Each row gives the arguments, the expected exit status and a text that standard error must
    // contain; 1 marks a refused editor rule, 2 a usage error.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrText");
    // The duplicate check ignores case and the trailing blank: "peak HOUR " clashes with the "Peak
    // hour" stored before each row.
    QTest::newRow("duplicate name") << QStringList{"new-traffic", "--name", "peak HOUR ", "--time-step", "60", "--periods", "1"}
                                    << 1 << "Duplicate Record Name. Please enter a valid unique Record Name";
    // 20 lies below the allowed range of 50 to 200.
    QTest::newRow("time step") << QStringList{"new-traffic", "--name", "X", "--time-step", "20", "--periods", "1"} << 1
                               << "Time Step value can only be between 50 and 200";
    QTest::newRow("missing option") << QStringList{"new-traffic", "--name", "X"} << 2 << "--time-step is missing";
    QTest::newRow("unknown kind") << QStringList{"list", "vehicles"} << 2 << "unknown kind";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "unknown command";
}

void CliTest::refusedChecksAndUsageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, stderrText);
    QTemporaryDir dir;
    const QString db = dir.filePath("quarvo.db");
    QCOMPARE(run({"init-db", db}).status, 0);
    QCOMPARE(run({"new-traffic", "--db", db, "--name", "Peak hour", "--time-step", "60", "--periods", "1"}).status, 0);
    // Every row except the unknown command gets --db appended, so frobnicate is run with no other
    // argument.
    if (args.first() != "frobnicate")
        args << "--db" << db;
    const Result r = run(args);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(stderrText), qPrintable(r.err));
    // The list still has exactly the two lines present before the refused command.
    QCOMPARE(run({"list", "traffic", "--db", db}).out.count('\n'), 2); // the sample and Peak hour: nothing half-stored
}

void CliTest::newAndWriteDispersion()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("quarvo.db");
    QCOMPARE(run({"init-db", db}).status, 0);
    QCOMPARE(run({"new-traffic", "--db", db, "--name", "Peak", "--time-step", "60", "--periods", "1"}).out,
             QStringLiteral("2\n"));
    // The same database is also opened in-process, through an AppContext backed by a TestPlatform,
    // to change rows directly and to run the editor's own writer.
    quarvo::test::TestPlatform platform;
    quarvo::AppContext app;
    app.appFolder = dir.path();
    app.platform = &platform;
    // The named connection is closed and removed at the end under this same name.
    app.connectionName = "cli-dispersion-check";
    {
        QString error;
        QVERIFY(quarvo::db::openExisting(db, app.connectionName, &error).isOpen());
        // Scenario 2 becomes the last traffic run, and its interval durations become 20; the Phase
        // times line checked below shows 20s.
        QVERIFY(quarvo::db::exec(app.database(), "UPDATE file_locations SET traffic_lastrun = 2"));
        QVERIFY(quarvo::db::exec(app.database(), "UPDATE SIGNAL_INTERVALS SET interval_duration = '20' WHERE traffic_id = 2"));
    }

    // The 2 receptors, 3 periods and lane width of 3.5 given here appear as the checked lines of
    // the written file.
    const Result made = run({"new-dispersion", "--db", db, "--name", "Corner", "--receptors", "2", "--periods", "3",
                             "--lane-width", "3.5"});
    QCOMPARE(made.status, 0);
    QCOMPARE(made.out, QStringLiteral("2\n"));
    // With only a name, the other options take their defaults, and the id continues from the
    // existing dispersion records.
    QCOMPARE(run({"new-dispersion", "--db", db, "--name", "Defaults"}).out, QStringLiteral("3\n"));
    QCOMPARE(run({"list", "dispersion", "--db", db}).out,
             QStringLiteral("1\tSample dispersion\n2\tCorner\n3\tDefaults\n"));

    // 51 is one over the limit of 50 receptors, so this is a refused check (1).
    const Result tooMany = run({"new-dispersion", "--db", db, "--name", "Crowd", "--receptors", "51"});
    QCOMPARE(tooMany.status, 1);
    QVERIFY(tooMany.err.contains("Number of Receptors cannot be more than 50. Please enter valid data"));

    // The leading blank and the lower case still clash with the stored "Corner".
    const Result duplicate = run({"new-dispersion", "--db", db, "--name", " corner"});
    QCOMPARE(duplicate.status, 1);
    QVERIFY(duplicate.err.contains("Duplicate Record Name. Please enter valid unique Record Name"));
    const Result receptors = run({"new-dispersion", "--db", db, "--name", "X", "--receptors", "0"});
    QCOMPARE(receptors.status, 1);
    QVERIFY(receptors.err.contains("Invalid number of Receptors. Please enter valid data"));
    // A lane width that is not a number is a usage error (2), not a refused check.
    QCOMPARE(run({"new-dispersion", "--db", db, "--name", "X", "--lane-width", "wide"}).status, 2);
    QCOMPARE(run({"list", "dispersion", "--db", db}).out.count('\n'), 3); // nothing half-stored

    // the file Write to File writes, to the byte
    const QString out = dir.filePath("corner.dat");
    QCOMPARE(run({"write-dispersion", "--db", db, "--id", "2", "--out", out}).status, 0);
    const quarvo::DispersionWriteOutcome written =
        quarvo::writeDispersionInputFile(app, 2, app.appFile("quarvo.dat"));
    QCOMPARE(written.status, quarvo::DispersionWriteOutcome::Written);
    QFile cliFile(out), editorFile(written.path);
    QVERIFY(cliFile.open(QIODevice::ReadOnly) && editorFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = cliFile.readAll();
    QCOMPARE(bytes, editorFile.readAll());
    // Lines end in \r\n; each fragment must occur in the CLI's bytes, and the failing fragment is
    // printed with the failure.
    for (const char* line : {"number of receptors     :2\r\n", "# time periods to read  :3\r\n",
                             "# of 15 min time blocks :3\r\n", "lane width in meters    :3.5\r\n",
                             "emission factor model   :Mobile5\r\n", "Number of phases        :10\r\n",
                             "Phase times             :20     20 "})
        QVERIFY2(bytes.contains(line), line);

    const Result missing = run({"write-dispersion", "--db", db, "--id", "9", "--out", out});
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.err.contains("There are no valid data to Write to File"));
    // Id 0 is a usage error (2); neither failed write removes the file written earlier.
    QCOMPARE(run({"write-dispersion", "--db", db, "--id", "0", "--out", out}).status, 2);
    QVERIFY(QFile::exists(out));
    // The connection is closed before removeDatabase so that Qt can drop it.
    QSqlDatabase::database(app.connectionName, false).close();
    QSqlDatabase::removeDatabase(app.connectionName);
}

// A fresh application folder: the programs and a new database, whose sample
// study runs through the traffic model, the dispersion model and Run QUARVO.
void CliTest::freshFolderRunsTheSampleStudy()
{
    QTemporaryDir dir;
    // The model programs are copied from the build folder into the fresh folder, next to the
    // database that init-db creates there.
    for (const char* program : {"netsim.exe", "convert.exe", "disperse.exe"})
        QVERIFY(QFile::copy(QStringLiteral(QUARVO_APP_DIR "/") + program, dir.filePath(program)));
    QCOMPARE(run({"init-db", dir.filePath("quarvo.db")}).status, 0);
    // init-db also places Mobile5.dat beside the database.
    QVERIFY(QFile::exists(dir.filePath("Mobile5.dat")));

    const Result traffic = run({"run-traffic", "--app-dir", dir.path(), "--id", "1"});
    QVERIFY2(traffic.status == 0, qPrintable(traffic.err));
    // A successful run prints the path of its report on standard output.
    QCOMPARE(traffic.out.trimmed(), dir.filePath("netsim.out"));
    const Result dispersion = run({"run-dispersion", "--app-dir", dir.path(), "--id", "1"});
    QVERIFY2(dispersion.status == 0, qPrintable(dispersion.err));
    QCOMPARE(dispersion.out.trimmed(), dir.filePath("quarvo.out"));
    QFile report(dir.filePath("quarvo.out"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(report.readAll().contains("For time period"));
    report.close();

    // run-study takes both ids at once and ends with the same quarvo.out report.
    const Result study = run({"run-study", "--app-dir", dir.path(), "--traffic-id", "1", "--dispersion-id", "1"});
    QVERIFY2(study.status == 0, qPrintable(study.err));
    QCOMPARE(study.out.trimmed(), dir.filePath("quarvo.out"));

    // a dispersion model that fails: named with its status, exit 1, no report path
    QFile::remove(dir.filePath("disperse.exe"));
    {
        // The inner scope closes the script before its permissions are changed and it is started.
        QFile broken(dir.filePath("disperse.exe"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The replacement is a shell script that always ends with exit status 3.
        broken.write("#!/bin/sh\nexit 3\n");
    }
    // Owner execute permission is added so that the script can be started as a program.
    QFile::setPermissions(dir.filePath("disperse.exe"), QFile::permissions(dir.filePath("disperse.exe")) | QFileDevice::ExeOwner);
    // run-dispersion and run-study must both name the failing program and its status, with nothing
    // printed on standard output.
    for (const QStringList& args : {QStringList{"run-dispersion", "--app-dir", dir.path(), "--id", "1"},
                                    QStringList{"run-study", "--app-dir", dir.path(), "--traffic-id", "1",
                                                "--dispersion-id", "1"}}) {
        const Result failed = run(args);
        QCOMPARE(failed.status, 1);
        QVERIFY2(failed.err.contains("disperse.exe failed with exit status 3"), qPrintable(failed.err));
        QCOMPARE(failed.out, QString());
    }
}

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
