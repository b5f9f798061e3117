// Every box of the traffic and dispersion editors reaches its own column:
// values typed in each box are saved, found in the column of that name and
// loaded back into the same box.

#include "dispersion/dispersionstore.h"
#include "support/testdatabase.h"
#include "traffic/trafficstore.h"

#include <QtTest>

using namespace quarvo;

// Each slot builds its own test database, so neither slot depends on what the other saved.
class FieldTablesTest : public QObject {
    Q_OBJECT
private slots:
    // Fills every bound traffic box with a distinct value and saves. It then reads each named
    // TRAFFIC_MODEL column by SQL and reloads through list() into a fresh editor, so a box saved
    // to or loaded from the wrong column shows up as a mismatch.
    void trafficBoxesByColumn();
    void dispersionBoxesByColumn();
};

namespace {

// Pairs a column name with a pointer to a QString member of the boxes struct. One table can then
// drive the filling, the SQL checks and the reload checks.
template <class Boxes>
struct Binding {
    const char* column;
    QString Boxes::*box;
};

} // namespace

void FieldTablesTest::trafficBoxesByColumn()
{
    using B = TrafficMainBoxes;
    // Each entry names the column that box is expected to use; model_name holding recordName and
    // run_month holding month are pairings this test pins down.
    const Binding<B> bindings[] = {
        {"title", &B::title},          {"input_file", &B::inputFile},     {"output_file", &B::outputFile},
        {"user_name", &B::userName},   {"run_month", &B::month},          {"run_day", &B::day},
        {"run_year", &B::year},        {"agency_name", &B::agencyName},   {"run_id", &B::runId},
        {"fill_time", &B::fillTime},   {"start_time", &B::startTime},     {"random_seed1", &B::randomSeed1},
        {"random_seed2", &B::randomSeed2}, {"time_step", &B::timeStep},   {"model_name", &B::recordName},
        {"ref_offset", &B::refOffset}, {"main_green", &B::mainGreen},
    };
    // A fresh database per test, so TRAFFIC_MODEL starts empty and the single-row comparisons
    // below hold.
    test::TestDatabase db;
    TrafficStore store(db.state());
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    editor.boxes.recordName = "Start";
    editor.boxes.timeStep = "60";
    editor.boxes.timePeriods = "1";
    // This first save makes the row that the second save writes over; the test expects it to
    // succeed with only name, time step and one time period filled.
    QVERIFY(store.save(editor).saved);

    // Values that pass the save checks, each unlike every other.
    int n = 0;
    // n counts up once per binding, giving odd numbers from 101: the first box gets 101, the
    // second 103, and the seventeenth gets 101 + 2 * 16 = 133, so no two boxes share a value.
    for (const auto& [column, box] : bindings)
        editor.boxes.*box = QString::number(101 + 2 * n++);
    // These boxes are overwritten after the loop with values the save accepts, still unlike any
    // value in 101..133.
    editor.boxes.recordName = "Name";
    editor.boxes.randomSeed1 = "7719";
    editor.boxes.randomSeed2 = "9917";
    editor.boxes.timeStep = "60";
    // A leap day, read back below in the yyyy-MM-dd form.
    editor.boxes.dateEntered = QDate(2024, 2, 29);
    editor.boxes.dateModified = QDate(2025, 7, 1);
    // Value k is 500 + k, so the checks below can tell which column it landed in:
    // lane_change_space gets 500 and discharge10 gets 520.
    for (int k = 0; k < VehicleBoxes::kCount; ++k)
        editor.vehicle.values[k] = QString::number(500 + k);
    // Snapshot of what was typed, taken before saving, so the expectations do not follow anything
    // the saves write back into the editor.
    struct {
        TrafficMainBoxes boxes;
        VehicleBoxes vehicle;
    } const typed{editor.boxes, editor.vehicle};
    QVERIFY(store.save(editor).saved);
    // The vehicle values go through their own call; the main save alone is not enough for the
    // VEHICLE_INFO checks.
    QVERIFY(store.saveVehicle(editor));

    // db.rows gives one string per row, so a one-element list also asserts that TRAFFIC_MODEL
    // holds exactly one row.
    for (const auto& [column, box] : bindings)
        QCOMPARE(db.rows(QStringLiteral("SELECT %1 FROM TRAFFIC_MODEL").arg(column)), QStringList{typed.boxes.*box});
    QCOMPARE(db.rows("SELECT date_entered, date_modified FROM TRAFFIC_MODEL"), QStringList{"2024-02-29|2025-07-01"});
    // These columns are not bound to any box; the test fixes the values they hold after the saves.
    QCOMPARE(db.rows("SELECT inter_node, approach_node1, approach_node4, card5_col53 FROM TRAFFIC_MODEL"),
             QStringList{"1|11|41|COAMK"});
    QCOMPARE(db.rows("SELECT lane_change_space, spillback_prob4, len_auto, discharge10 FROM VEHICLE_INFO"),
             QStringList{"500|506|507|520"});

    // A new editor state, so every loaded value must come from the database rather than from the
    // saving editor.
    TrafficEditorState loaded;
    store.list(loaded);
    for (const auto& [column, box] : bindings)
        QCOMPARE(loaded.boxes.*box, typed.boxes.*box);
    QCOMPARE(loaded.boxes.dateEntered, typed.boxes.dateEntered);
    QCOMPARE(loaded.boxes.dateModified, typed.boxes.dateModified);
    // Index 2 loads 31, in line with approach_node1 = 11 and approach_node4 = 41 above.
    QCOMPARE(loaded.boxes.approachNodes[2], QStringLiteral("31"));
    QCOMPARE(loaded.vehicle.values, typed.vehicle.values);
}

