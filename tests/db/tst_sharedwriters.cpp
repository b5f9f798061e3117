// The scenario database shared with other programs: units of work, next ids
// under a held write lock, read failures, refused commands.

#include "db/rows.h"
#include "db/scenariorepository.h"
#include "db/transaction.h"
#include "dispersion/dispersionstore.h"
#include "dispersion/dispersionwriter.h"
#include "emission/emissionstore.h"
#include "support/studyfixture.h"
#include "support/trafficfixture.h"
#include "traffic/trafficstore.h"
#include "traffic/trafficwriter.h"

#include <QSqlQuery>
#include <QtTest>

using namespace quarvo;

class SharedWritersTest : public QObject {
    Q_OBJECT
private slots:
    void nestedUnitsAreSavepoints();
    void lockedDatabaseRefusesAndKeepsEverything();
    void failedNextIdReadIsAnError();
    void newScenarioPassesOverRowsItDidNotCreate();
    void refusedMasterRowLeavesPeriodsAndKeepsEdits();
    void refusedDeleteIsSaid();
    void refusedSavesKeepTheirEditsMarked();
    void renamedScenarioCountsForDuplicates();
    void writersRefuseWhatTheyCouldNotRead_data();
    void writersRefuseWhatTheyCouldNotRead();
};

namespace {

// Starts and saves a new traffic scenario and returns its id, or 0 when the save is refused. The
// default of four periods accounts for the four DURATION_DETAILS rows counted after a save.
qint16 newScenario(TrafficStore& store, TrafficEditorState& editor, const QString& name, const QString& periods = "4")
{
    store.list(editor);
    store.beginNew(editor);
    editor.boxes.recordName = name;
    editor.boxes.timeStep = "60";
    editor.boxes.timePeriods = periods;
    return store.save(editor).saved ? editor.loadedId : qint16(0);
}

} // namespace

// Opening a Transaction while another is open on the same connection nests inside it. An inner one
// that is dropped uncommitted undoes only its own insert, here id 2, while a committed inner one,
// id 3, stays as part of the outer unit.
void SharedWritersTest::nestedUnitsAreSavepoints()
{
    test::TestDatabase db;
    {
        db::Transaction outer(db.database());
        QVERIFY(outer.isOpen());
        QVERIFY(db.exec("INSERT INTO TRAFFIC_MODEL (traffic_id, model_name) VALUES (1, 'kept')"));
        {
            db::Transaction inner(db.database());
            QVERIFY(inner.isOpen());
            QVERIFY(db.exec("INSERT INTO TRAFFIC_MODEL (traffic_id, model_name) VALUES (2, 'undone')"));
        } // not committed: only the inner part is undone
        {
            db::Transaction inner(db.database());
            QVERIFY(db.exec("INSERT INTO TRAFFIC_MODEL (traffic_id, model_name) VALUES (3, 'joined')"));
            QVERIFY(inner.commit());
        }
        QVERIFY(outer.commit());
    }
    QCOMPARE(db.rows("SELECT model_name FROM TRAFFIC_MODEL ORDER BY traffic_id"), (QStringList{"kept", "joined"}));
    {
        db::Transaction outer(db.database());
        // The outer unit is never committed, so the delete its inner unit committed is undone as
        // well and both rows remain.
        db::Transaction inner(db.database());
        QVERIFY(db.exec("DELETE FROM TRAFFIC_MODEL"));
        QVERIFY(inner.commit());
    } // the outer unit decides: nothing was deleted
    QCOMPARE(db.count("TRAFFIC_MODEL"), 2);
}

// Another connection holds the write lock through BEGIN IMMEDIATE. The save must then fail with
// only the busy message while the typed name stays in the editor.
void SharedWritersTest::lockedDatabaseRefusesAndKeepsEverything()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(newScenario(store, editor, "First"), qint16(1));
    {
        QSqlDatabase mine = db.database();
        // Connect options only take effect on open, so the connection is closed and reopened with
        // a 50 ms busy wait, letting the refused save return quickly.
        mine.close();
        mine.setConnectOptions("QSQLITE_BUSY_TIMEOUT=50");
        QVERIFY(mine.open());
    }
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
    other.setDatabaseName(db.path());
    QVERIFY(other.open());
    QSqlQuery hold(other);
    // BEGIN IMMEDIATE takes the write lock at once and holds it until the ROLLBACK below.
    QVERIFY(hold.exec("BEGIN IMMEDIATE"));

    db.platform().clear();
    QCOMPARE(newScenario(store, editor, "Second"), qint16(0));
    QCOMPARE(db.platform().messages, QStringList{db::kDatabaseBusyMessage});
    QCOMPARE(editor.boxes.recordName, QStringLiteral("Second")); // the edits stay

    QVERIFY(hold.exec("ROLLBACK"));
    // removeDatabase needs every query and handle on that connection released first, hence the
    // emptied hold and other.
    hold = QSqlQuery();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-program");
    QCOMPARE(db.rows("SELECT traffic_id, model_name FROM TRAFFIC_MODEL"), QStringList{"1|First"});
    // The refused second save left the first scenario complete: its row and its four duration
    // rows.
    QCOMPARE(db.count("DURATION_DETAILS", "traffic_id = 1"), 4);
    // The same editor saves once the lock is gone, and gets the next id, 2.
    QVERIFY(store.save(editor).saved); // once the other program is done
    QCOMPARE(editor.loadedId, qint16(2));
}

