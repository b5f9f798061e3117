// The traffic editor window offscreen, answered through the test platform:
// new-scenario mode, Save per tab and the tab-change question, the button
// states per tab, the box and cell checks as the user meets them, Write to
// File, the run and closing.

#include "platform/childwindowhost.h"
#include "support/trafficfixture.h"
#include "traffic/trafficwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDateEdit>
#include <QtTest>
#include <memory>

using namespace quarvo;

namespace {

// Stands in for the host that shows child windows. Each shown window gets deleted when it closes,
// and is kept in a QPointer list, so the list entry for a window that has since been closed reads
// null.
class TestHost : public ChildWindowHost {
public:
    QList<QPointer<QWidget>> shown;
    // Optional hook that runs after a child is shown and recorded. The run test uses it to inspect
    // the editor while the progress window is up.
    std::function<void(QWidget*)> onShow;
    void showChild(QWidget* window, bool) override
    {
        // Deleting on close lets later checks tell a closed progress window apart from one that is
        // only hidden.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        shown << window;
        if (onShow)
            onShow(window);
    }
};

// A database, a host and the editor over them.
struct Editor {
    // Members are destroyed in reverse order. So the window goes first, while the host and the
    // database it was built over still exist.
    test::TestDatabase db;
    TestHost host;
    std::unique_ptr<TrafficWindow> window;

    // Builds a fresh editor over the database state and this host, and shows it. Callers that want
    // the old window gone before the new one is built reset it first, as the reload test does.
    TrafficWindow& open()
    {
        window = std::make_unique<TrafficWindow>(db.state(), host);
        window->show();
        return *window;
    }
    // Looked up by object name because the tab widget and record list carry no accessible name the
    // tests use.
    QTabWidget* tabs() const { return window->findChild<QTabWidget*>("SSTab1"); }
    QComboBox* records() const { return window->findChild<QComboBox*>("Cbotraffic"); }
    // Takes the grid's object name, since several grids share one window.
    QTableView* grid(const char* name) const { return window->findChild<QTableView*>(name); }

