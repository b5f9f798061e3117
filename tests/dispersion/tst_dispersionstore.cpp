// The dispersion scenario store: a new scenario's default child rows, the save
// checks and record-name rule, the count-change questions, Save As, delete,
// the emission selection, the row operations and the receptor placement check.

#include "db/schema.h"
#include "dispersion/dispersionstore.h"
#include "support/testdatabase.h"
#include "traffic/trafficstore.h"

#include <QtTest>

using namespace quarvo;

namespace {

// Exact text of the question the store asks when a saved scenario's receptor count changes;
// countChange compares the recorded questions against it word for word, so any change to the
// store's wording must also be made here.
const QString kReceptorQuestion =
    "The number of receptors have been changed. All the old receptor data will be lost. Do you want to continue?";
// The matching question for a change in the number of time periods read; countChange expects
// exactly one of these two strings per save, never both.
const QString kPeriodsQuestion =
    "The number of Time Periods read have been changed. All the met data will be lost. Do you want to continue?";

// Each test builds its own Fixture, so every test starts from a fresh test database. Members are
// constructed in declaration order, so db exists before store is built from db.state(). The
// traffic store in trafficRun shares that same state, so ids it records are visible to the
// dispersion store.
struct Fixture {
    test::TestDatabase db;
    DispersionStore store{db.state()};
    // The single editor state that every store call reads and writes; tests check results through
    // it (loadedId, records, boxes, rowSets, zones).
    DispersionEditorState editor;

    // A traffic scenario with the fixed network, recorded as the last traffic run.
    int trafficRun()
    {
        // Follows the traffic screen's order of list, beginNew, then save on one editor state. Any
        // failure returns 0, so callers can check the result with a single QVERIFY(run > 0).
        TrafficStore traffic(db.state());
        TrafficEditorState e;
        traffic.list(e);
        traffic.beginNew(e);
        e.boxes.recordName = "Morning peak";
        e.boxes.timeStep = "60";
        e.boxes.timePeriods = "1";
        // A rejected traffic save returns 0 before file_locations is touched.
        if (!traffic.save(e).saved)
            return 0;
        // The traffic store records the saved scenario's id in the shared state, which is read
        // back here.
        const int id = db.state().currentTrafficId();
        // The UPDATE has no WHERE clause, so it sets traffic_lastrun on every file_locations row.
        // newScenarioAfterFreshTrafficRun then expects open() to show this run's name.
        return db.exec("UPDATE file_locations SET traffic_lastrun = ?", {id}) ? id : 0;
    }

    // New then Save on the first tab; the id of the saved scenario or 0.
    int create(const QString& name, const QString& receptors = "1", const QString& periods = "1")
    {
        // open then beginNew puts the editor in new-scenario mode, whatever was loaded before.
        store.open(editor);
        store.beginNew(editor);
        editor.boxes.recordName = name;
        editor.boxes.receptorCount = receptors;
        editor.boxes.periodsRead = periods;
        // timeBlocks is kept equal to periodsRead, as countChange also does before saving.
        editor.boxes.timeBlocks = periods;
        // Returns the loaded id only when the save reports success, so a refused or failed save
        // yields 0 (failedSaveStoresNothing relies on this).
        return store.save(editor).saved ? editor.loadedId : 0;
    }

    // Counts the rows of one child table that belong to a single scenario id.
    int count(const char* table, int id) { return db.count(QString::fromLatin1(table), "dispersion_id = ?", {id}); }
};

} // namespace

// Slots with a _data partner are data-driven: QtTest runs them once for each row added in the
// partner.
class DispersionStoreTest : public QObject {
    Q_OBJECT
private slots:
    void newScenarioAfterFreshTrafficRun();
    void importSaveMakesNoChildRows();
    void saveChecks_data();
    void saveChecks();
    void duplicateNames_data();
    void duplicateNames();
    void countChange_data();
    void countChange();
    void saveAsCopiesEveryChildRow();
    void deleteRemovesChildRows();
    void failedSaveStoresNothing();
    void loadSelectsEmissionByFile();
    void rowOperations();
    void rowSaveIsOneTransaction();
    void placementZones_data();
    void placementZones();
    void placementWarningOnReceptorSave();
};

