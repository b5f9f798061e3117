/*
 * Builds the emission editor window: a record list with a file box, a control-parameters tab of
 * boxes, dates and a type choice, and a rates tab whose stacked grids hold one layout per emission
 * type. All data lives in m_state, which the EmissionStore calls change. After each command,
 * showState repaints every control from the state, and readBoxes copies the boxes back before a
 * save or import. m_showing keeps that repainting from setting the changed flag. m_working marks a
 * running command, so the requested-id signal fired by the window's own calls is ignored. Tab
 * switches and closing go through m_controller, which is given saveTab and dropTab.
 */
#include "emissionwindow.h"
#include "core/appcontext.h"
#include "db/fieldrules.h"
#include "editing/widgets/gridview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The filter handed to the file chooser in browse.
const FileFilter kEmissionFilter{QStringLiteral("Emission Input Files (*.dat)|*.dat")};

// The date boxes show month/day/year with a popup calendar; showState sets them and the control
// tab's edit handler listens to their dateChanged.
QDateEdit* makeDatePicker(const char* objectName, const QString& accessibleName)
{
    auto* picker = new QDateEdit;
    picker->setObjectName(QString::fromLatin1(objectName));
    picker->setAccessibleName(accessibleName);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return picker;
}

// Rates are decimal numbers; an empty cell stays empty.
editing::CellVerdict checkRateCell(const QString&, const QString& text, const QHash<QString, QString>&)
{
    // Blank or whitespace-only text passes, as does any text fields::isNumeric accepts; anything
    // else gets a verdict carrying false and the message below.
    if (text.trimmed().isEmpty() || fields::isNumeric(text))
        return {};
    return {false, std::nullopt, QStringLiteral("Invalid data. Please enter a number."), {}};
}

} // namespace

// The layout runs top to bottom: the selection frame, the tabs (which take the spare height), then
// the button row. Each button entry gives an object name, a caption, an action, an enable
// predicate and a tooltip, and {} leaves a slot empty.
EmissionWindow::EmissionWindow(AppContext& app, QWidget* parent)
    : editing::EditorWindow(app, QStringLiteral("frmEmission"), QStringLiteral("Emission Factors"), QSize(900, 560),
                            parent),
      m_store(app)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildSelectFrame());
    m_tabs = makeTabs({{QStringLiteral("Control Parameters"), buildControlTab()},
                       {QStringLiteral("Emission Rates (ER)"), buildRatesTab()}});
    layout->addWidget(m_tabs, 1);

    // Shared by the Save, Save As and Delete predicates; the store decides read-only from the
    // whole state.
    const auto canEdit = [this] { return !m_store.isReadOnly(m_state); };
    // Get From File is enabled only for a new scenario that is not a copy, on the control tab. New
    // is enabled only outside new-scenario mode, on tab 0. Save needs an editable record that is
    // loaded or new. Delete doubles as Cancel in new-scenario mode, where it is enabled even when
    // the record is read-only.
    layout->addWidget(buildButtonRow({
        {"cmdGetFromFile", QStringLiteral("Get From File"), [this] { getFromFile(); },
         [this] { return m_state.newScenarioMode && m_state.copySource == 0 && m_currentTab == 0; }, {}},
        {"cmdViewOutput", QStringLiteral("&View Output"), [this] { viewOutput(); }, {}, {}},
        {"cmdNew", QStringLiteral("&New"), [this] { newScenario(); },
         [this] { return !m_state.newScenarioMode && m_currentTab == 0; }, {}},
        {"cmdSave", QStringLiteral("&Save"), [this] { save(); },
         [this, canEdit] { return canEdit() && (m_state.loadedId > 0 || m_state.newScenarioMode); }, {}},
        {"cmdSaveAs", QStringLiteral("Save &As"), [this] { saveAs(); },
         [this, canEdit] { return canEdit() && !m_state.newScenarioMode && m_state.loadedId > 0 && m_currentTab == 0; },
         QStringLiteral("Save current selection with new name")},
        {"cmdDelete", QStringLiteral("&Delete"), [this] { deleteOrCancel(); },
         [this, canEdit] { return m_currentTab == 0 && (m_state.newScenarioMode || (canEdit() && m_state.loadedId > 0)); }, {}},
        {"cmdHelp", QStringLiteral("&Help"), [this] { showHelp(); }, {}, {}},
        {"cmdClose", QStringLiteral("&Close"), [this] { closeWindow(); }, {}, {}},
    }));

    // Every tab change goes through changeTab, which may put the old tab back.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) { changeTab(tab); });
    // A requested id is shown only when no command of this window is running and the id is
    // positive. The id is set back to 0 inside showRequestedScenario and closeEvent, and the
    // signal that reset fires is therefore dropped here.
    connect(&m_app, &AppContext::requestedEmissionIdChanged, this, [this](qint32 id) {
        if (!m_working && id > 0)
            showRequestedScenario(id);
    });

    // The first load runs as a command with the busy indicator on, so a request signal fired while
    // the store opens is ignored; showState then fills the controls from the loaded state.
    m_working = true;
    m_app.ui().setBusy(true);
    m_store.open(m_state);
    m_app.ui().setBusy(false);
    m_working = false;
    showState();
}

