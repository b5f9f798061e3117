// The question every scenario editor asks before a tab is left or the window
// closes with changes not stored: no question without changes, Yes saves
// (a refused save keeps the user on the tab, the changes still pending), No
// drops them, and closing is a mode while it is asked.

#include "editing/editorcontroller.h"
#include "support/testdatabase.h"

#include <QtTest>

using namespace quarvo;
using namespace quarvo::editing;

class EditorControllerTest : public QObject {
    Q_OBJECT
private slots:
    void leavingATab_data();
    void leavingATab();
    void closingIsAModeWhileAsked();
};

void EditorControllerTest::leavingATab_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("saveAccepted");
    QTest::addColumn<bool>("mayLeave");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<bool>("changedAfter");
    // Columns: the changes flag at the start, the queued answer, what the save callback returns,
    // the expected result, the callbacks called in order, and the changes flag afterwards.
    QTest::newRow("nothing changed") << false << true << true << true << "finish" << false;
    QTest::newRow("yes, saved") << true << true << true << true << "finish save" << false;
    QTest::newRow("yes, refused") << true << true << false << false << "finish save" << true;
    QTest::newRow("no, dropped") << true << false << true << true << "finish drop" << false;
}

void EditorControllerTest::leavingATab()
{
    QFETCH(bool, changed);
    QFETCH(bool, answer);
    QFETCH(bool, saveAccepted);
    QFETCH(bool, mayLeave);
    QFETCH(QString, actions);
    QFETCH(bool, changedAfter);
    test::TestDatabase db;
    EditorModes modes;
    modes.changed = changed;
    QStringList done;
    // Callbacks in order: finish, save (whose bool result accepts or refuses), and drop, each
    // given the tab number.
    EditorController controller(db.state(), modes,
                                {[&](int tab) { done << QStringLiteral("finish") + QString::number(tab); },
                                 [&](int) {
                                     done << "save";
                                     return saveAccepted;
                                 },
                                 [&](int) { done << "drop"; }});
    // The answer is queued even when nothing changed; it is not used, since no question is asked.
    db.platform().answers.enqueue(answer);
    QCOMPARE(controller.offerPendingChanges(2), mayLeave);
    // replace changes the fetched actions string in place, so "finish" becomes "finish2" for tab
    // 2.
    QCOMPARE(done.join(' '), actions.replace("finish", "finish2"));
    QCOMPARE(db.platform().questions, changed ? QStringList{"Do you want to save changes?"} : QStringList{});
    QCOMPARE(modes.changed, changedAfter);
}

void EditorControllerTest::closingIsAModeWhileAsked()
{
    test::TestDatabase db;
    EditorModes modes;
    modes.changed = true;
    bool closingWhenSaved = false;
    bool accept = false;
    // Only the save callback is given; finish and drop are left empty.
    EditorController controller(db.state(), modes,
                                {{},
                                 [&](int) {
                                     // Records whether closing mode is set while the save runs.
                                     closingWhenSaved = modes.closing;
                                     return accept;
                                 },
                                 {}});
    // Queues two Yes answers, one for each close attempt.
    db.platform().answers << true << true;
    // The refused save ends closing mode and leaves the changes pending.
    QVERIFY(!controller.mayClose(0));
    QVERIFY(closingWhenSaved);
    QVERIFY(!modes.closing);
    QVERIFY(modes.changed);
    accept = true;
    QVERIFY(controller.mayClose(0));
    // After an accepted save, closing mode stays set and the changes are cleared.
    QVERIFY(modes.closing);
    QVERIFY(!modes.changed);
}

QTEST_GUILESS_MAIN(EditorControllerTest)
#include "tst_editorcontroller.moc"
