/*
 * Keeps the dispersion editor's state in step with DISPERSION_MODEL and its child tables. open
 * fills the emission list, the scenario list and the last traffic run; list picks an entry, and
 * select and load copy the stored row into the boxes and attach the child tabs' row sets to that
 * id. save runs firstFailingCheck and the receptor and period count questions before
 * writeScenario. writeScenario stores everything in one transaction and, for a newly appended
 * scenario, either copies the Save As source or builds default child rows from the last traffic
 * run. The row operations edit the attached row sets, which saveRows submits.
 */
#include "dispersionstore.h"
#include "dispersiontables.h"
#include "core/appcontext.h"
#include "db/fieldrules.h"
#include "db/rows.h"
#include "db/scenariorepository.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "editing/fieldtable.h"


namespace quarvo {

using dispersion::ChildTable;

namespace {

// Asked by askCountChanges when the receptor count box differs from the stored row count; yes has
// the receptor rows regenerated with default values.
const char* const kReceptorQuestion =
    "The number of receptors have been changed. All the old receptor data will be lost. Do you want to continue?";
// Asked by askCountChanges when the time periods box differs from the stored met row count; yes
// has the met rows regenerated with default values.
const char* const kPeriodsQuestion =
    "The number of Time Periods read have been changed. All the met data will be lost. Do you want to continue?";
// Asked in deleteRow once for each row set that has rows, so the lane and signal tab can ask
// twice.
const char* const kDeleteRowQuestion = "Do you want to delete this record?";

using fields::storedText;

// The main row: every box by its column. The Mobile option (em_model) is
// the editor's choice of emission list entry, written beside it.
const editing::FieldTable<DispersionMainBoxes>& mainFields()
{
    using B = DispersionMainBoxes;
    // Built once on the first call. It maps each box of DispersionMainBoxes to its
    // DISPERSION_MODEL column for both load and save, keyed by dispersion_id; em_model is written
    // separately in writeScenario.
    static const auto table = [] {
        editing::FieldTable<B> t(QStringLiteral("DISPERSION_MODEL"), QStringLiteral("dispersion_id"));
        t.text("model_name", &B::recordName).text("input_file", &B::inputFile).text("output_file", &B::outputFile);
        t.date("date_entered", &B::dateEntered).date("date_modified", &B::dateModified);
        t.text("lu92_file", &B::lu92File).text("emission_file", &B::emissionFile);
        t.text("periods_read", &B::periodsRead).text("periods_average", &B::periodsAverage);
        t.text("surface_roughness", &B::surfaceRoughness).text("settling_velocity", &B::settlingVelocity);
        t.text("deposition_velocity", &B::depositionVelocity).text("altitude", &B::altitude);
        t.text("time_blocks", &B::timeBlocks).text("start_time", &B::startTime);
        t.text("approach_count", &B::approachCount).text("met_height", &B::metHeight);
        t.text("mixing_height", &B::mixingHeight).text("ambient_conc", &B::ambientConc);
        t.text("link_count", &B::linkCount).text("lane_width", &B::laneWidth).text("phase_count", &B::phaseCount);
        t.text("time_step", &B::timeStep).text("receptor_count", &B::receptorCount).text("title", &B::title);
        return t;
    }();
    return table;
}

// Counts the stored child rows of the scenario by querying the table directly, so rows still
// pending in a row set are not counted. load keeps these as the saved counts that askCountChanges
// compares against.
int rowCountOf(const QSqlDatabase& database, ChildTable child, qint16 id)
{
    return db::scalar(database,
                      QStringLiteral("SELECT count(*) FROM %1 WHERE dispersion_id = ?").arg(dispersion::childTable(child).table),
                      {id})
        .toInt();
}

} // namespace

// The emission file is whatever the caller passes; beginNew takes it from the selected emission
// entry or leaves it empty. Every numeric value is held as text, as the boxes are.
DispersionMainBoxes DispersionMainBoxes::newScenarioDefaults(const QDate& today, const QString& emissionFile)
{
    DispersionMainBoxes b;
    b.dateEntered = today;
    b.dateModified = today;
    b.lu92File = QStringLiteral("lu92.bin");
    b.emissionFile = emissionFile;
    b.periodsRead = QStringLiteral("1");
    b.periodsAverage = QStringLiteral("1");
    b.surfaceRoughness = QStringLiteral("0.00");
    b.settlingVelocity = QStringLiteral("0.00");
    b.depositionVelocity = QStringLiteral("0.00");
    b.altitude = QStringLiteral("0.00");
    b.timeBlocks = QStringLiteral("1");
    b.startTime = QStringLiteral("0");
    b.approachCount = QStringLiteral("8");
    b.metHeight = QStringLiteral("10.0");
    b.mixingHeight = QStringLiteral("1000");
    b.ambientConc = QStringLiteral("00");
    b.linkCount = QStringLiteral("8");
    b.laneWidth = QStringLiteral("3.33");
    b.phaseCount = QStringLiteral("1");
    b.timeStep = QStringLiteral("900");
    b.receptorCount = QStringLiteral("1");
    return b;
}

DispersionStore::DispersionStore(AppContext& app) : m_app(app), m_records(app, db::dispersionSchema()) {}

// Order matters here: the emission list is filled before list loads a scenario, because load
// matches the scenario's emission file against that list. A current dispersion id of 0 or less
// means no preference, so the last scenario is loaded.
void DispersionStore::open(DispersionEditorState& state)
{
    state.changed = false;
    state.newScenarioMode = false;
    state.rowSets.prepare(m_app.database());
    listEmissions(state);
    list(state, m_app.currentDispersionId() > 0 ? m_app.currentDispersionId() : 0);
    readLastTrafficRun(state);
}

// Rebuilds the four parallel lists of emission entries in id order. An em_type of 1 marks a
// Mobile5 entry, and chooseEmission sets the Mobile option to its opposite. When there are entries
// the last one is chosen, which also overwrites the emission file box.
void DispersionStore::listEmissions(DispersionEditorState& state)
{
    state.emissions.clear();
    const auto rows = db::fetchAll(
        m_app.database(),
        QStringLiteral("SELECT Emission_Id, model_name, Input_file_ref, em_type FROM EMISSION_MODEL ORDER BY Emission_Id"));
    for (const QVariantList& r : rows) {
        state.emissions.ids << r[0].toInt();
        state.emissions.names << storedText(r[1]);
        state.emissions.inputFileRefs << storedText(r[2]);
        state.emissions.mobile5 << (r[3].toInt() == 1);
    }
    if (!rows.isEmpty())
        chooseEmission(state, rows.size() - 1);
}

// An index out of range, including -1 on an empty list, leaves the state as it was.
void DispersionStore::chooseEmission(DispersionEditorState& state, int index)
{
    if (index < 0 || index >= state.emissions.ids.size())
        return;
    state.emissions.selected = index;
    state.boxes.emissionFile = state.emissions.inputFileRefs[index];
    state.mobile6 = !state.emissions.mobile5[index];
}

// Reads the traffic scenario whose id is stored as traffic_lastrun. With no match, id 0 and an
// empty name stand for no last traffic run; the geometry and signal-phase rows of a new scenario
// come from this id.
void DispersionStore::readLastTrafficRun(DispersionEditorState& state)
{
    const auto rows = db::fetchAll(m_app.database(),
                                   QStringLiteral("SELECT traffic_id, model_name FROM TRAFFIC_MODEL WHERE traffic_id = "
                                                  "(SELECT traffic_lastrun FROM file_locations)"));
    state.lastTrafficRunId = rows.isEmpty() ? 0 : static_cast<qint16>(rows.first()[0].toInt());
    state.lastTrafficRunName = rows.isEmpty() ? QString() : storedText(rows.first()[1]);
}

// When fill fails the state is left untouched. With no scenarios nothing is loaded and the row
// sets are detached, so the child tabs have nothing to edit. Example: with ids [3, 7, 9],
// preferredId 7 selects index 1, while preferredId 5 or 0 selects index 2, the last.
void DispersionStore::list(DispersionEditorState& state, qint16 preferredId)
{
    if (!m_records.fill(state.records))
        return;
    if (state.records.ids.isEmpty()) {
        state.loadedId = 0;
        state.rowSets.detach();
        return;
    }
    const int preferred = preferredId > 0 ? state.records.ids.indexOf(preferredId) : -1;
    select(state, preferred >= 0 ? preferred : state.records.ids.size() - 1);
}

// Loads only when choose accepts the index.
void DispersionStore::select(DispersionEditorState& state, int index)
{
    if (editing::ScenarioRecords::choose(state.records, state, index))
        load(state, state.records.selectedId());
}

// Reads into a copy first, so a failed or missing read leaves the boxes on screen unchanged; the
// row sets are still detached and loadedId reset to 0.
void DispersionStore::load(DispersionEditorState& state, int dispersionId)
{
    QSqlDatabase database = m_app.database();
    DispersionMainBoxes boxes = state.boxes;
    bool found = false;
    if (!mainFields().load(database, dispersionId, boxes, m_app.ui().today(), &found) || !found) {
        state.loadedId = 0;
        state.rowSets.detach();
        return;
    }
    DispersionMainBoxes& b = state.boxes;
    b = boxes;

    // The saved counts come from the stored rows, not from the boxes. A box that disagrees with
    // its table therefore raises the count question on the next save.
    const qint16 id = static_cast<qint16>(dispersionId);
    state.savedReceptorCount = rowCountOf(database, ChildTable::Receptors, id);
    state.savedPeriods = rowCountOf(database, ChildTable::Met, id);
    state.rowSets.attach(database, id);
    state.loadedId = id;
    state.changed = false;

    // The emission entry is matched on its input file ref, ignoring surrounding spaces and case,
    // and the first match wins. Choosing it rewrites the box with the entry's own spelling. With
    // no match, the selection and Mobile option stay as they were.
    const QString wanted = b.emissionFile.trimmed().toUpper();
    for (int n = 0; n < state.emissions.inputFileRefs.size(); ++n) {
        if (state.emissions.inputFileRefs[n].trimmed().toUpper() == wanted) {
            chooseEmission(state, n);
            break;
        }
    }
}

// The emission file is read before the defaults are built. A later choice of an entry named
// exactly Mobile5, if there is one, replaces both the file box and the Mobile option. copySource 0
// and importing false make writeScenario create default child rows for the new scenario.
void DispersionStore::beginNew(DispersionEditorState& state)
{
    const QString emissionFile = state.emissions.hasSelection()
                                     ? state.emissions.inputFileRefs[state.emissions.selected]
                                     : QString();
    state.boxes = DispersionMainBoxes::newScenarioDefaults(m_app.ui().today(), emissionFile);
    for (int n = 0; n < state.emissions.names.size(); ++n) {
        if (state.emissions.names[n] == QLatin1String("Mobile5")) {
            chooseEmission(state, n);
            break;
        }
    }
    state.rowSets.detach();
    state.copySource = 0;
    state.importing = false;
    editing::ScenarioRecords::enterNewScenarioMode(state.records, state);
    state.mainBoxesLocked = false;
}

// Keeps the loaded scenario's boxes but clears the name, and remembers the selected id so
// writeScenario copies it into the new id. The main boxes stay locked until a save succeeds or the
// mode is left.
void DispersionStore::beginSaveAs(DispersionEditorState& state)
{
    state.copySource = static_cast<qint16>(state.records.selectedId());
    editing::ScenarioRecords::enterNewScenarioMode(state.records, state);
    state.boxes.recordName.clear();
    state.mainBoxesLocked = true;
}

// In new-scenario mode nothing is deleted: the mode is left and the list refilled, which loads the
// last scenario. Otherwise a failed remove returns before the list is refreshed, and with nothing
// loaded only the list is refreshed.
void DispersionStore::deleteOrCancel(DispersionEditorState& state)
{
    state.copySource = 0;
    if (state.newScenarioMode) {
        editing::ScenarioRecords::leaveNewScenarioMode(state.records, state);
        state.mainBoxesLocked = false;
        list(state);
        return;
    }
    if (state.loadedId > 0 && !m_records.remove(state.loadedId))
        return;
    list(state);
}

db::ScenarioRepository DispersionStore::repository() const
{
    return m_records.repository();
}

// An empty optional means the names could not be read, which save treats as a refused save.
std::optional<bool> DispersionStore::isDuplicateName(const DispersionEditorState& state, const QString& name) const
{
    // The names as stored now, so that a rename saved a moment ago, or a
    // scenario another program added, counts too.
    return m_records.nameTaken(state, state.loadedId, name);
}

// The checks run in a fixed order and only the first failure is returned. The order is empty name,
// duplicate name, time periods and receptors that toInt16 must accept as above zero, then a
// non-blank lane width. Example: name "A", not a duplicate, with periodsRead "0", returns the
// time-periods message and the TimePeriods box.
std::pair<QString, DispersionBox> DispersionStore::firstFailingCheck(const DispersionMainBoxes& b, bool duplicateName)
{
    if (b.recordName.trimmed().isEmpty())
        return {QStringLiteral("Invalid Record Name. Please enter valid Record Name"), DispersionBox::RecordName};
    if (duplicateName)
        return {QStringLiteral("Duplicate Record Name. Please enter valid unique Record Name"), DispersionBox::None};
    const auto periods = fields::toInt16(b.periodsRead);
    if (!periods || *periods <= 0)
        return {QStringLiteral("Invalid number of Time Periods. Please enter valid data"), DispersionBox::TimePeriods};
    const auto receptors = fields::toInt16(b.receptorCount);
    if (!receptors || *receptors <= 0)
        return {QStringLiteral("Invalid number of Receptors. Please enter valid data"), DispersionBox::Receptors};
    if (b.laneWidth.trimmed().isEmpty())
        return {QStringLiteral("Invalid Lane width. Please enter valid data"), DispersionBox::LaneWidth};
    return {QString(), DispersionBox::None};
}

// A failed name lookup or a failed check is shown and returned with the box to focus. Count
// questions are asked only for a stored scenario and not while closing; a new scenario gets its
// child rows in writeScenario instead. After a successful write the list is refilled with the
// saved scenario selected.
DispersionSaveResult DispersionStore::save(DispersionEditorState& state)
{
    const auto duplicate = isDuplicateName(state, state.boxes.recordName);
    if (!duplicate) {
        m_app.ui().message(db::dispersionSchema().saveRefusedMessage);
        return {false, DispersionBox::None, db::dispersionSchema().saveRefusedMessage};
    }
    const auto [message, focus] = firstFailingCheck(state.boxes, *duplicate);
    if (!message.isEmpty()) {
        m_app.ui().message(message);
        return {false, focus, message};
    }
    CountChanges changes;
    if (!state.newScenarioMode && !state.closing && state.loadedId > 0)
        changes = askCountChanges(state);
    if (!writeScenario(state, changes)) {
        // Nothing was stored: the edits on screen are still to be saved.
        state.changed = true;
        return {};
    }
    state.mainBoxesLocked = false;
    m_app.setCurrentDispersionId(state.loadedId);
    list(state, state.loadedId);
    return {true, DispersionBox::None, {}};
}

bool DispersionStore::saveMainRow(DispersionEditorState& state, QString* refusal)
{
    // wasNew is read before writing because writeScenario clears newScenarioMode. Only a newly
    // appended scenario needs the list refilled.
    const bool wasNew = state.newScenarioMode;
    if (!writeScenario(state, {}, refusal))
        return false;
    if (wasNew)
        list(state, state.loadedId);
    return true;
}

// Each count is compared with the stored row count, and a box that does not parse counts as 0. Yes
// records the new count so writeScenario replaces the rows; no puts the stored count back into the
// box. Example: with 4 stored receptors and a box of "6", yes gives receptors 6 and no sets the
// box back to "4".
DispersionStore::CountChanges DispersionStore::askCountChanges(DispersionEditorState& state)
{
    CountChanges changes;
    DispersionMainBoxes& b = state.boxes;
    const int receptors = fields::toInt16(b.receptorCount).value_or(0);
    if (receptors != state.savedReceptorCount) {
        if (m_app.ui().askYesNo(QString::fromLatin1(kReceptorQuestion)))
            changes.receptors = receptors;
        else
            b.receptorCount = QString::number(state.savedReceptorCount);
        state.changed = false;
    }
    const int periods = fields::toInt16(b.periodsRead).value_or(0);
    if (periods != state.savedPeriods) {
        if (m_app.ui().askYesNo(QString::fromLatin1(kPeriodsQuestion))) {
            changes.periods = periods;
        } else {
            // The time blocks box follows the time periods box.
            b.periodsRead = QString::number(state.savedPeriods);
            b.timeBlocks = b.periodsRead;
        }
        state.changed = false;
    }
    return changes;
}

// The whole save in one transaction: the regenerated receptor and met rows,
// the main row and the new scenario's child rows are stored together or not
// at all.
bool DispersionStore::writeScenario(DispersionEditorState& state, const CountChanges& changes, QString* heldRefusal)
{
    QSqlDatabase database = m_app.database();
    DispersionMainBoxes& b = state.boxes;
    // Whatever failed, the transaction leaves the database as it was.
    db::Transaction transaction(database);
    // Starts as the schema's refusal message; newScenarioId may replace it with its own reason.
    QString refusal = db::dispersionSchema().saveRefusedMessage;
    // Every failure returns through here. The message comes from the transaction when it opened or
    // the database was busy, and is the plain refusal otherwise. With heldRefusal given, the
    // message is handed back instead of shown.
    const auto failed = [&] {
        const QString message =
            transaction.isOpen() || transaction.wasBusy() ? transaction.failureMessage(refusal) : refusal;
        if (heldRefusal)
            *heldRefusal = message;
        else
            m_app.ui().message(message);
        return false;
    };
    if (!transaction.isOpen())
        return failed();

    // The count replacements run first on the loaded id. save fills them only for a stored
    // scenario, and saveMainRow passes none.
    qint16 id = state.loadedId;
    if (changes.receptors >= 0 && !dispersion::replaceWithDefaultReceptorRows(database, id, changes.receptors))
        return failed();
    if (changes.periods >= 0 && !dispersion::replaceWithDefaultMetRows(database, id, changes.periods))
        return failed();

    bool appended = false;
    // Takes a new id and inserts an otherwise empty main row, so the column save below can update
    // it like any stored row.
    if (state.newScenarioMode || state.loadedId == 0) {
        const auto next = repository().newScenarioId(&refusal);
        if (!next)
            return failed();
        id = *next;
        if (!db::exec(database, QStringLiteral("INSERT INTO DISPERSION_MODEL (dispersion_id) VALUES (?)"), {id}))
            return failed();
        appended = true;
    }

    if (!mainFields().save(database, id, b)
        || !db::exec(database, QStringLiteral("UPDATE DISPERSION_MODEL SET em_model = ? WHERE dispersion_id = ?"),
                     {state.mobile6 ? 1 : 0, id}))
        return failed();

    // Save As copies the source's child rows. A new scenario that is not an import gets receptor,
    // link, met and lane rows from the last traffic run's geometry, then signal-phase rows.
    // addSignalPhaseRows returns a negative count on failure, and a positive count is also written
    // as phase_count.
    int phaseRows = 0;
    if (state.copySource > 0) {
        if (!dispersion::copyScenario(database, state.copySource, id))
            return failed();
    } else if (appended && !state.importing) {
        const int receptors = fields::toInt16(b.receptorCount).value_or(0);
        const int periods = fields::toInt16(b.periodsRead).value_or(0);
        if (!dispersion::replaceWithDefaultReceptorRows(database, id, receptors))
            return failed();
        deriveGeometry(database, state.lastTrafficRunId, b.laneWidth, state.geometry);
        if (!addDefaultLinkRows(database, id, state.geometry)
            || !dispersion::replaceWithDefaultMetRows(database, id, periods)
            || !addDefaultLaneRows(database, id, state.geometry))
            return failed();
        phaseRows = addSignalPhaseRows(database, id, state.lastTrafficRunId);
        if (phaseRows < 0)
            return failed();
        if (phaseRows > 0
            && !db::exec(database, QStringLiteral("UPDATE DISPERSION_MODEL SET phase_count = ? WHERE dispersion_id = ?"),
                         {QString::number(phaseRows), id}))
            return failed();
    }
    // loadedId, the saved counts and the mode flags are updated only after the commit, so a failed
    // write leaves them as they were.
    if (!transaction.commit())
        return failed();

    if (phaseRows > 0)
        b.phaseCount = QString::number(phaseRows);
    if (appended)
        m_app.setCurrentDispersionId(id);
    state.loadedId = id;
    // The saved counts follow the boxes just written; a box that does not parse keeps the previous
    // count.
    state.savedReceptorCount = fields::toInt16(b.receptorCount).value_or(state.savedReceptorCount);
    state.savedPeriods = fields::toInt16(b.periodsRead).value_or(state.savedPeriods);
    state.copySource = 0;
    if (state.newScenarioMode || appended) {
        state.importing = false;
        state.newScenarioMode = false;
        state.records.enabled = true;
    }
    state.changed = false;
    return true;
}

// Appends one row to each row set of the tab, and with two sets returns the first set's index.
// Without attached row sets, as before any scenario is stored, nothing is added and -1 is
// returned.
int DispersionStore::addRow(DispersionEditorState& state, DispersionTab tab)
{
    if (!state.rowSets.isAttached())
        return -1;
    int first = -1;
    for (ChildTable child : childTablesOf(tab)) {
        const int row = state.rowSets.rowSet(child)->appendRow();
        if (first < 0)
            first = row;
    }
    if (first >= 0)
        state.changed = true;
    return first;
}

// On the lane and signal tab the first set uses currentRow and the second uses currentSignalRow.
// The question is asked for each set that has rows. An out-of-range row, such as the default -1,
// is not removed even after a yes.
void DispersionStore::deleteRow(DispersionEditorState& state, DispersionTab tab, int currentRow, int currentSignalRow)
{
    if (!state.rowSets.isAttached())
        return;
    const QList<ChildTable> tables = childTablesOf(tab);
    for (int n = 0; n < tables.size(); ++n) {
        DispersionRowSet* rows = state.rowSets.rowSet(tables[n]);
        const int row = n == 0 ? currentRow : currentSignalRow;
        if (rows->rowCount() == 0 || !m_app.ui().askYesNo(QString::fromLatin1(kDeleteRowQuestion)))
            continue;
        if (row >= 0 && row < rows->rowCount() && rows->removeRow(row))
            state.changed = true;
    }
}

// The main tab is stored by save, not here. On the receptor tab the placement check runs first and
// only warns, without stopping the submit. changed is cleared only when the tab's row sets were
// submitted.
bool DispersionStore::saveRows(DispersionEditorState& state, DispersionTab tab)
{
    if (tab == DispersionTab::Main || !state.rowSets.isAttached())
        return false;
    if (tab == DispersionTab::Receptors)
        checkReceptorPlacement(state);
    QString error;
    if (!state.rowSets.submit(childTablesOf(tab), &error)) {
        m_app.ui().message(QStringLiteral("The changes could not be saved: %1").arg(error));
        return false;
    }
    state.changed = false;
    return true;
}

// On the main tab, the stored scenario is reloaded through list, which drops edits in the boxes.
// Other tabs revert only their own row sets.
void DispersionStore::discardRows(DispersionEditorState& state, DispersionTab tab)
{
    if (tab == DispersionTab::Main)
        list(state, static_cast<qint16>(state.records.selectedId()));
    else
        state.rowSets.revert(childTablesOf(tab));
    state.changed = false;
}

// The geometry is derived again on each call from the last traffic run and the current lane width
// box. Rows marked for removal are skipped, so the check sees the receptors as they will be after
// submit. The zones are kept in the state, and the warning is shown only when at least one
// receptor is on the road.
ReceptorPlacement DispersionStore::checkReceptorPlacement(DispersionEditorState& state)
{
    deriveGeometry(m_app.database(), state.lastTrafficRunId, state.boxes.laneWidth, state.geometry);
    QList<ReceptorPosition> positions;
    if (const DispersionRowSet* rows = state.rowSets.rowSet(ChildTable::Receptors)) {
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->isPendingRemoval(row))
                continue;
            positions << ReceptorPosition{rows->value(row, QStringLiteral("receptor_name")),
                                          rows->value(row, QStringLiteral("x_coord")),
                                          rows->value(row, QStringLiteral("y_coord"))};
        }
    }
    const ReceptorPlacement placement = placeReceptors(positions, state.geometry);
    state.zones = placement.zones;
    if (placement.onRoadCount > 0)
        m_app.ui().message(placement.warning());
    return placement;
}

} // namespace quarvo