void DispersionStoreTest::newScenarioAfterFreshTrafficRun()
{
    Fixture f;
    // Two emission entries; the one named "Mobile5" is the entry that beginNew picks.
    QVERIFY(f.db.exec("INSERT INTO EMISSION_MODEL (Emission_Id, model_name, Input_file_ref, em_type) VALUES "
                      "(1, 'Mobile5', 'Mobile5.dat', 1), (2, 'Winter', 'winter.dat', 2)"));
    const int run = f.trafficRun();
    QVERIFY(run > 0);

    // With no dispersion scenario stored yet, open leaves the record list empty but still reads
    // the last traffic run's name. It selects the last emission entry, and mobile6 comes on with
    // it.
    f.store.open(f.editor);
    QVERIFY(f.editor.records.names.isEmpty());
    QCOMPARE(f.editor.lastTrafficRunName, QStringLiteral("Morning peak"));
    QCOMPARE(f.editor.emissions.selected, 1); // the last entry
    QVERIFY(f.editor.mobile6);

    // beginNew selects the "Mobile5" entry as if the user had chosen it. The emission file and
    // mobile6 follow that entry: mobile6 is on for the second entry and off for this one.
    f.store.beginNew(f.editor);
    QVERIFY(f.editor.newScenarioMode);
    QCOMPARE(f.editor.emissions.selected, 0); // "Mobile5" as if chosen
    QCOMPARE(f.editor.boxes.emissionFile, QStringLiteral("Mobile5.dat"));
    QVERIFY(!f.editor.mobile6);
    f.editor.boxes.recordName = "First";
    f.editor.boxes.receptorCount = "3";
    f.editor.boxes.periodsRead = "2";
    f.editor.boxes.timeBlocks = "2";
    // One save writes the main row together with all the default child rows checked below.
    QVERIFY(f.store.save(f.editor).saved);

    // The first scenario gets id 1 and also becomes the current dispersion id in the shared state.
    QCOMPARE(f.editor.loadedId, qint16(1));
    QCOMPARE(f.db.state().currentDispersionId(), qint16(1));
    QVERIFY(!f.editor.newScenarioMode);
    QCOMPARE(f.editor.records.names, QStringList{"First"});
    // After the save the phase count box reads "10", the number of signal_phases rows created
    // further down.
    QCOMPARE(f.editor.boxes.phaseCount, QStringLiteral("10"));
    // The whole stored main row is compared as one pipe-joined string, so adding, removing or
    // reordering a DISPERSION_MODEL column breaks this expectation.
    QCOMPARE(f.db.rows("SELECT * FROM DISPERSION_MODEL"),
             QStringList{"1|First|||2026-03-14|2026-03-14|lu92.bin|Mobile5.dat|2|1|0.00|0.00|0.00|0.00|2|0|8|10.0|"
                         "1000|00|8|3.33|10|900|3|0|"});

    // One receptor row for each requested receptor (3 here), with ids starting at 1. Only z_coord
    // gets a default; name and x/y stay NULL.
    QCOMPARE(f.db.rows("SELECT receptor_Id, receptor_name, x_coord, y_coord, z_coord FROM receptor_data"),
             (QStringList{"1|<null>|<null>|<null>|1.8", "2|<null>|<null>|<null>|1.8", "3|<null>|<null>|<null>|1.8"}));
    // One met row for each period read (2 here); amb_windspeed is left NULL.
    QCOMPARE(f.db.rows("SELECT met_Id, mixing_height, ambient_conc, amb_windspeed FROM met_data"),
             (QStringList{"1|1000.|00.|<null>", "2|1000.|00.|<null>"}));
    // One link row for each of the 8 links, with zero-padded two-digit serial numbers in link-id
    // order.
    QCOMPARE(f.db.rows("SELECT serial_no FROM link_data ORDER BY link_Id"),
             (QStringList{"01", "02", "03", "04", "05", "06", "07", "08"}));
    // nothing to derive from a fresh network: offsets -5 and 5, widths 1
    QCOMPARE(f.db.rows("SELECT x1, y1, x2, y2, no_of_blocks, mixing_width FROM link_data WHERE link_Id IN (1, 7)"),
             (QStringList{"0000.0|-5.0|.000|-5.000|0|6.0", "0000.0|5.0|.000|5.000|0|6.0"}));
    // The eight lane directions are joined in lane-id order: the first four lanes are 1 and the
    // rest are 0.
    QCOMPARE(f.db.rows("SELECT link_direction FROM lane_data ORDER BY lane_Id").join(""), QStringLiteral("11110000"));
    // Ten signal phase rows are created, each with phase_time left empty.
    QCOMPARE(f.db.count("signal_phases", "dispersion_id = 1 AND phase_time IS NULL"), 10);

    // the row sets of the loaded scenario
    QCOMPARE(f.editor.rowSets.rowSet(dispersion::ChildTable::Links)->rowCount(), 8);
    // The editor remembers the counts as stored (3 receptors, 2 periods).
    QCOMPARE(f.editor.savedReceptorCount, 3);
    QCOMPARE(f.editor.savedPeriods, 2);
}

void DispersionStoreTest::importSaveMakesNoChildRows()
{
    // saveMainRow with importing set writes only the DISPERSION_MODEL row. It clears importing and
    // new-scenario mode, and the loop below checks that no child table got a row for id 2.
    Fixture f;
    QVERIFY(f.create("First") > 0);
    f.store.beginNew(f.editor);
    f.editor.boxes.recordName = "Imported";
    f.editor.importing = true;
    QVERIFY(f.store.saveMainRow(f.editor));
    QCOMPARE(f.editor.loadedId, qint16(2));
    QCOMPARE(f.db.state().currentDispersionId(), qint16(2));
    QVERIFY(!f.editor.importing);
    QVERIFY(!f.editor.newScenarioMode);
    for (const char* table : {"receptor_data", "met_data", "link_data", "lane_data", "signal_phases"})
        QCOMPARE(f.count(table, 2), 0);
    // The record list's selection moves to the imported scenario's name.
    QCOMPARE(f.editor.records.selectedName(), QStringLiteral("Imported"));
}

