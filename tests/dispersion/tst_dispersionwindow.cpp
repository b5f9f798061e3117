// The dispersion editor window offscreen, answered through the test
// platform: the box and cell checks as the user meets them, the tab-change
// question, the record list, New and Cancel, Graphics and Customize.

#include "dispersion/dispersionstore.h"
#include "dispersion/dispersionwindow.h"
#include "dispersion/dispersionwriter.h"
#include "runs/textfile.h"
#include "platform/childwindowhost.h"
#include "support/trafficfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace quarvo;

namespace {

// Shows each child window it is given and marks it delete-on-close, so a test that closes a child
// also frees it; the second argument is ignored.
class TestHost : public ChildWindowHost {
public:
    void showChild(QWidget* window, bool) override
    {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
};

// A database with a last traffic run and two dispersion scenarios, and the
// editor over them.
struct Editor {
    // Each Editor owns its own test database, so every test starts from the same filled traffic
    // scenario and shares no rows with another test.
    test::TestDatabase db;
    TestHost host;
    // Filled by the callback passed in open(); each entry is a window name the editor asked for,
    // such as frmEmission.
    QStringList opened; // child windows the editor asked for
    // Held in a unique_ptr so open() can be called again: assigning a new window destroys the
    // previous one first.
    std::unique_ptr<DispersionWindow> window;

    Editor()
    {
        // A traffic id of zero or less means the fixture could not build the scenario; qFatal then
        // stops the whole run, since every test depends on this setup.
        const int trafficId = test::createFilledScenario(db);
        // Marks that traffic scenario as the last run, which the window then names in its
        // trafficmodelname label.
        if (trafficId <= 0 || !db.exec("UPDATE file_locations SET traffic_lastrun = ?", {trafficId}))
            qFatal("no traffic scenario");
        // Each name goes through a fresh store with open, beginNew and save, in that order; the
        // tests later treat Second as dispersion id 2.
        for (const char* name : {"First", "Second"}) {
            DispersionStore store(db.state());
            DispersionEditorState state;
            store.open(state);
            store.beginNew(state);
            state.boxes.recordName = QString::fromLatin1(name);
            state.boxes.receptorCount = "2";
            if (!store.save(state).saved)
                qFatal("no dispersion scenario");
        }
        // Clears the current dispersion id and the platform's recorded output left by the saves,
        // so a test sees only what the window itself says.
        db.state().setCurrentDispersionId(0);
        db.platform().clear();
    }