// nextIdFrom gives max + 1, so an empty table gives 1, and it gives nullopt when the query fails.
// A save whose id read fails is refused with the schema's message.
void SharedWritersTest::failedNextIdReadIsAnError()
{
    test::TestDatabase db;
    QCOMPARE(db::nextIdFrom(db.database(), "Select max(traffic_Id) from traffic_model "), std::optional<qint32>(1));
    QCOMPARE(db::nextIdFrom(db.database(), "Select max(x) from no_such_table"), std::nullopt);
    QVERIFY(db.exec("DROP TABLE TRAFFIC_MODEL"));
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(newScenario(store, editor, "Any"), qint16(0));
    QVERIFY(db.platform().messages.contains(db::trafficSchema().saveRefusedMessage));
}

// A child row under traffic_id 1 is already present while TRAFFIC_MODEL is empty. The new scenario
// still gets 2, leaving that row as it was and giving four rows of its own.
void SharedWritersTest::newScenarioPassesOverRowsItDidNotCreate()
{
    test::TestDatabase db;
    // rows an older database left under the next id
    QVERIFY(db.exec("INSERT INTO DURATION_DETAILS (duration_Id, traffic_id, duration) VALUES (900, 1, '77')"));
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(newScenario(store, editor, "New"), qint16(2));
    QCOMPARE(db.rows("SELECT duration FROM DURATION_DETAILS WHERE traffic_id = 1"), QStringList{"77"});
    QCOMPARE(db.count("DURATION_DETAILS", "traffic_id = 2"), 4);
}

// A trigger makes every TRAFFIC_MODEL update fail. The row, duration and volume snapshots are
// taken after setting durations to 600, so a rebuild of the periods would show in them.
void SharedWritersTest::refusedMasterRowLeavesPeriodsAndKeepsEdits()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(newScenario(store, editor, "Peak"), qint16(1));
    QVERIFY(db.exec("UPDATE DURATION_DETAILS SET duration = '600'"));
    const QStringList durations = db.rows("SELECT duration_Id, duration FROM DURATION_DETAILS ORDER BY 1");
    const QStringList volumes = db.rows("SELECT * FROM LINK_VOLUMES ORDER BY 1");
    const QStringList header = db.rows("SELECT * FROM TRAFFIC_MODEL");
    QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON TRAFFIC_MODEL BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    editor.boxes.timePeriods = "6";
    editor.boxes.title = "Edited";
    db.platform().clear();
    // The queued answer says yes to the next question; periods going from 4 to 6 lead the save to
    // ask about rebuilding them.
    db.platform().answers.enqueue(true); // rebuild the time periods
    QVERIFY(!store.save(editor).saved);
    QCOMPARE(db.platform().messages, QStringList{db::trafficSchema().saveRefusedMessage});
    // The rebuilt periods go back with the refused master row, so the durations and volumes equal
    // the snapshots.
    QCOMPARE(db.rows("SELECT duration_Id, duration FROM DURATION_DETAILS ORDER BY 1"), durations);
    QCOMPARE(db.rows("SELECT * FROM LINK_VOLUMES ORDER BY 1"), volumes);
    QCOMPARE(db.rows("SELECT * FROM TRAFFIC_MODEL"), header);
    QCOMPARE(editor.boxes.timePeriods, QStringLiteral("6"));
    QCOMPARE(editor.boxes.title, QStringLiteral("Edited"));
}

// A trigger makes deletes of TRAFFIC_MODEL fail. deleteOrCancel must show the delete-refused
// message and leave the scenario row in place.
void SharedWritersTest::refusedDeleteIsSaid()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(newScenario(store, editor, "Kept"), qint16(1));
    const int rows = db.count("LINK_CHARACTERISTICS_DATA");
    QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE DELETE ON TRAFFIC_MODEL BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    db.platform().clear();
    store.deleteOrCancel(editor);
    QCOMPARE(db.platform().messages, QStringList{db::trafficSchema().deleteRefusedMessage});
    QCOMPARE(db.count("TRAFFIC_MODEL"), 1);
    QCOMPARE(db.count("LINK_CHARACTERISTICS_DATA"), rows); // the child rows are back too
}

