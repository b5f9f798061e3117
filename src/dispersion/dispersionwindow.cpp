/*
 * Binds one dispersion scenario's editor state, which DispersionStore loads and saves, to the
 * window's boxes, date pickers, radio buttons and grids. The constructor builds the controls, has
 * the store fill m_state, binds each grid to its child table's row set, and then copies the state
 * into the controls with showState. User edits flow back through the FieldBinder callbacks and the
 * signal lambdas, and each sets m_state.changed. m_filling keeps the window's own refills from
 * counting as edits. Commands call the store and then refresh the controls. Tab changes and
 * closing go through m_controller, which calls back into finishEditing, saveTab and dropTab.
 */
#include "dispersionwindow.h"
#include "dispersionwriter.h"
#include "import/dispersionimportstore.h"
#include "graphics/receptorwindow.h"
#include "core/appcontext.h"
#include "editing/widgets/gridview.h"
#include "platform/childwindowhost.h"
#include "runs/progresswindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace quarvo {

using dispersion::ChildTable;

namespace {

// Object name that customize passes to m_openWindow.
const char* const kEmissionWindow = "frmEmission";


// The only tab other than the first on which the View Output/Graphics button does anything.
constexpr int kReceptorTab = int(DispersionTab::Receptors);

// Boxes the user never types into.
bool isReadOnly(DispersionField field)
{
    // applyControlStates disables these boxes whatever the lock state; every other field follows
    // the lock rules there.
    switch (field) {
    case DispersionField::EmissionFile:
    case DispersionField::ApproachCount:
    case DispersionField::LinkCount:
    case DispersionField::TimeBlocks:
    case DispersionField::TimeStep: return true;
    default: return false;
    }
}

} // namespace

// The binder must exist before buildWindow, because addBox binds each box to it as the box is
// created.
DispersionWindow::DispersionWindow(AppContext& app, ChildWindowHost& host, std::function<void(const QString&)> openWindow,
                                   QWidget* parent)
    : EditorWindow(app, QStringLiteral("frmDispersion"), QStringLiteral("Dispersion"), windowSize(), parent),
      m_host(host), m_openWindow(std::move(openWindow)), m_store(app)
{
    // Gives the editor base a factory for the run progress window, together with the host it is
    // shown in.
    setRunProgressWindow([&app] { return RunProgressWindow::forDispersion(app.ui()); }, host);
    m_binder = new editing::FieldBinder<DispersionField>(
        app.ui(),
        {[this](DispersionField field, const QString& text) {
             // Typed text goes straight into m_state.boxes; returning true accepts it.
             typeIntoBox(m_state.boxes, field, text);
             return true;
         },
         [this](DispersionField field) { return fieldText(m_state.boxes, field); },
         [](DispersionField field, const QString& text) { return checkOnLeaving(field, text); },
         [this] { m_state.changed = true; },
         [this](DispersionField field) {
             // Each time the time periods box is shown or changed, the time blocks box is shown
             // again, since its text follows the time periods.
             if (field == DispersionField::TimesRead)
                 m_binder->show(DispersionField::TimeBlocks);
         }},
        this);
    // Tab changes made while the window opens ask nothing.
    m_tabGuard = true;
    // Creates m_records, m_tabs, the pickers and the grids, so it has to run before the connects
    // below.
    buildWindow();

    connect(m_records, &QComboBox::activated, this, &DispersionWindow::chooseRecord);
    connect(m_emissions, &QComboBox::activated, this, &DispersionWindow::chooseEmission);
    connect(m_tabs, &QTabWidget::currentChanged, this, &DispersionWindow::onTabChanged);
    for (QDateEdit* picker : {m_dateEntered, m_dateModified}) {
        connect(picker, &QDateEdit::dateChanged, this, [this, picker](const QDate& date) {
            // showBoxes sets the pickers while m_filling is on, so a date that comes from a load
            // is not recorded as an edit.
            if (m_filling)
                return;
            (picker == m_dateEntered ? m_state.boxes.dateEntered : m_state.boxes.dateModified) = date;
            m_state.changed = true;
        });
    }
    // Only Mobile6 is watched: the two radio buttons share a parent and are exclusive, so checking
    // Mobile5 also fires this slot with false.
    connect(m_mobile6, &QRadioButton::toggled, this, [this](bool checked) {
        if (m_filling)
            return;
        m_state.mobile6 = checked;
        m_state.changed = true;
    });

    m_app.ui().setBusy(true);
    // The store fills m_state first; the grids can only bind once the row sets exist.
    m_store.open(m_state);
    for (ChildTable child : dispersion::kChildTables)
        m_grids.value(int(child))->bind(m_state.rowSets.rowSet(child));
    showState();
    // m_tabGuard is still set, so this switch skips the pending-change question in onTabChanged.
    m_tabs->setCurrentIndex(0);
    // The load and the first display do not count as edits.
    m_state.changed = false;
    m_tabGuard = false;
    m_app.ui().setBusy(false);
}

