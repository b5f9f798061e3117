/*
 * Builds the multiple-document main frame: an MDI area under a thin separator strip, a status bar
 * with a clock and a Cancel Run button, menus and a toolbar. Child windows are made on demand from
 * factories registered by object name in the constructor; openChildWindow reuses an open window
 * with that name or calls the factory, hands the widget to the ChildWindowHost and places its
 * frame. Menu and toolbar commands both route into openChildWindow, printActiveChild and
 * cutCopyPaste, which act on the active subwindow. Run state arrives through setRunCancelVisible,
 * and closeEvent uses it to put off exit until a running model has stopped; a close that goes
 * through writes running=0 to QSettings.
 */
#include "mainwindow.h"
#include "editing/widgets/editorwindow.h"
#include "platform/childplacement.h"
#include "runs/studywindows.h"
#include "core/appcontext.h"
#include "directorydialog.h"
#include "core/helptopics.h"
#include "optionsdialog.h"
#include "smallwindows.h"
#include "platform/childwindowhost.h"
#include "runs/settingsrecord.h"
#include "traffic/trafficwindow.h"
#include "dispersion/dispersionwindow.h"
#include "emission/emissionwindow.h"
#include "analyses/multisimwindow.h"
#include "analyses/screeningwindow.h"
#include "analyses/trafficoutputwindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// The toolbar pictures live in the static GUI library's resources.
static void loadIconResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this is a free function; it
    // registers the icons resource so the ":/icons/..." paths resolve.
    Q_INIT_RESOURCE(icons);
}

namespace quarvo {

namespace {

const char* const kReady = "QUARVO Version 1.0";

// Returns null for a null subwindow, which activeSubWindow() gives when no child is open.
QWidget* widgetOf(QMdiSubWindow* sub) { return sub ? sub->widget() : nullptr; }

} // namespace

MainWindow::MainWindow(AppContext& state, ChildWindowHost& host, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_host(host), m_mdiArea(new QMdiArea(this)),
      m_separatorStrip(new QFrame(this)), m_statusText(new QLabel(this)), m_clock(new QLabel(this)),
      m_cancelRun(new QPushButton(tr("Cancel Run"), this)), m_clockTimer(new QTimer(this))
{
    loadIconResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("QUARVO"));

    m_mdiArea->setObjectName(QStringLiteral("MDIForm"));
    m_mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    // The filter lets a click on the empty MDI background move focus to the separator strip (see
    // eventFilter).
    m_mdiArea->viewport()->installEventFilter(this);
    m_separatorStrip->setObjectName(QStringLiteral("Picture1"));
    m_separatorStrip->setFrameShape(QFrame::HLine);
    m_separatorStrip->setFrameShadow(QFrame::Sunken);
    // StrongFocus lets the strip take keyboard focus, so a click on the bare background takes
    // focus away from a child's editor.
    m_separatorStrip->setFocusPolicy(Qt::StrongFocus);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_separatorStrip);
    layout->addWidget(m_mdiArea, 1);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    // A screen reader reads the status text itself as the label's name.
    m_statusText->setObjectName(QStringLiteral("lblStatusText"));
    m_statusText->setAccessibleDescription(QStringLiteral("Status"));
    m_clock->setAccessibleName(QStringLiteral("Time"));
    statusBar()->addWidget(m_statusText, 1);
    m_cancelRun->setAccessibleName(QStringLiteral("Cancel Run"));
    m_cancelRun->setToolTip(tr("End the running model programs"));
    m_cancelRun->hide();
    connect(m_cancelRun, &QPushButton::clicked, this, [this] { m_state.ui().cancelRun(); });
    statusBar()->addPermanentWidget(m_cancelRun);
    statusBar()->addPermanentWidget(m_clock);
    // The time comes from ui().now() and is shown in 12-hour form, e.g. 2:05 PM; calling tick()
    // once fills the label before the first 1000 ms timeout.
    auto tick = [this] { m_clock->setText(m_state.ui().now().time().toString(QStringLiteral("h:mm AP"))); };
    tick();
    connect(m_clockTimer, &QTimer::timeout, this, tick);
    m_clockTimer->start(1000);

