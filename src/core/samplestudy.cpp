/*
 * Seeds a scenario database with its starting content. seedNewDatabase opens the file on a private
 * connection, with an AppContext of its own whose platform only records messages, calls
 * addStartingScenarios, and writes the default rates files afterwards. addStartingScenarios works
 * inside one transaction: the default emission scenarios first, then a traffic scenario saved
 * through TrafficStore and patched with SQL by fillSampleTraffic, then a dispersion scenario saved
 * through DispersionStore and patched by fillSampleDispersion. The patches update rows that the
 * saves created, so each runs only after its save succeeded and reads back the new id.
 */
#include "samplestudy.h"
#include "core/appcontext.h"
#include "db/database.h"
#include "db/rows.h"
#include "db/transaction.h"
#include "dispersion/dispersionstore.h"
#include "emission/defaultscenarios.h"
#include "platform/coreplatform.h"
#include "traffic/trafficstore.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace quarvo {

namespace {

// The stores' messages become the reason of a failed seeding; their
// questions are answered No.
class SeedingPlatform : public CorePlatform {
public:
    // Messages are kept in the order they came, and seedNewDatabase reports only the first.
    void message(const QString& text, MessageIcon) override { messages << text; }
    bool askYesNo(const QString&) override { return false; }
    QStringList messages;
};

// The traffic values of the sample: a four-approach intersection, 500 ft
// approaches, a fixed-time signal of 80 s with left-turn arrows, four 15-minute periods
// of morning peak traffic.
bool fillSampleTraffic(const QSqlDatabase& database, qint16 id)
{
    // Each statement has exactly one placeholder, bound to the traffic id in the loop below, so
    // every update touches only the new scenario's rows.
    const char* const steps[] = {
        "UPDATE LINK_NAME_DATA SET Street_name = 'MAIN ST' WHERE traffic_id = ? "
        "AND (downst_nodeno IN (11, 31) OR upst_nodeno IN (11, 31))",
        "UPDATE LINK_NAME_DATA SET Street_name = 'OAK AVE' WHERE traffic_id = ? "
        "AND (downst_nodeno IN (21, 41) OR upst_nodeno IN (21, 41))",
        "UPDATE LINK_CHARACTERISTICS_DATA SET lanes_ser_entire_link = '2', chan_code = '11' "
        "WHERE traffic_id = ? AND link_type = 1",
        "UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = '500', lanes_ser_entire_link = '2', "
        "chan_code = '00', Desired_ff_speed = '35' WHERE traffic_id = ? AND link_type = 2",
        "UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = '500', lpocket_length = '150', "
        "rpocket_length = '0', lanes_ser_entire_link = '2', lpocket_lanes = '1', rpocket_lanes = '0', "
        "chan_code = '1000', Desired_ff_speed = '35', rtor_code = '1', ped_code = '0' "
        "WHERE traffic_id = ? AND link_type = 3",
        // Turns are made only at the intersection; elsewhere traffic goes through.
        "UPDATE TURNING_MOVEMENTS SET pct_left = '12', pct_thru = '75', pct_right = '13' "
        "WHERE traffic_id = ? AND downst_nodeno = 1",
        "UPDATE TURNING_MOVEMENTS SET pct_left = '0', pct_thru = '100', pct_right = '0' "
        "WHERE traffic_id = ? AND downst_nodeno <> 1",
        "UPDATE FIXED_TIME_TRAFFIC2 SET control_code = '11' WHERE traffic_id = ?",
        "UPDATE LINK_VOLUMES SET pct_trucks = '4', pct_carpool = '0' WHERE traffic_id = ?",
    };
    // Stops at the first failed statement. The updates already made are left for
    // addStartingScenarios, which then returns without committing.
    for (const char* statement : steps)
        if (!db::exec(database, QString::fromLatin1(statement), {id}))
            return false;
    // Main Street (north-south) carries more than Oak Avenue; the volumes
    // grow towards the peak in the third period.
    const int mainVolumes[] = {640, 720, 800, 760};
    const int oakVolumes[] = {380, 420, 460, 440};
    // Period p takes entry p - 1 of each array. Period 3 sets 800 on the rows whose upstream node
    // is 8011 or 8031, and 460 on those with 8021 or 8041.
    for (int period = 1; period <= 4; ++period) {
        for (int entry : {8011, 8031})
            if (!db::exec(database,
                          QStringLiteral("UPDATE LINK_VOLUMES SET flow_rate = ? WHERE traffic_id = ? AND iteration = ? "
                                         "AND upst_nodeno = ?"),
                          {QString::number(mainVolumes[period - 1]), id, period, entry}))
                return false;
        for (int entry : {8021, 8041})
            if (!db::exec(database,
                          QStringLiteral("UPDATE LINK_VOLUMES SET flow_rate = ? WHERE traffic_id = ? AND iteration = ? "
                                         "AND upst_nodeno = ?"),
                          {QString::number(oakVolumes[period - 1]), id, period, entry}))
                return false;
    }
    // An 80 s signal, one digit per approach (11, 21, 31, 41; 0 red, 2
    // amber): Main Street left arrow, amber, green, amber, all red, then Oak
    // Avenue the same.
    const char* const durations[] = {"8", "3", "30", "4", "1", "6", "3", "20", "4", "1"};
    const char* const codes[] = {"3030", "2020", "1010", "2020", "0000", "0303", "0202", "0101", "0202", "0000"};
    // The intervals are matched by position in signal_ID order: the first row gets 8 s with code
    // "3030", the tenth 1 s with "0000", and the ten durations add up to 80 s. Rows past the tenth
    // are left as they are, and fewer rows simply leave the later entries unused.
    const auto intervals = db::fetchAll(
        database, QStringLiteral("SELECT signal_ID FROM SIGNAL_INTERVALS WHERE traffic_id = ? ORDER BY signal_ID"), {id});
    for (int n = 0; n < intervals.size() && n < 10; ++n)
        if (!db::exec(database,
                      QStringLiteral("UPDATE SIGNAL_INTERVALS SET interval_duration = ?, interval_code = ? "
                                     "WHERE signal_ID = ?"),
                      {QString::fromLatin1(durations[n]), QString::fromLatin1(codes[n]), intervals[n][0]}))
            return false;
    // Node coordinates (ft): the intersection at (2000, 2000), the approach
    // nodes 500 ft out, the nodes beyond them 1000 ft out.
    const struct {
        int node;
        int x;
        int y;
    } nodes[] = {{1, 2000, 2000},  {11, 2000, 2500}, {21, 2500, 2000}, {31, 2000, 1500}, {41, 1500, 2000},
                 {111, 2000, 3000}, {121, 3000, 2000}, {131, 2000, 1000}, {141, 1000, 2000}};
    for (const auto& n : nodes)
        if (!db::exec(database,
                      QStringLiteral("UPDATE DELIMITER_RECORDS SET x_coord = ?, y_coord = ? WHERE traffic_id = ? "
                                     "AND Nodeno_intersection = ?"),
                      {QString::number(n.x), QString::number(n.y), id, n.node}))
            return false;
    return true;
}

// Receptors (m, the intersection at the origin): the four corners and two
// points along each approach; met data for the four periods.
bool fillSampleDispersion(const QSqlDatabase& database, qint16 id)
{
    const struct {
        const char* name;
        const char* x;
        const char* y;
    } receptors[] = {{"NE CORNER", "12", "12"},  {"SE CORNER", "12", "-12"}, {"SW CORNER", "-12", "-12"},
                     {"NW CORNER", "-12", "12"}, {"N APPR 50M", "10", "50"}, {"E APPR 50M", "50", "-10"},
                     {"S APPR 50M", "-10", "-50"}, {"W APPR 50M", "-50", "10"}};
    const auto receptorIds = db::fetchAll(
        database, QStringLiteral("SELECT receptor_Id FROM receptor_data WHERE dispersion_id = ? ORDER BY receptor_Id"),
        {id});
    // Receptors are matched to the names by receptor_Id order, as the signal intervals are. Every
    // receptor gets a z_coord of 1.8.
    for (int n = 0; n < receptorIds.size() && n < 8; ++n)
        if (!db::exec(database,
                      QStringLiteral("UPDATE receptor_data SET receptor_name = ?, x_coord = ?, y_coord = ?, "
                                     "z_coord = '1.8' WHERE receptor_Id = ?"),
                      {QString::fromLatin1(receptors[n].name), QString::fromLatin1(receptors[n].x),
                       QString::fromLatin1(receptors[n].y), receptorIds[n][0]}))
            return false;
    const struct {
        const char* speed;
        const char* direction;
        const char* sigma;
        const char* stability;
        const char* temperature;
    } met[] = {{"1.0", "210", "10", "5", "4.0"}, {"1.5", "225", "15", "4", "5.0"},
               {"1.5", "240", "15", "4", "6.5"}, {"2.0", "250", "20", "4", "8.0"}};
    const auto metIds = db::fetchAll(
        database, QStringLiteral("SELECT met_Id FROM met_data WHERE dispersion_id = ? ORDER BY met_Id"), {id});
    // Row n of met_data in met_Id order takes entry n: the first gets speed 1.0, direction 210 and
    // temperature 4.0, the fourth 2.0, 250 and 8.0. Mixing height and ambient concentration are
    // the same in every row.
    for (int n = 0; n < metIds.size() && n < 4; ++n)
        if (!db::exec(database,
                      QStringLiteral("UPDATE met_data SET amb_windspeed = ?, amb_winddirection = ?, "
                                     "amb_stdev_direction = ?, stability_class = ?, mixing_height = '1000.', "
                                     "ambient_conc = '1.0', ambient_temperature = ? WHERE met_Id = ?"),
                      {QString::fromLatin1(met[n].speed), QString::fromLatin1(met[n].direction),
                       QString::fromLatin1(met[n].sigma), QString::fromLatin1(met[n].stability),
                       QString::fromLatin1(met[n].temperature), metIds[n][0]}))
            return false;
    // The counts are checked only after the updates ran. The result is true only when the scenario
    // has exactly 8 receptor rows and 4 met rows, the sizes of the tables above, so extra or
    // missing rows fail the seeding.
    return receptorIds.size() == 8 && metIds.size() == 4;
}

QString firstOr(const QStringList& messages, const QString& fallback)
{
    // Lets the first recorded store message take precedence over the caller's own text.
    return messages.isEmpty() ? fallback : messages.first();
}

} // namespace