void DispersionStoreTest::saveChecks_data()
{
    // Each row supplies one bad input, plus the single message and the focus box expected back
    // from save.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QString>("receptors");
    QTest::addColumn<QString>("laneWidth");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    const QString periods = "Invalid number of Time Periods. Please enter valid data";
    const QString receptors = "Invalid number of Receptors. Please enter valid data";
    // Shorthand for the two focus values most rows expect.
    const int p = int(DispersionBox::TimePeriods), r = int(DispersionBox::Receptors);
    QTest::newRow("blank name") << "  " << "1" << "1" << "3.33"
                                << "Invalid Record Name. Please enter valid Record Name" << int(DispersionBox::RecordName);
    // " existing " differs from the stored "Existing" only in case and surrounding blanks, yet it
    // is still rejected; this failure moves focus to no box.
    QTest::newRow("duplicate") << " existing " << "1" << "1" << "3.33"
                               << "Duplicate Record Name. Please enter valid unique Record Name" << int(DispersionBox::None);
    // Both counts are bad but only the periods message is expected, so periods are checked before
    // receptors and checking stops at the first failure.
    QTest::newRow("periods not numeric, receptors too") << "S" << "x" << "x" << "3.33" << periods << p;
    QTest::newRow("periods 0") << "S" << "0" << "1" << "3.33" << periods << p;
    QTest::newRow("periods negative") << "S" << "-2" << "1" << "3.33" << periods << p;
    // 40000 is above 32767, the largest signed 16-bit value, so it is rejected like zero or a
    // negative number.
    QTest::newRow("periods beyond 16 bits") << "S" << "40000" << "1" << "3.33" << periods << p;
    QTest::newRow("receptors empty") << "S" << "1" << "" << "3.33" << receptors << r;
    // "0.4" reads as 0 and so gets the same receptor message as any other zero count.
    QTest::newRow("receptors 0.4 reads as 0") << "S" << "1" << "0.4" << "3.33" << receptors << r;
    QTest::newRow("lane width blank") << "S" << "1" << "1" << "  " << "Invalid Lane width. Please enter valid data"
                                      << int(DispersionBox::LaneWidth);
}

void DispersionStoreTest::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, periods);
    QFETCH(QString, receptors);
    QFETCH(QString, laneWidth);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Fixture f;
    // An existing scenario is needed for the duplicate row. Clearing the platform afterwards drops
    // any messages from setup, so only the save's own message is compared.
    QVERIFY(f.create("Existing") > 0);
    f.db.platform().clear();
    f.store.beginNew(f.editor);
    f.editor.boxes.recordName = name;
    f.editor.boxes.periodsRead = periods;
    f.editor.boxes.receptorCount = receptors;
    f.editor.boxes.laneWidth = laneWidth;
    const DispersionSaveResult result = f.store.save(f.editor);
    QVERIFY(!result.saved);
    QCOMPARE(int(result.focus), focus);
    QCOMPARE(f.db.platform().messages, QStringList{message});
    // Nothing was written: still one main row, and only the 8 link rows belonging to the first
    // scenario.
    QCOMPARE(f.db.count("DISPERSION_MODEL"), 1);
    QCOMPARE(f.db.count("link_data"), 8);
    // newScenarioMode stays on so the user can correct the rejected values.
    QVERIFY(f.editor.newScenarioMode); // the typed values stay for mending
    QCOMPARE(f.editor.boxes.recordName, name);
}

void DispersionStoreTest::duplicateNames_data()
{
    // Names are compared ignoring case and surrounding blanks on both sides. On a resave, the
    // loaded scenario's own name does not count as a duplicate.
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("newScenario");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("other case") << "PEAK HOUR" << true << true;
    QTest::newRow("surrounding blanks") << "  peak hour " << true << true;
    // A plain "spaced" matches the stored " Spaced ", because blanks around the stored name are
    // ignored too.
    QTest::newRow("stored with blanks") << "spaced" << true << true;
    QTest::newRow("different") << "Peak" << true << false;
    // The loaded scenario is " Spaced ", so "SPACED " is its own name and may be saved again.
    QTest::newRow("own name on resave") << "SPACED " << false << false;
    QTest::newRow("other scenario's name on resave") << "peak hour" << false << true;
}

void DispersionStoreTest::duplicateNames()
{
    QFETCH(QString, candidate);
    QFETCH(bool, newScenario);
    QFETCH(bool, duplicate);
    Fixture f;
    QVERIFY(f.create("Peak hour") > 0);
    // Because the second create leaves " Spaced " loaded, the rows that skip beginNew are judged
    // as resaves of that scenario.
    QVERIFY(f.create(" Spaced ") > 0); // the last one stays selected
    if (newScenario)
        f.store.beginNew(f.editor);
    // isDuplicateName returns an optional; every row expects it to hold a value. The save outcome
    // that follows must agree with it.
    QCOMPARE(f.store.isDuplicateName(f.editor, candidate), std::optional<bool>(duplicate));
    f.editor.boxes.recordName = candidate;
    QCOMPARE(f.store.save(f.editor).saved, !duplicate);
}