    // Each factory is keyed by the object name that openChildWindow and childWindow match against;
    // the windows that open others get a callback into openChildWindow.
    registerChildWindow(QStringLiteral("frmTraffic"), [this] { return new TrafficWindow(m_state, m_host); });
    registerChildWindow(QStringLiteral("frmDispersion"), [this] {
        return new DispersionWindow(m_state, m_host, [this](const QString& name) { openChildWindow(name); });
    });
    registerChildWindow(QStringLiteral("frmEmission"), [this] { return new EmissionWindow(m_state); });
    registerChildWindow(QStringLiteral("frmscreening"), [this] {
        return new analyses::ScreeningWindow(m_state, [this](const QString& name) { openChildWindow(name); });
    });
    registerChildWindow(QStringLiteral("frmmultisim"), [this] {
        return new analyses::MultiSimWindow(m_state, [this](const QString& name) { openChildWindow(name); });
    });
    registerChildWindow(QStringLiteral("frmlu92"), [this] { return new analyses::TrafficOutputWindow(m_state); });
    registerChildWindow(QStringLiteral("frmquarvo"), [this] { return new ModelRunWindow(m_state); });
    registerChildWindow(QStringLiteral("frmFileLocator"), [this] { return new FileLocationsWindow(m_state); });
    registerChildWindow(QStringLiteral("frmreadme"), [this] { return new GettingStartedWindow(m_state); });
    registerChildWindow(QStringLiteral("frmAbout"), [this] { return new AboutWindow(m_state); });

    buildMenus();
    buildToolBar();
}

