#pragma once
// frmTraffic: the traffic editor. It binds its boxes, date pickers and grids
// to the scenario that the store loads, runs the box and cell checks as the
// user types, and drives the store, the writer and the run from its buttons.

#include "trafficfieldchecks.h"
#include "trafficrun.h"
#include "trafficstore.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include "editing/widgets/editorwindow.h"
#include "editing/widgets/fieldbinder.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace quarvo {

class AppContext;
class ChildWindowHost;
class RunProgressWindow;
class TrafficGridView;

// The editor's fixed size in pixels.
inline constexpr QSize kTrafficWindowSize(1240, 760);

class TrafficWindow : public editing::EditorWindow {
    Q_OBJECT
public:
    TrafficWindow(AppContext& app, ChildWindowHost& host, QWidget* parent = nullptr);
    ~TrafficWindow() override;

    // Save on the current tab; false when a check refused or a commit failed.
    bool save();
    // New-scenario mode's Cancel, otherwise Delete.
    void deleteOrCancel();
    const TrafficEditorState& editorState() const { return m_state; }
    // The help context number of the current tab.
    int helpContext() const override { return m_state.currentTab + 3; }


protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction (trafficwindowtabs.cpp).
    void buildWindow();
    QGroupBox* buildInputFrame();
    QWidget* buildCommandRow();
    QWidget* buildMainTab();
    QWidget* buildGridTab(const QString& frameCaption, int tab);
    QWidget* buildHeadedGrid(TrafficGrid grid, const QStringList& headers);
    QWidget* buildControlsTab();
    QWidget* buildVehicleTab();
    QLineEdit* addBox(TrafficField field, const char* objectName, const QString& caption, QLabel** label = nullptr);
    QPushButton* addButton(const char* objectName, const QString& caption);
    TrafficGridView* addGrid(TrafficGrid grid);

    // Commands.
    void chooseRecord(int index);
    void browse();
    void getFromFile();
    void writeToFile();
    void run();
    void viewOutputOrGraphics();
    void newScenario();
    void saveAs();
    void openGraphicalEntry();

    // Tabs and their pending edits.
    void onTabChanged(int index);
    // The pending-change question for the tab being left; false when its
    // Save was refused, so the tab stays.
    void finishEditing(int tab);
    bool saveTab(int tab);
    void dropTab(int tab);
    bool commitGrids(int tab);

    // Binding of the controls to the editor state.
    void showState();
    void showBoxes();
    void openGrids();
    void applyControlStates() override;
    void enterNewScenarioMode();
    void focusBox(TrafficBox box);
    void reloadShownScenario();
    QList<TrafficGridView*> gridsOfTab(int tab) const;

    ChildWindowHost& m_host;
    TrafficStore m_store;
    TrafficEditorState m_state;
    editing::EditorController m_controller{m_app, m_state,
                                           {[this](int tab) { finishEditing(tab); }, [this](int tab) { return saveTab(tab); },
                                            [this](int tab) { dropTab(tab); }}};

    QComboBox* m_records = nullptr;
    QLineEdit* m_inputFileBox = nullptr;
    QTabWidget* m_tabs = nullptr;
    QDateEdit* m_dateEntered = nullptr;
    QDateEdit* m_dateModified = nullptr;
    editing::FieldBinder<TrafficField>* m_binder = nullptr;
    QList<TrafficGridView*> m_grids;
    QList<QWidget*> m_mainBoxes;            // the boxes Save As locks

    bool m_filling = false;       // the window itself fills the boxes
    bool m_tabGuard = false;      // a tab change is being handled
    TrafficBox m_refusedBox = TrafficBox::None; // the box a refused Save points at
};

} // namespace quarvo