void DispersionStoreTest::countChange_data()
{
    // The first column picks which count changes from 3 to 5; "yes" is the answer given to the
    // store's question.
    QTest::addColumn<bool>("receptors"); // false: time periods
    QTest::addColumn<bool>("yes");
    QTest::newRow("receptors 3 to 5, No") << true << false;
    QTest::newRow("receptors 3 to 5, Yes") << true << true;
    QTest::newRow("periods 3 to 5, No") << false << false;
    QTest::newRow("periods 3 to 5, Yes") << false << true;
}

void DispersionStoreTest::countChange()
{
    QFETCH(bool, receptors);
    QFETCH(bool, yes);
    Fixture f;
    // Both the receptor count and the periods are 3, so either one can then change to 5.
    const int id = f.create("S", "3", "3");
    QVERIFY(id > 0);
    const char* table = receptors ? "receptor_data" : "met_data";
    // The existing rows are marked with a value the defaults never set. After Yes the marks must
    // be gone (rows rebuilt); after No they must be intact.
    QVERIFY(f.db.exec(receptors ? "UPDATE receptor_data SET receptor_name = 'R'" : "UPDATE met_data SET amb_windspeed = '2'"));
    const QStringList before = f.db.rows(QStringLiteral("SELECT * FROM %1").arg(table));

    f.db.platform().clear();
    // The queued answer is what the platform returns to the next question.
    f.db.platform().answers.enqueue(yes);
    (receptors ? f.editor.boxes.receptorCount : f.editor.boxes.periodsRead) = "5";
    f.editor.boxes.timeBlocks = f.editor.boxes.periodsRead;
    // The title change shows that the main row is saved whichever answer is given.
    f.editor.boxes.title = "kept either way";
    f.editor.changed = true;
    // The save succeeds after No as well; the answer only decides whether the child rows and the
    // count column change.
    QVERIFY(f.store.save(f.editor).saved);

    QCOMPARE(f.db.platform().questions, QStringList{receptors ? kReceptorQuestion : kPeriodsQuestion});
    QVERIFY(!f.editor.changed);
    QCOMPARE(f.db.rows("SELECT title FROM DISPERSION_MODEL"), QStringList{"kept either way"});
    const QString countColumn = receptors ? "receptor_count" : "periods_read";
    // Yes: the old rows give way to 5 default rows, the count column reads 5, and the remembered
    // count becomes 5.
    if (yes) {
        QCOMPARE(f.count(table, id), 5);
        QCOMPARE(f.db.count(QString::fromLatin1(table), receptors ? "receptor_name IS NULL AND z_coord = '1.8'"
                                                                  : "amb_windspeed IS NULL AND mixing_height = '1000.'"),
                 5);
        QCOMPARE(f.db.rows("SELECT " + countColumn + " FROM DISPERSION_MODEL"), QStringList{"5"});
        QCOMPARE(receptors ? f.editor.savedReceptorCount : f.editor.savedPeriods, 5);
    } else {
        // No: the rows stay byte for byte, the count and time_blocks stay 3, and the box goes back
        // to "3" so the next save sees no change.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM %1").arg(table)), before);
        QCOMPARE(f.db.rows("SELECT " + countColumn + ", time_blocks FROM DISPERSION_MODEL"), QStringList{"3|3"});
        QCOMPARE(receptors ? f.editor.boxes.receptorCount : f.editor.boxes.periodsRead, QStringLiteral("3"));
    }
    // saving again without a change asks nothing
    f.db.platform().clear();
    // The box now equals the stored count on both paths, so no question is asked this time.
    QVERIFY(f.store.save(f.editor).saved);
    QVERIFY(f.db.platform().questions.isEmpty());
}