QAction* MainWindow::addCommand(QMenu* menu, const QString& caption, const QString& objectName,
                                std::function<void()> act, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // The command is moved into the lambda, so each action owns its own copy.
    connect(action, &QAction::triggered, this, [act = std::move(act)] { act(); });
    return action;
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    addCommand(file, tr("File &Locations"), "mnuFileLocations", [this] { openChildWindow("frmFileLocator"); });
    file->addSeparator();
    addCommand(file, tr("&Print..."), "mnuFilePrint", [this] { printActiveChild(); });
    file->addSeparator();
    addCommand(file, tr("E&xit"), "mnuFileExit", [this] { close(); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    addCommand(edit, tr("Cu&t"), "mnuEditCut", [this] { cutCopyPaste("Cut"); }, QKeySequence(Qt::CTRL | Qt::Key_X));
    addCommand(edit, tr("&Copy"), "mnuEditCopy", [this] { cutCopyPaste("Copy"); }, QKeySequence(Qt::CTRL | Qt::Key_C));
    addCommand(edit, tr("&Paste"), "mnuEditPaste", [this] { cutCopyPaste("Paste"); },
               QKeySequence(Qt::CTRL | Qt::Key_V));

    QMenu* run = menuBar()->addMenu(tr("&Run"));
    addCommand(run, tr("&QUARVO"), "mnuRunQuarvo", [this] { openChildWindow("frmquarvo"); });
    addCommand(run, tr("&Traffic"), "mnuRunTraffic", [this] { openChildWindow("frmTraffic"); });
    addCommand(run, tr("&Dispersion"), "mnuRunDispersion", [this] { openChildWindow("frmDispersion"); });

    QMenu* special = menuBar()->addMenu(tr("&Special Functions"));
    addCommand(special, tr("&Emission Factors"), "mnuEmission", [this] { openChildWindow("frmEmission"); });
    addCommand(special, tr("&Multiple Hour Simulation"), "mnuMultiple", [this] { openChildWindow("frmmultisim"); });
    addCommand(special, tr("&Screening Analysis"), "mnuScreening", [this] { openChildWindow("frmscreening"); });
    addCommand(special, tr("&Traffic Output Management"), "mnuLu92", [this] { openChildWindow("frmlu92"); });
    special->addSeparator();
    addCommand(special, tr("&Options..."), "mnuOptions", [this] { showOptions(); });

    m_windowMenu = menuBar()->addMenu(tr("&Window"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::rebuildWindowMenu);
    // Called once so the menu has its fixed entries from the start; aboutToShow rebuilds it on
    // every opening so the window list is current.
    rebuildWindowMenu();

    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    addCommand(helpMenu, tr("&Contents"), "mnuHelpContents",
               [this] { m_state.ui().showHelpTopic(m_state.helpFolder(), QString::fromLatin1(help::kIntroduction)); });
    helpMenu->addSeparator();
    addCommand(helpMenu, tr("&About "), "mnuHelpAbout", [this] { openChildWindow("frmAbout"); });

    // Each menu's accessible name is its caption without the mnemonic marker, e.g. "&Special
    // Functions" becomes "Special Functions".
    for (QAction* menu : menuBar()->actions())
        menu->menu()->setAccessibleName(menu->text().remove(QLatin1Char('&')));
}

void MainWindow::rebuildWindowMenu()
{
    // clear() drops the previous entries, so they never pile up across openings.
    m_windowMenu->clear();
    addCommand(m_windowMenu, tr("&Cascade"), "mnuWindowCascade", [this] { m_mdiArea->cascadeSubWindows(); });
    addCommand(m_windowMenu, tr("Tile &Horizontal"), "mnuWindowTileHorizontal", [this] { tile(Qt::Horizontal); });
    addCommand(m_windowMenu, tr("Tile &Vertical"), "mnuWindowTileVertical", [this] { tile(Qt::Vertical); });
    const auto windows = m_mdiArea->subWindowList();
    if (!windows.isEmpty())
        m_windowMenu->addSeparator();
    for (int n = 0; n < windows.size(); ++n) {
        QMdiSubWindow* sub = windows[n];
        // Entries are numbered from 1 with a mnemonic, e.g. the second window titled Traffic reads
        // "&2 Traffic"; the active one is checked.
        QAction* item = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(n + 1).arg(sub->windowTitle()));
        item->setCheckable(true);
        item->setChecked(sub == m_mdiArea->activeSubWindow());
        // The subwindow pointer is captured as listed at this opening; the next opening rebuilds
        // the list.
        connect(item, &QAction::triggered, this, [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
    }
}

void MainWindow::tile(Qt::Orientation orientation)
{
    // Horizontal: windows stacked one above the other, each the full width;
    // vertical: side by side, each the full height.
    const auto windows = m_mdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    // Cells are n*size/count with the multiplication first, so rounding does not add up: 3 windows
    // in a 500-pixel-high viewport get height 166 at y 0, 166 and 333.
    const int count = static_cast<int>(windows.size());
    for (int n = 0; n < count; ++n) {
        // showNormal first, so a maximised or minimised child takes the new geometry.
        windows[n]->showNormal();
        const QRect cell = orientation == Qt::Horizontal
                               ? QRect(0, n * area.height() / count, area.width(), area.height() / count)
                               : QRect(n * area.width() / count, 0, area.width() / count, area.height());
        // A window with a fixed border keeps its size; only its place follows the tiling.
        if (hasFixedSize(windows[n]->widget()))
            placeChildFrame(windows[n], cell.topLeft());
        else
            windows[n]->setGeometry(cell);
    }
}

void MainWindow::buildToolBar()
{
    QToolBar* bar = addToolBar(tr("Toolbar"));
    bar->setObjectName(QStringLiteral("tbToolBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    struct Button {
        const char* key;
        const char* icon;
        const char* tip;
    };
    const Button buttons[] = {
        {"File", "file", "File Locations"}, {"Cut", "cut", "Cut"},           {"Copy", "copy", "Copy"},
        {"Paste", "paste", "Paste"},        {"Print", "print", "Print"},     {"Quarvo", "quarvo", "Run QUARVO"},
        {"Traffic", "traffic", "Traffic"},  {"Disperse", "disperse", "Dispersion"}, {"Exit", "exit", "Exit"},
    };
    // Each key becomes both the action's object name suffix ("tbCut") and its data, and the click
    // passes it to pressToolbarKey; the icon comes from ":/icons/<icon>.svg".
    for (const Button& b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        const QIcon icon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(b.icon)));
        QAction* action = bar->addAction(icon, QString::fromLatin1(b.tip));
        action->setObjectName(QStringLiteral("tb") + key);
        action->setData(key);
        action->setToolTip(QString::fromLatin1(b.tip));
        connect(action, &QAction::triggered, this, [this, key] { pressToolbarKey(key); });
    }
}

void MainWindow::pressToolbarKey(const QString& key)
{
    // Keys are those set in buildToolBar; "Disperse" opens frmDispersion, and an unknown key does
    // nothing.
    if (key == QLatin1String("File"))
        openChildWindow(QStringLiteral("frmFileLocator"));
    else if (key == QLatin1String("Print"))
        printActiveChild();
    else if (key == QLatin1String("Cut") || key == QLatin1String("Copy") || key == QLatin1String("Paste"))
        cutCopyPaste(key);
    else if (key == QLatin1String("Traffic"))
        openChildWindow(QStringLiteral("frmTraffic"));
    else if (key == QLatin1String("Disperse"))
        openChildWindow(QStringLiteral("frmDispersion"));
    else if (key == QLatin1String("Quarvo"))
        openChildWindow(QStringLiteral("frmquarvo"));
    else if (key == QLatin1String("Exit"))
        close();
}

void MainWindow::registerChildWindow(const QString& objectName, std::function<QWidget*()> factory)
{
    // insert replaces any factory registered earlier under the same name.
    m_factories.insert(objectName, std::move(factory));
}

QWidget* MainWindow::childWindow(const QString& objectName) const
{
    // Linear search of the open subwindows; the first hosted widget with the name wins, and the
    // inner widget, not its frame, is returned.
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == objectName)
            return sub->widget();
    return nullptr;
}

void MainWindow::openChildWindow(const QString& objectName)
{
    // An open window is restored from minimised and activated instead of a second copy being made.
    if (QWidget* open = childWindow(objectName)) {
        // qobject_cast gives null when the widget's parent is not a subwindow frame.
        auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        if (sub && sub->isMinimized())
            sub->showNormal();
        m_mdiArea->setActiveSubWindow(sub);
        open->setFocus();
        return;
    }
    const auto factory = m_factories.value(objectName);
    // Names with no registered factory are ignored.
    if (!factory)
        return;
    QWidget* window = factory();
    m_host.showChild(window);
    // The frame placed is the widget's parent when it has one, otherwise the widget itself.
    QPoint place;
    // frmreadme goes to (133, 66) and frmAbout to (266, 133) by integer division; others go to one
    // eighth of the main window, e.g. (160, 120) for 1280x960.
    if (objectName == QLatin1String("frmreadme"))
        place = QPoint(2000 / 15, 1000 / 15);
    else if (objectName == QLatin1String("frmAbout"))
        place = QPoint(4000 / 15, 2000 / 15);
    else
        place = QPoint(width() / 8, height() / 8);
    // An editor window places itself where its design says.
    if (!qobject_cast<editing::EditorWindow*>(window))
        placeChildFrame(window->parentWidget() ? window->parentWidget() : window, place);
}

void MainWindow::printActiveChild()
{
    QWidget* child = widgetOf(m_mdiArea->activeSubWindow());
    // Nothing is printed with no active child or a title of two characters or fewer, empty
    // included.
    if (!child || child->windowTitle().size() <= 2)
        return;
    // grab() renders the child as it now looks; the job is titled "Printing " plus the window
    // title.
    const QImage image = child->grab().toImage();
    m_state.ui().printImage(QStringLiteral("Printing ") + child->windowTitle(), image);
}

void MainWindow::cutCopyPaste(const QString& command)
{
    QWidget* child = widgetOf(m_mdiArea->activeSubWindow());
    // The command acts on the focused widget inside the active child, not on whatever has focus in
    // the frame.
    QWidget* focus = child ? child->focusWidget() : nullptr;
    if (!focus)
        return;
    // Generic lambda, since the three editor classes each have cut, copy and paste; any command
    // other than Cut or Copy pastes, and focus on another widget type does nothing.
    auto apply = [&](auto* editor) {
        if (command == QLatin1String("Cut"))
            editor->cut();
        else if (command == QLatin1String("Copy"))
            editor->copy();
        else
            editor->paste();
    };
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        apply(line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        apply(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        apply(plain);
}

void MainWindow::showOptions()
{
    // exec() blocks until the dialog closes; OptionsDialog::accept applies the changes.
    OptionsDialog dialog(m_state, this);
    dialog.exec();
}

void MainWindow::chooseDirectory()
{
    DirectoryDialog dialog(m_state, this);
    dialog.exec();
}

void MainWindow::openAfterSplash()
{
    // Busy is set around the loading steps; showGettingStarted is read only after
    // loadStartupOptions has run, and only 1 opens Getting Started.
    m_state.ui().setBusy(true);
    settings::loadStartupOptions(m_state);
    if (m_state.showGettingStarted == 1)
        openChildWindow(QStringLiteral("frmreadme"));
    setStatusText(QString::fromLatin1(kReady));
    m_state.ui().setBusy(false);
}

void MainWindow::setStatusText(const QString& text)
{
    m_statusText->setText(text);
    // The accessible name follows the text and a NameChanged event is sent, so a screen reader
    // reports each new status.
    m_statusText->setAccessibleName(text);
    QAccessibleEvent changed(m_statusText, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

QString MainWindow::statusText() const
{
    return m_statusText->text();
}

void MainWindow::setRunCancelVisible(bool visible)
{
    m_cancelRun->setVisible(visible);
    // closeEvent reads this flag to decide whether to put off exit.
    m_runActive = visible;
    // Exit was asked for during the run: it goes on once the run has ended.
    if (!visible && m_exitAfterRun)
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::bringToFront()
{
    // Restoring from minimised maximises rather than going back to an earlier size.
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The base result is returned, so the press still reaches the viewport.
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::MouseButtonPress)
        m_separatorStrip->setFocus();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Close during a run is always ignored; on Yes, m_exitAfterRun is set and the run is
    // cancelled, and the real close comes from setRunCancelVisible(false); the flag prevents
    // asking twice while the cancel is pending.
    if (m_runActive) {
        event->ignore();
        if (!m_exitAfterRun && m_state.ui().askYesNo(QStringLiteral("A model run is in progress. Cancel it and exit?"))) {
            m_exitAfterRun = true;
            m_state.ui().cancelRun();
        }
        return;
    }
    m_mdiArea->closeAllSubWindows();
    // A child that refuses to close stays in the list, which cancels the exit.
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // Reached only when every child has closed; the "running" value under organisation and
    // application QUARVO becomes "0".
    QSettings settings(QStringLiteral("QUARVO"), QStringLiteral("QUARVO"));
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("running"), QStringLiteral("0"));
    settings.endGroup();
    event->accept();
}

} // namespace quarvo
