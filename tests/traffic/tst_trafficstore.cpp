// The traffic scenario store: the next-id rule, the save checks, the fixed
// network, the time-period regeneration, Save As and delete.

#include "support/testdatabase.h"
#include "traffic/trafficstore.h"

#include <QtTest>

using namespace quarvo;

namespace {

// Creates a scenario as New then Save on the first tab does.
int createScenario(TrafficStore& store, TrafficEditorState& editor, const QString& name, const QString& periods = "1",
                   const QString& step = "60")
{
    // The records are listed before New, as the editor has them before New is clicked.
    store.list(editor);
    store.beginNew(editor);
    editor.boxes.recordName = name;
    editor.boxes.timeStep = step;
    editor.boxes.timePeriods = periods;
    // After a save that succeeds, the selected record is the new scenario. A refused save returns
    // 0.
    return store.save(editor).saved ? editor.records.selectedId() : 0;
}

} // namespace

class TrafficStoreTest : public QObject {
    Q_OBJECT
private slots:
    void emptyTableGivesIdOneAndFixedNetwork();
    void childIdsFollowTableWideMaximum();
    void saveChecks_data();
    void saveChecks();
    void duplicateNames_data();
    void duplicateNames();
    void ownNamePassesOnResave();
    void changingPeriodsAnsweredYes();
    void changingPeriodsAnsweredNo();
    void changingTimeStepEmptiesDurations();
    void saveAsCopiesRowsButAllowCodesAndCarpool();
    void deleteRemovesChildren();
    void listSelectsCurrentTrafficId();
    void refusedRegenerationKeepsRowsAndSavedCount();
    void refusedNewScenarioStoresNothing();
    void saveAsWithoutSourceVehicleRowKeepsDefaults();
};

void TrafficStoreTest::emptyTableGivesIdOneAndFixedNetwork()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    store.list(editor);
    QVERIFY(editor.records.names.isEmpty());
    // With no scenario in the table, Save is off.
    QVERIFY(!editor.saveEnabled);

    // An empty table gives the first scenario id 1, which also becomes the current traffic id.
    QCOMPARE(createScenario(store, editor, "First", "1"), 1);
    QCOMPARE(db.state().currentTrafficId(), qint16(1));
    QVERIFY(!editor.newScenarioMode);
    QCOMPARE(editor.records.names, QStringList{"First"});

    const auto count = [&](const char* table) { return db.count(QString::fromLatin1(table), "traffic_id = 1"); };
    // These are the row counts of the fixed network for one period. The per-period tables
    // (durations, link volumes) grow with the period count.
    QCOMPARE(count("LINK_NAME_DATA"), 8);
    QCOMPARE(count("LINK_CHARACTERISTICS_DATA"), 20);
    QCOMPARE(count("TURNING_MOVEMENTS"), 20);
    QCOMPARE(count("FIXED_TIME_TRAFFIC"), 9);
    QCOMPARE(count("FIXED_TIME_TRAFFIC2"), 8);
    QCOMPARE(count("SIGNAL_INTERVALS"), 10);
    QCOMPARE(count("DELIMITER_RECORDS"), 9);
    QCOMPARE(count("DURATION_DETAILS"), 1);
    QCOMPARE(count("LINK_VOLUMES"), 4);
    QCOMPARE(count("VEHICLE_INFO"), 1);

    // master row: fixed values and nodes
    QCOMPARE(db.rows("SELECT card2_col04, card2_col07, card2_col40, card2_col46, card2_col48, card2_col52, "
                     "card5_col48, card5_col52, card5_col53, inter_node, approach_node1, approach_node4, fill_time, "
                     "random_seed1, random_seed2, date_entered FROM TRAFFIC_MODEL"),
             QStringList{"0|1|1|0|0|3|1|0|COAMK|1|11|41|15|7719|9917|2026-03-14"});
    QCOMPARE(db.rows("SELECT * FROM VEHICLE_INFO"),
             QStringList{"1|35|25|25|15|10|5|0|20|37|20|50|16|20|16|18|16|16|20|17|20|18"});
    // the link kinds and the approach links' receiving nodes
    QCOMPARE(db.rows("SELECT link_type, count(*) FROM LINK_CHARACTERISTICS_DATA GROUP BY link_type"),
             (QStringList{"1|4", "2|12", "3|4"}));
    // The approach links 17-20 run from nodes 11, 21, 31 and 41 into node 1. Each row's receiving
    // nodes are the previous row's, moved one step along the cycle 11, 21, 31, 41, and the
    // opposing node equals the through node.
    QCOMPARE(db.rows("SELECT link_char_id, upst_nodeno, downst_nodeno, left_rec_node, downst_rec_thtr, "
                     "right_rec_node, opposing_node FROM LINK_CHARACTERISTICS_DATA WHERE link_type = 3"),
             (QStringList{"17|11|1|21|31|41|31", "18|21|1|31|41|11|41", "19|31|1|41|11|21|11",
                          "20|41|1|11|21|31|21"}));
    // Links 1 and 5 lead from 8011 through 111 and 11 inward, and links 9 and 13 lead back out.
    // The through-receiving node is the next node along that chain.
    QCOMPARE(db.rows("SELECT upst_nodeno, downst_nodeno, downst_rec_thtr FROM LINK_CHARACTERISTICS_DATA "
                     "WHERE link_char_id IN (1, 5, 9, 13)"),
             (QStringList{"8011|111|11", "111|11|1", "11|111|8011", "1|11|111"}));
    QCOMPARE(db.rows("SELECT inter_nodeno, approach1_node, approach2_node FROM FIXED_TIME_TRAFFIC "
                     "ORDER BY Fixed_traffic_ID").last(),
             QStringLiteral("1|11|21"));
    QCOMPARE(db.rows("SELECT iteration, upst_nodeno, downst_nodeno FROM LINK_VOLUMES ORDER BY link_volume_ID"),
             (QStringList{"1|8011|111", "1|8021|121", "1|8031|131", "1|8041|141"}));
    // Every new turning movement starts as 100 percent through, with the left percentage left
    // empty.
    QCOMPARE(db.count("TURNING_MOVEMENTS", "pct_thru = '100' AND pct_left IS NULL"), 20);
}