    DispersionWindow& open()
    {
        // The callback records each requested child window name in opened instead of opening
        // anything.
        window = std::make_unique<DispersionWindow>(db.state(), host, [this](const QString& name) { opened << name; });
        window->show();
        return *window;
    }
    QTabWidget* tabs() const { return window->findChild<QTabWidget*>("SSTab1"); }
    QComboBox* records() const { return window->findChild<QComboBox*>("Cbodispersion"); }
    QTableView* grid(const char* name) const { return window->findChild<QTableView*>(name); }
    QLineEdit* box(const char* name) const { return window->findChild<QLineEdit*>(name); }
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(name); }
    // Clicks with a real mouse event, so a disabled button ignores the click just as it would for
    // the user.
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
};

void type(QLineEdit* box, const QString& text)
{
    // Focus and select-all make the keys replace the old text; keyClicks passes each key through
    // the box's own input rules, which is why 123 in the receptor box ends as 12.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void leave(QWidget* box)
{
    // Sends the focus-out straight to the box, since focus need not move by itself offscreen; this
    // fires the checks the window runs when the user leaves a box.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

QModelIndex cell(QTableView* view, int row, const QString& column)
{
    // Finds the column by field name, so tests keep working if the grid's column order changes;
    // the view's model must be a QSqlTableModel.
    auto* model = qobject_cast<QSqlTableModel*>(view->model());
    return model->index(row, model->fieldIndex(column));
}

// Types into a cell's editor and presses Enter; the editor when it stays open.
QLineEdit* editCell(QTableView* view, int row, const QString& column, const QString& text)
{
    const QModelIndex index = cell(view, row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    // QPointer turns null if Enter commits and the editor is deleted, so the final check never
    // touches a freed widget.
    QPointer<QLineEdit> editor;
    // The visible line edit inside the viewport is taken as the cell editor; if more than one is
    // visible, the last one found wins.
    for (QLineEdit* candidate : view->viewport()->findChildren<QLineEdit*>())
        if (candidate->isVisible())
            editor = candidate;
    if (!editor)
        qFatal("no editor opened");
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Processing events and then deferred deletes lets a closed editor's deleteLater run, so an
    // accepted value returns nullptr while a refused one leaves the editor open and returns it.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return editor && editor->isVisible() ? editor.data() : nullptr;
}

} // namespace

class DispersionWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheLastScenarioAndFitsTheScreen();
    void boxRulesAsTheUserMeetsThem();
    void cellRulesBeforeCommit();
    void tabQuestion_data();
    void tabQuestion();
    void recordChoiceDropsPendingChanges();
    void newAndCancel();
    void graphicsSavesReceptorsThenOpensTheView();
    void customizeOpensTheEmissionEditor();
    void getFromFileStoresOrReports();
    void runChecksThenRunsWhileTheWindowGoesOn();
};

void DispersionWindowTest::opensOnTheLastScenarioAndFitsTheScreen()
{
    Editor e;
    DispersionWindow& w = e.open();
    QCOMPARE(w.windowTitle(), QString("Dispersion"));
    // the design's 10065 x 7200 twips, grown where the captions need more room
    QVERIFY(w.width() >= 671 && w.height() >= 480);
    // At 15 twips per pixel the design's size is 10065 / 15 = 671 by 7200 / 15 = 480; the window
    // may grow beyond that but stays within 1280 by 900.
    QVERIFY(w.width() <= 1280 && w.height() <= 900);
    // The window takes its layout's minimum size, grown to at least 671 by 480, and no more.
    QCOMPARE(w.layout()->totalMinimumSize().expandedTo(QSize(671, 480)), w.size());
    // The editor opens on the last scenario the fixture saved, Second, and its name box matches.
    QCOMPARE(e.records()->currentText(), QString("Second"));
    QCOMPARE(e.box("txtmodelname")->text(), QString("Second"));
    QCOMPARE(w.findChild<QLabel*>("trafficmodelname")->text().isEmpty(), false);
    QCOMPARE(e.box("txtnoapp")->isEnabled(), false);
    QVERIFY(e.box("Txtinput")->isHidden());
    QVERIFY(!e.button("cmdgraphics")->isEnabled());
    QVERIFY(!e.button("CmdGenInput")->isEnabled());
    QCOMPARE(w.helpContext(), 14);
    // Every line edit needs an accessible name except those named qt_spinbox_lineedit, which Qt
    // creates inside spin boxes; QVERIFY2 reports the object name of the one that fails.
    for (QLineEdit* box : w.findChildren<QLineEdit*>())
        if (box->objectName() != QLatin1String("qt_spinbox_lineedit"))
            QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
    // Every shown grid column carries its caption.
    QTableView* lanes = e.grid("DGlane");
    int shown = 0;
    for (int column = 0; column < lanes->model()->columnCount(); ++column) {
        if (lanes->isColumnHidden(column))
            continue;
        ++shown;
        QVERIFY(!lanes->model()->headerData(column, Qt::Horizontal).toString().trimmed().isEmpty());
    }
    // The lane grid shows nineteen captioned columns over eight rows.
    QCOMPARE(shown, 19);
    QCOMPARE(lanes->model()->rowCount(), 8);
    // Column 3's width of 67 is 1000 twips at 15 twips per pixel, 66.67, rounded.
    QVERIFY(e.grid("Dglink")->isColumnHidden(0));
    QCOMPARE(e.grid("Dglink")->columnWidth(3), 67); // X1: 1000 twips
}

void DispersionWindowTest::boxRulesAsTheUserMeetsThem()
{
    Editor e;
    e.open();
    QLineEdit* receptors = e.box("txtreceptors");
    // The receptor box takes at most two characters, so the third key of 123 is dropped.
    type(receptors, "123");
    QCOMPARE(receptors->text(), QString("12"));
    // 60 fits while typing and is refused only on leaving: the window warns once and puts 50 in
    // the box; an emptied box becomes 1 on leaving.
    type(receptors, "60");
    leave(receptors);
    QCOMPARE(e.db.platform().messages,
             QStringList{"Number of Receptors cannot be more than 50. Please enter valid data"});
    QCOMPARE(receptors->text(), QString("50"));
    receptors->clear();
    leave(receptors);
    QCOMPARE(receptors->text(), QString("1"));

    // Typing the times read also fills the 15-minute average box and the state's timeBlocks at
    // once, without leaving the box.
    type(e.box("Txttimesread"), "12");
    QCOMPARE(e.box("txtavg15")->text(), QString("12"));
    QCOMPARE(e.window->editorState().boxes.timeBlocks, QString("12"));
    // Non-numeric text in the start time becomes 0 when the box is left.
    type(e.box("txtlinkstarttime"), "x");
    leave(e.box("txtlinkstarttime"));
    QCOMPARE(e.box("txtlinkstarttime")->text(), QString("0"));
    // The title keeps at most 50 characters, so the 51st is dropped.
    type(e.box("Txttitle"), QString(51, 't'));
    QCOMPARE(e.box("Txttitle")->text(), QString(50, 't'));
    QVERIFY(e.window->editorState().changed);
}

void DispersionWindowTest::cellRulesBeforeCommit()
{
    Editor e;
    e.open();
    e.db.platform().answers.enqueue(false); // the question on leaving the tab
    e.tabs()->setCurrentIndex(4);
    // A refused cell keeps its editor open with the text wiped and one message shown; Escape then
    // closes it without a commit.
    QLineEdit* refused = editCell(e.grid("DGreceptor"), 0, "x_coord", "1000");
    QVERIFY(refused);
    QCOMPARE(refused->text(), QString());
    QCOMPARE(e.db.platform().messages, QStringList{"Invalid Receptor location coordinate. Please enter valid data"});
    QTest::keyClick(refused, Qt::Key_Escape);

    e.db.platform().clear();
    e.tabs()->setCurrentIndex(2);
    QTableView* met = e.grid("DGmet");
    // Non-numeric wind direction is wiped silently, while the number 361 stays in the editor with
    // a message so the user can correct it.
    refused = editCell(met, 0, "amb_winddirection", "abc");
    QVERIFY(refused);
    QCOMPARE(refused->text(), QString());
    QVERIFY(e.db.platform().messages.isEmpty());
    QTest::keyClick(refused, Qt::Key_Escape);
    refused = editCell(met, 0, "amb_winddirection", "361");
    QVERIFY(refused);
    QCOMPARE(refused->text(), QString("361"));
    QCOMPARE(e.db.platform().messages, QStringList{"Invalid Ambient Wind Direction value. Please enter valid data"});
    QTest::keyClick(refused, Qt::Key_Escape);
    // 270 is accepted: the editor closes, editCell returns nullptr and the model holds the new
    // value.
    QVERIFY(!editCell(met, 0, "amb_winddirection", "270"));
    QCOMPARE(met->model()->data(cell(met, 0, "amb_winddirection")).toString(), QString("270"));
}

void DispersionWindowTest::tabQuestion_data()
{
    // Runs tabQuestion once answering Yes and once answering No.
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes commits") << true;
    QTest::newRow("No drops") << false;
}

void DispersionWindowTest::tabQuestion()
{
    QFETCH(bool, yes);
    Editor e;
    e.open();
    e.tabs()->setCurrentIndex(2);
    // On the met tab the help context is 17 and the Graphics button is shown but disabled.
    QCOMPARE(e.window->helpContext(), 17);
    QCOMPARE(e.button("cmdgraphics")->text(), QString("&Graphics"));
    QVERIFY(!e.button("cmdgraphics")->isEnabled());
    // The committed cell sits in the model only; the save question decides whether it reaches the
    // database.
    QVERIFY(!editCell(e.grid("DGmet"), 0, "amb_windspeed", "2.5"));
    e.db.platform().answers.enqueue(yes);
    // Leaving the tab asks once, and either answer lets the switch go ahead.
    e.tabs()->setCurrentIndex(0);
    QCOMPARE(e.db.platform().questions, QStringList{"Do you want to save changes?"});
    QCOMPARE(e.tabs()->currentIndex(), 0);
    // coalesce turns a null wind speed into empty text, so the No row compares against an empty
    // string.
    const QStringList stored =
        e.db.rows("SELECT coalesce(amb_windspeed, '') FROM met_data WHERE dispersion_id = 2");
    QCOMPARE(stored, QStringList{yes ? "2.5" : ""});
    QTableView* met = e.grid("DGmet");
    QCOMPARE(met->model()->data(cell(met, 0, "amb_windspeed")).toString(), yes ? QString("2.5") : QString());
    // On the first tab the same button reads View Output.
    QCOMPARE(e.button("cmdgraphics")->text(), QString("&View Output"));
}

void DispersionWindowTest::recordChoiceDropsPendingChanges()
{
    Editor e;
    e.open();
    e.tabs()->setCurrentIndex(1);
    // The committed link edit stays pending in the model.
    QVERIFY(!editCell(e.grid("Dglink"), 0, "x1", "-12"));
    // The record list is chosen from while the link tab shows its edit.
    e.records()->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it to act as the user.
    emit e.records()->activated(0);
    QCOMPARE(e.box("txtmodelname")->text(), QString("First"));
    // Choosing a record drops the pending edit with no save question and clears the changed flag.
    QVERIFY(e.db.platform().questions.isEmpty());
    QVERIFY(!e.window->editorState().changed);
    e.records()->setCurrentIndex(1);
    emit e.records()->activated(1);
    QTableView* links = e.grid("Dglink");
    // Back on Second, -12 is in neither the grid nor link_data.
    QVERIFY(links->model()->data(cell(links, 0, "x1")).toString() != QLatin1String("-12"));
    QVERIFY(!e.db.rows("SELECT x1 FROM link_data WHERE dispersion_id = 2").contains("-12"));
}

void DispersionWindowTest::newAndCancel()
{
    Editor e;
    e.open();
    // New disables the other four tabs, turns Delete into Cancel, enables the import button,
    // browse button and file box, and locks the record list and Run.
    e.click("cmdins1");
    for (int tab = 1; tab < 5; ++tab)
        QVERIFY(!e.tabs()->isTabEnabled(tab));
    QCOMPARE(e.button("cmddelete1")->text(), QString("&Cancel"));
    QVERIFY(e.button("CmdGenInput")->isEnabled());
    QVERIFY(e.button("cmdbrowse")->isEnabled());
    QVERIFY(e.box("txtdisfile")->isEnabled());
    QVERIFY(!e.records()->isEnabled());
    QVERIFY(!e.button("cmdrun")->isEnabled());
    QCOMPARE(e.box("txtmodelname")->text(), QString());
    // A new scenario starts with a blank name and lu92.bin as its file.
    QCOMPARE(e.box("txtlu92file")->text(), QString("lu92.bin"));

    // Cancel restores the buttons and list and shows Second again; the count of 2 shows nothing
    // was stored.
    e.click("cmddelete1");
    QCOMPARE(e.button("cmddelete1")->text(), QString("&Delete"));
    QVERIFY(!e.button("CmdGenInput")->isEnabled());
    QVERIFY(!e.button("cmdbrowse")->isEnabled());
    QVERIFY(e.records()->isEnabled());
    QVERIFY(e.tabs()->isTabEnabled(4));
    QCOMPARE(e.box("txtmodelname")->text(), QString("Second"));
    QCOMPARE(e.db.count("DISPERSION_MODEL"), 2);
}

void DispersionWindowTest::graphicsSavesReceptorsThenOpensTheView()
{
    Editor e;
    e.open();
    e.tabs()->setCurrentIndex(4);
    QCOMPARE(e.window->helpContext(), 15);
    QVERIFY(e.button("cmdgraphics")->isEnabled());
    // Three committed edits in receptor row 0, still held only in the model.
    QVERIFY(!editCell(e.grid("DGreceptor"), 0, "receptor_name", "Corner"));
    QVERIFY(!editCell(e.grid("DGreceptor"), 0, "x_coord", "1"));
    QVERIFY(!editCell(e.grid("DGreceptor"), 0, "y_coord", "1"));
    QString shown;
    // The zero timer fires inside the modal loop that the Graphics click starts; it records the
    // modal window's name and closes it so click() can return.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* view = QApplication::activeModalWidget()) {
            shown = view->objectName();
            view->close();
        }
    });
    e.click("cmdgraphics");
    // The single warning lists the receptor named Corner; rows joins a row's columns with a bar,
    // so Corner|1 shows the pending edits reached the database.
    QCOMPARE(e.db.platform().messages.size(), 1);
    QVERIFY(e.db.platform().messages.first().startsWith("Warning: A total of "));
    QVERIFY(e.db.platform().messages.first().contains("  Corner"));
    QCOMPARE(e.db.rows("SELECT receptor_name, x_coord FROM receptor_data WHERE dispersion_id = 2 AND x_coord = '1'"),
             QStringList{"Corner|1"});
    QCOMPARE(shown, QStringLiteral("frmreceptors")); // the receptor view, modal
    // Opening the view makes Second, id 2, the current dispersion scenario.
    QCOMPARE(e.db.state().currentDispersionId(), qint16(2));
}