// A save the database refuses after the count question leaves the edits on
// screen still marked as changed, so that leaving the tab asks again.
void SharedWritersTest::refusedSavesKeepTheirEditsMarked()
{
    test::TestDatabase db;
    test::prepareAnalysisStudy(db);
    DispersionStore dispersion(db.state());
    DispersionEditorState dispersionEditor;
    dispersion.open(dispersionEditor);
    QVERIFY(dispersionEditor.loadedId > 0);
    dispersionEditor.boxes.receptorCount = "3";
    dispersionEditor.changed = true;
    QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON DISPERSION_MODEL BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Changing the receptor count asks one question; answered yes, the save then fails on the
    // trigger, and changed stays true with the new count kept.
    db.platform().answers.enqueue(true); // new receptor rows
    QVERIFY(!dispersion.save(dispersionEditor).saved);
    QCOMPARE(db.platform().questions.size(), 1);
    QVERIFY(dispersionEditor.changed);
    QCOMPARE(dispersionEditor.boxes.receptorCount, QStringLiteral("3"));

    // The same for emission scenarios: the temperature count goes from 2 to 4 after a good save,
    // and a refused update must keep both the edit and the changed flag.
    EmissionStore emission(db.state());
    EmissionEditorState emissionEditor;
    emission.list(emissionEditor);
    emission.beginNew(emissionEditor);
    emissionEditor.boxes.recordName = "Winter";
    emissionEditor.boxes.inputFile = "winter.dat";
    emissionEditor.boxes.temperatures = "2";
    QVERIFY(emission.save(emissionEditor).saved);
    emissionEditor.boxes.temperatures = "4";
    emissionEditor.changed = true;
    QVERIFY(db.exec("CREATE TRIGGER refuse2 BEFORE UPDATE ON EMISSION_MODEL BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    db.platform().clear();
    db.platform().answers.enqueue(true); // new temperature rows
    QVERIFY(!emission.save(emissionEditor).saved);
    QCOMPARE(db.platform().questions.size(), 1);
    QVERIFY(emissionEditor.changed);
    QCOMPARE(emissionEditor.boxes.temperatures, QStringLiteral("4"));
}

// Renaming Alpha to Gamma stores the new name and puts it in the record list. 'gamma ' differs
// only in case and a trailing space and is still refused as a duplicate.
void SharedWritersTest::renamedScenarioCountsForDuplicates()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(newScenario(store, editor, "Alpha"), qint16(1));
    editor.boxes.recordName = "Gamma";
    QVERIFY(store.save(editor).saved);
    QCOMPARE(editor.records.names, QStringList{"Gamma"}); // the list shows the name as stored
    QCOMPARE(newScenario(store, editor, "gamma "), qint16(0));
    QVERIFY(db.platform().messages.contains("Duplicate Record Name. Please enter a valid unique Record Name"));
    // a name another program stored meanwhile counts too
    QVERIFY(db.exec("INSERT INTO TRAFFIC_MODEL (traffic_id, model_name) VALUES (7, 'Delta')"));
    // Delta was written straight into the table, not through this editor's list, and 'DELTA' is
    // still refused.
    QCOMPARE(newScenario(store, editor, "DELTA"), qint16(0));
}

// Each row drops one table that the traffic cards are read from.
void SharedWritersTest::writersRefuseWhatTheyCouldNotRead_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::newRow("signal intervals") << "SIGNAL_INTERVALS";
    QTest::newRow("vehicle values") << "VEHICLE_INFO";
    QTest::newRow("later volumes") << "LINK_VOLUMES";
}

// Writers first read successfully, then fail once a table is gone. Traffic cards report ok() false
// with the read message, and the dispersion read returns no value and sets the flag it is given.
void SharedWritersTest::writersRefuseWhatTheyCouldNotRead()
{
    QFETCH(QString, dropped);
    test::TestDatabase db;
    const int id = test::createFilledScenario(db, "2");
    QVERIFY(trafficCardsFor(db.database(), static_cast<qint16>(id)).ok());
    QVERIFY(db.exec("DROP TABLE " + dropped));
    const TrafficCards cards = trafficCardsFor(db.database(), static_cast<qint16>(id));
    QVERIFY(!cards.ok());
    QCOMPARE(cards.missingValue, QStringLiteral("The traffic scenario cannot be written: the database could not be read."));

    QVERIFY(db.exec("INSERT INTO DISPERSION_MODEL (dispersion_id, model_name) VALUES (1, 'D')"));
    // A master row with no child rows still reads; only the dropped lane_data table makes the
    // later read fail.
    QVERIFY(readDispersionScenario(db.database(), 1).has_value());
    QVERIFY(db.exec("DROP TABLE lane_data"));
    bool readFailed = false;
    QVERIFY(!readDispersionScenario(db.database(), 1, &readFailed).has_value());
    QVERIFY(readFailed);
}

QTEST_GUILESS_MAIN(SharedWritersTest)
#include "tst_sharedwriters.moc"
