// Start-up: the database connection and its failure messages, the single
// running copy, and the options read from the settings record.

#include "app/splashwindow.h"
#include "app/startup.h"
#include "runs/settingsrecord.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <QTimer>
#include <QtTest>

using namespace quarvo;

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void connectsToDatabaseInAppFolder();
    void missingDatabaseShowsBothMessages_data();
    void missingDatabaseShowsBothMessages();
    void secondCopyAsksFirstAndEnds();
    void instanceKeyPerUserAndDisplay();
    void splashTimerIsPrecise();
    void secondProgramEndsSilently();
    void optionsFromSettingsRecord();
    void optionsKeptWithoutSettingsRow();
};

void StartupTest::connectsToDatabaseInAppFolder()
{
    test::TestDatabase db;
    // The context is built by hand rather than taken from db.state(), so connectOrReport opens its
    // own connection under the given name.
    AppContext state;
    state.appFolder = db.folder();
    state.platform = &db.platform();
    state.connectionName = "startup-ok";
    QVERIFY(connectOrReport(state));
    QVERIFY(db.platform().messages.isEmpty());
    QVERIFY(state.database().isOpen());
    // Closing the connection and removing its name keep it from staying among the process-wide
    // QSqlDatabase connections.
    QSqlDatabase::database("startup-ok").close();
    QSqlDatabase::removeDatabase("startup-ok");
}

void StartupTest::missingDatabaseShowsBothMessages_data()
{
    QTest::addColumn<QByteArray>("content");
    // QByteArray() and an empty QByteArray("") compare equal, so the absent case is told apart by
    // its data tag rather than by its content.
    QTest::newRow("absent") << QByteArray();
    QTest::newRow("not a database") << QByteArray("this is not a database file, just text\n");
    QTest::newRow("empty file") << QByteArray("");
}

void StartupTest::missingDatabaseShowsBothMessages()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.path() + "/quarvo.db";
    const bool makeFile = QByteArray(QTest::currentDataTag()) != "absent";
    if (makeFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    test::TestPlatform platform;
    AppContext state;
    state.appFolder = dir.path();
    state.platform = &platform;
    // A fresh connection name for each row keeps the rows from sharing a connection.
    state.connectionName = QUuid::createUuid().toString();
    QVERIFY(!connectOrReport(state));
    // Both messages appear, in this order, and the last one carries the Critical icon.
    QCOMPARE(platform.messages, (QStringList{"Error in connecting to Database", "Error in connecting the data base"}));
    QCOMPARE(platform.icons.last(), MessageIcon::Critical);
    QCOMPARE(QFile::exists(path), makeFile); // never created
}

void StartupTest::secondCopyAsksFirstAndEnds()
{
    // A fresh key keeps this pair apart from any running copy that uses another key.
    const QString key = "quarvo-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance first(key);
    QVERIFY(first.claim());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    SingleInstance second(key);
    QVERIFY(!second.claim());
    // The request reaches the first copy through the event loop, so the count is polled.
    QTRY_COMPARE(activated.count(), 1);
}

void StartupTest::splashTimerIsPrecise()
{
    SplashWindow splash(2000);
    const QList<QTimer*> timers = splash.findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first()->timerType(), Qt::PreciseTimer);
    QCOMPARE(timers.first()->interval(), 2000);
}

void StartupTest::instanceKeyPerUserAndDisplay()
{
    QTemporaryDir runtime;
    // The environment starts empty, so only the variables inserted below affect the key.
    QProcessEnvironment env;
    env.insert("USER", "ana");
    env.insert("DISPLAY", ":0");
    const QString onFirstDisplay = singleInstanceKey(env);
    // The colon in ":0" becomes "_", and without XDG_RUNTIME_DIR the key is the bare name.
    QCOMPARE(onFirstDisplay, QStringLiteral("quarvo-ana-_0")); // no runtime folder
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    QCOMPARE(singleInstanceKey(env), runtime.path() + "/quarvo-ana-_0");
    env.insert("DISPLAY", ":1");
    QCOMPARE(singleInstanceKey(env), runtime.path() + "/quarvo-ana-_1"); // another display session
    env.insert("WAYLAND_DISPLAY", "wayland-0");
    // WAYLAND_DISPLAY takes precedence over DISPLAY.
    QCOMPARE(singleInstanceKey(env), runtime.path() + "/quarvo-ana-wayland-0");
    env.insert("USER", "bob");
    QVERIFY(singleInstanceKey(env) != runtime.path() + "/quarvo-ana-wayland-0");
    env.insert("XDG_RUNTIME_DIR", runtime.path() + "/missing");
    // A runtime folder that does not exist falls back to the bare name.
    QCOMPARE(singleInstanceKey(env), QStringLiteral("quarvo-bob-wayland-0"));
}

void StartupTest::secondProgramEndsSilently()
{
    // The real program, in an application folder of its own with a database.
    QTemporaryDir dir;
    const QString program = dir.filePath("quarvo");
    // QUARVO_APP_DIR comes from the build; the copy sits in the temporary folder, which also
    // becomes its application folder and gets its own database.
    QVERIFY(QFile::copy(QStringLiteral(QUARVO_APP_DIR "/quarvo"), program));
    // Adds the owner's execute permission to the copied program so it can be started.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    {
        test::TestDatabase db; // made from the same schema source
        QVERIFY(QFile::copy(db.path(), dir.filePath("quarvo.db")));
    }
    QProcess first;
    // The child's error output goes to the test log.
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    // The lambda is run again on each try, for up to 20 seconds, until the first program accepts
    // connections on the default key.
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            QLocalSocket probe;
            probe.connectToServer(singleInstanceKey());
            return probe.waitForConnected(200);
        }(),
        20000);

    QProcess second;
    second.start(program, {});
    // The second program ends on its own, normally and with code 0, while the first keeps running.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    // The first program does not end by itself, so it is killed and then reaped.
    first.kill();
    first.waitForFinished();
}

void StartupTest::optionsFromSettingsRecord()
{
    test::TestDatabase db;
    QVERIFY(db.exec("UPDATE file_locations SET startup_screen = 1, hide_output = 3"));
    settings::loadStartupOptions(db.state());
    QCOMPARE(db.state().showGettingStarted, 1);
    // hide_output 3 is read back as the Console style.
    QCOMPARE(db.state().runWindowStyle, RunWindowStyle::Console);

    // Writes 0 for startup_screen and 0 for hide_output.
    settings::saveOptions(db.database(), 0, 0);
    QCOMPARE(db.rows("SELECT startup_screen, hide_output FROM file_locations"), QStringList{"0|0"});
    settings::recordLastTrafficRun(db.database(), 7);
    QCOMPARE(settings::read(db.database())->trafficLastRun, 7);
}

void StartupTest::optionsKeptWithoutSettingsRow()
{
    test::TestDatabase db;
    QVERIFY(db.exec("DELETE FROM file_locations"));
    db.state().showGettingStarted = 0;
    db.state().runWindowStyle = RunWindowStyle::Hidden;
    // With no settings row, loading leaves the values already held in memory.
    settings::loadStartupOptions(db.state());
    QCOMPARE(db.state().showGettingStarted, 0);
    QCOMPARE(db.state().runWindowStyle, RunWindowStyle::Hidden);
    settings::saveOptions(db.database(), 1, 3); // nothing to update, nothing created
    QCOMPARE(db.count("file_locations"), 0);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