void TrafficStoreTest::childIdsFollowTableWideMaximum()
{
    test::TestDatabase db;
    // A duration row with id 50, owned by another scenario, raises the table's largest id.
    QVERIFY(db.exec("INSERT INTO DURATION_DETAILS VALUES (50, 99, '900')"));
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(createScenario(store, editor, "A", "2"), 1);
    // The new scenario's two durations continue at 51 and 52. Child ids follow the largest id of
    // the whole table, not of the scenario.
    QCOMPARE(db.rows("SELECT duration_Id FROM DURATION_DETAILS WHERE traffic_id = 1"), (QStringList{"51", "52"}));
    QCOMPARE(store.nextId("DURATION_DETAILS"), std::optional<qint32>(53));
    // nextId is that maximum plus one: 10 signal intervals give 11, and one scenario gives 2.
    QCOMPARE(store.nextId("SIGNAL_INTERVALS"), std::optional<qint32>(11));
    QCOMPARE(store.nextId("TRAFFIC_MODEL"), std::optional<qint32>(2));
}

void TrafficStoreTest::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QString>("seed1");
    QTest::addColumn<QString>("seed2");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<int>("focus");

    const QString stepRange =
        "Time Step value can only be between 50 and 200. Please enter a valid Time Step value";
    const QString periodRange =
        "Total number of Time periods should be not be more than 114. Please enter a valid Total number of Time periods";
    // A focus of 0 is expected whenever the save goes through.
    const int step = int(TrafficBox::TimeStep), periods = int(TrafficBox::TimePeriods);
    QTest::newRow("blank name") << "  " << "60" << "1" << "7719" << "9917"
                                << "Invalid Record Name. Please enter a valid Record Name" << int(TrafficBox::RecordName);
    QTest::newRow("step not numeric") << "S" << "abc" << "1" << "7719" << "9917"
                                      << "Invalid Time Step value. Please enter a valid Time Step value" << step;
    QTest::newRow("step 49") << "S" << "49" << "1" << "7719" << "9917" << stepRange << step;
    QTest::newRow("step 50") << "S" << "50" << "1" << "7719" << "9917" << "" << 0;
    QTest::newRow("step 200") << "S" << "200" << "1" << "7719" << "9917" << "" << 0;
    QTest::newRow("step 201") << "S" << "201" << "1" << "7719" << "9917" << stepRange << step;
    // 70000 does not fit 16 bits, yet it gets the range message, not the not-numeric one.
    QTest::newRow("step beyond 16 bits") << "S" << "70000" << "1" << "7719" << "9917" << stepRange << step;
    QTest::newRow("periods empty") << "S" << "60" << "" << "7719" << "9917"
        << "Invalid total number of Time Periods. Please enter a valid Total number of Time Periods" << periods;
    QTest::newRow("periods 0") << "S" << "60" << "0" << "7719" << "9917" << periodRange << periods;
    QTest::newRow("periods 114") << "S" << "60" << "114" << "7719" << "9917" << "" << 0;
    QTest::newRow("periods 115") << "S" << "60" << "115" << "7719" << "9917" << periodRange << periods;
    // 7718 and 12 are refused on their last digit, while the single digits 8 and 4 pass.
    QTest::newRow("seed1 ends in 8") << "S" << "60" << "1" << "7718" << "9917"
        << "Invalid Random seed1. Please enter a valid random seed1 by giving proper last digit"
        << int(TrafficBox::RandomSeed1);
    QTest::newRow("seed2 ends in 2") << "S" << "60" << "1" << "7719" << "12"
        << "Invalid Random seed2. Please enter a valid random seed2 by giving proper last digit"
        << int(TrafficBox::RandomSeed2);
    QTest::newRow("single digit seeds pass") << "S" << "60" << "1" << "8" << "4" << "" << 0;
}

