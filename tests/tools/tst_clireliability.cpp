// quarvo-cli shared by several programs and under faults: parallel writers,
// number options, failing and hanging models, interrupted runs, the run
// folder lock, destinations that are not files.

#include "db/database.h"
#include "db/rows.h"
#include "support/trafficfixture.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

using namespace quarvo;

// Each case starts quarvo-cli as a separate process; model programs are replaced by shell scripts
// that fail, hang or report on purpose.
class CliReliabilityTest : public QObject {
    Q_OBJECT
private slots:
    void parallelWritersLoseNothing();
    void badOptionsAreRefused_data();
    void badOptionsAreRefused();
    void destinationThatIsNotAFileIsKept();
    void failingModelIsReported_data();
    void failingModelIsReported();
    void hangingModelIsEndedByTimeoutAndSignal();
    void secondRunInTheFolderIsRefused();
    void unrecordedRunIsAFailure();
    void folderWithLineBreakStartsNothing();

private:
    struct Result {
        int status;
        QString out;
        QString err;
    };
    static Result run(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(QUARVO_APP_DIR "/quarvo-cli"), args);
        // Model runs get a longer cap of 120000 ms; a program that did not end normally is
        // reported as -1.
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
    }
    // An application folder with a filled scenario 1 and the given model
    // program stand-ins (shell scripts).
    static int prepareFolder(test::TestDatabase& db, const QString& netsimScript)
    {
        // The scenario is filled first; scripts named netsim.exe and convert.exe are then written
        // into the database's folder.
        const int id = test::createFilledScenario(db);
        writeScript(db.folder() + "/netsim.exe", netsimScript);
        writeScript(db.folder() + "/convert.exe", "exit 0");
        return id;
    }
    static void writeScript(const QString& path, const QString& body)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The #! line lets the system start the script as a program; the body is written as
        // Latin-1.
        f.write(("#!/bin/sh\n" + body + "\n").toLatin1());
        f.close();
        // A failing QVERIFY here returns only from this helper, and the calling case carries on.
        QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
};

void CliReliabilityTest::parallelWritersLoseNothing()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("quarvo.db");
    QCOMPARE(run({"init-db", db}).status, 0);
    QList<QProcess*> writers;
    // All 20 writers are started before any is waited for, so their writes to the one database
    // overlap.
    for (int n = 1; n <= 20; ++n) {
        auto* p = new QProcess(this);
        p->start(QStringLiteral(QUARVO_APP_DIR "/quarvo-cli"),
                 {"new-traffic", "--db", db, "--name", QString("P%1").arg(n), "--time-step", "60", "--periods", "114"});
        writers << p;
    }
    QSet<QString> ids;
    QStringList expected{"1\tSample intersection"}; // every new database holds the sample study
    for (int n = 0; n < writers.size(); ++n) {
        QProcess* p = writers[n];
        // Writers are collected in start order; every printed id must be new.
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
        const QString id = QString::fromLatin1(p->readAllStandardOutput()).trimmed();
        QVERIFY2(!ids.contains(id), qPrintable(id));
        ids << id;
        // Writer n made record "P" n+1, so its printed id must be listed with that name.
        expected << id + "\tP" + QString::number(n + 1);
        delete p;
    }
    const QStringList listed = run({"list", "traffic", "--db", db}).out.split('\n', Qt::SkipEmptyParts);
    // The lists are compared as sets, so the order of the listing does not matter.
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(expected.begin(), expected.end()));
    // every scenario has exactly its own rows
    test::TestPlatform platform;
    AppContext state;
    state.platform = &platform;
    state.connectionName = "parallel-check";
    QString error;
    QVERIFY(db::openExisting(db, state.connectionName, &error).isOpen());
    // 21 scenarios are expected: the sample with 4 duration rows and 20 new ones with 114 each, so
    // no writer's rows leaked into another's.
    const auto counts = db::fetchAll(state.database(), "SELECT traffic_id, count(*) FROM DURATION_DETAILS GROUP BY traffic_id");
    QCOMPARE(counts.size(), 21);
    for (const QVariantList& row : counts)
        QCOMPARE(row[1].toInt(), row[0].toInt() == 1 ? 4 : 114);
    // The connection is closed before removeDatabase so that Qt can drop it.
    QSqlDatabase::database(state.connectionName, false).close();
    QSqlDatabase::removeDatabase(state.connectionName);
}

