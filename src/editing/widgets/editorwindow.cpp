/*
 * Gives every editor window its common behaviour. buildButtonRow turns a command table into
 * buttons and records the commands, and applyCommandStates later enables or disables those buttons
 * by looking them up by object name. Model runs go through startModelRun, which keeps at most one
 * ModelRun at a time; closeEvent refuses to close the window while that run exists. A progress
 * window goes through showRunProgress and closeRunProgress, which keep at most one open. The first
 * showEvent grows the fixed size to fit the layout and places the window once.
 */
#include "editorwindow.h"
#include "runs/modelrun.h"
#include "core/appcontext.h"
#include "core/helptopics.h"
#include "platform/childplacement.h"
#include "platform/childwindowhost.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QScreen>
#include <QShortcut>

namespace quarvo::editing {

namespace {
// Drops mnemonic markers so the accessible name reads as plain text, e.g. "&Save" becomes "Save".
QString withoutAmpersand(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}
} // namespace

EditorWindow::EditorWindow(AppContext& app, const QString& objectName, const QString& caption, QSize fixedSize,
                           QWidget* parent)
    : QWidget(parent), m_app(app)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAccessibleName(caption);
    // CustomizeWindowHint with only title and close hints leaves out the minimise and maximise
    // buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(fixedSize);
    new QShortcut(QKeySequence::HelpContents, this, this, &EditorWindow::showHelp, Qt::WidgetWithChildrenShortcut);
    // Escape goes through the virtual closeWindow, so an editor that overrides it decides what
    // Escape does.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] { closeWindow(); }, Qt::WidgetWithChildrenShortcut);
}

EditorWindow::~EditorWindow()
{
    // A run ended by the window's children as they go must not reach the
    // window, whose own parts are gone by then.
    disconnect(&m_app, nullptr, this, nullptr);
}

QWidget* EditorWindow::buildButtonRow(const QList<EditorCommand>& commands)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const EditorCommand& command : commands) {
        auto* b = new QPushButton(command.caption);
        b->setObjectName(QString::fromLatin1(command.objectName));
        b->setAccessibleName(withoutAmpersand(command.caption));
        b->setAutoDefault(false);
        if (!command.toolTip.isEmpty())
            b->setToolTip(command.toolTip);
        if (command.run)
            connect(b, &QPushButton::clicked, this, command.run);
        // Buttons are keyed by object name, so a later command with the same name replaces the
        // earlier one in the lookup.
        m_buttons.insert(b->objectName(), b);
        layout->addWidget(b);
        m_commands << command;
        // The window connects to run changes only once, however many run-starting commands or
        // button rows it has.
        if (command.startsRun && !m_followsRuns) {
            m_followsRuns = true;
            connect(&m_app, &AppContext::runUnderWayChanged, this, [this] { applyCommandStates(); });
        }
    }
    return row;
}

void EditorWindow::setCommandCaption(const QString& objectName, const QString& caption)
{
    if (QPushButton* b = m_buttons.value(objectName)) {
        b->setText(caption);
        b->setAccessibleName(withoutAmpersand(caption));
    }
}

void EditorWindow::applyCommandStates()
{
    const bool otherRun = m_app.runUnderWay() && !ownRunUnderWay();
    for (const EditorCommand& command : m_commands) {
        // Commands with neither an enabled rule nor a run flag keep whatever state they were
        // given.
        if (!command.enabled && !command.startsRun)
            continue;
        // A run command with no rule while another window runs gives true && !(true && true),
        // which is false; during this window's own run otherRun is false, so the button stays on.
        const bool enabled = (!command.enabled || command.enabled()) && !(command.startsRun && otherRun);
        // Relies on buildButtonRow having stored a button under this object name.
        m_buttons.value(QString::fromLatin1(command.objectName))->setEnabled(enabled);
    }
}

QLineEdit* EditorWindow::makeBox(const char* objectName, const QString& caption, QLabel** label)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(objectName));
    // The caption is trimmed as well, so "&Name: " names the box "Name:".
    box->setAccessibleName(withoutAmpersand(caption).trimmed());
    auto* l = new QLabel(caption);
    l->setBuddy(box);
    if (label)
        *label = l;
    return box;
}

QComboBox* EditorWindow::makeList(const char* objectName, const QString& accessibleName)
{
    auto* list = new QComboBox;
    list->setObjectName(QString::fromLatin1(objectName));
    list->setAccessibleName(accessibleName);
    return list;
}

QTabWidget* EditorWindow::makeTabs(const QList<EditorTab>& tabs)
{
    auto* strip = new QTabWidget;
    strip->setObjectName(QStringLiteral("SSTab1"));
    for (const EditorTab& tab : tabs) {
        tab.page->setAccessibleName(tab.caption.simplified());
        strip->addTab(tab.page, tab.caption);
    }
    return strip;
}

