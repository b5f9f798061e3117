/*
 * Runs the traffic editor window. Its widgets are bound to one TrafficEditorState through a
 * FieldBinder, and each command calls TrafficStore and then showState, which redraws the record
 * combo, the boxes, the grids and the enabled controls from that state. Saving tab 0 goes through
 * the store's master save, the vehicle tab through saveVehicle, and the other tabs through their
 * grids' row sets. m_filling marks updates made by the code so that the date pickers do not count
 * them as edits. m_tabGuard stops onTabChanged from re-entering when it switches a tab back.
 * Choosing a record, leaving a tab or closing first offers pending changes; a refused save keeps
 * the user in place and focuses m_refusedBox.
 */
#include "trafficwindow.h"
#include "graphics/graphicswindow.h"
#include "platform/childplacement.h"
#include "trafficgridview.h"
#include "trafficwriter.h"
#include "traffic/import/trafficimportstore.h"
#include "core/appcontext.h"
#include "core/helptopics.h"
#include "db/transaction.h"
#include "platform/childwindowhost.h"
#include "runs/progresswindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {


// These are zero-based tab indexes. saveTab and dropTab handle these two tabs apart from the grid
// tabs.
constexpr int kVehicleTab = 6;
constexpr int kControlsTab = 5;

} // namespace

TrafficWindow::TrafficWindow(AppContext& app, ChildWindowHost& host, QWidget* parent)
    : editing::EditorWindow(app, QStringLiteral("frmTraffic"), QStringLiteral("Traffic"), kTrafficWindowSize, parent),
      m_host(host), m_store(app)
{
    setRunProgressWindow([&app] { return RunProgressWindow::forTraffic(app.ui()); }, host);
    m_binder = new editing::FieldBinder<TrafficField>(
        app.ui(),
        {[this](TrafficField field, const QString& text) {
             // The checked text, not the typed text, goes into the state; the return value tells
             // the binder whether it counts as an edit.
             const TypedText checked = checkWhileTyping(field, text);
             fieldText(m_state, field) = checked.text;
             return checked.setsChanged;
         },
         [this](TrafficField field) { return fieldText(m_state, field); },
         [](TrafficField field, const QString& text) { return checkOnLeaving(field, text); },
         [this] { m_state.changed = true; }},
        this);
    buildWindow();

    connect(m_records, &QComboBox::activated, this, &TrafficWindow::chooseRecord);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TrafficWindow::onTabChanged);
    for (QDateEdit* picker : {m_dateEntered, m_dateModified}) {
        connect(picker, &QDateEdit::dateChanged, this, [this, picker](const QDate& date) {
            // setDate calls made by showBoxes are not user edits.
            if (m_filling)
                return;
            (picker == m_dateEntered ? m_state.boxes.dateEntered : m_state.boxes.dateModified) = date;
            m_state.changed = true;
        });
    }
    connect(findChild<QPushButton*>(QStringLiteral("cmdbrowse")), &QPushButton::clicked, this, &TrafficWindow::browse);

    // The window is busy while the first list loads a scenario.
    m_app.ui().setBusy(true);
    m_state.closing = false;
    m_state.changed = false;
    m_store.list(m_state);
    m_state.currentTab = 0;
    showState();
    // changed is cleared again after showState has filled the boxes, so the window opens
    // unmodified.
    m_state.changed = false;
    m_app.ui().setBusy(false);
}

TrafficWindow::~TrafficWindow()
{
    closeProgress();
    // The row sets go with the editor's state, before the grids.
    for (TrafficGridView* grid : std::as_const(m_grids))
        grid->bind(nullptr);
}

// --- binding -------------------------------------------------------------

void TrafficWindow::showState()
{
    // The flag is set while the combo is refilled and its selection restored.
    m_filling = true;
    m_records->clear();
    m_records->addItems(m_state.records.names);
    m_records->setCurrentIndex(m_state.records.selected);
    m_filling = false;
    showBoxes();
    openGrids();
    applyControlStates();
}

