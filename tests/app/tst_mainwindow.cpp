// The main window's commands, the Options dialog, Getting Started, Select
// Directory and help, driven offscreen and answered through the platform.

#include "app/directorydialog.h"
#include "core/gettingstarted.h"
#include "app/mainwindow.h"
#include "app/optionsdialog.h"
#include "app/smallwindows.h"
#include "platform/childwindowhost.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QAccessible>
#include <QLabel>
#include <QtTest>

using namespace quarvo;

namespace {

// Shows each child in the frame's MDI area and makes it active, so the print and edit commands act
// on it. area must be set before the first call. WA_DeleteOnClose frees the child widget when its
// subwindow closes.
class MdiHost : public ChildWindowHost {
public:
    QMdiArea* area = nullptr;
    void showChild(QWidget* window, bool maximised) override
    {
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        maximised ? sub->showMaximized() : sub->show();
        area->setActiveSubWindow(sub);
    }
};

// Members are built in declaration order: the database, then the host, then the window, which
// needs both. The host only gets its area once the window exists, so area is assigned in the
// constructor body.
struct Frame {
    test::TestDatabase db;
    MdiHost host;
    MainWindow window{db.state(), host};
    Frame()
    {
        host.area = window.mdiArea();
        window.resize(1200, 800);
        window.show();
    }
    // Gives the object names of the child widgets in the MDI area's default creation order, so the
    // expected lists follow the order in which windows were opened.
    QStringList openWindows() const
    {
        QStringList names;
        for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
            names << sub->widget()->objectName();
        return names;
    }
    // Looks the action up by object name and gives null when it is absent; the tests call through
    // the result without checking.
    QAction* action(const char* name) const { return window.findChild<QAction*>(QString::fromLatin1(name)); }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Sends QStandardPaths locations to test folders, so the tests do not write into the user's
    // own locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void openingFollowsSettingsRecord_data();
    void openingFollowsSettingsRecord();
    void menusAndToolbar();
    void eachChildWindowOnce();
    void toolbarKeysActAsMenuItems();
    void printActiveChild();
    void editCommandsOnActiveControl();
    void optionsRoundTrip();
    void optionsWithoutSettingsRow();
    void gettingStartedIntroduction();
    void selectDirectory();
    void exitDuringRunAsks();
    void childWindowsFitTheSmallestScreen();
    void helpContentsAndExitSetting();
};

void MainWindowTest::openingFollowsSettingsRecord_data()
{
    QTest::addColumn<int>("startupScreen");
    QTest::addColumn<bool>("gettingStarted");
    QTest::newRow("1 opens Getting Started") << 1 << true;
    QTest::newRow("0 does not") << 0 << false;
}

void MainWindowTest::openingFollowsSettingsRecord()
{
    QFETCH(int, startupScreen);
    QFETCH(bool, gettingStarted);
    Frame f;
    // hide_output = 3 is the stored value that the check below expects to come back as the Console
    // run window style.
    QVERIFY(f.db.exec("UPDATE file_locations SET startup_screen = ?, hide_output = 3", {startupScreen}));
    f.window.openAfterSplash();
    QCOMPARE(f.openWindows().contains("frmreadme"), gettingStarted);
    QCOMPARE(f.db.state().runWindowStyle, RunWindowStyle::Console);
    QCOMPARE(f.window.statusText(), QStringLiteral("QUARVO Version 1.0"));
    {
        auto* label = f.window.findChild<QLabel*>("lblStatusText");
        QVERIFY(label);
        f.window.setStatusText("Running Traffic Scenario.....PLEASE WAIT");
        // The status label's accessible name follows each status change, so assistive tools read
        // the new text.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Running Traffic Scenario.....PLEASE WAIT"));
        // Puts the status back to its opening text.
        f.window.setStatusText("QUARVO Version 1.0");
    }
    QCOMPARE(f.window.windowTitle(), QStringLiteral("QUARVO"));
}

void MainWindowTest::menusAndToolbar()
{
    Frame f;
    QStringList menus;
    for (QAction* a : f.window.menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Run", "&Special Functions", "&Window", "&Help"}));
    QStringList file;
    for (QAction* a : f.window.menuBar()->actions().first()->menu()->actions())
        file << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(file, (QStringList{"File &Locations", "-", "&Print...", "-", "E&xit"}));
    QCOMPARE(f.action("mnuEditCopy")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    // The trailing blank in "&About " is part of the expected text.
    QCOMPARE(f.action("mnuHelpAbout")->text(), QStringLiteral("&About "));

    auto* bar = f.window.findChild<QToolBar*>("tbToolBar");
    QVERIFY(bar);
    QStringList keys;
    for (QAction* a : bar->actions()) {
        // Toolbar buttons are identified by their data key, the same keys that pressToolbarKey
        // accepts.
        keys << a->data().toString();
        QVERIFY(!a->icon().isNull());
        QVERIFY(!a->toolTip().isEmpty());
    }
    QCOMPARE(keys, (QStringList{"File", "Cut", "Copy", "Paste", "Print", "Quarvo", "Traffic", "Disperse", "Exit"}));
}

void MainWindowTest::eachChildWindowOnce()
{
    Frame f;
    f.action("mnuRunTraffic")->trigger();
    f.action("mnuRunDispersion")->trigger();
    // A second Traffic command opens no new window; it only makes the existing Traffic window
    // active again, as the next check shows.
    f.action("mnuRunTraffic")->trigger();
    QCOMPARE(f.openWindows(), (QStringList{"frmTraffic", "frmDispersion"}));
    QCOMPARE(f.window.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmTraffic"));
    f.action("mnuHelpAbout")->trigger();
    f.action("mnuHelpAbout")->trigger();
    QCOMPARE(f.openWindows().count("frmAbout"), 1);
}

void MainWindowTest::toolbarKeysActAsMenuItems()
{
    Frame f;
    // An unknown key is ignored, and the windows open in the order the keys were pressed.
    for (const char* key : {"File", "Quarvo", "Traffic", "Disperse", "NoSuchKey"})
        f.window.pressToolbarKey(QString::fromLatin1(key));
    QCOMPARE(f.openWindows(), (QStringList{"frmFileLocator", "frmquarvo", "frmTraffic", "frmDispersion"}));
    f.window.pressToolbarKey("Exit");
    // The window is not necessarily hidden at once, so the check keeps polling until it is.
    QTRY_VERIFY(!f.window.isVisible());
}

void MainWindowTest::printActiveChild()
{
    Frame f;
    f.window.printActiveChild(); // no child window: nothing at all
    QCOMPARE(f.db.platform().printTitles, QStringList());

    f.window.openChildWindow("frmTraffic");
    f.window.printActiveChild();
    // The print title is "Printing " followed by the active child's caption.
    QCOMPARE(f.db.platform().printTitles, QStringList{"Printing Traffic"});

    auto* shortCaption = new QWidget;
    shortCaption->setWindowTitle("Ab");
    // The child goes straight through the host rather than through openChildWindow.
    f.host.showChild(shortCaption, false);
    f.window.printActiveChild();
    // The child with the two-letter caption "Ab" adds no print title, so the list still holds one
    // entry.
    QCOMPARE(f.db.platform().printTitles.size(), 1);
}

void MainWindowTest::editCommandsOnActiveControl()
{
    Frame f;
    f.window.cutCopyPaste("Copy"); // no child window: ignored
    auto* child = new QWidget;
    child->setWindowTitle("Editor");
    auto* source = new QLineEdit("carbon", child);
    f.host.showChild(child, false);
    // Cut needs the line edit focused with its whole text selected; offscreen, focus can settle
    // late, so the check polls for it.
    source->setFocus();
    source->selectAll();
    QTRY_COMPARE(child->focusWidget(), source);
    f.window.cutCopyPaste("Cut");
    QCOMPARE(source->text(), QString());
    f.window.cutCopyPaste("Paste");
    // Two pastes give "carboncarbon", which shows that Cut left "carbon" on the clipboard.
    f.window.cutCopyPaste("Paste");
    QCOMPARE(source->text(), QStringLiteral("carboncarbon"));
}

void MainWindowTest::optionsRoundTrip()
{
    test::TestDatabase db;
    // The dialog takes its check boxes from this state: chkopen follows showGettingStarted, and
    // Chkshow is cleared for the Console style.
    db.state().runWindowStyle = RunWindowStyle::Console;
    db.state().showGettingStarted = 0;
    {
        OptionsDialog dialog(db.state());
        QVERIFY(!dialog.findChild<QCheckBox*>("chkopen")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>("Chkshow")->isChecked());
        dialog.accept();
    }
    // Accepting with nothing changed still writes the row, as 0 and 3.
    QCOMPARE(db.rows("SELECT startup_screen, hide_output FROM file_locations"), QStringList{"0|3"});
    {
        OptionsDialog dialog(db.state());
        dialog.findChild<QCheckBox*>("chkopen")->setChecked(true);
        dialog.findChild<QCheckBox*>("Chkshow")->setChecked(true);
        dialog.accept();
    }
    // Both boxes checked store 1 and 0 and set the Hidden run window style.
    QCOMPARE(db.rows("SELECT startup_screen, hide_output FROM file_locations"), QStringList{"1|0"});
    QCOMPARE(db.state().runWindowStyle, RunWindowStyle::Hidden);
    {
        OptionsDialog dialog(db.state());
        dialog.findChild<QCheckBox*>("chkopen")->setChecked(false);
        dialog.reject(); // Cancel changes nothing
    }
    // The value from the last accepted dialog, 1, is still in place.
    QCOMPARE(db.state().showGettingStarted, 1);
}

void MainWindowTest::optionsWithoutSettingsRow()
{
    test::TestDatabase db;
    QVERIFY(db.exec("DELETE FROM file_locations"));
    OptionsDialog dialog(db.state());
    // Chkshow cleared means the Console style, as the check below expects.
    dialog.findChild<QCheckBox*>("Chkshow")->setChecked(false);
    dialog.accept();
    // With no settings row, accepting creates none.
    QCOMPARE(db.count("file_locations"), 0);
    QCOMPARE(db.state().runWindowStyle, RunWindowStyle::Console); // held in memory
}

void MainWindowTest::gettingStartedIntroduction()
{
    const QStringList paragraphs = gettingStartedParagraphs();
    QCOMPARE(paragraphs.size(), 12);
    QCOMPARE(paragraphs[1], QStringLiteral("i.CORE MODULES:"));
    QCOMPARE(paragraphs[9], QStringLiteral("III.OTHER Options:"));
    const QString text = gettingStartedText();
    QVERIFY(text.startsWith("The Quarvo Intersection Model (QUARVO) is designed to predict"));
    QVERIFY(text.contains("under study. Running this module creates the output file required to run the Dispersion "
                          "module.\r\n\r\n2) Dispersion:"));
    QVERIFY(text.endsWith("and run the model.\r\n\r\n"));
    // Each of the 12 paragraphs ends in CRLF CRLF, the last one included, so there are 12
    // separators and the text ends with one.
    QCOMPARE(text.count("\r\n\r\n"), 12);
    test::TestDatabase db;
    GettingStartedWindow window(db.state());
    QCOMPARE(window.windowTitle(), QStringLiteral("Getting Started"));
    QCOMPARE(window.text(), text);
}

void MainWindowTest::selectDirectory()
{
    test::TestDatabase db;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("DATA");
    {
        DirectoryDialog dialog(db.state());
        // The root folder is kept as "/" with no slash added; other folders get a trailing slash,
        // as the second dialog shows.
        dialog.setCurrentFolder("/");
        dialog.accept();
    }
    QCOMPARE(db.state().chosenDirectory, QStringLiteral("/"));
    {
        DirectoryDialog dialog(db.state());
        dialog.setCurrentFolder(dir.path() + "/DATA");
        QCOMPARE(dialog.currentFolder(), dir.path() + "/DATA");
        dialog.accept();
    }
    QCOMPARE(db.state().chosenDirectory, dir.path() + "/DATA/");
    {
        DirectoryDialog dialog(db.state());
        dialog.setCurrentFolder("/");
        // Rejecting keeps the previous choice.
        dialog.reject();
    }
    QCOMPARE(db.state().chosenDirectory, dir.path() + "/DATA/");
}

void MainWindowTest::helpContentsAndExitSetting()
{
    // Presets the running flag to "1" and syncs it, so the check after the frame is gone shows
    // that the flag was reset.
    QSettings settings("QUARVO", "QUARVO");
    settings.setValue("Settings/running", "1");
    settings.sync();
    {
        Frame f;
        f.action("mnuHelpContents")->trigger();
        QCOMPARE(f.db.platform().helpTopics, QStringList{"Introduction.htm"});
        f.window.openChildWindow("frmAbout");
        // Exit closes every child window, the About window included.
        f.action("mnuFileExit")->trigger();
        QVERIFY(f.openWindows().isEmpty());
    }
    // A fresh QSettings object reads the stored flag after the frame and its window have been
    // destroyed.
    QSettings after("QUARVO", "QUARVO");
    QCOMPARE(after.value("Settings/running").toString(), QStringLiteral("0"));
}

void MainWindowTest::exitDuringRunAsks()
{
    Frame f;
    f.window.openChildWindow("frmAbout");
    f.window.setRunCancelVisible(true); // a run is under way
    // No answer is queued here, and the window stays open with its child, as it would after a No.
    f.action("mnuFileExit")->trigger();
    const QString question = "A model run is in progress. Cancel it and exit?";
    QCOMPARE(f.db.platform().questions, QStringList{question});
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.openWindows(), QStringList{"frmAbout"}); // No: nothing closed

    // Queues a Yes for the toolbar Exit.
    f.db.platform().answers.enqueue(true);
    f.window.pressToolbarKey("Exit");
    QCOMPARE(f.db.platform().questions.size(), 2);
    QVERIFY(f.window.isVisible()); // it waits for the cancelled run to end
    f.window.setRunCancelVisible(false);
    // Once the run ends, the exit that was waiting completes and the window hides, which may not
    // happen at once.
    QTRY_VERIFY(!f.window.isVisible());
    QVERIFY(f.openWindows().isEmpty());
}

void MainWindowTest::childWindowsFitTheSmallestScreen()
{
    Frame f;
    f.window.resize(1280, 1024 - 40); // the screen less a task bar
    // Lets the resize take effect before any child window opens.
    QCoreApplication::processEvents();
    f.window.openChildWindow("frmTraffic");
    f.window.openChildWindow("frmAbout");
    const QRect area = f.window.mdiArea()->viewport()->rect();
    QMap<QString, QSize> sizes;
    for (QMdiSubWindow* sub : f.window.mdiArea()->subWindowList()) {
        // Subwindow geometry can settle after pending events, so each check polls; the failure
        // message names the child.
        QTRY_VERIFY2(area.contains(sub->geometry()), qPrintable(sub->widget()->objectName()));
        sizes.insert(sub->widget()->objectName(), sub->size());
    }
    for (const char* tiling : {"mnuWindowTileVertical", "mnuWindowTileHorizontal"}) {
        f.action(tiling)->trigger();
        for (QMdiSubWindow* sub : f.window.mdiArea()->subWindowList()) {
            QCOMPARE(sub->size(), sizes.value(sub->widget()->objectName())); // fixed borders keep their size
            QVERIFY2(area.contains(sub->geometry()), tiling);
        }
    }
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
