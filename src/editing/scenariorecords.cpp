/*
 * Gives scenario editors their shared record commands, each on a repository built afresh from the
 * app's database and the kind's schema. The names, ids, choice and enabled flag live in the
 * caller's RecordList, the mode flags in its EditorModes.
 */
#include "scenariorecords.h"
#include "core/appcontext.h"
#include "db/transaction.h"

namespace quarvo::editing {

db::ScenarioRepository ScenarioRecords::repository() const
{
    return db::ScenarioRepository(m_app.database(), m_schema);
}

bool ScenarioRecords::fill(RecordList& records) const
{
    records.clear();
    const auto stored = repository().list();
    if (!stored) {
        m_app.ui().message(m_schema.listErrorMessage, MessageIcon::Information);
        return false;
    }
    records.ids = stored->ids;
    records.names = stored->names;
    return true;
}

bool ScenarioRecords::choose(RecordList& records, EditorModes& modes, int index)
{
    if (index < 0 || index >= records.ids.size())
        return false;
    records.selected = index;
    modes.changed = false;
    return true;
}

void ScenarioRecords::enterNewScenarioMode(RecordList& records, EditorModes& modes)
{
    modes.newScenarioMode = true;
    records.enabled = false;
}

void ScenarioRecords::leaveNewScenarioMode(RecordList& records, EditorModes& modes)
{
    modes.newScenarioMode = false;
    modes.importing = false;
    records.enabled = true;
}

std::optional<bool> ScenarioRecords::nameTaken(const EditorModes& modes, qint32 shownId, const QString& name) const
{
    // In new-scenario mode the shown record is not the one being saved, so 0 replaces its id and
    // it is not excused from the check.
    return repository().nameTaken(name, modes.newScenarioMode ? 0 : shownId);
}

bool ScenarioRecords::remove(qint32 id) const
{
    db::Transaction transaction(m_app.database());
    // A failed open, removal or commit all fall through to the one message built from the kind's
    // delete-refused text.
    if (transaction.isOpen() && repository().remove(id) && transaction.commit())
        return true;
    m_app.ui().message(transaction.failureMessage(m_schema.deleteRefusedMessage));
    return false;
}

} // namespace quarvo::editing