void TrafficWindow::showBoxes()
{
    // The rules hold for the texts a load brings too; they do not count as edits.
    m_binder->showAll();
    // The flag covers the setDate calls so that dateChanged does not mark an edit.
    m_filling = true;
    m_dateEntered->setDate(m_state.boxes.dateEntered);
    m_dateModified->setDate(m_state.boxes.dateModified);
    m_filling = false;
}

void TrafficWindow::openGrids()
{
    const bool rowsShown = m_store.showRows(m_state);
    const QList<TrafficGridDefinition>& definitions = trafficGridDefinitions();
    for (TrafficGridView* grid : std::as_const(m_grids)) {
        // A grid's row set index is the position of its definition in trafficGridDefinitions,
        // found by pointer difference. This needs definition() to return a reference into that
        // same list.
        const int index = static_cast<int>(&grid->definition() - definitions.constData());
        grid->bind(rowsShown ? m_state.rowSets.rowSet(index) : nullptr);
    }
}

void TrafficWindow::applyControlStates()
{
    const bool idle = !m_modelRunning;
    const bool firstTab = m_state.currentTab == 0;
    const bool newMode = m_state.newScenarioMode;

    // The record combo is usable only outside new-scenario mode and while no model runs.
    m_records->setEnabled(m_state.records.enabled && !newMode && idle);
    m_inputFileBox->setEnabled(newMode);
    findChild<QPushButton*>(QStringLiteral("cmdbrowse"))->setEnabled(newMode);
    // The caption follows viewOutputOrGraphics, which shows the report on tab 0 and graphics
    // elsewhere.
    setCommandCaption(QStringLiteral("cmdgraphics"), firstTab ? QStringLiteral("&View Output") : QStringLiteral("&Graphics"));
    setCommandCaption(QStringLiteral("cmddelete1"), newMode ? QStringLiteral("&Cancel") : QStringLiteral("&Delete"));
    applyCommandStates();
    // In new-scenario mode only the first tab can be chosen, because no scenario rows exist yet.
    for (int tab = 1; tab < m_tabs->count(); ++tab)
        m_tabs->setTabEnabled(tab, !newMode);
    // Edits while a run waits for the model would reach neither the file nor the database.
    m_tabs->setEnabled(idle);
    for (QWidget* box : std::as_const(m_mainBoxes))
        box->setEnabled(!m_state.mainBoxesLocked);
}

void TrafficWindow::enterNewScenarioMode()
{
    showState();
    m_tabs->setCurrentIndex(0);
    focusBox(TrafficBox::RecordName);
}

void TrafficWindow::focusBox(TrafficBox box)
{
    // Only the boxes a save check can refuse have a field here; None and any other value leave the
    // focus alone.
    static const QHash<int, TrafficField> fields{
        {int(TrafficBox::RecordName), TrafficField::RecordName},
        {int(TrafficBox::TimeStep), TrafficField::TimeStep},
        {int(TrafficBox::TimePeriods), TrafficField::TimePeriods},
        {int(TrafficBox::RandomSeed1), TrafficField::RandomSeed1},
        {int(TrafficBox::RandomSeed2), TrafficField::RandomSeed2}};
    if (!fields.contains(int(box)))
        return;
    if (QWidget* widget = m_binder->box(fields.value(int(box))))
        widget->setFocus(Qt::OtherFocusReason);
}

QList<TrafficGridView*> TrafficWindow::gridsOfTab(int tab) const
{
    QList<TrafficGridView*> grids;
    for (TrafficGridView* grid : m_grids)
        if (grid->definition().tab == tab)
            grids << grid;
    return grids;
}

// --- commands ------------------------------------------------------------

