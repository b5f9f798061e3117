// quarvo-cli as a script uses it: exit statuses, output and messages.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class CliTest : public QObject {
    Q_OBJECT
private slots:
    void initDbThenListAndNewTraffic();
    void refusedChecksAndUsageErrors_data();
    void refusedChecksAndUsageErrors();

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
    const Result again = run({"init-db", db});
    QCOMPARE(again.status, 2);
    QVERIFY(again.err.contains("exists"));

    QCOMPARE(run({"list", "traffic", "--db", db}).out, QString());
    const Result first = run({"new-traffic", "--db", db, "--name", "Peak hour", "--time-step", "60", "--periods", "4"});
    QCOMPARE(first.status, 0);
    QCOMPARE(first.out, QStringLiteral("1\n"));
    QCOMPARE(run({"new-traffic", "--db", db, "--name", "Off peak", "--time-step", "60", "--periods", "1"}).out,
             QStringLiteral("2\n"));
    QCOMPARE(run({"list", "traffic", "--db", db}).out, QStringLiteral("1\tPeak hour\n2\tOff peak\n"));
    QCOMPARE(run({"list", "dispersion", "--db", db}).status, 0);

    // a fresh fixed network has no lane counts yet: nothing is written
    const QString out = dir.filePath("peak.trf");
    const Result refused = run({"write-traffic", "--db", db, "--id", "1", "--out", out});
    QCOMPARE(refused.status, 1);
    QVERIFY(refused.err.contains("card 11 of link 8011-111 has no number of through lanes"));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(run({"write-traffic", "--db", db, "--id", "9", "--out", out}).status, 1);
}

void CliTest::refusedChecksAndUsageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrText");
    QTest::newRow("duplicate name") << QStringList{"new-traffic", "--name", "peak HOUR ", "--time-step", "60", "--periods", "1"}
                                    << 1 << "Duplicate Record Name. Please enter a valid unique Record Name";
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
    if (args.first() != "frobnicate")
        args << "--db" << db;
    const Result r = run(args);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(stderrText), qPrintable(r.err));
    QCOMPARE(run({"list", "traffic", "--db", db}).out.count('\n'), 1); // nothing half-stored
}

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
