#pragma once
// frmDispersion: the dispersion editor. It binds its boxes, date pickers and
// grids to the scenario that the store loads, runs the box and cell checks
// as the user types, and drives the store, the writer and the run from its
// buttons.

#include "dispersionfieldchecks.h"
#include "dispersionrun.h"
#include "dispersionstore.h"

#include "editing/widgets/editorwindow.h"
#include "editing/widgets/fieldbinder.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace quarvo {

class ChildWindowHost;
class RunProgressWindow;

namespace editing {
class GridView;
}

class DispersionWindow : public editing::EditorWindow {
    Q_OBJECT
public:
    // `openWindow` opens another child window of the main window by its
    // object name (the emission editor, the receptor view).
    DispersionWindow(AppContext& app, ChildWindowHost& host, std::function<void(const QString&)> openWindow,
                     QWidget* parent = nullptr);
    ~DispersionWindow() override;

    int helpContext() const override;
    const DispersionEditorState& editorState() const { return m_state; }
    int currentTab() const { return m_currentTab; }

    // Save on the tab shown; false when a check refused or a commit failed.
    bool save();


protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction (dispersionwindowtabs.cpp).
    static QSize windowSize();
    void buildWindow();
    QGroupBox* buildInputFrame();
    QWidget* buildCommandRow();
    QWidget* buildMainTab();
    QGroupBox* buildEmissionFrame();
    QWidget* buildGridTab(const QString& frameCaption, dispersion::ChildTable child);
    QWidget* buildLaneSignalTab();
    QLineEdit* addBox(DispersionField field, const char* objectName, const QString& caption, QLabel** label = nullptr);
    editing::GridView* addGrid(dispersion::ChildTable child);

    // Commands.
    void chooseRecord(int index);
    void chooseEmission(int index);
    void browse();
    void getFromFile();
    void writeToFile();
    void run();
    void viewOutputOrGraphics();
    void newScenario();
    void saveAs();
    void deleteOrCancel();
    void customize();

    // Tabs and their pending edits.
    void onTabChanged(int index);
    // The pending-change question for the tab being left; false when its
    // Save was refused, so the tab stays.
    void finishEditing(int tab);
    bool saveTab(int tab);
    void dropTab(int tab);
    QList<editing::GridView*> gridsOfTab(int tab) const;

    // Binding of the controls to the editor state.
    void showState();
    void showBoxes();
    void applyControlStates() override;
    void focusBox(DispersionBox box);

    ChildWindowHost& m_host;
    std::function<void(const QString&)> m_openWindow;
    DispersionStore m_store;
    DispersionEditorState m_state;
    editing::EditorController m_controller{m_app, m_state,
                                           {[this](int tab) { finishEditing(tab); }, [this](int tab) { return saveTab(tab); },
                                            [this](int tab) { dropTab(tab); }}};

    QComboBox* m_records = nullptr;
    QComboBox* m_emissions = nullptr;
    QLineEdit* m_inputFileBox = nullptr;
    QLabel* m_lastTrafficRun = nullptr;
    QTabWidget* m_tabs = nullptr;
    QDateEdit* m_dateEntered = nullptr;
    QDateEdit* m_dateModified = nullptr;
    QRadioButton* m_mobile5 = nullptr;
    QRadioButton* m_mobile6 = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_customize = nullptr;
    editing::FieldBinder<DispersionField>* m_binder = nullptr;
    QHash<int, editing::GridView*> m_grids; // by child table

    int m_currentTab = 0;
    bool m_filling = false;  // the window itself fills the controls
    bool m_tabGuard = false; // a tab change is being handled, or the window opens
    DispersionBox m_refusedBox = DispersionBox::None; // the box a refused Save points at
};

} // namespace quarvo