void TrafficWindow::chooseRecord(int index)
{
    // Unsaved edits are offered for saving before another scenario replaces them.
    if (!m_controller.offerPendingChanges(m_state.currentTab)) {
        // Puts the combo back on the shown record without counting it as an edit, then focuses the
        // refused box.
        m_filling = true;
        m_records->setCurrentIndex(m_state.records.selected);
        m_filling = false;
        focusBox(m_refusedBox);
        return;
    }
    m_store.select(m_state, index);
    showState();
}

void TrafficWindow::browse()
{
    const QString name = m_app.ui().chooseOpenFile(FileFilter{QString::fromLatin1(kTrafficInputFilter)});
    // A result shorter than two characters, including an empty one, leaves the box unchanged.
    if (name.size() >= 2)
        m_inputFileBox->setText(name);
}

void TrafficWindow::getFromFile()
{
    // Import is only possible in new-scenario mode.
    if (!m_state.newScenarioMode)
        return;
    m_app.ui().setBusy(true);
    const TrafficImportRun imported = importTrafficFile(
        m_app.database(),
        {m_state.boxes.recordName, m_inputFileBox->text(), m_state.boxes.dateEntered, m_state.boxes.dateModified},
        m_app.appFolder);
    m_app.ui().setBusy(false);
    switch (imported.status) {
    case TrafficImportStatus::Refused:
        // New-scenario mode stays, with everything as typed.
        m_app.ui().message(imported.message);
        return;
    case TrafficImportStatus::Stored:
        // The file gave every row: a Save As source is not copied.
        m_app.setCurrentTrafficId(imported.id);
        m_state.copySource = 0;
        m_state.changed = false;
        m_store.leaveNewScenarioMode(m_state);
        showState();
        focusBox(TrafficBox::RecordName);
        return;
    case TrafficImportStatus::RulesFailed:
    case TrafficImportStatus::Failed:
        break;
    }
    // Nothing was stored: the mode is cancelled, then the report or the message.
    deleteOrCancel();
    // A rules failure shows the import's report file; any other failure shows the message.
    if (imported.status == TrafficImportStatus::RulesFailed)
        m_app.ui().showTextFile(imported.reportPath, false);
    else
        m_app.ui().message(imported.message);
}

void TrafficWindow::writeToFile()
{
    // Writes the selected record's input file; only a successful write becomes the run file.
    const TrafficWriteOutcome outcome = writeTrafficInputFile(m_app, qint16(m_state.records.selectedId()));
    if (outcome.status == TrafficWriteOutcome::Written)
        setRunFile(outcome.path);
}

void TrafficWindow::run()
{
    startModelRun(this, trafficRunSteps(m_app, qint16(m_state.records.selectedId())));
}

void TrafficWindow::viewOutputOrGraphics()
{
    if (m_state.currentTab == 0) {
        viewTrafficReport(m_app);
        return;
    }
    // Before graphics open, the selected scenario becomes current and the current tab is saved; a
    // refused save stops here.
    m_app.setCurrentTrafficId(qint16(m_state.records.selectedId()));
    if (!saveTab(m_state.currentTab))
        return;
    openGraphicalEntry();
    // Relisting after graphics shows whatever the graphical entry stored.
    m_store.list(m_state);
    showState();
}

void TrafficWindow::openGraphicalEntry()
{
    // The shown scenario is reloaded only when the graphical entry returns true.
    if (graphics::showGraphicalEntry(m_app, qint16(m_state.records.selectedId()), this))
        reloadShownScenario();
}

void TrafficWindow::newScenario()
{
    m_store.beginNew(m_state);
    enterNewScenarioMode();
}

void TrafficWindow::saveAs()
{
    m_store.beginSaveAs(m_state);
    enterNewScenarioMode();
}

void TrafficWindow::deleteOrCancel()
{
    // The mode is read before the store changes it, because it decides the focus afterwards.
    const bool cancelling = m_state.newScenarioMode;
    m_store.deleteOrCancel(m_state);
    showState();
    if (cancelling)
        focusBox(TrafficBox::RecordName);
}