DispersionWindow::~DispersionWindow()
{
    // Members are destroyed before the QWidget base deletes the child grids, so a grid still bound
    // afterwards would point at freed rows.
    closeProgress();
    // The row sets go with the editor state, before the grids.
    for (editing::GridView* grid : std::as_const(m_grids))
        grid->bind(nullptr);
}

int DispersionWindow::helpContext() const
{
    static const int contexts[] = {14, 16, 17, 18, 15};
    // The index is clamped to 0..4, one entry for each of the five tabs; the Link Data tab (1)
    // gets 16.
    return contexts[qBound(0, m_currentTab, 4)];
}

// --- binding -------------------------------------------------------------

void DispersionWindow::showState()
{
    m_filling = true;
    m_records->clear();
    m_records->addItems(m_state.records.names);
    m_records->setCurrentIndex(m_state.records.selected);
    m_emissions->clear();
    m_emissions->addItems(m_state.emissions.names);
    m_emissions->setCurrentIndex(m_state.emissions.selected);
    m_lastTrafficRun->setText(m_state.lastTrafficRunName);
    m_filling = false;
    // showBoxes manages m_filling on its own, so it runs after the flag is cleared here.
    showBoxes();
    applyControlStates();
}

void DispersionWindow::showBoxes()
{
    // The typing rules hold for the texts a load brings too (the time blocks
    // box follows the time periods box); they do not count as edits.
    m_binder->showAll();
    m_filling = true;
    m_dateEntered->setDate(m_state.boxes.dateEntered);
    m_dateModified->setDate(m_state.boxes.dateModified);
    (m_state.mobile6 ? m_mobile6 : m_mobile5)->setChecked(true);
    m_filling = false;
}

void DispersionWindow::applyControlStates()
{
    const bool idle = !m_modelRunning;
    const bool firstTab = m_currentTab == 0;
    const bool newMode = m_state.newScenarioMode;
    const bool locked = m_state.mainBoxesLocked;

    // The scenario cannot be switched while a new one is being entered or while a run is going.
    m_records->setEnabled(m_state.records.enabled && !newMode && idle);
    // The input file box and Browse only serve Get From File, which needs new-scenario mode and
    // unlocked boxes.
    m_inputFileBox->setEnabled(newMode && !locked);
    m_browse->setEnabled(newMode && !locked);
    setCommandCaption(QStringLiteral("Cmdwrtiefile"), QStringLiteral("&Write to File..."));
    setCommandCaption(QStringLiteral("cmdgraphics"), firstTab ? QStringLiteral("&View Output") : QStringLiteral("&Graphics"));
    // In new-scenario mode the same deleteOrCancel handler acts as Cancel.
    setCommandCaption(QStringLiteral("cmddelete1"), newMode ? QStringLiteral("&Cancel") : QStringLiteral("&Delete"));
    // Re-evaluates the enable rules set up in buildCommandRow, after the captions are up to date.
    applyCommandStates();
    // In new-scenario mode only the Main tab (index 0) can be reached.
    for (int tab = 1; tab < m_tabs->count(); ++tab)
        m_tabs->setTabEnabled(tab, !newMode);
    // Edits while a run waits for the model would reach neither the file nor the database.
    m_tabs->setEnabled(idle);
    const auto& boxes = m_binder->boxes();
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        const bool typed = it.key() == DispersionField::RecordName || it.key() == DispersionField::Title;
        // Record Name and Title stay editable while the boxes are locked; for example, Lu92File is
        // enabled only when unlocked, and EmissionFile never is.
        it.value()->setEnabled(!isReadOnly(it.key()) && (typed || !locked));
    }
    for (QWidget* control : std::initializer_list<QWidget*>{m_dateEntered, m_dateModified, m_emissions, m_customize,
                                                            m_mobile5, m_mobile6})
        control->setEnabled(!locked);
}