    // The control that assistive technology finds by this name.
    template <class T>
    T* named(const QString& name) const
    {
        // Scans every child of type T and stops the run with qFatal on none or two matches. That
        // way a missing or duplicated accessible name fails loudly instead of picking an arbitrary
        // control.
        T* found = nullptr;
        for (T* widget : window->findChildren<T*>()) {
            if (widget->accessibleName() != name)
                continue;
            if (found)
                qFatal("two controls are named %s", qPrintable(name));
            found = widget;
        }
        if (!found)
            qFatal("no control is named %s", qPrintable(name));
        return found;
    }
    QLineEdit* box(const QString& name) const { return named<QLineEdit>(name); }
    QPushButton* button(const QString& name) const { return named<QPushButton>(name); }
    // A real mouse click, so a disabled button does not emit clicked. This keeps enabled-state
    // bugs visible in the tests that press buttons.
    void click(const QString& name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
};

// Selecting all first makes the typed text replace the box's contents. keyClicks sends one key
// event per character, so per-keystroke rules run, which is why the shown text can differ from the
// typed text.
void type(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Delivers a focus-out event straight to the box. This triggers whatever the window does when a
// box is left, without moving focus to another control.
void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

// Assumes the grid's model is a QSqlTableModel. fieldIndex turns the database column name into the
// model column, so tests do not depend on column order.
QModelIndex cell(QTableView* view, int row, const QString& column)
{
    auto* model = qobject_cast<QSqlTableModel*>(view->model());
    return model->index(row, model->fieldIndex(column));
}

// Types into a cell's editor and presses Enter; the editor when it stays open.
QLineEdit* editCell(QTableView* view, int row, const QString& column, const QString& text)
{
    // Opens the cell's editor as a user would: make it current, then start editing it.
    const QModelIndex index = cell(view, row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    QPointer<QLineEdit> editor;
    // The editor is taken to be the last visible line edit inside the viewport.
    for (QLineEdit* candidate : view->viewport()->findChildren<QLineEdit*>())
        if (candidate->isVisible())
            editor = candidate;
    if (!editor)
        qFatal("no editor opened");
    // The whole text arrives at once, then Return asks the delegate to commit.
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // A closed editor is deleted later. processEvents alone does not deliver deferred deletes
    // posted at this level, so they are sent explicitly and the QPointer reads null once the
    // editor is gone. A null result means the edit was committed; a live editor means it was
    // refused and left open.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return editor && editor->isVisible() ? editor.data() : nullptr;
}

// Adds a filled scenario under the given model name and returns its traffic id. The current
// traffic id is cleared so the window chooses which record to show; with two scenarios it opens on
// the later one, Beta in the graphics test.
int createScenario(Editor& e, const QString& name)
{
    const int id = test::createFilledScenario(e.db, "2");
    e.db.exec("UPDATE TRAFFIC_MODEL SET model_name = ? WHERE traffic_id = ?", {name, id});
    e.db.state().setCurrentTrafficId(0);
    return id;
}

// The exact question text the platform records each time the window offers to save pending
// changes.
const char* const kSaveQuestion = "Do you want to save changes?";

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows that QtTest feeds one by
// one to the slot of the same name through QFETCH.
class TrafficWindowTest : public QObject {
    Q_OBJECT
private slots:
    void newScenarioSavedAndReloaded();
    void newScenarioModeAllowsOnlyFirstTabAndCancelReselects();
    void buttonsFollowTheTab();
    void controlsCarryTheirCaptions();
    void leavingTabWithPendingEdit_data();
    void leavingTabWithPendingEdit();
    void failedTabCommitKeepsTheEdits();
    void boxRules_data();
    void boxRules();
    void titleStaysOneLine();
    void cellRules_data();
    void cellRules();
    void graphicsSavesTheTabAndReloads();
    void writeToFileThenRun();
    void closingOffersChangesAndClearsCurrentId();
    void choosingAnotherRecordOffersChanges();
    void cutCellCommitsOnTheNextEnter_data();
    void cutCellCommitsOnTheNextEnter();
    void refusedTextAgainGetsItsMessageAgain();
    void emptyDatabaseShowsToday();
    void untouchedCellsAreNotChecked_data();
    void untouchedCellsAreNotChecked();
    void closeInTheFrameDestroysTheWindow();
};

void TrafficWindowTest::newScenarioSavedAndReloaded()
{
    Editor e;
    e.open();
    // An empty database gives an empty record list, and Save is off because there is nothing to
    // save.
    QCOMPARE(e.records()->count(), 0);
    QVERIFY(!e.button("Save")->isEnabled());

    // New enters new-scenario mode. The delete button turns into Cancel, the file import controls
    // open up, and the record list, Write to File and Run are locked.
    e.click("New");
    QCOMPARE(e.window->findChild<QPushButton*>("cmddelete1")->text(), QStringLiteral("&Cancel"));
    QVERIFY(e.button("Get From File")->isEnabled());
    QVERIFY(e.window->findChild<QLineEdit*>("txttrafile")->isEnabled());
    QVERIFY(!e.button("Write to File...")->isEnabled());
    QVERIFY(!e.button("Run")->isEnabled());
    QVERIFY(!e.records()->isEnabled());
    QCOMPARE(e.box("Random Seed-1")->text(), QStringLiteral("7719"));
    QCOMPARE(e.box("Fill time")->text(), QStringLiteral("15"));
    // The queued name is what the platform's save dialog returns when Browse asks for one.
    e.db.platform().saveNames.enqueue("/data/elm.trf");
    e.click("Browse...");
    QCOMPARE(e.db.platform().filters, QStringList{"traffic Input Files (*.trf)|*.trf"});
    QCOMPARE(e.box("Or")->text(), QStringLiteral("/data/elm.trf"));
    // Importing before a record name is typed yields only the record-name message.
    e.click("Get From File");
    QCOMPARE(e.db.platform().messages, QStringList{"Please enter a Record Name"});
    e.db.platform().messages.clear();

    type(e.box("Record Name"), "Elm and Main");
    type(e.box("User Name"), "J ANALYST");
    type(e.box("Date"), "3");
    type(e.box("Time Step"), "60");
    // Two time periods must produce the two DURATION_DETAILS rows checked after saving.
    type(e.box("Time Periods"), "2");
    e.click("Save");
    QCOMPARE(e.db.platform().messages, QStringList());
    // The first saved scenario gets traffic id 1. The typed Date 3 lands in run_month.
    QCOMPARE(e.db.rows("SELECT traffic_id, model_name, user_name, run_month, time_step FROM TRAFFIC_MODEL"),
             QStringList{"1|Elm and Main|J ANALYST|3|60"});
    QCOMPARE(e.db.count("DURATION_DETAILS", "traffic_id = 1"), 2);
    QCOMPARE(e.window->findChild<QPushButton*>("cmddelete1")->text(), QStringLiteral("&Delete"));
    QVERIFY(e.records()->isEnabled());
    QCOMPARE(e.records()->currentText(), QStringLiteral("Elm and Main"));
    QCOMPARE(e.grid("DGduration")->model()->rowCount(), 2);
    // Eight link-volume rows, as the filled test data yields for a new scenario.
    QCOMPARE(e.grid("DGlinkvolume")->model()->rowCount(), 8);
    QVERIFY(!e.window->editorState().changed);

    // The old window is destroyed and the current id cleared before reopening. The reload
    // therefore shows what the database holds, not what the old window kept in memory.
    e.window.reset();
    e.db.state().setCurrentTrafficId(0);
    e.open();
    QCOMPARE(e.records()->currentText(), QStringLiteral("Elm and Main"));
    QCOMPARE(e.box("Record Name")->text(), QStringLiteral("Elm and Main"));
    QCOMPARE(e.box("User Name")->text(), QStringLiteral("J ANALYST"));
    QCOMPARE(e.box("Time Periods")->text(), QStringLiteral("2"));
    // 25 was never typed, so a stored default comes back with the record.
    QCOMPARE(e.box("Max L-Turn Speed")->text(), QStringLiteral("25"));
    QVERIFY(!e.window->editorState().changed);
}

void TrafficWindowTest::newScenarioModeAllowsOnlyFirstTabAndCancelReselects()
{
    Editor e;
    createScenario(e, "Alpha");
    createScenario(e, "Beta");
    e.db.state().setCurrentTrafficId(1);
    e.open();
    QCOMPARE(e.records()->currentText(), QStringLiteral("Alpha"));
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the signal
    // is emitted by hand to imitate picking Beta.
    e.records()->setCurrentIndex(1);
    emit e.records()->activated(1);
    QCOMPARE(e.box("Record Name")->text(), QStringLiteral("Beta"));

    // Save As starts a blank record. Every tab but the first is disabled, and the duration grid
    // loses its model.
    e.click("Save As");
    QCOMPARE(e.box("Record Name")->text(), QString());
    QVERIFY(!e.box("User Name")->isEnabled());
    QVERIFY(!e.box("Time Step")->isEnabled());
    for (int tab = 1; tab < e.tabs()->count(); ++tab)
        QVERIFY2(!e.tabs()->isTabEnabled(tab), qPrintable(e.tabs()->tabText(tab)));
    QCOMPARE(e.grid("DGduration")->model(), nullptr);

    // Cancel leaves the mode and reselects the record named by the current traffic id, which is
    // still Alpha's.
    e.click("Cancel");
    for (int tab = 1; tab < e.tabs()->count(); ++tab)
        QVERIFY(e.tabs()->isTabEnabled(tab));
    QVERIFY(e.records()->isEnabled());
    QVERIFY(e.box("User Name")->isEnabled());
    // the current traffic id's entry, not the one chosen without saving
    QCOMPARE(e.records()->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(e.box("Record Name")->text(), QStringLiteral("Alpha"));
    QCOMPARE(e.window->findChild<QPushButton*>("cmddelete1")->text(), QStringLiteral("&Delete"));
    // Cancelling wrote nothing, so only the two created scenarios exist.
    QCOMPARE(e.db.count("TRAFFIC_MODEL"), 2);
}

void TrafficWindowTest::buttonsFollowTheTab()
{
    Editor e;
    createScenario(e, "Alpha");
    e.open();
    const QStringList firstTabOnly{"New", "Save As", "Delete", "Write to File...", "Run"};
    // Tabs 1 through 8 are checked. On each, only Save and, on tabs 2 to 4, the fourth button stay
    // usable, and the help context runs three above the tab index.
    for (int tab = 1; tab < 9; ++tab) {
        e.tabs()->setCurrentIndex(tab);
        for (const QString& name : firstTabOnly)
            QVERIFY2(!e.button(name)->isEnabled(), qPrintable(QString("%1 on tab %2").arg(name).arg(tab)));
        QVERIFY(e.button("Save")->isEnabled());
        // The fourth button is found by object name because its caption, and so its accessible
        // name, changes between tabs.
        QPushButton* fourth = e.window->findChild<QPushButton*>("cmdgraphics");
        QCOMPARE(fourth->text(), QStringLiteral("&Graphics"));
        QCOMPARE(fourth->isEnabled(), tab >= 2 && tab <= 4);
        QCOMPARE(e.window->helpContext(), tab + 3);
    }
    // Help is pressed while tab 8, the last one visited in the loop, is current.
    e.click("Help");
    QCOMPARE(e.db.platform().helpTopics, QStringList{"TrafficLinkVolumes.htm"});

    e.tabs()->setCurrentIndex(0);
    for (const QString& name : firstTabOnly)
        QVERIFY(e.button(name)->isEnabled());
    QCOMPARE(e.window->findChild<QPushButton*>("cmdgraphics")->text(), QStringLiteral("&View Output"));
    // View Output stays off on the first tab until this window has written a file.
    QVERIFY(!e.button("View Output")->isEnabled()); // nothing written from this window yet
    QVERIFY(e.db.platform().questions.isEmpty());
}

void TrafficWindowTest::controlsCarryTheirCaptions()
{
    Editor e;
    createScenario(e, "Alpha");
    e.open();
    int buddies = 0;
    // Every label with a buddy must give that control its caption as accessible name, which is
    // what the named lookups rely on. At least 40 such pairs are expected.
    for (QLabel* label : e.window->findChildren<QLabel*>()) {
        if (!label->buddy())
            continue;
        ++buddies;
        QCOMPARE(label->buddy()->accessibleName(), label->text());
    }
    QVERIFY(buddies >= 40);
    for (QPushButton* button : e.window->findChildren<QPushButton*>())
        QCOMPARE(button->accessibleName(), QString(button->text()).remove('&'));
    QCOMPARE(e.box("Time Step")->objectName(), QStringLiteral("txttimestep"));
    QCOMPARE(e.box("Random Seed-1")->objectName(), QStringLiteral("Txtrandomseed1"));
    QCOMPARE(e.window->objectName(), QStringLiteral("frmTraffic"));
    QCOMPARE(e.window->windowTitle(), QStringLiteral("Traffic"));

    // the grids' captions, locks and widths
    QTableView* links = e.grid("Dglink");
    auto* model = qobject_cast<QSqlTableModel*>(links->model());
    QCOMPARE(model->headerData(model->fieldIndex("Street_name"), Qt::Horizontal).toString(),
             QStringLiteral("Street Name"));
    QCOMPARE(links->columnWidth(model->fieldIndex("Street_name")), 333);
    QVERIFY(links->isColumnHidden(model->fieldIndex("link_Id")));
    QVERIFY(links->isColumnHidden(model->fieldIndex("traffic_id")));
    // Upstream node numbers are locked in the link grid, while street names stay editable.
    QVERIFY(!(model->flags(cell(links, 0, "upst_nodeno")) & Qt::ItemIsEditable));
    QVERIFY(model->flags(cell(links, 0, "Street_name")) & Qt::ItemIsEditable);
    QTableView* turning = e.grid("DGturning");
    QVERIFY(turning->isColumnHidden(cell(turning, 0, "allow_left").column()));
    QVERIFY(!e.grid("DGfixedtime")->isEnabled());
    QCOMPARE(e.grid("DGlinkchar3")->model()->rowCount(), 4);
    // The turning grid is sorted by downstream node, so its first row holds node 1.
    QCOMPARE(cell(turning, 0, "downst_nodeno").data().toInt(), 1); // ordered by downstream node
}

void TrafficWindowTest::leavingTabWithPendingEdit_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("stored");   // the statement reading the edited value
    QTest::addColumn<QString>("expected"); // what the database then holds
    // scenario 2 is shown; the current traffic id names scenario 1
    const QString duration = "SELECT duration FROM DURATION_DETAILS WHERE traffic_id = 2 ORDER BY duration_Id LIMIT 1";
    const QString street = "SELECT Street_name FROM LINK_NAME_DATA WHERE traffic_id = 2 ORDER BY link_Id LIMIT 1";
    const QString speed = "SELECT max_left_speed FROM VEHICLE_INFO WHERE traffic_id = 2";
    const QString user = "SELECT user_name FROM TRAFFIC_MODEL WHERE traffic_id = 2";
    // Each tab has a pair of rows, Yes and No. Yes stores the edit; No discards it and leaves the
    // database at its earlier value.
    QTest::newRow("main tab, yes") << 0 << true << user << "NEW USER";
    QTest::newRow("main tab, no") << 0 << false << user << "J ANALYST";
    QTest::newRow("durations, yes") << 1 << true << duration << "600";
    QTest::newRow("durations, no") << 1 << false << duration << "900";
    QTest::newRow("link names, yes") << 2 << true << street << "ELM";
    QTest::newRow("link names, no") << 2 << false << street << "MAIN ST";
    QTest::newRow("vehicle, yes") << 6 << true << speed << "30";
    QTest::newRow("vehicle, no") << 6 << false << speed << "25";
}

void TrafficWindowTest::leavingTabWithPendingEdit()
{
    QFETCH(int, tab);
    QFETCH(bool, answer);
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    Editor e;
    createScenario(e, "Other");
    createScenario(e, "Alpha");
    // All durations start at 900, so a discarded edit of 600 leaves 900 behind.
    e.db.exec("UPDATE DURATION_DETAILS SET duration = '900'");
    e.open();
    // The current id is changed only after opening. The check that Record Name stays Alpha then
    // shows the tab reload follows the shown record, not the current id.
    e.db.state().setCurrentTrafficId(1);
    e.tabs()->setCurrentIndex(tab);
    switch (tab) {
    case 0: type(e.box("User Name"), "NEW USER"); break;
    // A null result means the cell edit was committed to the model and is still pending for the
    // database.
    case 1: QVERIFY(!editCell(e.grid("DGduration"), 0, "duration", "600")); break;
    case 2: QVERIFY(!editCell(e.grid("Dglink"), 0, "Street_name", "ELM")); break;
    case 6: type(e.box("Max L-Turn Speed"), "30"); break;
    }
    QVERIFY(e.window->editorState().changed);
    e.db.platform().answers.enqueue(answer);
    // Moving to any other tab is what triggers the save question. The first tab moves to tab 1;
    // every other tab returns to tab 0.
    e.tabs()->setCurrentIndex(tab == 0 ? 1 : 0);

    QCOMPARE(e.db.platform().questions, QStringList{kSaveQuestion});
    QCOMPARE(e.db.rows(stored), QStringList{expected});
    QVERIFY(!e.window->editorState().changed);
    // the window shows what the database holds
    switch (tab) {
    case 0: QCOMPARE(e.box("User Name")->text(), expected); break;
    case 1: QCOMPARE(cell(e.grid("DGduration"), 0, "duration").data().toString(), expected); break;
    case 2: QCOMPARE(cell(e.grid("Dglink"), 0, "Street_name").data().toString(), expected); break;
    case 6: QCOMPARE(e.box("Max L-Turn Speed")->text(), expected); break;
    }
    QCOMPARE(e.box("Record Name")->text(), QStringLiteral("Alpha"));
    // a tab left without changes asks nothing
    e.tabs()->setCurrentIndex(3);
    QCOMPARE(e.db.platform().questions.size(), 1);
}

void TrafficWindowTest::failedTabCommitKeepsTheEdits()
{
    Editor e;
    createScenario(e, "Alpha");
    // The trigger aborts any update that sets a street name to BAD. This makes the second row of
    // the tab's save fail.
    QVERIFY(e.db.exec("CREATE TRIGGER refuse_names BEFORE UPDATE ON LINK_NAME_DATA "
                      "WHEN NEW.Street_name = 'BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    e.open();
    e.tabs()->setCurrentIndex(2);
    QTableView* links = e.grid("Dglink");
    QVERIFY(!editCell(links, 0, "Street_name", "ELM"));
    QVERIFY(!editCell(links, 1, "Street_name", "BAD"));
    e.click("Save");
    QCOMPARE(e.db.platform().messages.size(), 1);
    QVERIFY(e.db.platform().messages.first().startsWith("The changes of this tab could not be saved."));
    // Neither name reached the table: the failure rolled back the ELM row too, so the tab's rows
    // are written as one transaction.
    QCOMPARE(e.db.count("LINK_NAME_DATA", "Street_name IN ('ELM', 'BAD')"), 0); // one transaction
    QVERIFY(e.window->editorState().changed);
    // The refused save keeps the grid's edits and the changed flag, so the user can correct the
    // bad row.
    QCOMPARE(cell(links, 0, "Street_name").data().toString(), QStringLiteral("ELM"));

    // Correcting only the refused row is enough. The next Save stores both the kept ELM and the
    // new OAK.
    QVERIFY(!editCell(links, 1, "Street_name", "OAK"));
    e.click("Save");
    QCOMPARE(e.db.count("LINK_NAME_DATA", "Street_name IN ('ELM', 'OAK')"), 2);
}

void TrafficWindowTest::boxRules_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("afterLeaving");
    QTest::addColumn<QString>("message");
    // The shown column is the text right after typing and afterLeaving is the text after
    // focus-out. A 13th month shows 1, a ninth seed digit is dropped, fill time letters are
    // cleared on leaving, and out-of-range vehicle values fall back to 25 or 37.
    QTest::newRow("month 13") << 0 << "Date" << "13" << "1" << "1" << "";
    QTest::newRow("seed ninth digit") << 0 << "Random Seed-1" << "123456789" << "12345678" << "12345678" << "";
    QTest::newRow("periods 120") << 0 << "Time Periods" << "120" << "114" << "114" << "";
    QTest::newRow("fill time letters") << 0 << "Fill time" << "1x" << "1x" << "" << "";
    QTest::newRow("left-turn speed 50") << 6 << "Max L-Turn Speed" << "50" << "50" << "25"
                                        << "Vehicle max left turn speed cannot be more than 44";
    QTest::newRow("truck length 19") << 6 << "Effective Length (Truck)" << "19" << "19" << "37" << "";
}

void TrafficWindowTest::boxRules()
{
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, afterLeaving);
    QFETCH(QString, message);

    Editor e;
    createScenario(e, "Alpha");
    e.open();
    e.tabs()->setCurrentIndex(tab);
    QLineEdit* edit = e.box(box);
    type(edit, typed);
    QCOMPARE(edit->text(), shown);
    leave(edit);
    QCOMPARE(edit->text(), afterLeaving);
    // Only the left-turn speed row expects a message. The other rules correct the box without
    // saying anything.
    QCOMPARE(e.db.platform().messages, message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(e.window->editorState().changed);
    // On the vehicle tab the corrected values must also reach the database. Either row's Save
    // leaves the stored defaults 37 and 25.
    if (tab == 6) {
        e.click("Save");
        QCOMPARE(e.db.rows("SELECT len_truck, max_left_speed FROM VEHICLE_INFO"), QStringList{"37|25"});
    }
}

void TrafficWindowTest::titleStaysOneLine()
{
    Editor e;
    createScenario(e, "Alpha");
    e.open();
    auto* title = e.named<QPlainTextEdit>("Title");
    title->clear();
    QTest::keyClicks(title, "CO");
    QTest::keyClick(title, Qt::Key_Return);
    // Return became a space and the title stops at 72 characters: "CO", one space and 69 of the 80
    // X's. The editor state must track the same text.
    QTest::keyClicks(title, QString(80, 'X'));
    QCOMPARE(title->toPlainText(), "CO " + QString(69, 'X'));
    QCOMPARE(e.window->editorState().boxes.title, title->toPlainText());
}

void TrafficWindowTest::cellRules_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stillEditing"); // the open editor's text; "-" when committed
    QTest::addColumn<QString>("cellValue");    // the grid's value afterwards
    QTest::addColumn<QString>("message");
    // Durations must be multiples of the scenario's time step, 60. 600 is 10 steps and commits;
    // 910 is refused, so the cell keeps 900 and its editor stays open with empty text.
    QTest::newRow("duration multiple") << 1 << "DGduration" << "duration" << "600" << "-" << "600" << "";
    QTest::newRow("duration 910 of step 60") << 1 << "DGduration" << "duration" << "910" << "" << "900"
        << "Time Period must be a multiple of 60 . Please enter valid data";
    QTest::newRow("channel 11T") << 3 << "DGlinkchar" << "chan_code" << "11T" << "-" << "11T" << "";
    // A channel code containing 8 is refused and the cell keeps its old value, 11.
    QTest::newRow("channel with an 8") << 3 << "DGlinkchar" << "chan_code" << "118" << "" << "11"
        << "Invalid Channelization code. Please enter valid data";
    // The over-100 percentage sum only warns: the edit still commits and the message is still
    // shown.
    QTest::newRow("percent sum warns, commits") << 4 << "DGturning" << "pct_right" << "20" << "-" << "20"
        << "Sum of all Thru and Turning Traffic should be less than 100";
    // A ninth coordinate digit is cut, leaving 12345678 in the open editor, and the stored 100
    // stays in the cell.
    QTest::newRow("coordinate nine digits") << 7 << "DGdelimit" << "x_coord" << "123456789" << "12345678" << "100"
        << "Invalid coordinate value. Please enter valid data";
}

void TrafficWindowTest::cellRules()
{
    QFETCH(int, tab);
    QFETCH(QString, grid);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, stillEditing);
    QFETCH(QString, cellValue);
    QFETCH(QString, message);

    Editor e;
    createScenario(e, "Alpha"); // time step 60, percentages 10/80/10, coordinates 100/-50, channels 11
    e.db.exec("UPDATE DURATION_DETAILS SET duration = '900'");
    e.open();
    e.tabs()->setCurrentIndex(tab);
    QTableView* view = e.grid(qPrintable(grid));
    QLineEdit* editor = editCell(view, 0, column, text);
    QCOMPARE(editor ? editor->text() : QStringLiteral("-"), stillEditing);
    QCOMPARE(cell(view, 0, column).data().toString(), cellValue);
    QCOMPARE(e.db.platform().messages, message.isEmpty() ? QStringList() : QStringList{message});
    // A committed edit marks the editor changed; a refused one, whose editor stays open, does not.
    QCOMPARE(e.window->editorState().changed, !editor);
}

void TrafficWindowTest::cutCellCommitsOnTheNextEnter_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("message");
    // The street name is cut to 11 characters, "MARTIN LUTH", while the editor stays open. The
    // coordinate is cut to 8 digits with a message.
    QTest::newRow("street name to 11") << 2 << "Dglink" << "Street_name" << "MARTIN LUTHER KING" << "MARTIN LUTH" << "";
    QTest::newRow("coordinate to 8") << 7 << "DGdelimit" << "x_coord" << "123456789" << "12345678"
                                     << "Invalid coordinate value. Please enter valid data";
}

void TrafficWindowTest::cutCellCommitsOnTheNextEnter()
{
    QFETCH(int, tab);
    QFETCH(QString, grid);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, cut);
    QFETCH(QString, message);
    Editor e;
    createScenario(e, "Alpha");
    e.open();
    e.tabs()->setCurrentIndex(tab);
    QTableView* view = e.grid(qPrintable(grid));
    QLineEdit* editor = editCell(view, 0, column, text);
    QVERIFY(editor);
    QCOMPARE(editor->text(), cut);
    // The second Enter commits the cut text. The expected message list holds just one entry, so
    // this second check of the coordinate shows no message.
    QTest::keyClick(editor, Qt::Key_Return); // the rule runs afresh on the cut text
    QCoreApplication::processEvents();
    QCOMPARE(cell(view, 0, column).data().toString(), cut);
    QVERIFY(e.window->editorState().changed);
    QCOMPARE(e.db.platform().messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void TrafficWindowTest::emptyDatabaseShowsToday()
{
    Editor e;
    e.open();
    for (const char* name : {"dtpenter", "Dtpmod"})
        QCOMPARE(e.window->findChild<QDateEdit*>(name)->date(), e.db.platform().fixedToday);
}

void TrafficWindowTest::refusedTextAgainGetsItsMessageAgain()
{
    Editor e;
    createScenario(e, "Alpha");
    e.db.exec("UPDATE DURATION_DETAILS SET duration = '900'");
    e.open();
    e.tabs()->setCurrentIndex(1);
    QLineEdit* editor = editCell(e.grid("DGduration"), 0, "duration", "910");
    QVERIFY(editor);
    // The same refused text is entered a second time in the still open editor.
    editor->setText("910");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    const QString message = "Time Period must be a multiple of 60 . Please enter valid data";
    // A repeat of refused text is not silenced: each Enter shows the message again, and the cell
    // keeps 900.
    QCOMPARE(e.db.platform().messages, (QStringList{message, message}));
    QCOMPARE(cell(e.grid("DGduration"), 0, "duration").data().toString(), QStringLiteral("900"));
}

void TrafficWindowTest::untouchedCellsAreNotChecked_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("column");
    QTest::newRow("empty channel code") << 3 << "DGlinkchar" << "chan_code";
    QTest::newRow("empty coordinate") << 7 << "DGdelimit" << "x_coord";
    QTest::newRow("empty interval duration") << 5 << "DGsignal" << "interval_duration";
}

void TrafficWindowTest::untouchedCellsAreNotChecked()
{
    QFETCH(int, tab);
    QFETCH(QString, grid);
    QFETCH(QString, column);
    Editor e;
    createScenario(e, "Alpha");
    // These updates empty the checked column in every row of each table, so the first row of each
    // grid starts empty.
    e.db.exec("UPDATE LINK_CHARACTERISTICS_DATA SET chan_code = NULL");
    e.db.exec("UPDATE DELIMITER_RECORDS SET x_coord = NULL");
    e.db.exec("UPDATE SIGNAL_INTERVALS SET interval_duration = NULL");
    e.open();
    e.tabs()->setCurrentIndex(tab);
    // Pressing Enter on an untouched empty cell closes the editor without running the cell's rule
    // and without marking the editor changed.
    QVERIFY(!editCell(e.grid(qPrintable(grid)), 0, column, QString())); // Enter on the empty cell closes it
    QCOMPARE(e.db.platform().messages, QStringList());
    QVERIFY(!e.window->editorState().changed);
}

void TrafficWindowTest::closeInTheFrameDestroysTheWindow()
{
    test::TestDatabase db;
    QMdiArea area;
    area.resize(1400, 900);
    area.show();
    // Unlike TestHost, this host puts the window in an MDI subwindow that deletes itself on close.
    // This tests that the window's own Close button tears down the frame too.
    struct FrameHost : ChildWindowHost {
        QMdiArea* area;
        void showChild(QWidget* window, bool) override
        {
            QMdiSubWindow* sub = area->addSubWindow(window);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
        }
    } host;
    host.area = &area;
    // A QPointer, because the window is owned and deleted through the frame rather than by the
    // test.
    QPointer<TrafficWindow> window = new TrafficWindow(db.state(), host);
    host.showChild(window, false);
    QTest::mouseClick(window->findChild<QPushButton*>("CmdClose"), Qt::LeftButton);
    // Deletion is deferred, so QTRY keeps the event loop running until both the window and its
    // subwindow are gone.
    QTRY_VERIFY(window.isNull());
    QTRY_VERIFY(area.subWindowList().isEmpty());
}

void TrafficWindowTest::graphicsSavesTheTabAndReloads()
{
    Editor e;
    createScenario(e, "Alpha");
    const int beta = createScenario(e, "Beta");
    e.open();
    QCOMPARE(e.records()->currentText(), QStringLiteral("Beta"));
    e.tabs()->setCurrentIndex(2);
    QVERIFY(!editCell(e.grid("Dglink"), 0, "Street_name", "ELM"));

    QString opened;
    // Graphics opens a modal dialog whose event loop blocks the click. This zero-delay timer fires
    // inside that loop, records the dialog's object name and title, and closes it so the click
    // returns.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = dialog->objectName() + "|" + dialog->windowTitle();
            dialog->close();
        }
    });
    e.click("Graphics");
    QCOMPARE(opened, QStringLiteral("frmGraphics|Graphical Entry - Traffic"));
    // Opening graphics saves the pending link edit without asking, points the current traffic id
    // at the shown scenario, and reloads the same record.
    QCOMPARE(e.db.state().currentTrafficId(), qint16(beta));
    QCOMPARE(e.db.count("LINK_NAME_DATA", "Street_name = 'ELM' AND traffic_id = ?", {beta}), 1);
    QCOMPARE(e.records()->currentText(), QStringLiteral("Beta"));
    QCOMPARE(cell(e.grid("Dglink"), 0, "Street_name").data().toString(), QStringLiteral("ELM"));
    QVERIFY(e.db.platform().questions.isEmpty());
}

