/*
 * Stores traffic scenarios. ScenarioRecords keeps the record list, the masterFields mapping reads
 * and writes the master row, vehicleFields does the same for the vehicle row, and the traffic
 * network helpers build the child rows. save runs the checks first and asks any time-period
 * question. Then, inside one transaction, it writes the period change, the master row, the vehicle
 * row and either a Save As copy or the fixed network. On success it updates the saved counters and
 * relists. list and load go the other way: they pick which record to show and refill the editor
 * state's boxes, setting loadedId only once the master row was found.
 */
#include "trafficstore.h"
#include "trafficgrids.h"
#include "trafficnetwork.h"
#include "core/appcontext.h"
#include "db/fieldrules.h"
#include "db/rows.h"
#include "db/scenariorepository.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "editing/fieldtable.h"

#include <QSqlQuery>
#include <QVariant>

namespace quarvo {

namespace {

// One question serves two cases. The count changing leads to a rebuild, and the time step alone
// changing leads to clearing the durations.
const char* const kTimePeriodQuestion =
    "The number of Time Periods have been changed. All the old durations will be lost. Do you want to continue?";

using fields::storedText;

// The master row: every box by its column, and the card values every save
// writes as they are.
const editing::FieldTable<TrafficMainBoxes>& masterFields()
{
    using B = TrafficMainBoxes;
    // Built once, on the first call, as a function-local static, and then shared by every load and
    // save.
    static const auto table = [] {
        editing::FieldTable<B> t(QStringLiteral("TRAFFIC_MODEL"), QStringLiteral("traffic_id"));
        t.text("title", &B::title).text("input_file", &B::inputFile).text("output_file", &B::outputFile);
        t.date("date_entered", &B::dateEntered).date("date_modified", &B::dateModified);
        t.text("user_name", &B::userName).text("run_month", &B::month).text("run_day", &B::day);
        t.text("run_year", &B::year).text("agency_name", &B::agencyName).text("run_id", &B::runId);
        t.text("fill_time", &B::fillTime).text("start_time", &B::startTime);
        t.text("random_seed1", &B::randomSeed1).text("random_seed2", &B::randomSeed2);
        t.text("time_step", &B::timeStep).text("model_name", &B::recordName);
        t.text("ref_offset", &B::refOffset).text("main_green", &B::mainGreen);
        // inter_node and the four approach nodes are bound with shown here and also appear among
        // the fixed values below, so each save writes those fixed numbers to them.
        t.shown("inter_node", &B::interNode);
        // Maps element k of approachNodes to approach_node(k+1); for example k = 0 gives
        // approach_node1.
        for (std::size_t k = 0; k < 4; ++k)
            t.shownAt(qPrintable(QStringLiteral("approach_node%1").arg(k + 1)), &B::approachNodes, k);
        const char* const cardValues[][2] = {{"card2_col04", "0"}, {"card2_col07", "1"}, {"card2_col40", "1"},
                                             {"card2_col46", "0"}, {"card2_col48", "0"}, {"card2_col52", "3"},
                                             {"card5_col48", "1"}, {"card5_col52", "0"}, {"card5_col53", "COAMK"}};
        // Each pair is a column and the text that every save writes to it unchanged.
        for (const auto& [column, value] : cardValues)
            t.fixed(column, QString::fromLatin1(value));
        t.fixed("inter_node", 1).fixed("approach_node1", 11).fixed("approach_node2", 21);
        t.fixed("approach_node3", 31).fixed("approach_node4", 41);
        return t;
    }();
    return table;
}

const editing::FieldTable<VehicleBoxes>& vehicleFields()
{
    static const auto table = [] {
        editing::FieldTable<VehicleBoxes> t(QStringLiteral("VEHICLE_INFO"), QStringLiteral("traffic_id"));
        // Element n of VehicleBoxes::values maps to columns[n], so this order must match
        // defaults(): 3 + 4 + 4 + 10 gives 21 names, the same as the 21 default values.
        QStringList columns{"lane_change_space", "max_right_speed", "max_left_speed"};
        for (int n = 1; n <= 4; ++n)
            columns << QStringLiteral("spillback_prob%1").arg(n);
        columns << "len_auto" << "len_truck" << "len_carpool" << "len_bus";
        for (int n = 1; n <= 10; ++n)
            columns << QStringLiteral("discharge%1").arg(n);
        for (int n = 0; n < VehicleBoxes::kCount; ++n)
            t.textAt(qPrintable(columns[n]), &VehicleBoxes::values, static_cast<std::size_t>(n));
        return t;
    }();
    return table;
}

} // namespace

// Only the two dates, the fill time, the two seeds and a period count of "0" are set; the other
// boxes keep their member defaults. Because the save check allows 1 to 114 periods, "0" has to be
// changed before a first save can pass.
TrafficMainBoxes TrafficMainBoxes::newScenarioDefaults(const QDate& today)
{
    TrafficMainBoxes b;
    b.dateEntered = today;
    b.dateModified = today;
    b.fillTime = QStringLiteral("15");
    b.randomSeed1 = QStringLiteral("7719");
    b.randomSeed2 = QStringLiteral("9917");
    b.timePeriods = QStringLiteral("0");
    return b;
}

// The values follow the column order of vehicleFields: the first is lane_change_space and the last
// is discharge10.
VehicleBoxes VehicleBoxes::defaults()
{
    VehicleBoxes v;
    const char* values[kCount] = {"35", "25", "25", "15", "10", "5", "0", "20", "37", "20", "50",
                                  "16", "20", "16", "18", "16", "16", "20", "17", "20", "18"};
    for (int n = 0; n < kCount; ++n)
        v.values[n] = QString::fromLatin1(values[n]);
    return v;
}

// m_records lists and checks scenarios using the traffic schema.
TrafficStore::TrafficStore(AppContext& app) : m_app(app), m_records(app, db::trafficSchema()) {}

db::ScenarioRepository TrafficStore::repository() const
{
    return m_records.repository();
}

std::optional<qint32> TrafficStore::nextId(const QString& table) const
{
    return db::nextIdFrom(m_app.database(), traffic::nextIdStatement(table));
}

std::optional<bool> TrafficStore::isDuplicateName(const TrafficEditorState& state, const QString& name) const
{
    // The names as stored now, so that a rename saved a moment ago, or a
    // scenario another program added, counts too.
    return m_records.nameTaken(state, state.loadedId, name);
}

// Only the last character of the trimmed text is checked, and whether the text is a number is not.
// An empty or one-character seed passes; a longer one must end in 1, 3, 7 or 9. For example,
// "7719" passes, "7718" fails and "8" passes.
bool TrafficStore::passesSeedRule(const QString& seed)
{
    const QString t = seed.trimmed();
    if (t.size() <= 1)
        return true;
    const QChar last = t.back();
    return last == QLatin1Char('1') || last == QLatin1Char('3') || last == QLatin1Char('7') || last == QLatin1Char('9');
}

// The checks run in a fixed order and the first failure wins. So a blank name is reported before a
// duplicate, and a bad time step before a bad period count.
std::pair<QString, TrafficBox> TrafficStore::firstFailingCheck(const TrafficEditorState& state, bool duplicateName)
{
    const TrafficMainBoxes& b = state.boxes;
    if (b.recordName.trimmed().isEmpty())
        return {QStringLiteral("Invalid Record Name. Please enter a valid Record Name"), TrafficBox::RecordName};
    if (duplicateName)
        return {QStringLiteral("Duplicate Record Name. Please enter a valid unique Record Name"), TrafficBox::RecordName};
    if (!fields::isNumeric(b.timeStep))
        return {QStringLiteral("Invalid Time Step value. Please enter a valid Time Step value"), TrafficBox::TimeStep};
    // A text that passes isNumeric but does not convert with toInt16 gets the range message, the
    // same as a value outside 50 to 200.
    const auto step = fields::toInt16(b.timeStep);
    if (!step || *step < 50 || *step > 200)
        return {QStringLiteral("Time Step value can only be between 50 and 200. Please enter a valid Time Step value"),
                TrafficBox::TimeStep};
    const auto periods = fields::toNumber(b.timePeriods);
    if (!periods)
        return {QStringLiteral("Invalid total number of Time Periods. Please enter a valid Total number of Time Periods"),
                TrafficBox::TimePeriods};
    // The message names only the upper bound, but it also covers counts below 1, such as the
    // new-scenario default "0".
    if (*periods < 1 || *periods > 114)
        return {QStringLiteral("Total number of Time periods should be not be more than 114. Please enter a valid "
                               "Total number of Time periods"),
                TrafficBox::TimePeriods};
    if (!passesSeedRule(b.randomSeed1))
        return {QStringLiteral("Invalid Random seed1. Please enter a valid random seed1 by giving proper last digit"),
                TrafficBox::RandomSeed1};
    if (!passesSeedRule(b.randomSeed2))
        return {QStringLiteral("Invalid Random seed2. Please enter a valid random seed2 by giving proper last digit"),
                TrafficBox::RandomSeed2};
    return {QString(), TrafficBox::None};
}

void TrafficStore::list(TrafficEditorState& state)
{
    // If the record lists cannot be filled, the state is left exactly as it was.
    if (!m_records.fill(state.records))
        return;
    state.saveEnabled = !state.records.ids.isEmpty();
    if (state.records.ids.isEmpty()) {
        // Nothing to show: the boxes hold what New would give, dates today.
        state.loadedId = 0;
        state.boxes = TrafficMainBoxes::newScenarioDefaults(m_app.ui().today());
        return;
    }
    // By default the last entry is shown. The current traffic id wins only when it is positive and
    // listed. For example, with ids [3, 5, 8], a current id of 5 gives index 1, and a current id
    // of 0 gives index 2.
    int index = state.records.ids.size() - 1;
    const int current = state.records.ids.indexOf(m_app.currentTrafficId());
    if (m_app.currentTrafficId() > 0 && current >= 0)
        index = current;
    select(state, index);
}

void TrafficStore::select(TrafficEditorState& state, int index)
{
    // When choose refuses the index, nothing is loaded.
    if (editing::ScenarioRecords::choose(state.records, state, index))
        load(state, state.records.selectedId());
}

void TrafficStore::load(TrafficEditorState& state, int trafficId)
{
    // The load reads into a copy, so a failed or empty read leaves the shown boxes untouched and
    // only clears loadedId.
    TrafficMainBoxes boxes = state.boxes;
    bool found = false;
    if (!masterFields().load(m_app.database(), trafficId, boxes, m_app.ui().today(), &found) || !found) {
        state.loadedId = 0;
        return;
    }
    TrafficMainBoxes& b = state.boxes;
    b = boxes;
    // When the time step text does not convert, savedTimeStep keeps its old value.
    if (const auto step = fields::toInt16(b.timeStep))
        state.savedTimeStep = *step;

    // The period count comes from counting the DURATION_DETAILS rows, not from a master column.
    const int periods = db::scalar(m_app.database(),
                                   QStringLiteral("SELECT count(*) FROM DURATION_DETAILS WHERE traffic_id = ?"),
                                   {trafficId})
                            .toInt();
    b.timePeriods = QString::number(periods);
    // During an import, savedPeriods keeps its earlier value.
    if (!state.importing)
        state.savedPeriods = periods;
    state.loadedId = static_cast<qint16>(trafficId);
    // The vehicle boxes are reloaded except on the first tab of new-scenario mode.
    if (!state.newScenarioMode || state.currentTab != 0)
        reloadVehicle(state);
}

void TrafficStore::reloadVehicle(TrafficEditorState& state)
{
    // A scenario without a vehicle row keeps the values shown.
    VehicleBoxes vehicle = state.vehicle;
    bool found = false;
    if (vehicleFields().load(m_app.database(), state.loadedId, vehicle, m_app.ui().today(), &found) && found)
        state.vehicle = vehicle;
}

void TrafficStore::beginNew(TrafficEditorState& state)
{
    // Clearing copySource makes the next save build the fixed network instead of copying. The run
    // id is the only box carried over from the shown scenario.
    state.copySource = 0;
    const QString runId = state.boxes.runId;
    state.boxes = TrafficMainBoxes::newScenarioDefaults(m_app.ui().today());
    state.boxes.runId = runId;
    editing::ScenarioRecords::enterNewScenarioMode(state.records, state);
    state.saveEnabled = true;
    state.mainBoxesLocked = false;
}

void TrafficStore::beginSaveAs(TrafficEditorState& state)
{
    // The selected scenario becomes the copy source that save hands to copyScenario. The name is
    // cleared, so the duplicate check cannot pass with the source's own name.
    state.copySource = static_cast<qint16>(state.records.selectedId());
    editing::ScenarioRecords::enterNewScenarioMode(state.records, state);
    state.boxes.recordName.clear();
    state.mainBoxesLocked = true;
}

void TrafficStore::leaveNewScenarioMode(TrafficEditorState& state)
{
    editing::ScenarioRecords::leaveNewScenarioMode(state.records, state);
    state.mainBoxesLocked = false;
    // Relisting reselects and reloads a scenario after new-scenario mode ends.
    list(state);
}

void TrafficStore::deleteOrCancel(TrafficEditorState& state)
{
    if (state.newScenarioMode) {
        state.copySource = 0;
        leaveNewScenarioMode(state);
        return;
    }
    // A refused removal leaves the list as it is. When loadedId is 0, nothing is removed and the
    // list is simply refreshed.
    if (state.loadedId > 0 && !m_records.remove(state.loadedId))
        return;
    // A count that cannot be read is taken as 1, so the boxes fall back to the new-scenario
    // defaults only when the table is known to be empty.
    if (repository().count().value_or(1) == 0)
        state.boxes = TrafficMainBoxes::newScenarioDefaults(m_app.ui().today());
    list(state);
}

TrafficSaveResult TrafficStore::save(TrafficEditorState& state)
{
    // An empty result means the stored names could not be read. The save is then refused before
    // any check runs.
    const auto duplicate = isDuplicateName(state, state.boxes.recordName);
    if (!duplicate) {
        m_app.ui().message(db::trafficSchema().saveRefusedMessage);
        return {false, TrafficBox::None, db::trafficSchema().saveRefusedMessage};
    }
    const auto [message, focus] = firstFailingCheck(state, *duplicate);
    if (focus != TrafficBox::None) {
        // The typed values stay in the boxes so that only the refused one
        // needs mending.
        m_app.ui().message(message);
        return {false, focus, message};
    }
    // The questions come first; the answers are carried out in the save's
    // one unit of work, so that a refused save changes nothing.
    const TimePeriodChange periods = (state.newScenarioMode || state.importing || state.closing)
                                         ? TimePeriodChange::None
                                         : askTimePeriodChange(state);

    db::Transaction transaction(m_app.database());
    std::optional<qint16> id = state.loadedId;
    // A save in new-scenario mode, or with nothing loaded, adds a scenario under a fresh id;
    // otherwise the loaded id's rows are overwritten.
    const bool appending = state.newScenarioMode || state.loadedId == 0;
    QString refusal = db::trafficSchema().saveRefusedMessage;
    // A fresh id is asked for only once the transaction is open, and a refusal may replace the
    // default message.
    if (transaction.isOpen() && appending)
        id = repository().newScenarioId(&refusal);
    // A new scenario gets the default vehicle values, not the ones shown in the boxes.
    const VehicleBoxes vehicle = appending ? VehicleBoxes::defaults() : state.vehicle;
    // The steps run in order: period change, rows, then commit. Any false result skips the
    // remaining steps and the commit.
    const bool written = transaction.isOpen() && id && applyTimePeriodChange(state, *id, periods)
                         && writeScenarioRows(state, *id, appending, vehicle) && transaction.commit();
    if (!written) {
        // The transaction's own failure message is used when it opened or was busy; otherwise the
        // refusal text from newScenarioId or the schema is shown.
        const QString shown =
            transaction.isOpen() || transaction.wasBusy() ? transaction.failureMessage(refusal) : refusal;
        m_app.ui().message(shown);
        return {false, TrafficBox::None, shown};
    }

    if (appending)
        state.vehicle = vehicle;
    // value_or keeps the previous saved value when a box does not convert, so a later change check
    // compares against the last good number.
    state.savedPeriods = fields::toInt16(state.boxes.timePeriods).value_or(state.savedPeriods);
    state.savedTimeStep = fields::toInt16(state.boxes.timeStep).value_or(state.savedTimeStep);
    state.copySource = 0;
    state.loadedId = *id;
    state.importing = false;
    state.mainBoxesLocked = false;
    state.changed = false;
    m_app.setCurrentTrafficId(*id);
    // The record list shows the names as stored now.
    leaveNewScenarioMode(state);
    return {true, TrafficBox::None, {}};
}

TrafficStore::TimePeriodChange TrafficStore::askTimePeriodChange(TrafficEditorState& state)
{
    // A count that does not convert counts as 0, which differs from any nonzero saved count and so
    // leads to the question.
    const int periods = fields::toInt16(state.boxes.timePeriods).value_or(0);
    if (periods != state.savedPeriods) {
        if (m_app.ui().askYesNo(QString::fromLatin1(kTimePeriodQuestion)))
            return TimePeriodChange::Rebuild;
        // Answering No puts the saved count back into the box and skips the time step question.
        state.boxes.timePeriods = QString::number(state.savedPeriods);
        return TimePeriodChange::None;
    }
    const auto step = fields::toInt16(state.boxes.timeStep);
    // The time step question comes only when the period count is unchanged. Yes clears every
    // duration of the scenario; No changes nothing.
    if (step && *step != state.savedTimeStep && m_app.ui().askYesNo(QString::fromLatin1(kTimePeriodQuestion)))
        return TimePeriodChange::ClearDurations;
    return TimePeriodChange::None;
}

bool TrafficStore::applyTimePeriodChange(const TrafficEditorState& state, qint16 id, TimePeriodChange change)
{
    const QSqlDatabase database = m_app.database();
    switch (change) {
    case TimePeriodChange::None:
        return true;
    case TimePeriodChange::Rebuild:
        // A rebuild removes the duration and link volume rows, then adds fresh ones for the new
        // count.
        return repository().removeChildRows(QStringLiteral("DURATION_DETAILS"), id)
               && repository().removeChildRows(QStringLiteral("LINK_VOLUMES"), id)
               && traffic::addTimePeriods(database, id, fields::toInt16(state.boxes.timePeriods).value_or(0));
    case TimePeriodChange::ClearDurations:
        return db::exec(database, QStringLiteral("UPDATE DURATION_DETAILS SET duration = '' WHERE traffic_id = ?"), {id});
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

bool TrafficStore::writeScenarioRows(const TrafficEditorState& state, qint16 id, bool appending,
                                     const VehicleBoxes& vehicle)
{
    QSqlDatabase database = m_app.database();
    // A new scenario first gets bare rows in TRAFFIC_MODEL and VEHICLE_INFO, keyed by the id, so
    // that the field saves below have rows to write into.
    if (appending
        && (!db::exec(database, QStringLiteral("INSERT INTO TRAFFIC_MODEL (traffic_id) VALUES (?)"), {id})
            || !db::exec(database, QStringLiteral("INSERT INTO VEHICLE_INFO (traffic_id) VALUES (?)"), {id})))
        return false;

    const TrafficMainBoxes& b = state.boxes;
    const bool written = masterFields().save(database, id, b);
    if (!written)
        return false;
    // An import leaves the vehicle row as the import wrote it.
    if (!state.importing && !writeVehicleRow(id, vehicle))
        return false;
    // A Save As copies the source's child rows, vehicle values and most master columns onto the
    // new id instead of building the fixed network.
    if (state.copySource > 0)
        return traffic::copyScenario(database, state.copySource, id);
    // Only a new scenario that is not imported gets the fixed network, sized by its period count;
    // an unreadable count gives 0 periods.
    if (appending && !state.importing)
        return traffic::addFixedNetwork(database, id, fields::toInt16(b.timePeriods).value_or(0));
    return true;
}

bool TrafficStore::writeVehicleRow(qint16 trafficId, const VehicleBoxes& vehicle)
{
    QSqlDatabase database = m_app.database();
    // INSERT OR IGNORE first makes sure a vehicle row exists, even for a scenario stored without
    // one, and then the field save writes into it.
    return db::exec(database, QStringLiteral("INSERT OR IGNORE INTO VEHICLE_INFO (traffic_id) VALUES (?)"), {trafficId})
           && vehicleFields().save(database, trafficId, vehicle);
}

bool TrafficStore::showRows(TrafficEditorState& state)
{
    const QList<TrafficGridDefinition>& grids = trafficGridDefinitions();
    // Creates one row set per grid definition, at the same index as that definition.
    state.rowSets.prepare(m_app.database(), static_cast<int>(grids.size()), [&grids](int index, const QSqlDatabase& db) {
        return std::make_unique<editing::RowSet>(grids[index].description, db);
    });
    const bool shown = !state.newScenarioMode && state.loadedId > 0;
    // The id 0 is attached when no rows should be shown.
    state.rowSets.attach(shown ? state.loadedId : 0);
    return shown;
}

bool TrafficStore::saveRows(TrafficEditorState& state, int tab, QString* error)
{
    QList<int> indexes;
    const QList<TrafficGridDefinition>& grids = trafficGridDefinitions();
    // Collects the definition indexes of the grids that belong to this tab; these are also their
    // row set indexes.
    for (int n = 0; n < grids.size(); ++n)
        if (grids[n].tab == tab)
            indexes << n;
    return state.rowSets.submit(indexes, error);
}

bool TrafficStore::saveVehicle(TrafficEditorState& state)
{
    // With no scenario loaded, nothing is written, but the state is still marked unchanged.
    if (state.loadedId > 0) {
        db::Transaction transaction(m_app.database());
        if (!transaction.isOpen() || !writeVehicleRow(state.loadedId, state.vehicle) || !transaction.commit()) {
            m_app.ui().message(transaction.failureMessage(db::trafficSchema().saveRefusedMessage));
            return false;
        }
    }
    state.changed = false;
    state.copySource = 0;
    return true;
}

} // namespace quarvo