// The file box starts with the application's Mobile5.dat path. Activating a list entry loads that
// record through chooseRecord.
QWidget* EmissionWindow::buildSelectFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Select Input Type"));
    auto* row = new QHBoxLayout(frame);
    QLabel* label = new QLabel(QStringLiteral("Record Name"));
    m_records = makeList("Cboemission", QStringLiteral("Record Name"));
    m_records->setMinimumWidth(240);
    label->setBuddy(m_records);
    connect(m_records, &QComboBox::activated, this, [this](int index) { chooseRecord(index); });
    QLabel* fileLabel = nullptr;
    m_fileToRead = makeBox("txtemfile", QStringLiteral("Or"), &fileLabel);
    m_fileToRead->setText(m_app.appFile(QStringLiteral("Mobile5.dat")));
    m_fileToRead->setAccessibleName(QStringLiteral("Emission rates file to read"));
    auto* browseButton = new QPushButton(QStringLiteral("&Browse..."));
    browseButton->setObjectName(QStringLiteral("cmdBrowse"));
    browseButton->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    row->addWidget(label);
    row->addWidget(m_records);
    row->addWidget(fileLabel);
    row->addWidget(m_fileToRead, 1);
    row->addWidget(browseButton);
    return frame;
}

// Name, input file and temperatures go in columns 0–1 and the type radio buttons span row 3. The
// two dates go in columns 2–3, and column 1 takes the extra width.
QWidget* EmissionWindow::buildControlTab()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* frame = new QGroupBox(QStringLiteral("Control Parameters"));
    auto* form = new QGridLayout(frame);
    QLabel* nameLabel = nullptr;
    QLabel* inputLabel = nullptr;
    QLabel* tempLabel = nullptr;
    m_name = makeBox("TxtModelname", QStringLiteral("Record Name"), &nameLabel);
    m_inputFile = makeBox("Txtinput", QStringLiteral("Input File"), &inputLabel);
    m_temperatures = makeBox("Txttemp", QStringLiteral("Total Temperatures"), &tempLabel);
    m_outputFile = makeBox("txtoutput", QStringLiteral("Output File"));
    m_outputFile->hide(); // carried along, never shown
    m_typeFrame = new QGroupBox(QStringLiteral("Type"));
    auto* typeRow = new QHBoxLayout(m_typeFrame);
    m_mobile5 = new QRadioButton(QStringLiteral("Mobile5"));
    m_mobile5->setObjectName(QStringLiteral("Option1"));
    m_mobile6 = new QRadioButton(QStringLiteral("Mobile6"));
    m_mobile6->setObjectName(QStringLiteral("Option2"));
    typeRow->addWidget(m_mobile5);
    typeRow->addWidget(m_mobile6);
    m_dateEntered = makeDatePicker("dtpenter", QStringLiteral("Date Entered"));
    m_dateModified = makeDatePicker("Dtpmod", QStringLiteral("Date Modified"));
    auto* enteredLabel = new QLabel(QStringLiteral("Date Entered"));
    enteredLabel->setBuddy(m_dateEntered);
    auto* modifiedLabel = new QLabel(QStringLiteral("Date Modified"));
    modifiedLabel->setBuddy(m_dateModified);

    form->addWidget(nameLabel, 0, 0);
    form->addWidget(m_name, 0, 1);
    form->addWidget(inputLabel, 1, 0);
    form->addWidget(m_inputFile, 1, 1);
    form->addWidget(tempLabel, 2, 0);
    form->addWidget(m_temperatures, 2, 1);
    form->addWidget(m_typeFrame, 3, 0, 1, 2);
    form->addWidget(enteredLabel, 0, 2);
    form->addWidget(m_dateEntered, 0, 3);
    form->addWidget(modifiedLabel, 1, 2);
    form->addWidget(m_dateModified, 1, 3);
    form->setColumnStretch(1, 1);
    outer->addWidget(frame);
    outer->addStretch(1);

    // Only typing (textEdited, not setText) and date changes mark the state changed. setDate also
    // emits dateChanged, so m_showing makes the handler ignore the changes showState itself makes.
    const auto edited = [this] {
        if (!m_showing)
            m_state.changed = true;
    };
    for (QLineEdit* box : {m_name, m_inputFile, m_temperatures})
        connect(box, &QLineEdit::textEdited, this, edited);
    for (QDateEdit* picker : {m_dateEntered, m_dateModified})
        connect(picker, &QDateEdit::dateChanged, this, edited);
    return page;
}