void TrafficWindowTest::writeToFileThenRun()
{
    Editor e;
    const int id = createScenario(e, "Alpha");
    const QString app = e.db.folder() + "/app";
    QDir().mkpath(app);
    // The two programs come from the build's application folder and are copied into a private app
    // folder, which the state then points to.
    for (const char* program : {"netsim.exe", "convert.exe"})
        QVERIFY(QFile::copy(QStringLiteral(QUARVO_APP_DIR "/") + program, app + "/" + program));
    e.db.state().appFolder = app;
    e.open();

    const QString written = e.db.folder() + "/chosen.trf";
    e.db.platform().saveNames.enqueue(written);
    e.click("Write to File...");
    QCOMPARE(e.db.platform().filters, QStringList{"traffic Input Files (*.trf)|*.trf"});
    QVERIFY(QFile::exists(written));
    QCOMPARE(e.window->findChild<QLineEdit*>("Txtrunfile")->text(), written);
    // Writing a file is not enough to enable View Output; leaving the first tab and coming back
    // refreshes the buttons.
    QVERIFY(!e.button("View Output")->isEnabled()); // until the next visit of the first tab
    e.tabs()->setCurrentIndex(1);
    e.tabs()->setCurrentIndex(0);
    QVERIFY(e.button("View Output")->isEnabled());

    QStringList duringRun;
    // While the progress window is shown, the hook records that closing the editor is refused and
    // that run, save, insert, help, the fourth button and the record list are all disabled.
    e.host.onShow = [&](QWidget* window) {
        duringRun << window->objectName();
        duringRun << QString("closed:%1").arg(e.window->close());
        for (const char* name : {"cmdrun", "cmdsave1", "cmdins1", "CmdHelp", "cmdgraphics"})
            duringRun << QString("%1:%2").arg(name).arg(e.window->findChild<QPushButton*>(name)->isEnabled());
        duringRun << QString("list:%1").arg(e.records()->isEnabled());
    };
    e.click("Run"); // returns at once; the window keeps its events while the run lasts
    QCOMPARE(duringRun, (QStringList{"frmtrafficrun", "closed:0", "cmdrun:0", "cmdsave1:0", "cmdins1:0", "CmdHelp:0",
                                     "cmdgraphics:0", "list:0"}));
    // The run finishes in the background, so the status texts are awaited. They show running, then
    // writing output, then the version text.
    QTRY_COMPARE(e.db.platform().statusTexts.size(), 3);
    QCOMPARE(e.db.platform().statusTexts, (QStringList{"Running Traffic Scenario.....PLEASE WAIT",
                                                       "Writing Output ......PLEASE WAIT", "QUARVO Version 1.0"}));
    // The last run is stored as the scenario's id.
    QCOMPARE(e.db.rows("SELECT traffic_lastrun FROM file_locations"), QStringList{QString::number(id)});
    QCOMPARE(e.db.platform().shownFiles, QStringList{app + "/netsim.out"});
    QCOMPARE(e.window->findChild<QLineEdit*>("Txtrunfile")->text(), app + "/netsim.trf");
    // The progress window has been closed and, since it deletes on close, its entry may already
    // read null.
    QVERIFY(!e.host.shown.first() || !e.host.shown.first()->isVisible()); // the progress window is closed
    for (const char* name : {"Run", "Save", "New", "Help", "View Output"})
        QVERIFY2(e.button(name)->isEnabled(), name);
    QVERIFY(e.records()->isEnabled());
    // Run re-enables controls but does not turn on the new-scenario import button.
    QVERIFY(!e.button("Get From File")->isEnabled()); // still outside new-scenario mode

    // View Output shows a second file on top of the one the run showed.
    e.click("View Output");
    QCOMPARE(e.db.platform().shownFiles.size(), 2);

    // the progress window's place: 4000 twips across, 3000 down
    e.host.onShow = nullptr;
    // The hook is cleared so showing the progress window directly records nothing extra.
    e.window->showProgress();
    QCOMPARE(e.host.shown.last()->pos(), QPoint(267, 200));
    e.window->closeProgress();
    QVERIFY(!e.host.shown.last() || !e.host.shown.last()->isVisible());
}