void CliReliabilityTest::badOptionsAreRefused_data()
{
    // Every row must end with usage error 2 and the usage line of its command.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("stderrText");
    // 65537 lies beyond 16 bits; the rows below also cover a negative id and id 0.
    QTest::newRow("id beyond 16 bits") << QStringList{"write-traffic", "--id", "65537", "--out", "x"} << "--id must be";
    QTest::newRow("negative id") << QStringList{"write-dispersion", "--id", "-65535", "--out", "x"} << "--id must be";
    QTest::newRow("id zero") << QStringList{"write-traffic", "--id", "0", "--out", "x"} << "--id must be";
    // The misspelt option's own name must appear in the message.
    QTest::newRow("misspelt option") << QStringList{"new-dispersion", "--name", "X", "--recptors", "10"} << "recptors";
    QTest::newRow("stray word") << QStringList{"new-traffic", "--name", "X", "--time-step", "60", "--periods", "1", "now"}
                                << "unexpected argument now";
    QTest::newRow("huge lane width") << QStringList{"new-dispersion", "--name", "X", "--lane-width", "1e308"}
                                     << "--lane-width must be";
    QTest::newRow("negative pause") << QStringList{"run-traffic", "--id", "1", "--pause-ms", "-1"} << "--pause-ms";
    QTest::newRow("option twice") << QStringList{"write-traffic", "--id", "1", "--id", "2", "--out", "x"}
                                  << "more than once";
}

void CliReliabilityTest::badOptionsAreRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, stderrText);
    QTemporaryDir dir;
    const QString db = dir.filePath("quarvo.db");
    QCOMPARE(run({"init-db", db}).status, 0);
    // run-traffic takes an application folder; every other command takes the database path.
    args << (args.first() == "run-traffic" ? QStringList{"--app-dir", dir.path()} : QStringList{"--db", db});
    const Result r = run(args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(stderrText), qPrintable(r.err));
    QVERIFY(r.err.contains("usage: quarvo-cli " + args.first()));
    // The sample dispersion is still the only record, so the refused command stored nothing.
    QCOMPARE(run({"list", "dispersion", "--db", db}).out, QStringLiteral("1\tSample dispersion\n")); // nothing stored
    QVERIFY(!QFile::exists(dir.filePath("x")));
}

void CliReliabilityTest::destinationThatIsNotAFileIsKept()
{
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    const QString fifo = db.folder() + "/pipe.trf";
    // mkfifo creates a named pipe; opening it for writing would block until a reader appeared, so
    // the CLI must refuse it with status 2.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Result r = run({"write-traffic", "--db", db.path(), "--id", QString::number(id), "--out", fifo});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("is not a regular file"), qPrintable(r.err));
    // The pipe is still in place and still not a regular file after the refusal.
    QVERIFY(QFileInfo(fifo).isSymLink() == false && !QFileInfo(fifo).isFile());
    // A folder given as --out is a usage error (2) as well.
    QCOMPARE(run({"write-traffic", "--db", db.path(), "--id", QString::number(id), "--out", db.folder()}).status, 2);
}

void CliReliabilityTest::failingModelIsReported_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("stderrText");
    // A plain exit status is reported with its number; kill -9 $$ ends the shell itself and must
    // be reported as signal 9.
    QTest::newRow("exit status 2") << "exit 2" << "netsim.exe failed with exit status 2";
    QTest::newRow("exit status 3") << "exit 3" << "netsim.exe failed with exit status 3";
    QTest::newRow("killed by a signal") << "kill -9 $$" << "netsim.exe was ended by signal 9";
}

void CliReliabilityTest::failingModelIsReported()
{
    QFETCH(QString, script);
    QFETCH(QString, stderrText);
    test::TestDatabase db;
    const int id = prepareFolder(db, script);
    const Result r = run({"run-traffic", "--app-dir", db.folder(), "--id", QString::number(id)});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(stderrText), qPrintable(r.err));
    QCOMPARE(r.out, QString()); // no report path for a failed run
}