bool TrafficWindow::save()
{
    return saveTab(m_state.currentTab);
}

// --- tabs ----------------------------------------------------------------

void TrafficWindow::onTabChanged(int index)
{
    // Set while this handler runs, so that switching back to the leaving tab does not re-enter it.
    if (m_tabGuard)
        return;
    m_tabGuard = true;
    const int leaving = m_state.currentTab;
    if (!m_controller.offerPendingChanges(leaving)) {
        // Save refused the tab's values: the tab stays so that they can be mended.
        m_tabs->setCurrentIndex(leaving);
        focusBox(m_refusedBox);
        m_tabGuard = false;
        return;
    }
    m_state.currentTab = index;
    m_state.saveEnabled = true;
    // View Output is armed only when the run file box holds more than one character.
    m_viewOutputArmed = m_runFileBox->text().size() > 1;
    applyControlStates();
    m_tabGuard = false;
}

void TrafficWindow::finishEditing(int tab)
{
    for (TrafficGridView* grid : gridsOfTab(tab))
        grid->finishEditing();
}

bool TrafficWindow::saveTab(int tab)
{
    m_refusedBox = TrafficBox::None;
    if (tab == 0) {
        // Read before save, which leaves new-scenario mode on success.
        const bool wasNew = m_state.newScenarioMode;
        const TrafficSaveResult result = m_store.save(m_state);
        // showState also runs after a refusal, so restored values, such as a period count put back
        // by answering No, appear on screen.
        showState();
        if (!result.saved) {
            m_refusedBox = result.focus;
            focusBox(result.focus);
            return false;
        }
        if (wasNew)
            focusBox(TrafficBox::RecordName);
        return true;
    }
    if (tab == kVehicleTab)
        return m_store.saveVehicle(m_state);
    if (!commitGrids(tab))
        return false;
    m_state.changed = false;
    // A grid save also clears the Save As source.
    m_state.copySource = 0;
    return true;
}

bool TrafficWindow::commitGrids(int tab)
{
    const QList<TrafficGridView*> grids = gridsOfTab(tab);
    for (TrafficGridView* grid : grids)
        grid->finishEditing();
    // Nothing of the tab is stored on a failure: its edits stay pending, to be saved again.
    QString error;
    if (m_store.saveRows(m_state, tab, &error))
        return true;
    // trimmed drops the trailing space when `error` is empty.
    m_app.ui().message(QStringLiteral("The changes of this tab could not be saved. %1").arg(error).trimmed());
    return false;
}

void TrafficWindow::dropTab(int tab)
{
    for (TrafficGridView* grid : gridsOfTab(tab))
        grid->dropPending();
    // Dropping tab 0 or the controls tab reloads the whole scenario. The vehicle tab only reloads
    // its boxes, and not during an import.
    if (tab == 0 || tab == kControlsTab) {
        reloadShownScenario();
    } else if (tab == kVehicleTab && !m_state.importing) {
        m_store.reloadVehicle(m_state);
        showBoxes();
    }
}

void TrafficWindow::reloadShownScenario()
{
    // The scenario on screen comes back from the database, whichever scenario
    // the current traffic id names.
    if (m_state.records.hasSelection())
        m_store.select(m_state, m_state.records.selected);
    else
        m_store.list(m_state);
    showState();
}

// --- window --------------------------------------------------------------

void TrafficWindow::closeEvent(QCloseEvent* event)
{
    // Closing is refused while the model runs.
    if (m_modelRunning) {
        event->ignore();
        return;
    }
    if (!m_controller.mayClose(m_state.currentTab)) {
        focusBox(m_refusedBox);
        event->ignore();
        return;
    }
    // Closing clears the current traffic id, so no scenario stays current after the editor.
    m_app.setCurrentTrafficId(0);
    closeProgress();
    event->accept();
}

} // namespace quarvo