// The same round trip for the dispersion editor: twenty bound boxes get 11 to 30, and model_name,
// periods_read, receptor_count and date_entered are checked separately.
void FieldTablesTest::dispersionBoxesByColumn()
{
    using B = DispersionMainBoxes;
    const Binding<B> bindings[] = {
        {"input_file", &B::inputFile},         {"output_file", &B::outputFile},
        {"lu92_file", &B::lu92File},           {"emission_file", &B::emissionFile},
        {"periods_average", &B::periodsAverage}, {"surface_roughness", &B::surfaceRoughness},
        {"settling_velocity", &B::settlingVelocity}, {"deposition_velocity", &B::depositionVelocity},
        {"altitude", &B::altitude},            {"time_blocks", &B::timeBlocks},
        {"start_time", &B::startTime},         {"approach_count", &B::approachCount},
        {"met_height", &B::metHeight},         {"mixing_height", &B::mixingHeight},
        {"ambient_conc", &B::ambientConc},     {"link_count", &B::linkCount},
        {"lane_width", &B::laneWidth},         {"phase_count", &B::phaseCount},
        {"time_step", &B::timeStep},           {"title", &B::title},
    };
    test::TestDatabase db;
    DispersionStore store(db.state());
    DispersionEditorState editor;
    store.open(editor);
    store.beginNew(editor);
    editor.boxes.recordName = "Corner";
    // Only the record name is filled before this first save, which must succeed.
    QVERIFY(store.save(editor).saved);
    int n = 0;
    for (const auto& [column, box] : bindings)
        editor.boxes.*box = QString::number(11 + n++);
    editor.boxes.dateEntered = QDate(2023, 5, 6);
    const DispersionMainBoxes typed = editor.boxes;
    QVERIFY(store.save(editor).saved);

    for (const auto& [column, box] : bindings)
        QCOMPARE(db.rows(QStringLiteral("SELECT %1 FROM DISPERSION_MODEL").arg(column)), QStringList{typed.*box});
    // The name from the first save and two columns that were not typed, each 1, sit beside the
    // typed date.
    QCOMPARE(db.rows("SELECT model_name, periods_read, receptor_count, date_entered FROM DISPERSION_MODEL"),
             QStringList{"Corner|1|1|2023-05-06"});

    DispersionEditorState loaded;
    store.open(loaded);
    for (const auto& [column, box] : bindings)
        QCOMPARE(loaded.boxes.*box, typed.*box);
    QCOMPARE(loaded.boxes.dateEntered, typed.dateEntered);
}

QTEST_GUILESS_MAIN(FieldTablesTest)
#include "tst_fieldtables.moc"