void DispersionStoreTest::saveAsCopiesEveryChildRow()
{
    Fixture f;
    QVERIFY(f.trafficRun() > 0);
    const int source = f.create("Source", "2", "2");
    QVERIFY(source > 0);
    // Every child table gets non-default values, so a copy rebuilt from defaults rather than
    // copied would fail the comparisons below.
    QVERIFY(f.db.exec("UPDATE receptor_data SET receptor_name = 'R' || receptor_Id, x_coord = '10', y_coord = '-5'"));
    QVERIFY(f.db.exec("UPDATE met_data SET amb_windspeed = '1.5', stability_class = '4', ambient_temperature = '20'"));
    QVERIFY(f.db.exec("UPDATE signal_phases SET phase_time = '30' WHERE signal_Id = 2"));
    // Changes to the source's main row, which the copy must carry over as well.
    QVERIFY(f.db.exec("UPDATE DISPERSION_MODEL SET altitude = '12', em_model = 1"));
    f.store.list(f.editor);

    // Rows are ordered by each table's first schema column, its own id. The first two fields are
    // dropped, so copied rows can carry new ids and still compare equal.
    const auto childRows = [&](const char* table, int id) {
        const QString idColumn = db::table(QString::fromLatin1(table)).columns.first().name;
        QStringList out;
        for (const QString& r : f.db.rows(QStringLiteral("SELECT * FROM %1 WHERE dispersion_id = ? ORDER BY %2")
                                              .arg(table, idColumn),
                                          {id}))
            out << r.section('|', 2); // without own id and scenario id
        return out;
    };
    const char* tables[] = {"receptor_data", "met_data", "link_data", "lane_data", "signal_phases"};
    QMap<QString, QStringList> sourceRows;
    for (const char* t : tables)
        sourceRows[t] = childRows(t, source);
    // The source main row is captured before Save As, to show later that it is unchanged.
    const QStringList sourceMain = f.db.rows("SELECT * FROM DISPERSION_MODEL WHERE dispersion_id = ?", {source});

    // beginSaveAs locks the main boxes and clears the name, so only a new name is needed to save.
    f.store.beginSaveAs(f.editor);
    QVERIFY(f.editor.mainBoxesLocked);
    QCOMPARE(f.editor.boxes.recordName, QString());
    f.editor.boxes.recordName = "Copy";
    f.editor.boxes.title = "Copied title";
    // Turning mobile6 off changes what is written for the copy; it shows up as the "0" before the
    // title below.
    f.editor.mobile6 = false;
    QVERIFY(f.store.save(f.editor).saved);
    const int copy = f.editor.loadedId;
    // The copy gets id 2. After the save, copySource is reset to 0 and the lock is released.
    QCOMPARE(copy, 2);
    QCOMPARE(f.editor.copySource, qint16(0));
    QVERIFY(!f.editor.mainBoxesLocked);

    for (const char* t : tables) {
        // Each child table of the copy matches the source, and the source's own rows are left
        // untouched.
        QCOMPARE(childRows(t, copy), sourceRows[t]);
        QCOMPARE(childRows(t, source), sourceRows[t]);
    }
    // Copied links get new ids after the source's 8, so link ids are unique across scenarios
    // rather than counted from 1 in each.
    QCOMPARE(f.db.rows("SELECT min(link_Id) FROM link_data WHERE dispersion_id = 2"), QStringList{"9"});
    // main columns 2 to 24 from the source, name, Mobile option and title as saved
    const QStringList copied = f.db.rows("SELECT * FROM DISPERSION_MODEL WHERE dispersion_id = ?", {copy});
    QCOMPARE(copied.first().section('|', 2, 24), sourceMain.first().section('|', 2, 24));
    QCOMPARE(copied.first().section('|', 25), QStringLiteral("0|Copied title"));
    // Save As leaves the source's main row exactly as it was.
    QCOMPARE(f.db.rows("SELECT * FROM DISPERSION_MODEL WHERE dispersion_id = ?", {source}), sourceMain);
}

void DispersionStoreTest::deleteRemovesChildRows()
{
    Fixture f;
    QVERIFY(f.create("A") == 1);
    QVERIFY(f.create("B", "2", "2") == 2);
    QCOMPARE(f.editor.loadedId, qint16(2));
    f.db.platform().clear();
    // Deleting a saved scenario asks no question. It removes that scenario's child rows only, then
    // loads the remaining scenario.
    f.store.deleteOrCancel(f.editor);
    QVERIFY(f.db.platform().questions.isEmpty());
    for (const char* table : {"receptor_data", "met_data", "link_data", "lane_data"}) {
        QCOMPARE(f.count(table, 2), 0);
        QVERIFY(f.count(table, 1) > 0);
    }
    QCOMPARE(f.editor.records.names, QStringList{"A"});
    QCOMPARE(f.editor.loadedId, qint16(1));

    // the next scenario takes id 2 again; where an older database kept a
    // removed scenario's rows under the next id, a new scenario passes over
    // that id: it neither adopts nor deletes rows it did not create
    QVERIFY(f.db.exec("INSERT INTO link_data (link_Id, dispersion_id, serial_no) VALUES (500, 3, '99')"));
    QVERIFY(f.db.exec("INSERT INTO signal_phases (signal_Id, dispersion_id, phase_time) VALUES (500, 3, '77')"));
    // C reuses the freed id 2; D skips 3 because rows already exist under it, and takes 4.
    QCOMPARE(f.create("C"), 2);
    QCOMPARE(f.create("D"), 4);
    // The orphan rows survive both creates, and D owns exactly its own 8 links.
    QCOMPARE(f.count("link_data", 3), 1);
    QCOMPARE(f.count("signal_phases", 3), 1);
    QCOMPARE(f.count("link_data", 4), 8);
    QCOMPARE(f.count("signal_phases", 4), 0);

    // Cancel of New writes nothing and reloads a scenario
    f.store.beginNew(f.editor);
    f.editor.boxes.recordName = "Never";
    f.store.deleteOrCancel(f.editor);
    QVERIFY(!f.editor.newScenarioMode);
    QCOMPARE(f.db.count("DISPERSION_MODEL"), 3);
    QCOMPARE(f.editor.boxes.recordName, QStringLiteral("D"));

    // deleting the last scenario leaves nothing loaded; the next save creates one
    f.store.deleteOrCancel(f.editor);
    f.store.deleteOrCancel(f.editor);
    f.store.deleteOrCancel(f.editor);
    QCOMPARE(f.db.count("DISPERSION_MODEL"), 0);
    QCOMPARE(f.db.count("link_data"), 1); // only the row no scenario of this program made
    QCOMPARE(f.editor.loadedId, qint16(0));
    // With nothing loaded, the row sets are detached from any scenario.
    QVERIFY(!f.editor.rowSets.isAttached());
}

