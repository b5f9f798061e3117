// The progress windows and the console window of a batch file run in the
// visible style.

#include "platform/consolewindow.h"
#include "platform/helpbrowser.h"
#include "platform/widgetplatform.h"
#include "runs/progresswindow.h"
#include "support/testplatform.h"

#include <QDialog>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>

using namespace quarvo;

// Each slot builds its own platform and, where windows are shown, its own MDI area.
class RunWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void progressWindows_data();
    void progressWindows();
    void progressWindowClosesWhenItsTimerFires();
    void progressFrameHasNoMinimiseOrMaximise();
    void consoleStyleShowsOutputMaximised();
    void helpWindowUsableBesideModalDialog();
};

// Each row picks the factory to call and gives the object name, label text and timer interval in
// milliseconds the window must carry; the leading blanks of the labels are compared exactly.
void RunWindowsTest::progressWindows_data()
{
    QTest::addColumn<bool>("traffic");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("interval");
    QTest::newRow("traffic") << true << "frmtrafficrun" << "          Running Traffic ....." << 40000;
    QTest::newRow("dispersion") << false << "frmdispersecrun" << "       Running Dispersion....." << 50000;
}

void RunWindowsTest::progressWindows()
{
    QFETCH(bool, traffic);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, interval);
    test::TestPlatform platform;
    // unique_ptr owns the window, since it is never shown or closed here.
    std::unique_ptr<RunProgressWindow> window(traffic ? RunProgressWindow::forTraffic(platform)
                                                      : RunProgressWindow::forDispersion(platform));
    QCOMPARE(window->objectName(), name);
    QCOMPARE(window->windowTitle(), QStringLiteral("Run"));
    QCOMPARE(window->labelText(), text);
    QCOMPARE(window->timerInterval(), interval);
}

void RunWindowsTest::progressWindowClosesWhenItsTimerFires()
{
    test::TestPlatform platform;
    QPointer<RunProgressWindow> window = RunProgressWindow::forTraffic(platform);
    // With WA_DeleteOnClose, closing on the timeout deletes the window, which the QPointer then
    // reports as null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // The window's own timer is restarted at 1 ms so its timeout comes at once instead of after
    // the full interval.
    auto* timer = window->findChild<QTimer*>();
    QVERIFY(timer);
    timer->start(1);
    QTRY_VERIFY(window.isNull());
}

void RunWindowsTest::progressFrameHasNoMinimiseOrMaximise()
{
    QMdiArea area;
    area.show();
    WidgetPlatform platform;
    platform.setMdiArea(&area);
    // showChild puts the window in an MDI subwindow; the flags checked are the subwindow's, not
    // the widget's.
    platform.showChild(RunProgressWindow::forDispersion(platform));
    QCOMPARE(area.subWindowList().size(), 1);
    const Qt::WindowFlags flags = area.subWindowList().first()->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
}

void RunWindowsTest::consoleStyleShowsOutputMaximised()
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    WidgetPlatform platform;
    platform.setMdiArea(&area);
    // An ordinary child is shown first so the test can check at the end that it is not left
    // maximised by the console.
    auto* editor = new QWidget;
    editor->setWindowTitle("Traffic");
    platform.showChild(editor);

    QString seenText;
    bool seenMaximised = false;
    QTimer probe;
    // runAndWait blocks until the process ends, so the console exists only during the call; a 20
    // ms probe, serviced during the wait, records its maximised state and text.
    connect(&probe, &QTimer::timeout, [&] {
        for (QMdiSubWindow* sub : area.subWindowList()) {
            if (auto* console = qobject_cast<ConsoleWindow*>(sub->widget())) {
                seenMaximised = sub->isMaximized();
                seenText = console->findChild<QPlainTextEdit*>()->toPlainText();
            }
        }
    });
    probe.start(20);
    LaunchRequest request;
    request.program = "/bin/sh";
    // The half-second sleep keeps the console open long enough for the probe to see it.
    request.arguments = {"-c", "echo model output; sleep 0.5"};
    request.style = RunWindowStyle::Console;
    request.title = "netsim.bat";
    const ProcessOutcome outcome = platform.runAndWait(request);
    QVERIFY(outcome.started);
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(seenMaximised);
    QVERIFY(seenText.contains("model output"));
    // the console closes when the batch file has ended; the other windows are as before
    QTRY_COMPARE(area.subWindowList().size(), 1);
    QVERIFY(!area.subWindowList().first()->isMaximized());
}

void RunWindowsTest::helpWindowUsableBesideModalDialog()
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    WidgetPlatform platform;
    platform.setMdiArea(&area);
    // The help folder comes from the source tree through the QUARVO_SOURCE_DIR string macro.
    const QString help = QStringLiteral(QUARVO_SOURCE_DIR "/help");
    platform.showHelpTopic(help, "Introduction.htm");
    QPointer<HelpBrowser> browser = HelpBrowser::current();
    QVERIFY(browser);
    // Outside a modal dialog the help browser sits in an MDI subwindow.
    QVERIFY(qobject_cast<QMdiSubWindow*>(browser->parentWidget()));

    QDialog dialog(&area);
    bool usable = false;
    // The zero-delay timer runs once exec has started the modal loop, so the dialog is the active
    // modal widget during the F1 call; accept then ends exec.
    QTimer::singleShot(0, &dialog, [&] {
        platform.showHelpTopic(help, "Introduction.htm"); // F1 in the dialog
        QWidget* modal = QApplication::activeModalWidget();
        // Input reaches the windows of the modal dialog: the help window becomes one.
        usable = browser == HelpBrowser::current() && modal && browser->parentWidget() == modal && browser->isVisible();
        dialog.accept();
    });
    dialog.exec();
    QVERIFY(usable);
}

QTEST_MAIN(RunWindowsTest)
#include "tst_runwindows.moc"