void TrafficStoreTest::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, step);
    QFETCH(QString, periods);
    QFETCH(QString, seed1);
    QFETCH(QString, seed2);
    QFETCH(QString, message);
    QFETCH(int, focus);

    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    editor.boxes.recordName = name;
    editor.boxes.timeStep = step;
    editor.boxes.timePeriods = periods;
    editor.boxes.randomSeed1 = seed1;
    editor.boxes.randomSeed2 = seed2;
    const TrafficSaveResult result = store.save(editor);
    QCOMPARE(result.saved, message.isEmpty());
    QCOMPARE(int(result.focus), focus);
    QCOMPARE(db.platform().messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(db.count("TRAFFIC_MODEL"), message.isEmpty() ? 1 : 0);
    // The refused values stay in the boxes, so they can be corrected and saved again.
    if (!message.isEmpty()) // the refused values are still there to be mended
        QCOMPARE(editor.boxes.timeStep, step);
}

void TrafficStoreTest::duplicateNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("same") << "Main St" << true;
    // Names are compared ignoring case and surrounding blanks.
    QTest::newRow("other case") << "MAIN st" << true;
    QTest::newRow("surrounding blanks") << "  main st " << true;
    QTest::newRow("different") << "Main St 2" << false;
}

void TrafficStoreTest::duplicateNames()
{
    QFETCH(QString, name);
    QFETCH(bool, duplicate);
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QVERIFY(createScenario(store, editor, "Main St") > 0);
    // beginNew makes the check run as for a new record, so the existing "Main St" counts as a
    // duplicate.
    store.beginNew(editor);
    QCOMPARE(store.isDuplicateName(editor, name), std::optional<bool>(duplicate));
}

void TrafficStoreTest::ownNamePassesOnResave()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QVERIFY(createScenario(store, editor, "Alpha") > 0);
    QVERIFY(createScenario(store, editor, "Beta") > 0);
    // Index 0 is Alpha. Saving it under its own name passes, and its new title is stored.
    store.select(editor, 0);
    QCOMPARE(editor.boxes.recordName, QStringLiteral("Alpha"));
    editor.boxes.title = "retitled";
    QVERIFY(store.save(editor).saved);
    QCOMPARE(db.rows("SELECT title FROM TRAFFIC_MODEL WHERE traffic_id = 1"), QStringList{"retitled"});
    // Taking another scenario's name, even with different case and blanks, is refused on resave.
    editor.boxes.recordName = " beta ";
    QVERIFY(!store.save(editor).saved);
    QCOMPARE(db.platform().messages.last(),
             QStringLiteral("Duplicate Record Name. Please enter a valid unique Record Name"));
}

void TrafficStoreTest::changingPeriodsAnsweredYes()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(createScenario(store, editor, "P", "4"), 1);
    // Durations of 600 make their replacement by the default 900 visible after regeneration.
    QVERIFY(db.exec("UPDATE DURATION_DETAILS SET duration = '600'"));
    editor.boxes.title = "kept";
    editor.boxes.timePeriods = "6";
    // The queued answer replies Yes to the question the save asks.
    db.platform().answers.enqueue(true);
    QVERIFY(store.save(editor).saved);
    QCOMPARE(db.platform().questions,
             QStringList{"The number of Time Periods have been changed. All the old durations will be lost. "
                         "Do you want to continue?"});
    QCOMPARE(db.rows("SELECT duration FROM DURATION_DETAILS WHERE traffic_id = 1"), QStringList(6, "900"));
    // Link volumes are four per period, so six periods give 24 rows.
    QCOMPARE(db.count("LINK_VOLUMES", "traffic_id = 1"), 24);
    // Other edits made in the same save are stored along with the regeneration.
    QCOMPARE(db.rows("SELECT title FROM TRAFFIC_MODEL"), QStringList{"kept"});
    QCOMPARE(editor.savedPeriods, 6);
}

