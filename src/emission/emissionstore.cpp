/*
 * Carries out the emission editor's operations on an EmissionEditorState, over EMISSION_MODEL and
 * its temperature rows. list, select and load fill the record list and the boxes. save and
 * importFile both go through saveChecked, which runs the checks and the count question and passes
 * the storing to writeScenario, a single transaction for the model row and its rows. After a
 * successful save, the list is reloaded and the rates file is written by writeEmissionRatesFile,
 * which also records the emission id that open prefers. The two default scenarios refuse change,
 * copy and delete.
 */
#include "emissionstore.h"
#include "core/appcontext.h"
#include "db/fieldrules.h"
#include "db/rows.h"
#include "db/transaction.h"
#include "editing/fieldtable.h"
#include "runs/textfile.h"

#include <QFileInfo>
#include <cmath>

namespace quarvo {

using emission::EmissionRatesContent;
using emission::EmissionRow;
using emission::EmissionType;
using fields::storedText;

namespace {

// saveChecked asks this when a stored scenario's count differs from the saved one; answering yes
// replaces every row with empty ones.
const char* const kCountQuestion =
    "The number of Temperatures are changed. All the old data will be lost. Do you want to continue?";
const char* const kTemperaturesMessage = "Invalid Total number of Temperatures. Please enter valid data";

const editing::FieldTable<EmissionBoxes>& mainFields()
{
    using B = EmissionBoxes;
    // Built once, on first use. em_type is not one of its columns: the type is written only by the
    // INSERT of a new scenario and is read separately in load.
    static const auto table = [] {
        editing::FieldTable<B> t(QStringLiteral("EMISSION_MODEL"), QStringLiteral("Emission_Id"));
        t.text("model_name", &B::recordName).text("Input_file_ref", &B::inputFile);
        t.text("Output_file_ref", &B::outputFile);
        t.date("date_entered", &B::dateEntered).date("date_modified", &B::dateModified);
        t.text("no_of_temperatures", &B::temperatures);
        return t;
    }();
    return table;
}

const db::ChildTableSchema& temperatureTable()
{
    // readEmissionRows names EMISSION_TEMPERATURES directly but takes its order from this schema,
    // so both must describe the same table.
    return db::emissionSchema().children.first();
}

QStringList rowColumns()
{
    // This order must match the values appendEmissionRows builds: id, owner, temperature, the
    // sixteen rates, then em_type, twenty in all.
    QStringList columns{QStringLiteral("Emission_Temperature_Id"), QStringLiteral("Emission_Id"),
                        QStringLiteral("temperature")};
    for (int c = 0; c < emission::kMaxRateColumns; ++c)
        columns << emission::rateColumnName(c);
    columns << QStringLiteral("em_type");
    return columns;
}

// The number of temperatures as a whole number of rows; nothing when the
// text is not one from 1 to the largest number taken.
std::optional<int> temperatureCount(const QString& text)
{
    const auto number = fields::toNumber(text);
    // Fractions and out-of-range values are rejected: "4" gives 4, while "2.5", "0" and "1001"
    // give nothing.
    if (!number || *number != std::floor(*number) || *number < 1 || *number > emission::kMaxTemperatures)
        return std::nullopt;
    return static_cast<int>(*number);
}

// A bare file name: the rates file always stands in the application folder.
bool isBareFileName(const QString& name)
{
    const QString t = name.trimmed();
    // Paths are refused because the name is joined to the application folder. "rates.dat" passes;
    // "..\rates.dat", "C:rates.dat" and ".." fail.
    return !t.isEmpty() && !t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char('\\'))
           && !t.contains(QLatin1Char(':')) && t != QLatin1String(".") && t != QLatin1String("..");
}

} // namespace

bool isDefaultEmissionName(const QString& storedName)
{
    // The match is exact and case-sensitive, so a scenario named "mobile5" is not read-only.
    return storedName == QLatin1String("Mobile5") || storedName == QLatin1String("Mobile6");
}

