// quarvo-cli write-emission and import-emission on a new database: a default
// rates file read into a new scenario is written back unchanged, and the
// refusals exit with 1 (a check) or 2 (usage).

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one run of the command-line program; status stays -1 when the process did not exit
// normally, so a comparison against 0, 1 or 2 then fails.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

// Starts the quarvo-cli built in QUARVO_APP_DIR, waits up to sixty seconds, then decodes both
// output streams with the local 8-bit codec. A crash or a run still going at the timeout reports
// status -1 instead of an exit code.
Result run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(QUARVO_APP_DIR "/quarvo-cli"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Reads the whole file as bytes; a missing or unopenable file reads as an empty array.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestEmissionCli : public QObject {
    Q_OBJECT
private slots:
    // init-db writes the default rates files beside the database, so Mobile6.dat already exists in
    // the temporary folder and can serve as the import source.
    void importThenWriteGivesTheFileBack()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("quarvo.db");
        QCOMPARE(run({"init-db", db}).status, 0);
        const Result imported = run({"import-emission", "--db", db, "--name", "Winter", "--input-file", "winter.dat",
                                     "--file", dir.filePath("Mobile6.dat"), "--mobile6"});
        QCOMPARE(imported.status, 0);
        // The printed id is 3 because a new database already holds the two default scenarios.
        QCOMPARE(imported.out, QStringLiteral("3\n"));
        // The import writes the new scenario's own file, winter.dat, and it must equal the source
        // byte for byte.
        QCOMPARE(contents(dir.filePath("winter.dat")), contents(dir.filePath("Mobile6.dat")));
        const QString out = dir.filePath("out.dat");
        QCOMPARE(run({"write-emission", "--db", db, "--id", "3", "--out", out}).status, 0);
        QCOMPARE(contents(out), contents(dir.filePath("Mobile6.dat")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // "mobile5" differs from the stored default name only in case, so the refusal shows the
        // name check ignores case.
        QTest::newRow("duplicate name") << QStringList{"import-emission", "--name", "mobile5", "--input-file", "a.dat",
                                                       "--file", "Mobile5.dat"}
                                        << 1 << "Duplicate Record Name";
        QTest::newRow("missing file") << QStringList{"import-emission", "--name", "A", "--input-file", "a.dat",
                                                     "--file", "none.dat"}
                                      << 1 << "File not found. Please give valid file reference";
        // A new database has only scenarios 1 and 2, so 9 is refused as a check with status 1.
        QTest::newRow("unknown scenario") << QStringList{"write-emission", "--id", "9", "--out", "x.dat"} << 1
                                          << "no emission scenario 9";
        // Id 0 is refused as a usage error with status 2, not as a missing scenario.
        QTest::newRow("bad id") << QStringList{"write-emission", "--id", "0", "--out", "x.dat"} << 2 << "usage";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString db = dir.filePath("quarvo.db");
        QCOMPARE(run({"init-db", db}).status, 0);
        // Each bare .dat name is moved into the temporary folder, so "Mobile5.dat" is the default
        // file init-db wrote there and "none.dat" does not exist.
        for (QString& a : args)
            if (a.endsWith(".dat"))
                a = dir.filePath(a);
        const Result r = run(args << "--db" << db);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(text), qPrintable(r.err));
        // One line per scenario: two lines means only the defaults remain, so no refused command
        // stored anything.
        QCOMPARE(run({"list", "emission", "--db", db}).out.count('\n'), 2);
        // No refusal may leave the output file behind, not even write-emission for an unknown id.
        QVERIFY(!QFile::exists(dir.filePath("x.dat")));
    }
};

QTEST_GUILESS_MAIN(TestEmissionCli)
#include "tst_emissioncli.moc"