void TrafficStoreTest::changingPeriodsAnsweredNo()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(createScenario(store, editor, "P", "4"), 1);
    editor.boxes.timePeriods = "6";
    editor.boxes.userName = "analyst";
    db.platform().answers.enqueue(false);
    QVERIFY(store.save(editor).saved);
    // Answering No puts the period box back to 4 and keeps 4 durations and 16 volumes, while the
    // rest of the save still goes through.
    QCOMPARE(editor.boxes.timePeriods, QStringLiteral("4"));
    QCOMPARE(db.count("DURATION_DETAILS", "traffic_id = 1"), 4);
    QCOMPARE(db.count("LINK_VOLUMES", "traffic_id = 1"), 16);
    QCOMPARE(db.rows("SELECT user_name FROM TRAFFIC_MODEL"), QStringList{"analyst"});
}

void TrafficStoreTest::changingTimeStepEmptiesDurations()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(createScenario(store, editor, "T", "3", "60"), 1);
    editor.boxes.timeStep = "75";
    db.platform().answers.enqueue(true);
    QVERIFY(store.save(editor).saved);
    // A new time step empties all three durations, and the saved time step follows the box.
    QCOMPARE(db.rows("SELECT duration FROM DURATION_DETAILS"), QStringList(3, ""));
    QCOMPARE(editor.savedTimeStep, qint16(75));
}

void TrafficStoreTest::saveAsCopiesRowsButAllowCodesAndCarpool()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(createScenario(store, editor, "Source", "2"), 1);
    // Values are set in the source so the copy shows which columns Save As takes over and which it
    // leaves empty.
    QVERIFY(db.exec("UPDATE TURNING_MOVEMENTS SET allow_left = '1', allow_thru = '0', allow_right = '1'"));
    QVERIFY(db.exec("UPDATE LINK_VOLUMES SET flow_rate = '400', pct_trucks = '5', pct_carpool = '3'"));
    QVERIFY(db.exec("UPDATE DELIMITER_RECORDS SET x_coord = '10', y_coord = '-20'"));
    QVERIFY(db.exec("UPDATE VEHICLE_INFO SET len_bus = '60'"));
    QVERIFY(db.exec("UPDATE TRAFFIC_MODEL SET title = 'stored title', main_green = '30'"));
    store.list(editor);

    store.beginSaveAs(editor);
    // Save As starts with an empty name, so a new one must be typed.
    QVERIFY(editor.boxes.recordName.isEmpty());
    editor.boxes.recordName = "Copy";
    editor.boxes.mainGreen = "44";
    QVERIFY(store.save(editor).saved);
    QCOMPARE(db.state().currentTrafficId(), qint16(2));

    const QString copy = "traffic_id = 2";
    QCOMPARE(db.count("TURNING_MOVEMENTS", copy), 20);
    // Allow codes are not copied. The left and right codes are empty in all 20 copied movements.
    QCOMPARE(db.count("TURNING_MOVEMENTS", copy + " AND allow_left IS NULL AND allow_right IS NULL"), 20);
    // Flow rate and truck percentage are copied, but the car-pool percentage is not.
    QCOMPARE(db.rows("SELECT DISTINCT flow_rate, pct_trucks, pct_carpool FROM LINK_VOLUMES WHERE " + copy),
             QStringList{"400|5|<null>"});
    QCOMPARE(db.rows("SELECT DISTINCT x_coord, y_coord FROM DELIMITER_RECORDS WHERE " + copy), QStringList{"10|-20"});
    // The title comes from the stored source, while the main street green comes from the box,
    // which overrides the stored 30.
    QCOMPARE(db.rows("SELECT model_name, title, main_green FROM TRAFFIC_MODEL WHERE " + copy),
             QStringList{"Copy|stored title|44"});
    QCOMPARE(db.rows("SELECT len_bus FROM VEHICLE_INFO WHERE " + copy), QStringList{"60"});
    QCOMPARE(db.count("DURATION_DETAILS", copy), 2);
    QCOMPARE(db.count("LINK_CHARACTERISTICS_DATA", copy + " AND link_type = 3"), 4);
    // the source is untouched
    QCOMPARE(db.count("TURNING_MOVEMENTS", "traffic_id = 1 AND allow_left = '1'"), 20);
}