bool addStartingScenarios(AppContext& app, QString* error)
{
    QSqlDatabase database = app.database();
    db::Transaction transaction(database);
    // Every store call below uses this same connection, so their writes fall inside this
    // transaction. An early return before commit leaves it uncommitted.
    if (!transaction.isOpen()) {
        *error = transaction.failureMessage(QStringLiteral("The database refused the starting scenarios."));
        return false;
    }
    // The date comes from the platform, and the sample traffic's month, day and year are taken
    // from it.
    const QDate today = app.ui().today();
    if (!emission::addDefaultEmissionScenarios(database, today, error))
        return false;

    TrafficStore traffic(app);
    TrafficEditorState trafficEditor;
    traffic.list(trafficEditor);
    traffic.beginNew(trafficEditor);
    TrafficMainBoxes& t = trafficEditor.boxes;
    t.recordName = QString::fromLatin1(kSampleTrafficName);
    t.title = QStringLiteral("SAMPLE CO HOT SPOT STUDY");
    t.userName = QStringLiteral("QUARVO");
    t.month = QString::number(today.month());
    t.day = QString::number(today.day());
    // Year modulo 100 with no padding: a year ending in 07 gives "7", and one ending in 24 gives
    // "24".
    t.year = QString::number(today.year() % 100);
    t.agencyName = QStringLiteral("SAMPLE AGENCY");
    t.startTime = QStringLiteral("0700");
    t.timeStep = QStringLiteral("60");
    t.timePeriods = QStringLiteral("4");
    t.refOffset = QStringLiteral("0");
    // The save's own result is not enough. The new id is read back from currentTrafficId, so a
    // zero or negative id also fails here.
    if (!traffic.save(trafficEditor).saved || app.currentTrafficId() <= 0) {
        *error = QStringLiteral("The sample traffic scenario could not be stored.");
        return false;
    }
    const qint16 trafficId = app.currentTrafficId();
    if (!fillSampleTraffic(database, trafficId)
        || !db::exec(database, QStringLiteral("UPDATE file_locations SET traffic_lastrun = ?"), {trafficId})) {
        *error = QStringLiteral("The sample traffic scenario could not be filled.");
        return false;
    }

    DispersionStore dispersion(app);
    DispersionEditorState dispersionEditor;
    dispersion.open(dispersionEditor);
    dispersion.beginNew(dispersionEditor);
    DispersionMainBoxes& d = dispersionEditor.boxes;
    d.recordName = QString::fromLatin1(kSampleDispersionName);
    d.title = QStringLiteral("SAMPLE CO HOT SPOT STUDY");
    d.periodsRead = QStringLiteral("4");
    d.periodsAverage = QStringLiteral("4");
    d.timeBlocks = QStringLiteral("4");
    d.startTime = QStringLiteral("0700");
    d.receptorCount = QStringLiteral("8");
    d.ambientConc = QStringLiteral("1.0");
    d.surfaceRoughness = QStringLiteral("1.00"); // built-up surroundings
    // The dispersion id is taken from the editor's loadedId, not from AppContext.
    // fillSampleDispersion runs only when that id is positive.
    if (!dispersion.save(dispersionEditor).saved || dispersionEditor.loadedId <= 0
        || !fillSampleDispersion(database, dispersionEditor.loadedId)) {
        *error = QStringLiteral("The sample dispersion scenario could not be stored.");
        return false;
    }
    // Only a successful commit makes the emission, traffic and dispersion rows stay. Every earlier
    // failure returns before reaching it.
    if (!transaction.commit()) {
        *error = transaction.failureMessage(QStringLiteral("The database refused the starting scenarios."));
        return false;
    }
    return true;
}

bool seedNewDatabase(const QString& databasePath, QString* error)
{
    // A fresh UUID-based name keeps this connection apart from the shared one and from any other
    // seeding.
    const QString connection = QStringLiteral("seed-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString folder = QFileInfo(databasePath).absolutePath();
    bool ok = false;
    {
        SeedingPlatform platform;
        AppContext app;
        app.appFolder = folder;
        app.connectionName = connection;
        app.platform = &platform;
        QSqlDatabase database = db::openExisting(databasePath, connection, error);
        if (database.isOpen()) {
            ok = addStartingScenarios(app, error);
            // When the stores reported something, their first message replaces the error set by
            // addStartingScenarios. Otherwise that error stands.
            if (!ok && !platform.messages.isEmpty())
                *error = firstOr(platform.messages, *error);
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return false;
    QStringList written;
    // Runs only after the database was seeded. If writing stops partway, the files listed in
    // written so far are deleted, and the text of error is left to writeDefaultRatesFiles.
    if (!emission::writeDefaultRatesFiles(folder, &written, error)) {
        for (const QString& path : written)
            QFile::remove(path);
        return false;
    }
    return true;
}

} // namespace quarvo