// Both grids use the same cell check and differ only by the description built for their emission
// type; a committed cell marks the state changed.
QWidget* EmissionWindow::buildRatesTab()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* frame = new QGroupBox(QStringLiteral("Emission Rates (ER)"));
    auto* inner = new QVBoxLayout(frame);
    m_grids = new QStackedWidget;
    m_mobile5Grid = new editing::GridView(emissionGridDescription(emission::EmissionType::Mobile5), m_app.ui(), checkRateCell);
    m_mobile6Grid = new editing::GridView(emissionGridDescription(emission::EmissionType::Mobile6), m_app.ui(), checkRateCell);
    for (editing::GridView* grid : {m_mobile5Grid, m_mobile6Grid}) {
        m_grids->addWidget(grid);
        connect(grid, &editing::GridView::cellCommitted, this, [this] { m_state.changed = true; });
    }
    inner->addWidget(m_grids);
    outer->addWidget(frame);
    return page;
}

EmissionWindow::~EmissionWindow()
{
    // The row sets go with the editor's state, before the grids.
    for (editing::GridView* grid : {m_mobile5Grid, m_mobile6Grid})
        grid->bind(nullptr);
}

// The type stored in the state picks the grid, not the checked radio button; readBoxes brings the
// two together.
editing::GridView* EmissionWindow::currentGrid() const
{
    return m_state.boxes.mobile6 ? m_mobile6Grid : m_mobile5Grid;
}

// Only the shown grid is bound to the row set from showRows, and the other is unbound, so the two
// grids never hold the same set. The grid is disabled when the record is read-only.
void EmissionWindow::openGrid()
{
    editing::GridView* grid = currentGrid();
    m_grids->setCurrentWidget(grid);
    editing::RowSet* rows = m_store.showRows(m_state);
    for (editing::GridView* g : {m_mobile5Grid, m_mobile6Grid})
        g->bind(g == grid ? rows : nullptr);
    grid->setEnabled(!m_store.isReadOnly(m_state));
}

