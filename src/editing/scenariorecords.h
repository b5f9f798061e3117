#pragma once
// The record commands every scenario editor's store shares, on the scenario
// kind's repository: the record list, choosing a record, the new-scenario
// mode that New and Save As enter, the name check and Delete.

#include "editorcontroller.h"
#include "db/scenariorepository.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quarvo {
class AppContext;
}

namespace quarvo::editing {

// A drop-down list of record names with its hidden, parallel id list.
struct RecordList {
    QStringList names;
    QList<int> ids;
    int selected = -1;
    bool enabled = true;

    bool hasSelection() const { return selected >= 0 && selected < ids.size(); }
    int selectedId() const { return hasSelection() ? ids[selected] : 0; }
    QString selectedName() const { return hasSelection() ? names[selected] : QString(); }
    void clear()
    {
        names.clear();
        ids.clear();
        selected = -1;
    }
};

// What a Save of an editor gives back: whether it was stored, the box a
// refused check points at, and the message the user was shown.
template <typename Box>
struct SaveResult {
    bool saved = false;
    Box focus = Box::None;
    QString refusal;
};

class ScenarioRecords {
public:
    ScenarioRecords(AppContext& app, const db::ScenarioSchema& schema) : m_app(app), m_schema(schema) {}

    db::ScenarioRepository repository() const;
    // Fills the list with the stored scenarios in table order, none chosen;
    // false, with the kind's list error shown, when they cannot be read.
    bool fill(RecordList& records) const;
    // The record at the list's position becomes the one chosen (its changes
    // were offered before); false when there is none there.
    static bool choose(RecordList& records, EditorModes& modes, int index);
    // New and Save As: the list is off until Save or Cancel.
    static void enterNewScenarioMode(RecordList& records, EditorModes& modes);
    static void leaveNewScenarioMode(RecordList& records, EditorModes& modes);
    // Whether a stored scenario other than the one shown carries the name, as
    // the names are stored now; nothing when they cannot be read.
    std::optional<bool> nameTaken(const EditorModes& modes, qint32 shownId, const QString& name) const;
    // Delete: the scenario and its rows go as one unit of work; false, with
    // the reason shown, when the database refused.
    bool remove(qint32 id) const;

private:
    AppContext& m_app;
    const db::ScenarioSchema& m_schema;
};

} // namespace quarvo::editing
