#pragma once
// The emission scenario store: list, load, new, save with its checks and the
// temperature-count question, Save As with its copied rows, delete, Get From
// File and the writing of the emission rates file, over EMISSION_MODEL and
// EMISSION_TEMPERATURES. The emission editor binds its controls to an
// EmissionEditorState and calls these operations; every message and question
// goes through the platform.

#include "editing/editorcontroller.h"
#include "editing/scenariorowsets.h"
#include "emissionrates.h"
#include "editing/scenariorecords.h"

#include "db/scenariorepository.h"
#include "editing/scenariorecords.h"
#include "editing/griddescription.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <utility>

namespace quarvo {

using editing::RecordList;

class AppContext;

// The texts of the control boxes, one per EMISSION_MODEL column 1 to 6, and
// the type option (column 7).
struct EmissionBoxes {
    QString recordName;
    QString inputFile;
    QString outputFile;
    QDate dateEntered;
    QDate dateModified;
    QString temperatures;
    bool mobile6 = false;

    emission::EmissionType type() const
    {
        return mobile6 ? emission::EmissionType::Mobile6 : emission::EmissionType::Mobile5;
    }
};

// The boxes a failed save check puts the focus on.
enum class EmissionBox { None, RecordName, Temperatures, InputFile };

struct EmissionEditorState : editing::EditorModes {
    EmissionBoxes boxes;
    RecordList records;
    QString loadedName; // the record name as stored; decides read-only
    qint32 loadedId = 0; // 0: no scenario loaded
    int savedTemperatures = 0;

    qint32 copySource = 0; // Save As
    // The rates grids' rows: Mobile5 first, then Mobile6.
    editing::ScenarioRowSets rowSets;
};

using EmissionSaveResult = editing::SaveResult<EmissionBox>;

struct EmissionWriteOutcome {
    bool written = false;
    QString path;
    QString message; // why nothing was written
};

// The names of the two scenarios that hold the default rates.
bool isDefaultEmissionName(const QString& storedName);

// The scenario's rows in table order; nothing when they cannot be read.
std::optional<QList<emission::EmissionRow>> readEmissionRows(const QSqlDatabase& database, qint32 emissionId);

// Appends rows to a scenario with consecutive ids, inside the caller's unit
// of work; `rows` empty texts give empty rows.
bool appendEmissionRows(const QSqlDatabase& database, qint32 emissionId, emission::EmissionType type,
                        const QList<emission::EmissionRow>& rows);

// The rates file of a stored scenario: to `destination`, or to its input
// file in the application folder. A scenario without rows is not written
// ("There are no records to Write to File").
EmissionWriteOutcome writeEmissionRatesFile(AppContext& app, qint32 emissionId, const QString& destination = {});

// The grid DGEmission of a layout: the temperature under its column name,
// then the layout's rate columns with their captions, 100 twips a character.
const editing::GridDescription& emissionGridDescription(emission::EmissionType type);

class EmissionStore {
public:
    explicit EmissionStore(AppContext& app);

    // What the editor does as it opens: the record lists with the requested
    // emission id's scenario (or the last one) loaded; the request is then
    // cleared.
    void open(EmissionEditorState& state);
    // Fills the record lists in table order and loads the entry of
    // `preferredId`, or the last entry when there is none.
    void list(EmissionEditorState& state, qint32 preferredId = 0);
    void select(EmissionEditorState& state, int index);
    void load(EmissionEditorState& state, qint32 emissionId);

    // Whether the loaded scenario is one of the default ones.
    bool isReadOnly(const EmissionEditorState& state) const;
    // The rates row set of the scenario's type shows its rows (none in
    // new-scenario mode or without a scenario); null when none is shown.
    editing::RowSet* showRows(EmissionEditorState& state);

    void beginNew(EmissionEditorState& state);
    void beginSaveAs(EmissionEditorState& state);
    // Delete outside new-scenario mode, Cancel inside it.
    void deleteOrCancel(EmissionEditorState& state);
    // Save on the control tab: the checks, the count question, the row and
    // the rows of a new scenario (empty, copied, or `imported`), then the
    // rates file (not while importing).
    EmissionSaveResult save(EmissionEditorState& state);
    // Get From File: a new scenario filled from a rates file of the chosen
    // layout; the number of temperatures is the file's.
    EmissionSaveResult importFile(EmissionEditorState& state, const QString& path);

    std::optional<bool> isDuplicateName(const EmissionEditorState& state) const;
    std::optional<bool> isDuplicateInputFile(const EmissionEditorState& state) const;
    // The first failing save check: its message and the box to focus.
    static std::pair<QString, EmissionBox> firstFailingCheck(const EmissionBoxes& boxes, bool duplicateName,
                                                             bool duplicateInputFile);

private:
    db::ScenarioRepository repository() const;
    EmissionSaveResult saveChecked(EmissionEditorState& state, const emission::EmissionRatesContent* imported);
    bool writeScenario(EmissionEditorState& state, int replaceRows, const emission::EmissionRatesContent* imported);

    AppContext& m_app;
    editing::ScenarioRecords m_records;
};

inline constexpr const char* kEmissionReadOnlyMessage =
    "The scenarios Mobile5 and Mobile6 hold the default emission rates and cannot be changed, copied or deleted.";

} // namespace quarvo
