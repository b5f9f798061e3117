/*
 * Runs the save-or-drop question for a tab with unstored changes: the editor's TabActions commit
 * the open cell, save or drop, while the shared EditorModes flags record whether changes remain
 * and whether the window is closing.
 */
#include "editorcontroller.h"
#include "core/appcontext.h"

namespace quarvo::editing {

EditorController::EditorController(AppContext& app, EditorModes& modes, TabActions actions)
    : m_app(app), m_modes(modes), m_actions(std::move(actions))
{
}

bool EditorController::offerPendingChanges(int tab)
{
    if (m_actions.finishEditing)
        m_actions.finishEditing(tab);
    if (!m_modes.changed)
        return true;
    if (m_app.ui().askYesNo(QString::fromLatin1(kSaveChangesQuestion))) {
        if (!m_actions.save(tab))
            return false;
    } else if (m_actions.drop) {
        m_actions.drop(tab);
    }
    m_modes.changed = false;
    return true;
}

bool EditorController::mayClose(int tab)
{
    m_modes.closing = true;
    if (offerPendingChanges(tab))
        return true;
    // A refused save leaves closing mode so the window stays open for mending.
    m_modes.closing = false;
    return false;
}

} // namespace quarvo::editing