void TrafficWindowTest::closingOffersChangesAndClearsCurrentId()
{
    Editor e;
    createScenario(e, "Alpha");
    e.open();
    e.db.state().setCurrentTrafficId(1);
    // Clearing Record Name makes the record invalid for saving while marking the editor changed.
    e.box("Record Name")->clear();
    QVERIFY(e.window->editorState().changed);

    // a refused Save keeps the first tab, and the window open, with the typed values
    e.db.platform().answers.enqueue(true);
    e.tabs()->setCurrentIndex(1);
    QCOMPARE(e.tabs()->currentIndex(), 0);
    e.db.platform().answers.enqueue(true);
    // Yes on closing fails the same way, so close returns false. The second invalid-name message
    // comes from this attempt.
    QVERIFY(!e.window->close());
    QCOMPARE(e.db.platform().messages, QStringList(2, "Invalid Record Name. Please enter a valid Record Name"));
    QVERIFY(e.window->isVisible());
    QVERIFY(e.window->editorState().changed);
    // A failed close leaves the current traffic id as it was.
    QCOMPARE(e.db.state().currentTrafficId(), qint16(1));

    type(e.box("Record Name"), "Renamed");
    e.db.platform().answers.enqueue(true);
    // With a valid name the third Yes saves, the window closes, and closing resets the current id
    // to 0.
    QVERIFY(e.window->close());
    QCOMPARE(e.db.platform().questions, QStringList(3, kSaveQuestion));
    QCOMPARE(e.db.rows("SELECT model_name FROM TRAFFIC_MODEL"), QStringList{"Renamed"});
    QCOMPARE(e.db.state().currentTrafficId(), qint16(0));
}

void TrafficWindowTest::choosingAnotherRecordOffersChanges()
{
    Editor e;
    createScenario(e, "Alpha");
    createScenario(e, "Beta");
    e.open();
    type(e.box("User Name"), "CHANGED");
    e.db.platform().answers.enqueue(true);
    // The window opened on Beta. Choosing Alpha with an unsaved user name asks first, and Yes
    // writes the change to Beta before Alpha is shown.
    e.records()->setCurrentIndex(0);
    emit e.records()->activated(0);
    QCOMPARE(e.db.platform().questions, QStringList{kSaveQuestion});
    QCOMPARE(e.db.rows("SELECT user_name FROM TRAFFIC_MODEL ORDER BY traffic_id"),
             (QStringList{"J ANALYST", "CHANGED"}));
    QCOMPARE(e.box("Record Name")->text(), QStringLiteral("Alpha"));
}

// QTEST_MAIN creates the application object that widget tests need and runs every private slot in
// declaration order. The moc include below supplies the meta-object code for the Q_OBJECT class
// defined in this source file.
QTEST_MAIN(TrafficWindowTest)
#include "tst_trafficwindow.moc"