QLineEdit* EditorWindow::makeRunFileBox()
{
    // Parented to the window so it lives and dies with it, though it is hidden and outside any
    // layout.
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Txtrunfile"));
    box->setAccessibleName(QStringLiteral("Run File"));
    box->hide();
    m_runFileBox = box;
    return box;
}

void EditorWindow::setRunProgressWindow(std::function<QWidget*()> make, ChildWindowHost& host)
{
    m_makeProgress = std::move(make);
    m_progressHost = &host;
}

void EditorWindow::setRunControlsEnabled(bool enabled)
{
    // Controls coming back on means a run ended, which arms View Output; switching them off does
    // not disarm it.
    m_modelRunning = !enabled;
    if (enabled)
        m_viewOutputArmed = true;
    applyControlStates();
}

void EditorWindow::setRunFile(const QString& path)
{
    if (m_runFileBox)
        m_runFileBox->setText(path);
}

void EditorWindow::showProgress()
{
    // Shows nothing until setRunProgressWindow has given both a maker and a host.
    if (m_makeProgress && m_progressHost)
        showRunProgress(m_makeProgress(), *m_progressHost);
}

void EditorWindow::closeProgress()
{
    closeRunProgress();
}

void EditorWindow::showRunProgress(QWidget* progress, ChildWindowHost& host)
{
    closeRunProgress();
    m_progress = progress;
    host.showChild(progress);
    // The host may show the progress inside a frame, and it is that frame that must move: 4000 and
    // 3000 twips at 15 per pixel give (267, 200).
    QWidget* frame = progress->isWindow() ? progress : progress->parentWidget();
    frame->move(qRound(4000 / 15.0), qRound(3000 / 15.0));
}

void EditorWindow::startModelRun(RunView* view, ModelRunSteps steps,
                                 std::function<void(const ModelRunResult&)> whenFinished)
{
    // A call during a run is ignored, and its whenFinished is never called.
    if (m_run)
        return;
    ModelRun* run = new ModelRun(m_app, view, std::move(steps), this);
    m_run = run;
    // The slot uses the captured run, because m_run is cleared first; deleteLater keeps the run
    // alive until control returns to the event loop, so result() is still valid.
    connect(run, &ModelRun::finished, this, [this, run, whenFinished = std::move(whenFinished)] {
        run->deleteLater();
        // Cleared before whenFinished, so the callback may start the next run.
        m_run = nullptr;
        if (whenFinished)
            whenFinished(run->result());
    });
    run->start();
}

void EditorWindow::closeRunProgress()
{
    if (!m_progress)
        return;
    // m_progress is cleared before close, so a call made while the frame closes finds nothing to
    // close.
    QWidget* frame = m_progress->isWindow() ? m_progress.data() : m_progress->parentWidget();
    m_progress = nullptr;
    frame->close();
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (modelRunUnderWay()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void EditorWindow::closeWindow()
{
    // Inside an MDI area the sub-window frame is closed, which takes this window with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void EditorWindow::showHelp()
{
    m_app.ui().showHelpTopic(m_app.helpFolder(), help::topicForContext(helpContext()));
}

bool EditorWindow::event(QEvent* event)
{
    // Shown in the frame, the window's border is that of its sub-window:
    // fixed, with neither a minimise nor a maximise button.
    if (event->type() == QEvent::ParentChange) {
        // Set again at every parent change that lands the window in a sub-window.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    return QWidget::event(event);
}

QSize EditorWindow::sizeHint() const
{
    // setFixedSize made the minimum and maximum equal, so the minimum is the fixed size.
    return hasFixedSize(this) ? minimumSize() : QWidget::sizeHint();
}

void EditorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show places and sizes the window; later shows leave it where it is.
    if (m_placed)
        return;
    m_placed = true;
    // The design's size in twips was drawn for a smaller font: where the
    // captions need more room, the window grows to show them whole.
    if (layout() && hasFixedSize(this)) {
        // Each dimension takes the larger value: 400x300 with a layout minimum of 420x280 becomes
        // 420x300.
        const QSize needed = size().expandedTo(layout()->totalMinimumSize());
        if (needed != size())
            setFixedSize(needed);
    }
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The frame takes the window's size; a frame larger than a fixed-size
        // window would leave an empty band around it.
        frame->adjustSize();
        // A designed place is used when one was set (x >= 0); otherwise an 800x600 main window
        // gives (100, 75).
        if (QMdiArea* area = frame->mdiArea())
            placeChildFrame(frame, m_designedPlace.x() >= 0
                                       ? m_designedPlace
                                       : QPoint(area->window()->width() / 8, area->window()->height() / 8));
    } else if (isWindow() && screen()) {
        const QRect area = screen()->availableGeometry();
        // A top-level window is placed an eighth into the screen's available area, counted from
        // that area's origin.
        placeChildFrame(this, QPoint(area.x() + area.width() / 8, area.y() + area.height() / 8));
    }
}

} // namespace quarvo::editing
