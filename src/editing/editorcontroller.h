#pragma once
// The modes every scenario editor shares and the question it asks before the
// user leaves a tab or closes the window with changes that are not stored:
// Yes saves them (a refused save keeps the user where the values can be
// mended), No drops them.

#include <QString>
#include <functional>

namespace quarvo {
class AppContext;
}

namespace quarvo::editing {

inline constexpr const char* kSaveChangesQuestion = "Do you want to save changes?";

struct EditorModes {
    bool newScenarioMode = false; // New or Save As until the save or Cancel
    bool importing = false;       // Get From File is filling the editor
    bool closing = false;         // the window is being closed
    bool changed = false;         // the tab shown holds changes not stored
};

class EditorController {
public:
    // What the editor does for one tab of its own.
    struct TabActions {
        std::function<void(int tab)> finishEditing; // commits the cell under edit; may be empty
        std::function<bool(int tab)> save;          // false when refused (the reason was shown)
        std::function<void(int tab)> drop;          // the tab shows the stored values again
    };

    EditorController(AppContext& app, EditorModes& modes, TabActions actions);

    // Before the tab `tab` is left: true when it may be, its changes saved
    // or dropped as the user answered.
    bool offerPendingChanges(int tab);
    // Before the window closes with `tab` shown: the question is asked in
    // the closing mode; false keeps the window open.
    bool mayClose(int tab);

private:
    AppContext& m_app;
    EditorModes& m_modes;
    TabActions m_actions;
};

} // namespace quarvo::editing