void DispersionStoreTest::failedSaveStoresNothing()
{
    Fixture f;
    QVERIFY(f.trafficRun() > 0);
    // Without signal_phases, the save fails partway through writing the child rows.
    QVERIFY(f.db.exec("DROP TABLE signal_phases"));
    f.db.platform().clear();
    QCOMPARE(f.create("Broken", "2", "2"), 0);
    // The failure shows exactly one message, and create returns 0.
    QCOMPARE(f.db.platform().messages,
             QStringList{"The dispersion scenario could not be saved: the database refused a change."});
    // No main row and no child row remains, so the earlier writes were rolled back along with the
    // failed one.
    QCOMPARE(f.db.count("DISPERSION_MODEL"), 0);
    for (const char* table : {"receptor_data", "met_data", "link_data", "lane_data"})
        QCOMPARE(f.db.count(QString::fromLatin1(table)), 0);
    // The editor stays in new mode, keeping the typed values.
    QVERIFY(f.editor.newScenarioMode);
}

// Stored emission files match an entry's Input_file_ref ignoring case and surrounding blanks, as '
// winter.DAT ' matches 'Winter.dat' below.
void DispersionStoreTest::loadSelectsEmissionByFile()
{
    Fixture f;
    QVERIFY(f.db.exec("INSERT INTO EMISSION_MODEL (Emission_Id, model_name, Input_file_ref, em_type) VALUES "
                      "(1, 'Summer', 'Summer.dat', 1), (2, 'Winter', 'Winter.dat', 2), (3, 'Other', 'x.dat', 1)"));
    QVERIFY(f.db.exec("INSERT INTO DISPERSION_MODEL (dispersion_id, model_name, emission_file, em_model) VALUES "
                      "(1, 'W', ' winter.DAT ', 0), (2, 'None', 'missing.dat', 1)"));
    // The last scenario's file matches no entry, so the last entry is selected and the box keeps
    // the stored "missing.dat".
    f.store.open(f.editor); // loads the last scenario: no entry matches
    QCOMPARE(f.editor.emissions.selected, 2);
    QCOMPARE(f.editor.boxes.emissionFile, QStringLiteral("missing.dat"));
    // mobile6 is off even though this row stores em_model 1, so on load it is taken from the
    // selected entry rather than from that column.
    QVERIFY(!f.editor.mobile6);
    // Record 0 is "W". Its box shows the entry's own spelling, "Winter.dat", not the stored text.
    f.store.select(f.editor, 0);
    QCOMPARE(f.editor.emissions.selected, 1);
    QCOMPARE(f.editor.boxes.emissionFile, QStringLiteral("Winter.dat"));
    QVERIFY(f.editor.mobile6); // the option follows the emission scenario
    // there is no "Mobile5" entry: New keeps the selected entry's file
    f.store.beginNew(f.editor);
    QCOMPARE(f.editor.boxes.emissionFile, QStringLiteral("Winter.dat"));
    f.editor.boxes.recordName = "New";
    // The save writes the entry's file and em_model 1, since mobile6 is on.
    QVERIFY(f.store.save(f.editor).saved);
    QCOMPARE(f.db.rows("SELECT emission_file, em_model FROM DISPERSION_MODEL WHERE dispersion_id = 3"),
             QStringList{"Winter.dat|1"});
}