std::optional<QList<EmissionRow>> readEmissionRows(const QSqlDatabase& database, qint32 emissionId)
{
    QStringList columns{QStringLiteral("temperature")};
    for (int c = 0; c < emission::kMaxRateColumns; ++c)
        columns << emission::rateColumnName(c);
    bool ok = false;
    const auto rows = db::fetchAll(database,
                                   QStringLiteral("SELECT %1 FROM EMISSION_TEMPERATURES WHERE Emission_Id = ? ORDER BY %2")
                                       .arg(columns.join(QStringLiteral(", ")), temperatureTable().orderBy),
                                   {emissionId}, &ok);
    // A failed query returns nothing, which callers tell apart from a scenario that has no rows.
    if (!ok)
        return std::nullopt;
    QList<EmissionRow> result;
    result.reserve(rows.size());
    for (const QVariantList& r : rows) {
        EmissionRow row;
        // r[0] is the temperature and r[1] to r[16] are the rates, in the order of columns.
        row.temperature = storedText(r[0]);
        for (int c = 0; c < emission::kMaxRateColumns; ++c)
            row.rates << storedText(r[c + 1]);
        result << row;
    }
    return result;
}

bool appendEmissionRows(const QSqlDatabase& database, qint32 emissionId, EmissionType type,
                        const QList<EmissionRow>& rows)
{
    // Each row takes the next id from this sequence. If the sequence cannot start, nothing is
    // stored.
    db::IdSequence ids(database, temperatureTable().nextIdStatement);
    if (!ids)
        return false;
    db::RowInserter inserter(database, temperatureTable().table, rowColumns());
    for (const EmissionRow& row : rows) {
        QVariantList values{ids.take(), emissionId, db::boxText(row.temperature)};
        for (int c = 0; c < emission::kMaxRateColumns; ++c)
            values << db::boxText(row.rate(c));
        values << static_cast<int>(type);
        // The first refused insert ends the loop, and the later rows are not tried.
        if (!inserter.insert(values))
            return false;
    }
    return true;
}

const editing::GridDescription& emissionGridDescription(EmissionType type)
{
    // Each layout's description is built once and kept. The captions decide the column count, so
    // the Mobile5 grid shows rate_01 to rate_14 and the Mobile6 grid shows rate_01 to rate_16.
    static const auto make = [](EmissionType layout) {
        editing::GridDescription description;
        description.objectName = QStringLiteral("DGEmission");
        description.accessibleName = QStringLiteral("Emission Rates (ER)");
        description.table = temperatureTable().table;
        description.ownerColumn = temperatureTable().ownerColumn;
        description.idColumn = temperatureTable().idColumn;
        description.nextIdStatement = temperatureTable().nextIdStatement;
        description.orderBy = temperatureTable().orderBy;
        description.columns << editing::GridColumn{QStringLiteral("temperature"), QStringLiteral("temperature")};
        const QStringList captions = emission::rateCaptions(layout);
        for (int c = 0; c < captions.size(); ++c)
            description.columns << editing::GridColumn{emission::rateColumnName(c), captions[c], false,
                                                editing::GridColumn::kCaptionWidth};
        return description;
    };
    static const editing::GridDescription mobile5 = make(EmissionType::Mobile5);
    static const editing::GridDescription mobile6 = make(EmissionType::Mobile6);
    return type == EmissionType::Mobile5 ? mobile5 : mobile6;
}

