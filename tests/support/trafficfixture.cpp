/*
 * Builds a traffic scenario whose fixed network is fully filled, so that it can be written and
 * run. A TrafficStore over the database's state lists scenarios and begins a new record in an
 * editor state. The main boxes are then filled and saved. Raw SQL updates fill the child rows that
 * the save created, limited to the new scenario's id. The id is returned only when the save and
 * every update succeed; otherwise the result is 0.
 */
#include "trafficfixture.h"
#include "traffic/trafficstore.h"

namespace quarvo::test {

int createFilledScenario(TestDatabase& db, const QString& periods)
{
    TrafficStore store(db.state());
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    TrafficMainBoxes& b = editor.boxes;
    b.recordName = "Filled " + periods;
    b.title = "CO HOT SPOT STUDY";
    b.userName = "J ANALYST";
    b.month = "3";
    b.day = "14";
    b.year = "26";
    b.agencyName = "STATE DOT";
    b.startTime = "0700";
    b.timeStep = "60";
    // The periods text is stored as given; the header's default of "1" gives a single time period.
    b.timePeriods = periods;
    b.refOffset = "0";
    b.mainGreen = "30";
    // A refused save returns 0 before any child row is touched.
    if (!store.save(editor).saved)
        return 0;
    // After a successful save the state's current traffic id is the new scenario's id, and t binds
    // it as the only placeholder of each update below.
    const int id = db.state().currentTrafficId();
    const QVariantList t{id};
    // Each exec result is folded in with &=, so one failing update makes the whole call return 0,
    // while the later updates still run.
    bool ok = true;
    ok &= db.exec("UPDATE LINK_NAME_DATA SET Street_name = 'MAIN ST' WHERE traffic_id = ?", t);
    // Each link_type gets its own set of columns; lanes_ser_entire_link supplies the number of
    // through lanes that a fresh network lacks, which makes write-traffic refuse it.
    ok &= db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET lanes_ser_entire_link = '2', chan_code = '11' "
                  "WHERE link_type = 1 AND traffic_id = ?", t);
    ok &= db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = '500', lanes_ser_entire_link = '2', "
                  "chan_code = '00', Desired_ff_speed = '30' WHERE link_type = 2 AND traffic_id = ?", t);
    ok &= db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = '400', lpocket_length = '100', "
                  "rpocket_length = '0', lanes_ser_entire_link = '2', lpocket_lanes = '1', rpocket_lanes = '0', "
                  "chan_code = '1000', Desired_ff_speed = '30', rtor_code = '1', ped_code = '0' "
                  "WHERE link_type = 3 AND traffic_id = ?", t);
    ok &= db.exec("UPDATE TURNING_MOVEMENTS SET pct_left = '10', pct_thru = '80', pct_right = '10' WHERE traffic_id = ?", t);
    ok &= db.exec("UPDATE SIGNAL_INTERVALS SET interval_duration = '10', interval_code = '1111' WHERE traffic_id = ?", t);
    ok &= db.exec("UPDATE FIXED_TIME_TRAFFIC2 SET control_code = '0000' WHERE traffic_id = ?", t);
    ok &= db.exec("UPDATE LINK_VOLUMES SET flow_rate = '500' WHERE traffic_id = ?", t);
    ok &= db.exec("UPDATE DELIMITER_RECORDS SET x_coord = '100', y_coord = '-50' WHERE traffic_id = ?", t);
    return ok ? id : 0;
}

} // namespace quarvo::test