void DispersionStoreTest::rowOperations()
{
    Fixture f;
    const int id = f.create("S", "1", "1");
    QVERIFY(id > 0);
    DispersionRowSet* receptors = f.editor.rowSets.rowSet(dispersion::ChildTable::Receptors);
    QCOMPARE(receptors->rowCount(), 1);

    // two rows added before a save get different ids
    QCOMPARE(f.store.addRow(f.editor, DispersionTab::Receptors), 1);
    QCOMPARE(f.store.addRow(f.editor, DispersionTab::Receptors), 2);
    QVERIFY(f.editor.changed);
    QCOMPARE(receptors->data(receptors->index(1, 0)).toInt(), 2);
    QCOMPARE(receptors->data(receptors->index(2, 0)).toInt(), 3);
    QCOMPARE(receptors->data(receptors->index(2, 1)).toInt(), id);
    receptors->setData(receptors->index(2, 2), "Added");
    // Added rows exist only in the row set until saveRows writes them.
    QCOMPARE(f.count("receptor_data", id), 1); // pending until saved

    // saveRows writes the pending rows and clears the changed flag.
    QVERIFY(f.store.saveRows(f.editor, DispersionTab::Receptors));
    QCOMPARE(f.db.rows("SELECT receptor_Id, receptor_name FROM receptor_data ORDER BY receptor_Id"),
             (QStringList{"1|<null>", "2|<null>", "3|Added"}));
    QVERIFY(!f.editor.changed);

    // delete asks; No keeps the row, Yes removes it from the pending changes
    f.db.platform().clear();
    // No answer is queued, so the question gets No and nothing is marked for deletion.
    f.store.deleteRow(f.editor, DispersionTab::Receptors, 0);
    QCOMPARE(f.db.platform().questions, QStringList{"Do you want to delete this record?"});
    QVERIFY(!receptors->isDirty());
    f.db.platform().answers.enqueue(true);
    // Yes only marks the row as deleted; discardRows then drops that pending delete, and all 3
    // stored rows remain.
    f.store.deleteRow(f.editor, DispersionTab::Receptors, 0);
    QVERIFY(receptors->isDirty());
    f.store.discardRows(f.editor, DispersionTab::Receptors);
    QVERIFY(!receptors->isDirty());
    QCOMPARE(f.count("receptor_data", id), 3);

    // the lane and signal tab: one row in each set, and two separate questions
    DispersionRowSet* lanes = f.editor.rowSets.rowSet(dispersion::ChildTable::Lanes);
    DispersionRowSet* phases = f.editor.rowSets.rowSet(dispersion::ChildTable::SignalPhases);
    QCOMPARE(phases->rowCount(), 0);
    // On this tab, addRow returns the lane row index after the 8 existing lanes and also adds one
    // phase row.
    QCOMPARE(f.store.addRow(f.editor, DispersionTab::LaneSignal), 8);
    QCOMPARE(phases->rowCount(), 1);
    QVERIFY(f.store.saveRows(f.editor, DispersionTab::LaneSignal));
    QCOMPARE(f.count("lane_data", id), 9);
    QCOMPARE(f.count("signal_phases", id), 1);
    f.db.platform().clear();
    // The answers are Yes for the lane and No for the phase, in the order the two questions are
    // asked.
    f.db.platform().answers << true << false;
    // Deletes lane row 8 and phase row 0; after saving, only the lane is gone.
    f.store.deleteRow(f.editor, DispersionTab::LaneSignal, 8, 0);
    QCOMPARE(f.db.platform().questions.size(), 2);
    QVERIFY(f.store.saveRows(f.editor, DispersionTab::LaneSignal));
    QCOMPARE(f.count("lane_data", id), 8);
    QCOMPARE(f.count("signal_phases", id), 1);
    QCOMPARE(lanes->rowCount(), 8);

    // links are shown by serial number
    QVERIFY(f.db.exec("UPDATE link_data SET serial_no = '00' WHERE link_Id = 8"));
    f.store.list(f.editor);
    DispersionRowSet* links = f.editor.rowSets.rowSet(dispersion::ChildTable::Links);
    QCOMPARE(links->data(links->index(0, 0)).toInt(), 8);
    QCOMPARE(links->data(links->index(1, 0)).toInt(), 1);

    // the row sets a grid is bound to stay the same objects: choosing another
    // scenario drops pending changes, New empties them
    receptors->setData(receptors->index(0, 2), "Pending");
    // The grid's row set is the same object after loading another scenario, and it now holds that
    // scenario's 4 receptors.
    QCOMPARE(f.create("Other", "4"), 2);
    QCOMPARE(f.editor.rowSets.rowSet(dispersion::ChildTable::Receptors), receptors);
    QCOMPARE(receptors->rowCount(), 4);
    // Choosing S again reloads its 3 rows; the pending edit is dropped and never stored.
    f.store.select(f.editor, 0);
    QCOMPARE(receptors->rowCount(), 3);
    QCOMPARE(f.db.count("receptor_data", "receptor_name = 'Pending'"), 0);
    // New empties and detaches the sets, so addRow has no scenario to add to and returns -1.
    f.store.beginNew(f.editor);
    QCOMPARE(receptors->rowCount(), 0);
    QVERIFY(!f.editor.rowSets.isAttached());
    QCOMPARE(f.store.addRow(f.editor, DispersionTab::Receptors), -1);
}

void DispersionStoreTest::rowSaveIsOneTransaction()
{
    Fixture f;
    const int first = f.create("First");
    QVERIFY(f.create("Second") > first);
    DispersionRowSet* lanes = f.editor.rowSets.rowSet(dispersion::ChildTable::Lanes);
    DispersionRowSet* phases = f.editor.rowSets.rowSet(dispersion::ChildTable::SignalPhases);
    // This pending lane edit must not reach the database while the phase save fails.
    lanes->setData(lanes->index(0, 2), "5");
    // a phase row whose id another row holds already cannot be stored
    const int row = f.store.addRow(f.editor, DispersionTab::LaneSignal);
    QVERIFY(row >= 0);
    // The three values fill signal_Id, dispersion_id and phase_time, putting id 1 under the first
    // scenario.
    QVERIFY(f.db.exec("INSERT INTO signal_phases VALUES (1, 1, '20')"));
    // Giving the new phase id 1 collides with the row inserted above.
    phases->setData(phases->index(0, 0), 1);

    f.db.platform().clear();
    // The whole tab's save fails with one message, and the lane edit is not written either.
    QVERIFY(!f.store.saveRows(f.editor, DispersionTab::LaneSignal));
    QCOMPARE(f.db.platform().messages.size(), 1);
    QVERIFY(f.db.platform().messages.first().startsWith("The changes could not be saved"));
    QCOMPARE(f.db.count("lane_data", "link_direction = '5'"), 0);
    // 16 is both scenarios' 8 lanes, unchanged.
    QCOMPARE(f.db.count("lane_data"), 16);
    // the user's edits stay pending, to be saved again once the cause is gone
    QCOMPARE(lanes->data(lanes->index(0, 2)).toString(), QStringLiteral("5"));
    QVERIFY(lanes->isDirty());
    // Once the conflicting row is gone, the same pending edits save on a second try.
    QVERIFY(f.db.exec("DELETE FROM signal_phases WHERE signal_Id = 1 AND dispersion_id = 1"));
    QVERIFY(f.store.saveRows(f.editor, DispersionTab::LaneSignal));
    QCOMPARE(f.db.count("lane_data", "link_direction = '5'"), 1);
}