void DispersionWindowTest::getFromFileStoresOrReports()
{
    Editor e;
    // a file this system wrote, read back as a new scenario
    QVERIFY(e.db.exec("UPDATE met_data SET amb_windspeed = '1', amb_winddirection = '270', amb_stdev_direction = '10', "
                      "stability_class = '4', mixing_height = '1000', ambient_conc = '0', ambient_temperature = '70'"));
    QVERIFY(e.db.exec("UPDATE receptor_data SET receptor_name = 'R', x_coord = '20', y_coord = '20'"));
    QVERIFY(e.db.exec("UPDATE signal_phases SET phase_time = '20'"));
    const QString written = e.db.folder() + "/second.dat";
    QCOMPARE(writeDispersionInputFile(e.db.state(), 2, written).status, DispersionWriteOutcome::Written);
    e.open();
    e.click("cmdins1");
    type(e.box("txtmodelname"), "Imported");
    e.box("txtdisfile")->setText(written);
    // CmdGenInput reads the file as a new scenario under the typed name; QVERIFY2 prints any
    // messages if the count is not 3.
    e.click("CmdGenInput");
    QVERIFY2(e.db.count("DISPERSION_MODEL") == 3, qPrintable(e.db.platform().messages.join('\n')));
    QCOMPARE(e.records()->currentText(), QString("Imported"));
    // Success selects the new record and leaves new-scenario mode.
    QVERIFY(!e.window->editorState().newScenarioMode);

    // a file that fails its rules: nothing stored, quarvo.err shown
    QStringList lines;
    QVERIFY(textfile::readLines(written, &lines, nullptr));
    // Replaces the receptor count with X so the file breaks its rules.
    for (QString& line : lines)
        if (line.startsWith("number of receptors"))
            line = "number of receptors     :X";
    QVERIFY(textfile::writeLines(written, lines, nullptr));
    e.db.platform().clear();
    e.click("cmdins1");
    type(e.box("txtmodelname"), "Broken");
    e.box("txtdisfile")->setText(written);
    e.click("CmdGenInput");
    // The count stays 3, and new mode is left even though the import failed.
    QCOMPARE(e.db.count("DISPERSION_MODEL"), 3);
    QCOMPARE(e.db.platform().shownFiles, QStringList{e.db.state().appFile("quarvo.err")});
    QVERIFY(!e.window->editorState().newScenarioMode);
}