void TrafficStoreTest::deleteRemovesChildren()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(createScenario(store, editor, "Gone", "2"), 1);
    // On a saved scenario this deletes it together with every child row.
    store.deleteOrCancel(editor);
    for (const char* table : {"TRAFFIC_MODEL", "VEHICLE_INFO", "LINK_NAME_DATA", "LINK_CHARACTERISTICS_DATA",
                              "TURNING_MOVEMENTS", "FIXED_TIME_TRAFFIC", "FIXED_TIME_TRAFFIC2", "SIGNAL_INTERVALS",
                              "DELIMITER_RECORDS", "DURATION_DETAILS", "LINK_VOLUMES"})
        QVERIFY2(db.count(QString::fromLatin1(table)) == 0, table);
    QVERIFY(editor.records.names.isEmpty());
    // The boxes are reset as for New, with the default first seed.
    QCOMPARE(editor.boxes.randomSeed1, QStringLiteral("7719")); // blanked as for New

    // the next scenario gets id 1 again and exactly one fixed network
    QCOMPARE(createScenario(store, editor, "Next", "1"), 1);
    QCOMPARE(db.count("LINK_NAME_DATA", "traffic_id = 1"), 8);
}

void TrafficStoreTest::listSelectsCurrentTrafficId()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    createScenario(store, editor, "One");
    createScenario(store, editor, "Two");
    createScenario(store, editor, "Three");
    db.state().setCurrentTrafficId(2);
    TrafficEditorState fresh;
    store.list(fresh);
    // Current id 2 selects index 1, the second record. Current id 0 falls back to index 2, the
    // last record.
    QCOMPARE(fresh.records.selected, 1);
    QCOMPARE(fresh.boxes.recordName, QStringLiteral("Two"));
    db.state().setCurrentTrafficId(0);
    store.list(fresh);
    QCOMPARE(fresh.records.selected, 2);
}

void TrafficStoreTest::refusedRegenerationKeepsRowsAndSavedCount()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(createScenario(store, editor, "P", "4"), 1);
    // The trigger makes regeneration fail when it inserts the new durations.
    QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE INSERT ON DURATION_DETAILS BEGIN SELECT RAISE(ABORT, 'no'); END"));
    editor.boxes.timePeriods = "6";
    db.platform().answers.enqueue(true);
    QVERIFY(!store.save(editor).saved);
    QCOMPARE(db.platform().messages.last(),
             QStringLiteral("The traffic scenario could not be saved: the database refused a change."));
    // The old durations and volumes survive, and savedPeriods stays 4, so the editor still matches
    // the database.
    QCOMPARE(db.count("DURATION_DETAILS", "traffic_id = 1"), 4);
    QCOMPARE(db.count("LINK_VOLUMES", "traffic_id = 1"), 16);
    QCOMPARE(editor.savedPeriods, 4);
}

void TrafficStoreTest::refusedNewScenarioStoresNothing()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(createScenario(store, editor, "Kept", "1"), 1);
    // The trigger refuses the turning movements partway through creating the second scenario.
    QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE INSERT ON TURNING_MOVEMENTS BEGIN SELECT RAISE(ABORT, 'no'); END"));
    QCOMPARE(createScenario(store, editor, "Refused", "1"), 0);
    QCOMPARE(db.state().currentTrafficId(), qint16(1));
    QCOMPARE(db.count("TRAFFIC_MODEL"), 1);
    // Neither the master row nor the child rows written before the refusal remain, so the creation
    // is undone as a whole.
    QCOMPARE(db.count("LINK_NAME_DATA", "traffic_id = 2"), 0);
    QCOMPARE(db.count("VEHICLE_INFO", "traffic_id = 2"), 0);
    QVERIFY(editor.newScenarioMode); // the typed values wait to be saved again
}

void TrafficStoreTest::saveAsWithoutSourceVehicleRowKeepsDefaults()
{
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    QCOMPARE(createScenario(store, editor, "Source", "1"), 1);
    // With the source's vehicle row removed, Save As has nothing to copy, and the copy gets the
    // default vehicle values a new scenario would have.
    QVERIFY(db.exec("DELETE FROM VEHICLE_INFO"));
    store.list(editor);
    store.beginSaveAs(editor);
    editor.boxes.recordName = "Copy";
    QVERIFY(store.save(editor).saved);
    QCOMPARE(db.rows("SELECT lane_change_space, len_bus, discharge10 FROM VEHICLE_INFO WHERE traffic_id = 2"),
             QStringList{"35|50|18"});
}

QTEST_GUILESS_MAIN(TrafficStoreTest)
#include "tst_trafficstore.moc"
