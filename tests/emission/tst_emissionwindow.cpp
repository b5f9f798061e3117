// The emission editor driven offscreen: the requested scenario on opening,
// the read-only defaults, New mode, the rates grid per layout with its save
// writing the rates file, the tab-change question and the help contexts.

#include "emission/defaultscenarios.h"
#include "emission/emissionwindow.h"
#include "editing/widgets/gridview.h"
#include "runs/textfile.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace quarvo;

namespace {

// Seeds the two default scenarios at construction; the window is created only by open, so a test
// can set a request first.
struct Editor {
    test::TestDatabase db;
    std::unique_ptr<EmissionWindow> window;

    Editor()
    {
        QString error;
        // The error is not checked; the tests rely on the default names showing up in the window.
        emission::addDefaultEmissionScenarios(db.database(), QDate(2026, 3, 14), &error);
    }
    void open()
    {
        window = std::make_unique<EmissionWindow>(db.state());
        window->show();
    }
    template <class T = QWidget>
    T* child(const char* name) const { return window->findChild<T*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    void click(const char* name) const { button(name)->click(); }
    // The window may hold more than one grid; only one that would be shown inside the window and
    // has a row set bound counts.
    editing::GridView* visibleGrid() const
    {
        for (auto* grid : window->findChildren<editing::GridView*>())
            if (grid->isVisibleTo(window.get()) && grid->rowSet())
                return grid;
        return nullptr;
    }
};

} // namespace

class TestEmissionWindow : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheRequestedScenarioAndDefaultsAreReadOnly()
    {
        Editor e;
        // Id 1 is the first default, Mobile5.
        e.db.state().setRequestedEmissionId(1);
        e.open();
        QCOMPARE(e.child<QComboBox>("Cboemission")->currentText(), QStringLiteral("Mobile5"));
        // Opening the window consumes the request.
        QCOMPARE(e.db.state().requestedEmissionId(), 0);
        // A default is read-only: its name and count boxes and Save, Save As and Delete are
        // disabled, while New stays enabled.
        QVERIFY(!e.child<QLineEdit>("TxtModelname")->isEnabled());
        QVERIFY(!e.child<QLineEdit>("Txttemp")->isEnabled());
        for (const char* name : {"cmdSave", "cmdSaveAs", "cmdDelete"})
            QVERIFY2(!e.button(name)->isEnabled(), name);
        QVERIFY(e.button("cmdNew")->isEnabled());
        QCOMPARE(e.window->helpContext(), 21);
    }

    void newModeThenCancel()
    {
        Editor e;
        e.open();
        e.click("cmdNew");
        // In New mode Delete turns into Cancel, the scenario list and the second tab are disabled,
        // and Get From File and the input box are enabled.
        QCOMPARE(e.button("cmdDelete")->text(), QStringLiteral("&Cancel"));
        QVERIFY(!e.child<QComboBox>("Cboemission")->isEnabled());
        QVERIFY(!e.child<QTabWidget>("SSTab1")->isTabEnabled(1));
        QVERIFY(e.button("cmdGetFromFile")->isEnabled());
        QVERIFY(e.child<QLineEdit>("Txtinput")->isEnabled());
        // Cancel leaves New mode and stores nothing, so the two defaults are still the only
        // scenarios.
        e.click("cmdDelete");
        QCOMPARE(e.button("cmdDelete")->text(), QStringLiteral("&Delete"));
        QVERIFY(!e.button("cmdGetFromFile")->isEnabled());
        QCOMPARE(e.db.count("EMISSION_MODEL"), 2);
    }

    void newScenarioRatesSavedFromTheGrid()
    {
        Editor e;
        e.open();
        e.click("cmdNew");
        e.child<QLineEdit>("TxtModelname")->setText("Winter");
        e.child<QLineEdit>("Txtinput")->setText("winter.dat");
        e.child<QLineEdit>("Txttemp")->setText("2");
        // Option2 selects the layout with sixteen rates, as the column count below shows.
        e.child<QRadioButton>("Option2")->setChecked(true);
        e.click("cmdSave");
        // After saving, the list shows the new scenario and Save stays enabled because it is not
        // read-only.
        QCOMPARE(e.child<QComboBox>("Cboemission")->currentText(), QStringLiteral("Winter"));
        QVERIFY(e.button("cmdSave")->isEnabled());

        auto* tabs = e.child<QTabWidget>("SSTab1");
        tabs->setCurrentIndex(1);
        QCOMPARE(e.window->helpContext(), 22);
        editing::GridView* grid = e.visibleGrid();
        QVERIFY(grid);
        QCOMPARE(grid->rowSet()->rowCount(), 2);
        int shown = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            shown += grid->isColumnHidden(c) ? 0 : 1;
        QCOMPARE(shown, 17); // the temperature and sixteen Mobile6 rates
        QVERIFY(grid->rowSet()->setData(grid->rowSet()->index(0, grid->rowSet()->columnOf("temperature")), "40"));
        QVERIFY(grid->rowSet()->setData(grid->rowSet()->index(0, grid->rowSet()->columnOf("rate_16")), "3.5"));
        // Emitting cellCommitted marks the grid as edited, as a user's commit would.
        emit grid->cellCommitted();
        e.click("cmdSave");
        QStringList lines;
        QString error;
        QVERIFY(textfile::readLines(e.db.state().appFile("winter.dat"), &lines, &error));
        QCOMPARE(lines.size(), 20);
        // The first temperature, 40, is right-aligned in the first cell.
        QVERIFY(lines[2].startsWith(QStringLiteral("        40 ")));
        QCOMPARE(lines[18].left(12), QStringLiteral("8       3.5 "));

        // An unsaved edit is offered for saving when the tab is left; No drops it.
        QVERIFY(grid->rowSet()->setData(grid->rowSet()->index(1, grid->rowSet()->columnOf("rate_01")), "9"));
        emit grid->cellCommitted();
        tabs->setCurrentIndex(0);
        QCOMPARE(e.db.platform().questions, QStringList{"Do you want to save changes?"});
        QCOMPARE(tabs->currentIndex(), 0);
        // The tab change goes through and the edited '9' never reaches the database.
        QCOMPARE(e.db.rows("SELECT count(*) FROM EMISSION_TEMPERATURES WHERE rate_01 = '9'"), QStringList{"0"});
    }
};

QTEST_MAIN(TestEmissionWindow)
#include "tst_emissionwindow.moc"