void DispersionWindowTest::customizeOpensTheEmissionEditor()
{
    Editor e;
    // The emission list is rebuilt from exactly these two rows.
    QVERIFY(e.db.exec("DELETE FROM EMISSION_MODEL"));
    QVERIFY(e.db.exec("INSERT INTO EMISSION_MODEL (Emission_Id, model_name, Input_file_ref, em_type) "
                      "VALUES (4, 'Mobile5', 'mobile5.ems', 1), (7, 'Winter', 'winter.ems', 2)"));
    e.open();
    auto* emissions = e.window->findChild<QComboBox*>("Cboemission");
    QCOMPARE(emissions->count(), 2);
    emissions->setCurrentIndex(1);
    // Choosing Winter fills its file name and checks Option2 for that row.
    emit emissions->activated(1);
    QCOMPARE(e.box("txtemfile")->text(), QString("winter.ems"));
    QVERIFY(e.window->findChild<QRadioButton*>("Option2")->isChecked());
    e.click("cmdedit");
    QCOMPARE(e.opened, QStringList{"frmEmission"});
    // Edit asks for frmEmission and passes Winter's Emission_Id, 7, not its list position 1.
    QCOMPARE(e.db.state().requestedEmissionId(), 7);
}

void DispersionWindowTest::runChecksThenRunsWhileTheWindowGoesOn()
{
    Editor e;
    e.open();
    const QString app = e.db.folder();
    // With no lu92.bin in the app folder, Run stops at its check with one message and shows no
    // progress window.
    e.click("cmdrun");
    QCOMPARE(e.db.platform().messages, QStringList{kLu92MissingMessage});
    const auto progressShown = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "frmdispersecrun" && window->isVisible())
                return true;
        return false;
    };
    QVERIFY(!progressShown());

    // Both files the input names are there, but not the model program.
    QVERIFY(textfile::writeLines(app + "/lu92.bin", {"x"}, nullptr));
    // Setting emission_file on every scenario row makes the input name rates.dat, which is then
    // written in the app folder.
    QVERIFY(e.db.exec("UPDATE DISPERSION_MODEL SET emission_file = 'rates.dat'"));
    QVERIFY(textfile::writeLines(app + "/rates.dat", {"x"}, nullptr));
    e.db.platform().clear();
    e.click("cmdrun");
    // Run returns at once with the button disabled and the progress window up, while the run
    // carries on.
    QVERIFY(!e.button("cmdrun")->isEnabled()); // Run returned, and the run goes on
    QVERIFY(progressShown());
    // QTRY_COMPARE keeps processing events until the start failure is reported or the timeout
    // passes.
    QTRY_COMPARE(e.db.platform().messages.size(), 1);
    QCOMPARE(e.db.platform().messages.first(),
             QStringLiteral("The program %1/disperse.exe could not be started: it was not found.").arg(app));
    // After the failure Run comes back, the progress window closes and the run file box shows
    // quarvo.dat in the app folder.
    QTRY_VERIFY(e.button("cmdrun")->isEnabled());
    QVERIFY(!progressShown());
    QCOMPARE(e.box("Txtrunfile")->text(), app + "/quarvo.dat");
}

QTEST_MAIN(DispersionWindowTest)
#include "tst_dispersionwindow.moc"