void CliReliabilityTest::hangingModelIsEndedByTimeoutAndSignal()
{
    test::TestDatabase db;
    // The script writes its own pid and then execs sleep, so the recorded pid is that of the
    // sleeping model.
    const int id = prepareFolder(db, "echo $$ > model.pid; exec sleep 60");
    const QString pidFile = db.folder() + "/model.pid";
    const auto modelAlive = [&] {
        QFile f(pidFile);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // kill with signal 0 only tests that the process exists; a missing or unreadable pid file
        // counts as not alive.
        const pid_t pid = f.readAll().trimmed().toInt();
        return pid > 0 && ::kill(pid, 0) == 0;
    };

    // With --timeout 1 the CLI must give up after one second, report it, and end the model.
    const Result timedOut = run({"run-traffic", "--app-dir", db.folder(), "--id", QString::number(id), "--timeout", "1"});
    QCOMPARE(timedOut.status, 1);
    QVERIFY2(timedOut.err.contains("took longer than 1 seconds"), qPrintable(timedOut.err));
    QVERIFY(QFile::exists(pidFile));
    // QTRY_VERIFY polls until the model has gone.
    QTRY_VERIFY(!modelAlive());

    QFile::remove(pidFile);
    QProcess cli;
    cli.start(QStringLiteral(QUARVO_APP_DIR "/quarvo-cli"), {"run-traffic", "--app-dir", db.folder(), "--id", QString::number(id)});
    // The CLI is not signalled until the model has written its pid and is running, waiting up to
    // 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(modelAlive(), 20000);
    // On this signal the CLI must report the interruption, exit with 1, and end the model as well.
    cli.terminate(); // SIGTERM
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(cli.readAllStandardError()).contains("interrupted"));
    QTRY_VERIFY(!modelAlive());
}

void CliReliabilityTest::secondRunInTheFolderIsRefused()
{
    test::TestDatabase db;
    const int id = prepareFolder(db, "exit 0");
    // Holding quarvo.run.lock plays the part of another run; tryLock(0) takes it without waiting.
    QLockFile otherRun(db.folder() + "/quarvo.run.lock");
    QVERIFY(otherRun.tryLock(0));
    const Result r = run({"run-traffic", "--app-dir", db.folder(), "--id", QString::number(id)});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("Another model run is under way"), qPrintable(r.err));
    // No netsim.trf exists, so the refusal came before the input file was written.
    QVERIFY(!QFile::exists(db.folder() + "/netsim.trf"));
    otherRun.unlock();
    // Once unlocked the run proceeds, but the "exit 0" script writes no netsim.out, so it still
    // ends with 1.
    QCOMPARE(run({"run-traffic", "--app-dir", db.folder(), "--id", QString::number(id)}).status, 1); // no report
}

void CliReliabilityTest::unrecordedRunIsAFailure()
{
    test::TestDatabase db;
    // The script reads its input and writes a one-line netsim.out, so the model itself succeeds.
    const int id = prepareFolder(db, "cat > /dev/null; printf 'report\\r\\n' > netsim.out");
    // The trigger aborts every update of file_locations, so the run cannot be recorded and must
    // count as a failure.
    QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON file_locations BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const Result r = run({"run-traffic", "--app-dir", db.folder(), "--id", QString::number(id)});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("could not be recorded as the last traffic run"), qPrintable(r.err));
    QVERIFY(db.exec("DROP TRIGGER refuse"));
    // With the trigger dropped, the same run succeeds and prints the report path.
    const Result ok = run({"run-traffic", "--app-dir", db.folder(), "--id", QString::number(id)});
    QCOMPARE(ok.status, 0);
    QCOMPARE(ok.out.trimmed(), db.folder() + "/netsim.out");
}

void CliReliabilityTest::folderWithLineBreakStartsNothing()
{
    test::TestDatabase db;
    const int id = prepareFolder(db, "touch started");
    // The folder name holds a line break followed by another command, so the model must not be
    // started in it.
    const QString odd = db.folder() + "/a\ntouch pwned";
    QVERIFY(QDir().mkpath(odd));
    // The database and scripts are copied into the odd folder, so only its name differs.
    for (const char* name : {"quarvo.db", "netsim.exe", "convert.exe"})
        QVERIFY(QFile::copy(db.folder() + "/" + name, odd + "/" + name));
    const Result r = run({"run-traffic", "--app-dir", odd, "--id", QString::number(id)});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("its name holds a line break"), qPrintable(r.err));
    // Neither file exists: the model script did not run, and the text after the line break was
    // never run as a command.
    QVERIFY(!QFile::exists(odd + "/started"));
    QVERIFY(!QFile::exists(odd + "/pwned") && !QFile::exists(db.folder() + "/pwned"));
}

QTEST_GUILESS_MAIN(CliReliabilityTest)
#include "tst_clireliability.moc"