void DispersionStoreTest::placementZones_data()
{
    // Each row places one receptor named R9 and gives the expected side of the road and zone
    // number (1 to 4).
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("onRoad");
    QTest::addColumn<int>("zone");
    // every link 10 wide
    QTest::newRow("X = 0 counts as X <= 0") << 0.0 << 50.0 << true << 4;
    QTest::newRow("Y = 0 counts as Y <= 0") << 50.0 << 0.0 << true << 4;
    QTest::newRow("centre") << 0.0 << 0.0 << true << 1;
    QTest::newRow("off, X > 0, Y > 0") << 50.0 << 50.0 << false << 2;
    QTest::newRow("off, X > 0, Y < 0") << 50.0 << -50.0 << false << 3;
    QTest::newRow("off, X < 0, Y < 0") << -50.0 << -50.0 << false << 4;
    QTest::newRow("off, X < 0, Y > 0") << -50.0 << 50.0 << false << 1;
    QTest::newRow("on, X within width, Y > 0") << 5.0 << 50.0 << true << 2;
    QTest::newRow("on, Y within width, X < 0") << -50.0 << 5.0 << true << 1;
    QTest::newRow("on, Y within width, X < 0, Y < 0") << -50.0 << -5.0 << true << 2;
    // A coordinate equal to the width counts as off the road, so the on-road test is strict.
    QTest::newRow("width itself is off") << -10.0 << -10.0 << false << 4;
}

void DispersionStoreTest::placementZones()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, onRoad);
    QFETCH(int, zone);
    // Every link width is set to 10; all other geometry keeps its defaults.
    IntersectionGeometry g;
    g.linkWidth.fill(10.0);
    // Each receptor is given as name, x and y strings, as in the receptor grid.
    const ReceptorPlacement p = placeReceptors({{"R9", QString::number(x), QString::number(y)}}, g);
    // Counters start at zero; only the one expected zone is set to 1. Zones are numbered from 1,
    // so zone - 1 is the array index.
    ZoneCounters expected;
    (onRoad ? expected.onRoad : expected.offRoad)[zone - 1] = 1;
    QCOMPARE(p.zones.onRoad, expected.onRoad);
    QCOMPARE(p.zones.offRoad, expected.offRoad);
    // Only on-road receptors give a warning, in this exact format including the three spaces
    // before the names; off-road placement gives an empty string.
    QCOMPARE(p.warning(), onRoad ? QStringLiteral("Warning: A total of 1 receptors namely   R9 are falling on the road")
                                 : QString());
}

void DispersionStoreTest::placementWarningOnReceptorSave()
{
    Fixture f;
    const int run = f.trafficRun();
    // The traffic links of types 2 and 3 get two full-length lanes and no pockets, which sets the
    // link width used for placement.
    QVERIFY(f.db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = '120', lpocket_length = '0', "
                      "rpocket_length = '0', lanes_ser_entire_link = '2', lpocket_lanes = '0', rpocket_lanes = '0' "
                      "WHERE traffic_id = ? AND link_type IN (2, 3)",
                      {run}));
    // Three receptors give one grid row to fill for each entry in values.
    QVERIFY(f.create("S", "3") > 0);
    QCOMPARE(f.editor.geometry.linkWidth[0], 7.66); // 3.33 * 2 + 1
    DispersionRowSet* receptors = f.editor.rowSets.rowSet(dispersion::ChildTable::Receptors);
    const QList<QStringList> values{{"North", "0", "50"}, {"Far", "-50", "-50"}, {"Kerb", "5", "-50"}};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            receptors->setData(receptors->index(row, 2 + c), values[row][c]);

    f.db.platform().clear();
    // saveRows succeeds and shows the on-road warning as a message; North and Kerb are on the
    // road, Far is not.
    QVERIFY(f.store.saveRows(f.editor, DispersionTab::Receptors));
    QCOMPARE(f.db.platform().messages,
             QStringList{"Warning: A total of 2 receptors namely   North  Kerb are falling on the road"});
    // The placement counts are kept on the editor: on-road receptors in zones 3 and 4, and the
    // off-road one in zone 4.
    QCOMPARE(f.editor.zones.onRoad, (std::array<qint16, 4>{0, 0, 1, 1}));
    QCOMPARE(f.editor.zones.offRoad, (std::array<qint16, 4>{0, 0, 0, 1}));
    QCOMPARE(f.db.count("receptor_data", "receptor_name IS NOT NULL"), 3); // saved either way
}

QTEST_GUILESS_MAIN(DispersionStoreTest)
#include "tst_dispersionstore.moc"
