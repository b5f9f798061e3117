#pragma once
// frmEmission, "Emission Factors": the emission editor. The record list, the
// control tab and the rates grid DGEmission in the Mobile5 or Mobile6 layout;
// the commands call the emission store. Opened from the dispersion editor's
// Customize, it shows the requested emission scenario.

#include "emissionstore.h"
#include "editing/widgets/editorwindow.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace quarvo {

namespace editing {
class GridView;
}

class EmissionWindow : public editing::EditorWindow {
    Q_OBJECT
public:
    explicit EmissionWindow(AppContext& app, QWidget* parent = nullptr);
    ~EmissionWindow() override;

    int helpContext() const override { return 21 + m_currentTab; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSelectFrame();
    QWidget* buildControlTab();
    QWidget* buildRatesTab();

    void showState();      // the boxes, lists, grid and enabled rules from the state
    void readBoxes();      // the boxes into the state
    void openGrid();
    editing::GridView* currentGrid() const;
    void applyEnabledRules();

    void chooseRecord(int index);
    void newScenario();
    void save();
    bool saveTab(int tab);
    void dropTab(int tab);
    void saveAs();
    void deleteOrCancel();
    void getFromFile();
    void viewOutput();
    void browse();
    void changeTab(int tab);
    // The question for unsaved changes of a tab; false when a Yes could not save.
    void focusBox(EmissionBox box);
    void showRequestedScenario(qint32 id);

    EmissionStore m_store;
    EmissionEditorState m_state;
    editing::EditorController m_controller{m_app, m_state,
                                           {{}, [this](int tab) { return saveTab(tab); }, [this](int tab) { dropTab(tab); }}};
    int m_currentTab = 0;
    bool m_showing = false; // the window fills its controls: no edit flags
    bool m_working = false; // a command of this window runs

    QComboBox* m_records = nullptr;
    QLineEdit* m_fileToRead = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_inputFile = nullptr;
    QLineEdit* m_temperatures = nullptr;
    QLineEdit* m_outputFile = nullptr;
    QGroupBox* m_typeFrame = nullptr;
    QRadioButton* m_mobile5 = nullptr;
    QRadioButton* m_mobile6 = nullptr;
    QDateEdit* m_dateEntered = nullptr;
    QDateEdit* m_dateModified = nullptr;
    QStackedWidget* m_grids = nullptr;
    editing::GridView* m_mobile5Grid = nullptr;
    editing::GridView* m_mobile6Grid = nullptr;
};

} // namespace quarvo