// The record list is rebuilt on every call, so its selection follows records.selected. A date that
// is invalid in the state shows today's date instead. m_showing stays set for the whole fill,
// including openGrid and the enabled rules.
void EmissionWindow::showState()
{
    m_showing = true;
    m_records->clear();
    m_records->addItems(m_state.records.names);
    m_records->setCurrentIndex(m_state.records.selected);
    const EmissionBoxes& b = m_state.boxes;
    m_name->setText(b.recordName);
    m_inputFile->setText(b.inputFile);
    m_outputFile->setText(b.outputFile);
    m_temperatures->setText(b.temperatures);
    m_dateEntered->setDate(b.dateEntered.isValid() ? b.dateEntered : m_app.ui().today());
    m_dateModified->setDate(b.dateModified.isValid() ? b.dateModified : m_app.ui().today());
    (b.mobile6 ? m_mobile6 : m_mobile5)->setChecked(true);
    openGrid();
    applyEnabledRules();
    m_showing = false;
}

// A fresh scenario is a new one with copySource 0, and only then may the type change. A copy keeps
// temperatures and dates locked. The input file is editable only in new-scenario mode, and the
// rates tab is disabled there.
void EmissionWindow::applyEnabledRules()
{
    const bool readOnly = m_store.isReadOnly(m_state);
    const bool fresh = m_state.newScenarioMode && m_state.copySource == 0;
    m_records->setEnabled(!m_state.newScenarioMode);
    m_name->setEnabled(!readOnly);
    m_temperatures->setEnabled(!readOnly && m_state.copySource == 0);
    m_inputFile->setEnabled(m_state.newScenarioMode);
    m_typeFrame->setEnabled(fresh);
    m_dateEntered->setEnabled(!readOnly && m_state.copySource == 0);
    m_dateModified->setEnabled(!readOnly && m_state.copySource == 0);
    m_tabs->setTabEnabled(1, !m_state.newScenarioMode);
    setCommandCaption(QStringLiteral("cmdDelete"),
                      m_state.newScenarioMode ? QStringLiteral("&Cancel") : QStringLiteral("&Delete"));
    applyCommandStates();
}

// Must run before the store saves or imports, since the store works from m_state; mobile6 false
// means the Mobile5 layout.
void EmissionWindow::readBoxes()
{
    EmissionBoxes& b = m_state.boxes;
    b.recordName = m_name->text();
    b.inputFile = m_inputFile->text();
    b.outputFile = m_outputFile->text();
    b.temperatures = m_temperatures->text();
    b.dateEntered = m_dateEntered->date();
    b.dateModified = m_dateModified->date();
    b.mobile6 = m_mobile6->isChecked();
}

void EmissionWindow::chooseRecord(int index)
{
    m_store.select(m_state, index);
    showState();
}

// Ignored while a new scenario is being entered or edits are unsaved, so a request never replaces
// the user's work; otherwise the store relists for that id and the request is cleared.
void EmissionWindow::showRequestedScenario(qint32 id)
{
    if (m_state.newScenarioMode || m_state.changed)
        return;
    m_working = true;
    m_store.list(m_state, id);
    m_app.setRequestedEmissionId(0);
    m_working = false;
    showState();
}

void EmissionWindow::newScenario()
{
    // New only works on the control tab, matching the button's enable rule.
    if (m_currentTab != 0)
        return;
    m_store.beginNew(m_state);
    showState();
    m_name->setFocus();
}

void EmissionWindow::save()
{
    saveTab(m_currentTab);
}