void DispersionWindow::focusBox(DispersionBox box)
{
    // Only these four boxes can take focus. Any other value, DispersionBox::None included, returns
    // at the contains check, so focusBox(m_refusedBox) after a successful save does nothing.
    static const QHash<int, DispersionField> fields{
        {int(DispersionBox::RecordName), DispersionField::RecordName},
        {int(DispersionBox::TimePeriods), DispersionField::TimesRead},
        {int(DispersionBox::Receptors), DispersionField::Receptors},
        {int(DispersionBox::LaneWidth), DispersionField::LaneWidth}};
    if (!fields.contains(int(box)))
        return;
    // The binder may hold no widget for a field.
    if (QWidget* widget = m_binder->box(fields.value(int(box))))
        widget->setFocus(Qt::OtherFocusReason);
}

QList<editing::GridView*> DispersionWindow::gridsOfTab(int tab) const
{
    QList<editing::GridView*> grids;
    for (ChildTable child : childTablesOf(DispersionTab(tab)))
        grids << m_grids.value(int(child));
    return grids;
}

// --- commands ------------------------------------------------------------

void DispersionWindow::chooseRecord(int index)
{
    // Another scenario replaces the one shown; its pending edits go with it.
    m_store.select(m_state, index);
    // The whole window is refilled, because the lists, the boxes and the enabled states all depend
    // on the chosen scenario.
    showState();
}

void DispersionWindow::chooseEmission(int index)
{
    m_store.chooseEmission(m_state, index);
    showBoxes();
    // Unlike a load, choosing an emission type is an edit, and showBoxes does not mark one on its
    // own.
    m_state.changed = true;
}

void DispersionWindow::customize()
{
    // Puts the chosen emission id in the app context, then asks for the emission editor window;
    // nothing opens when no callback was given.
    m_app.setRequestedEmissionId(m_state.emissions.selectedId());
    if (m_openWindow)
        m_openWindow(QString::fromLatin1(kEmissionWindow));
}

void DispersionWindow::browse()
{
    const QString name = m_app.ui().chooseOpenFile(FileFilter{QString::fromLatin1(kDispersionInputFilter)});
    // A name shorter than two characters, such as an empty one from a cancelled dialog, leaves the
    // box as it was.
    if (name.size() >= 2)
        m_inputFileBox->setText(name);
}

void DispersionWindow::getFromFile()
{
    // Importing creates a scenario, so it only works in new-scenario mode.
    if (!m_state.newScenarioMode)
        return;
    m_app.ui().setBusy(true);
    const DispersionImportRun run =
        importDispersionFile(m_app, dispersionImportRequest(m_state, m_inputFileBox->text()), m_app.appFolder);
    m_app.ui().setBusy(false);
    switch (run.status) {
    case DispersionImportStatus::Refused: // new-scenario mode and what was typed stay
        m_app.ui().message(run.message);
        focusBox(DispersionBox::RecordName);
        return;
    case DispersionImportStatus::Stored:
        // The store loads the scenario that was just stored under run.id; showState then shows it.
        showImportedScenario(m_store, m_state, run.id);
        showState();
        return;
    case DispersionImportStatus::RulesFailed:
    case DispersionImportStatus::Failed:
        break;
    }
    // Nothing was stored: new-scenario mode ends, and the report or the
    // reason is shown.
    deleteOrCancel();
    // A rules failure has a report file to show; any other failure only has a message.
    if (run.status == DispersionImportStatus::RulesFailed)
        m_app.ui().showTextFile(run.reportPath, false);
    else
        m_app.ui().message(run.message);
}

void DispersionWindow::writeToFile()
{
    // The scenario id is narrowed to qint16. A written file's path goes into the run file box, and
    // onTabChanged later reads that box to arm View Output.
    const DispersionWriteOutcome outcome = writeDispersionInputFile(m_app, qint16(m_state.records.selectedId()));
    if (outcome.status == DispersionWriteOutcome::Written)
        setRunFile(outcome.path);
}

void DispersionWindow::run()
{
    const auto id = qint16(m_state.records.selectedId());
    // The run starts only when the check returns nothing.
    if (checkDispersionRun(m_app, id).isEmpty())
        startModelRun(this, dispersionRunSteps(m_app, id));
}