EmissionWriteOutcome writeEmissionRatesFile(AppContext& app, qint32 emissionId, const QString& destination)
{
    EmissionWriteOutcome outcome;
    QSqlDatabase database = app.database();
    // Set before any check, so the request stays even when nothing is written, and the next open
    // prefers this scenario.
    app.setRequestedEmissionId(emissionId);
    bool ok = false;
    const auto master = db::fetchAll(
        database, QStringLiteral("SELECT Input_file_ref, em_type FROM EMISSION_MODEL WHERE Emission_Id = ?"),
        {emissionId}, &ok);
    const auto rows = ok ? readEmissionRows(database, emissionId) : std::nullopt;
    if (!ok || !rows) {
        outcome.message = QStringLiteral("The emission scenario could not be read from the database.");
        app.ui().message(outcome.message);
        return outcome;
    }
    // An id with no model row ends here, as does a scenario without temperature rows.
    if (master.isEmpty() || rows->isEmpty()) {
        outcome.message = QStringLiteral("There are no records to Write to File");
        app.ui().message(outcome.message);
        return outcome;
    }
    const QString inputFile = fields::trimmedText(master.first()[0]);
    // Only the default path needs a bare name; an explicit destination is used as given.
    if (destination.isEmpty() && !isBareFileName(inputFile)) {
        outcome.message = QStringLiteral("The input file name \"%1\" is not a file name; no emission rates file "
                                         "was written.")
                              .arg(inputFile);
        app.ui().message(outcome.message);
        return outcome;
    }
    outcome.path = destination.isEmpty() ? app.appFile(inputFile) : destination;
    // Any em_type other than 1 writes the sixteen-line Mobile6 layout.
    const QStringList lines =
        emission::emissionRatesLines(*rows, emission::typeFromStored(master.first()[1].toInt()));
    QString error;
    if (!textfile::writeLines(outcome.path, lines, &error)) {
        outcome.message = QStringLiteral("The emission rates file %1 could not be written: %2").arg(outcome.path, error);
        app.ui().message(outcome.message);
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

EmissionStore::EmissionStore(AppContext& app) : m_app(app), m_records(app, db::emissionSchema()) {}

db::ScenarioRepository EmissionStore::repository() const
{
    return m_records.repository();
}

void EmissionStore::open(EmissionEditorState& state)
{
    state.changed = false;
    state.newScenarioMode = false;
    state.copySource = 0;
    state.importing = false;
    // The requested scenario is preferred; without one, list loads the last entry.
    list(state, m_app.requestedEmissionId() > 0 ? m_app.requestedEmissionId() : 0);
    m_app.setRequestedEmissionId(0);
    // Cleared again after list, so the opening load leaves the editor unchanged.
    state.changed = false;
}

void EmissionStore::list(EmissionEditorState& state, qint32 preferredId)
{
    // If the list cannot be filled, the state is left as it was.
    if (!m_records.fill(state.records))
        return;
    if (state.records.ids.isEmpty()) {
        state.loadedId = 0;
        state.loadedName.clear();
        return;
    }
    const int preferred = preferredId > 0 ? state.records.ids.indexOf(preferredId) : -1;
    // With ids 4, 7 and 9, a preferred 7 selects index 1, while a preferred 12 or none selects
    // index 2, which is id 9.
    select(state, preferred >= 0 ? preferred : state.records.ids.size() - 1);
}

void EmissionStore::select(EmissionEditorState& state, int index)
{
    if (editing::ScenarioRecords::choose(state.records, state, index))
        load(state, state.records.selectedId());
}

void EmissionStore::load(EmissionEditorState& state, qint32 emissionId)
{
    QSqlDatabase database = m_app.database();
    EmissionBoxes boxes;
    bool found = false;
    // A missing scenario clears the loaded id and name but leaves the boxes as they were.
    if (!mainFields().load(database, emissionId, boxes, m_app.ui().today(), &found) || !found) {
        state.loadedId = 0;
        state.loadedName.clear();
        return;
    }
    // Any em_type other than 1 is treated as Mobile6, as typeFromStored also does.
    boxes.mobile6 = db::scalar(database, QStringLiteral("SELECT em_type FROM EMISSION_MODEL WHERE Emission_Id = ?"),
                               {emissionId})
                        .toInt()
                    != 1;
    state.boxes = boxes;
    state.loadedId = emissionId;
    state.loadedName = boxes.recordName;
    // A count that is not a whole number is taken as 0. saveChecked compares the box with this
    // value to decide whether to ask the count question.
    state.savedTemperatures = fields::toInt32(boxes.temperatures).value_or(0);
    state.changed = false;
}

editing::RowSet* EmissionStore::showRows(EmissionEditorState& state)
{
    // Index 0 is the Mobile5 grid and index 1 the Mobile6 grid, matching the choice in the return
    // below.
    state.rowSets.prepare(m_app.database(), 2, [](int index, const QSqlDatabase& database) {
        const auto type = index == 0 ? emission::EmissionType::Mobile5 : emission::EmissionType::Mobile6;
        return std::make_unique<editing::RowSet>(emissionGridDescription(type), database);
    });
    const bool shown = state.loadedId > 0 && !state.newScenarioMode;
    state.rowSets.attach(shown ? state.loadedId : 0);
    return shown ? state.rowSets.rowSet(state.boxes.mobile6 ? 1 : 0) : nullptr;
}

bool EmissionStore::isReadOnly(const EmissionEditorState& state) const
{
    // Nothing is read-only in new-scenario mode, so a new scenario can be begun while a default
    // one is loaded.
    return !state.newScenarioMode && state.loadedId > 0 && isDefaultEmissionName(state.loadedName);
}

void EmissionStore::beginNew(EmissionEditorState& state)
{
    const QDate today = m_app.ui().today();
    // mobile6 is not cleared, so a new scenario keeps the type option of the scenario shown before
    // it.
    state.boxes.inputFile.clear();
    state.boxes.outputFile.clear();
    state.boxes.recordName.clear();
    state.boxes.temperatures.clear();
    state.boxes.dateEntered = today;
    state.boxes.dateModified = today;
    // With no copy source, writeScenario gives the new scenario as many empty rows as the count
    // says.
    state.copySource = 0;
    state.importing = false;
    editing::ScenarioRecords::enterNewScenarioMode(state.records, state);
}

void EmissionStore::beginSaveAs(EmissionEditorState& state)
{
    if (isReadOnly(state)) {
        m_app.ui().message(QString::fromLatin1(kEmissionReadOnlyMessage));
        return;
    }
    if (state.loadedId <= 0)
        return;
    // Set before entering new-scenario mode. The other boxes, the input file included, stay those
    // of the source, so Save fails as a duplicate input file until that name is changed.
    state.copySource = state.loadedId;
    editing::ScenarioRecords::enterNewScenarioMode(state.records, state);
    state.boxes.recordName.clear();
}

void EmissionStore::deleteOrCancel(EmissionEditorState& state)
{
    // Cleared first, so a cancelled Save As forgets its source.
    state.copySource = 0;
    if (state.newScenarioMode) {
        editing::ScenarioRecords::leaveNewScenarioMode(state.records, state);
        // Cancel reloads the list and, with it, the last entry.
        list(state);
        return;
    }
    if (isReadOnly(state)) {
        m_app.ui().message(QString::fromLatin1(kEmissionReadOnlyMessage));
        return;
    }
    // If the removal fails, the scenario stays loaded; otherwise the list reloads with its last
    // entry.
    if (state.loadedId > 0 && !m_records.remove(state.loadedId))
        return;
    list(state);
}

std::optional<bool> EmissionStore::isDuplicateName(const EmissionEditorState& state) const
{
    return m_records.nameTaken(state, state.loadedId, state.boxes.recordName);
}

std::optional<bool> EmissionStore::isDuplicateInputFile(const EmissionEditorState& state) const
{
    // The input file of a stored scenario cannot be changed.
    if (!state.newScenarioMode)
        return false;
    bool ok = false;
    // Every stored scenario is compared, so in Save As the source's own input file counts as a
    // duplicate.
    const auto rows = db::fetchAll(m_app.database(), QStringLiteral("SELECT Input_file_ref FROM EMISSION_MODEL"), {}, &ok);
    if (!ok)
        return std::nullopt;
    // Names are compared trimmed and in upper case, so " rates.dat" matches "RATES.DAT".
    const QString wanted = state.boxes.inputFile.trimmed().toUpper();
    for (const QVariantList& r : rows)
        if (fields::trimmedText(r[0]).toUpper() == wanted)
            return true;
    return false;
}

std::pair<QString, EmissionBox> EmissionStore::firstFailingCheck(const EmissionBoxes& b, bool duplicateName,
                                                                 bool duplicateInputFile)
{
    // The checks run in this order and only the first failure is reported: an empty name together
    // with a bad count reports the name.
    if (b.recordName.trimmed().isEmpty())
        return {QStringLiteral("Invalid Record Name. Please enter valid Record Name"), EmissionBox::RecordName};
    if (duplicateName)
        return {QStringLiteral("Duplicate Record Name. Please enter valid unique Record Name"), EmissionBox::RecordName};
    if (!temperatureCount(b.temperatures))
        return {QString::fromLatin1(kTemperaturesMessage), EmissionBox::Temperatures};
    if (!isBareFileName(b.inputFile))
        return {QStringLiteral("Invalid Input File. Please enter valid Input file name"), EmissionBox::InputFile};
    if (duplicateInputFile)
        return {QStringLiteral("Duplicate Input File. Please enter unique Input file name"), EmissionBox::InputFile};
    return {QString(), EmissionBox::None};
}

EmissionSaveResult EmissionStore::save(EmissionEditorState& state)
{
    return saveChecked(state, nullptr);
}

EmissionSaveResult EmissionStore::importFile(EmissionEditorState& state, const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        const QString message = QStringLiteral("File not found. Please give valid file reference");
        m_app.ui().message(message);
        return {false, EmissionBox::None, message};
    }
    QStringList lines;
    QString error;
    if (!textfile::readLines(path, &lines, &error)) {
        const QString message = QStringLiteral("The file %1 cannot be read: %2").arg(path, error);
        m_app.ui().message(message);
        return {false, EmissionBox::None, message};
    }
    const auto content = emission::readEmissionRatesLines(lines, &error);
    if (!content) {
        m_app.ui().message(error);
        return {false, EmissionBox::None, error};
    }
    // Outside new-scenario mode, the import starts a new scenario, and that clears the name and
    // input file boxes.
    if (!state.newScenarioMode)
        beginNew(state);
    // The box takes the file's count, so the count check passes and writeScenario stores that
    // count.
    state.boxes.temperatures = QString::number(content->count);
    state.importing = true;
    const EmissionSaveResult result = saveChecked(state, &*content);
    state.importing = false;
    return result;
}

EmissionSaveResult EmissionStore::saveChecked(EmissionEditorState& state, const EmissionRatesContent* imported)
{
    if (isReadOnly(state)) {
        m_app.ui().message(QString::fromLatin1(kEmissionReadOnlyMessage));
        return {false, EmissionBox::None, QString::fromLatin1(kEmissionReadOnlyMessage)};
    }
    const auto duplicateName = isDuplicateName(state);
    const auto duplicateFile = isDuplicateInputFile(state);
    // If either query fails, the save is refused before any check runs.
    if (!duplicateName || !duplicateFile) {
        m_app.ui().message(db::emissionSchema().saveRefusedMessage);
        return {false, EmissionBox::None, db::emissionSchema().saveRefusedMessage};
    }
    const auto [message, focus] = firstFailingCheck(state.boxes, *duplicateName, *duplicateFile);
    if (!message.isEmpty()) {
        m_app.ui().message(message);
        return {false, focus, message};
    }

    // -1 keeps the stored rows; any other value is the number of empty rows that replace them.
    int replaceRows = -1;
    const int count = *temperatureCount(state.boxes.temperatures);
    // Example: saved 3 with 5 in the box. Yes replaces the rows with 5 empty ones; no puts "3"
    // back in the box and saves the other fields. The question is not asked while closing.
    if (!state.newScenarioMode && !state.closing && state.loadedId > 0 && count != state.savedTemperatures) {
        if (m_app.ui().askYesNo(QString::fromLatin1(kCountQuestion))) {
            replaceRows = count;
        } else {
            state.boxes.temperatures = QString::number(state.savedTemperatures);
            state.changed = false;
        }
    }
    if (!writeScenario(state, replaceRows, imported)) {
        // Nothing was stored: the edits on screen are still to be saved.
        state.changed = true;
        return {};
    }
    // Reloads the list and the saved scenario, under its new id if one was given. The result of
    // writing the rates file below does not change the save result; a write failure shows its own
    // message.
    list(state, state.loadedId);
    // An import writes the file of its new scenario as the save after it would.
    writeEmissionRatesFile(m_app, state.loadedId);
    m_app.setRequestedEmissionId(state.loadedId);
    state.changed = false;
    return {true, EmissionBox::None, {}};
}

// The whole save in one unit of work: the row, the rows of a new scenario or
// the replaced rows are stored together or not at all.
bool EmissionStore::writeScenario(EmissionEditorState& state, int replaceRows, const EmissionRatesContent* imported)
{
    QSqlDatabase database = m_app.database();
    db::Transaction transaction(database);
    QString refusal = db::emissionSchema().saveRefusedMessage;
    // refusal is captured by reference, so a reason set by newScenarioId is what is shown. The
    // transaction's own failure message takes precedence when the transaction is open or was busy.
    const auto failed = [&] {
        m_app.ui().message(transaction.isOpen() || transaction.wasBusy() ? transaction.failureMessage(refusal) : refusal);
        return false;
    };
    if (!transaction.isOpen())
        return failed();

    EmissionBoxes& b = state.boxes;
    const EmissionType type = b.type();
    qint32 id = state.loadedId;
    // A save with no scenario loaded also appends, so it creates a new scenario.
    const bool appending = state.newScenarioMode || state.loadedId == 0;
    if (appending) {
        const auto next = repository().newScenarioId(&refusal);
        if (!next)
            return failed();
        id = *next;
        // Only the id and type are inserted here; mainFields().save then writes the other columns
        // into this row.
        if (!db::exec(database, QStringLiteral("INSERT INTO EMISSION_MODEL (Emission_Id, em_type) VALUES (?, ?)"),
                      {id, static_cast<int>(type)}))
            return failed();
    }
    // The count box is trimmed before it is stored and before temperatureCount reads it back at
    // the end.
    b.temperatures = b.temperatures.trimmed();
    if (!mainFields().save(database, id, b))
        return failed();

    if (appending) {
        QList<EmissionRow> rows;
        // The rows come from the import, from the copy source (read inside this same transaction),
        // or as count empty rows.
        if (imported) {
            rows = imported->rows;
        } else if (state.copySource > 0) {
            const auto source = readEmissionRows(database, state.copySource);
            if (!source)
                return failed();
            rows = *source;
        } else {
            rows.resize(*temperatureCount(b.temperatures));
        }
        if (state.copySource > 0 && !imported) {
            // A copy keeps the source's row count. If 5 was typed and the source has 3 rows, 3 is
            // stored, and the model row is saved again with it.
            b.temperatures = QString::number(rows.size());
            if (!mainFields().save(database, id, b))
                return failed();
        }
        if (!appendEmissionRows(database, id, type, rows))
            return failed();
    } else if (replaceRows >= 0) {
        // The old rows are removed and count empty rows take their place, both inside this
        // transaction.
        QList<EmissionRow> rows(replaceRows);
        if (!repository().removeChildRows(temperatureTable().table, id)
            || !appendEmissionRows(database, id, type, rows))
            return failed();
    }
    if (!transaction.commit())
        return failed();

    // The state changes only after the commit, so a failed save leaves the loaded scenario and the
    // new-scenario mode as they were.
    state.loadedId = id;
    state.loadedName = b.recordName;
    state.savedTemperatures = *temperatureCount(b.temperatures);
    state.copySource = 0;
    state.newScenarioMode = false;
    state.records.enabled = true;
    return true;
}

} // namespace quarvo