// Tab 0 saves the boxes through the store: success repaints the window, failure focuses the box
// the store names. Tab 1 first ends the open cell edit so the typed value is submitted, then
// writes the grid's row set. After a successful submit, the rates file for the loaded record is
// written and the changed flag is cleared. With no bound row set on tab 1, the result stays false.
bool EmissionWindow::saveTab(int tab)
{
    m_working = true;
    bool saved = false;
    if (tab == 0) {
        readBoxes();
        const EmissionSaveResult result = m_store.save(m_state);
        saved = result.saved;
        if (saved)
            showState();
        else
            focusBox(result.focus);
    } else if (editing::RowSet* rows = currentGrid()->rowSet()) {
        currentGrid()->finishEditing();
        QString error;
        saved = editing::submitRowSets(m_app.database(), {rows}, &error);
        if (!saved) {
            m_app.ui().message(QStringLiteral("The changes could not be saved: %1").arg(error));
        } else {
            writeEmissionRatesFile(m_app, m_state.loadedId);
            m_state.changed = false;
        }
    }
    m_working = false;
    return saved;
}

void EmissionWindow::saveAs()
{
    // The store turns the loaded record into a copy to be named, and the name box gets focus for
    // the new name.
    m_store.beginSaveAs(m_state);
    showState();
    m_name->setFocus();
}

void EmissionWindow::deleteOrCancel()
{
    m_working = true;
    // One store call serves both captions: deleting the loaded record, or cancelling a new
    // scenario.
    m_store.deleteOrCancel(m_state);
    m_working = false;
    showState();
}

// The boxes are read first, so the store imports with the values typed in the control tab; the
// path is the trimmed text of the file box.
void EmissionWindow::getFromFile()
{
    readBoxes();
    m_working = true;
    const EmissionSaveResult result = m_store.importFile(m_state, m_fileToRead->text().trimmed());
    m_working = false;
    if (result.saved)
        showState();
    else
        focusBox(result.focus);
}

// Shows the file named in the Input File box, resolved by appFile, as text.
void EmissionWindow::viewOutput()
{
    m_app.ui().showTextFile(m_app.appFile(m_inputFile->text().trimmed()), false);
}

// A cancelled chooser returns an empty string and leaves the box as it was.
void EmissionWindow::browse()
{
    const QString chosen = m_app.ui().chooseOpenFile(kEmissionFilter);
    if (!chosen.isEmpty())
        m_fileToRead->setText(chosen);
}

// Passed to m_controller as the discard action; only tab 1 has grid edits to drop.
void EmissionWindow::dropTab(int tab)
{
    if (tab == 1)
        currentGrid()->dropPending();
}

// When currentChanged arrives, the widget already shows the new tab. So the old tab is put back
// with signals blocked while the controller asks about unsaved changes, and the new tab is shown
// only if leaving is allowed. Example: on tab 0 with edits, clicking tab 1 keeps tab 0 shown; if
// the controller refuses, m_currentTab stays 0.
void EmissionWindow::changeTab(int tab)
{
    if (tab == m_currentTab)
        return;
    const int leaving = m_currentTab;
    m_tabs->blockSignals(true);
    m_tabs->setCurrentIndex(leaving);
    const bool left = m_controller.offerPendingChanges(leaving);
    if (left) {
        m_currentTab = tab;
        m_tabs->setCurrentIndex(tab);
    }
    m_tabs->blockSignals(false);
    applyEnabledRules();
}

void EmissionWindow::focusBox(EmissionBox box)
{
    // EmissionBox::None leaves the focus where it is.
    switch (box) {
    case EmissionBox::RecordName: m_name->setFocus(); break;
    case EmissionBox::Temperatures: m_temperatures->setFocus(); break;
    case EmissionBox::InputFile: m_inputFile->setFocus(); break;
    case EmissionBox::None: break;
    }
}

// The controller may refuse to close on the current tab. On close, the pending request id is
// cleared with m_working set, so the signal this fires is not handled here.
void EmissionWindow::closeEvent(QCloseEvent* event)
{
    if (!m_controller.mayClose(m_currentTab)) {
        event->ignore();
        return;
    }
    m_working = true;
    m_app.setRequestedEmissionId(0);
    m_working = false;
    event->accept();
}

} // namespace quarvo