void DispersionWindow::viewOutputOrGraphics()
{
    // On the Main tab the button shows the report; on the receptor tab it opens the receptor view;
    // on any other tab it does nothing.
    if (m_currentTab == 0) {
        viewDispersionReport(m_app);
        return;
    }
    if (m_currentTab != kReceptorTab)
        return;
    m_app.setCurrentDispersionId(qint16(m_state.records.selectedId()));
    // Open cell edits are committed and the receptor rows saved first, so the view draws what is
    // stored; a refused save stops here.
    for (editing::GridView* grid : gridsOfTab(kReceptorTab))
        grid->finishEditing();
    if (!saveTab(kReceptorTab))
        return;
    // The zones of the placement check that the save has just run.
    graphics::ReceptorWindow view(m_app, m_state.zones, qint16(m_state.records.selectedId()), this);
    // Modal: the editor waits until the view closes.
    view.exec();
}

void DispersionWindow::newScenario()
{
    m_store.beginNew(m_state);
    showState();
    focusBox(DispersionBox::RecordName);
}

void DispersionWindow::saveAs()
{
    m_store.beginSaveAs(m_state);
    showState();
    focusBox(DispersionBox::RecordName);
}

void DispersionWindow::deleteOrCancel()
{
    // The store decides between deleting the scenario and cancelling new-scenario mode.
    m_store.deleteOrCancel(m_state);
    showState();
}

bool DispersionWindow::save()
{
    return saveTab(m_currentTab);
}

// --- tabs ----------------------------------------------------------------

void DispersionWindow::onTabChanged(int index)
{
    // Blocks re-entry from the setCurrentIndex calls below, and tab switches made while the window
    // opens.
    if (m_tabGuard)
        return;
    m_tabGuard = true;
    const int leaving = m_currentTab;
    // The tab being left stays in view while its changes are offered.
    m_tabs->setCurrentIndex(leaving);
    // The controller calls finishEditing, saveTab and dropTab for the tab being left, depending on
    // the user's answer.
    if (m_controller.offerPendingChanges(leaving)) {
        m_tabs->setCurrentIndex(index);
        m_currentTab = index;
    } else {
        // Save refused the tab's values: the tab stays so that they can be mended.
        focusBox(m_refusedBox);
    }
    // View Output on the Main tab needs more than one character of run file path.
    m_viewOutputArmed = m_runFileBox->text().size() > 1;
    applyControlStates();
    m_tabGuard = false;
}

void DispersionWindow::finishEditing(int tab)
{
    for (editing::GridView* grid : gridsOfTab(tab))
        grid->finishEditing();
}

bool DispersionWindow::saveTab(int tab)
{
    // Cleared first, so a later focusBox never points at a box refused by an earlier save.
    m_refusedBox = DispersionBox::None;
    if (tab == 0) {
        const DispersionSaveResult result = m_store.save(m_state);
        // The state is shown again even after a refusal, because the save may have changed it.
        showState();
        if (!result.saved) {
            m_refusedBox = result.focus;
            focusBox(result.focus);
            return false;
        }
        return true;
    }
    // Cell edits still open are committed first, so the save includes them.
    for (editing::GridView* grid : gridsOfTab(tab))
        grid->finishEditing();
    // A failed commit keeps the tab's edits pending, to be saved again.
    return m_store.saveRows(m_state, DispersionTab(tab));
}

void DispersionWindow::dropTab(int tab)
{
    m_store.discardRows(m_state, DispersionTab(tab));
    // Only the Main tab's boxes display the state directly; grids follow their row sets.
    if (tab == 0)
        showState();
}

// --- window --------------------------------------------------------------

void DispersionWindow::closeEvent(QCloseEvent* event)
{
    // A window with a model run waiting is never closed.
    if (m_modelRunning) {
        event->ignore();
        return;
    }
    // A refused save during the pending-changes question keeps the window open, with focus on the
    // box it points at.
    if (!m_controller.mayClose(m_currentTab)) {
        focusBox(m_refusedBox);
        event->ignore();
        return;
    }
    // Clears the id that viewOutputOrGraphics sets.
    m_app.setCurrentDispersionId(0);
    closeProgress();
    event->accept();
}

} // namespace quarvo
