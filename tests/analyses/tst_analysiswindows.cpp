// The analysis windows offscreen: screening and multiple hour runs with the
// stand-in model programs, the screening picture and table, and the traffic
// output window's Browse and Convert.

#include "analyses/multisimwindow.h"
#include "analyses/screeningwindow.h"
#include "analyses/trafficoutputwindow.h"
#include "support/studyfixture.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace quarvo;
using namespace quarvo::analyses;

// QTEST_MAIN below starts a full GUI application, which these widgets need; each slot finds its
// controls by object name.
class AnalysisWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void screeningShowsTheResult();
    void multiSimRunsTheCheckedEntries();
    void progressShowsTheRunAndCancels();
    void refusedRunLeavesTheWindowAndStopGoesOn();
    void trafficOutputBrowseAndConvert();
};

void AnalysisWindowsTest::screeningShowsTheResult()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // The folder field starts at the application folder with a trailing slash, and the dispersion
    // list at Hour 1.
    ScreeningWindow window(db.state(), {});
    QCOMPARE(window.windowTitle(), QStringLiteral("Screening Analysis"));
    QCOMPARE(window.findChild<QLineEdit*>("txtdirectory")->text(), db.folder() + "/");
    QCOMPARE(window.findChild<QComboBox*>("Cbodispersion")->currentText(), QStringLiteral("Hour 1"));
    auto* run = window.findChild<QPushButton*>("cmdrun");
    QCOMPARE(run->toolTip(), QStringLiteral("Runs Screening scenarios"));
    auto* save = window.findChild<QPushButton*>("cmdsavepicture");
    // Saving the picture stays off until an analysis has given a result.
    QVERIFY(!save->isEnabled());

    run->click(); // returns at once; the analysis goes on
    // While the analysis runs the Run button reads &Stop; QTRY below keeps processing events until
    // the completion message arrives.
    QCOMPARE(run->text(), QStringLiteral("&Stop"));
    QTRY_COMPARE(db.platform().messages, QStringList{"Screening analysis completed successfully"});
    QCOMPARE(run->text(), QStringLiteral("&Run Screening"));
    QCOMPARE(window.findChild<QLineEdit*>("txtstatus")->text(), QStringLiteral("Screening analysis completed"));
    QVERIFY(window.findChild<QLineEdit*>("txtdispmname")->text().isEmpty());
    QVERIFY(window.findChild<QLineEdit*>("Txtmaxvalue")->text().toDouble() > 0);
    const int direction = window.findChild<QLineEdit*>("txtmaxwind")->text().toInt();
    QVERIFY(direction >= 0 && direction <= 350 && direction % 10 == 0);
    // DISTINCT gives the single row 270 once the wind direction has been put back.
    QCOMPARE(db.rows("SELECT DISTINCT amb_winddirection FROM met_data"), QStringList{"270"});

    QVERIFY(save->isEnabled());
    // The platform takes the next queued name as the file name chosen for saving.
    db.platform().saveNames.enqueue(db.folder() + "/rose.png");
    save->click();
    // A null QImage would mean that no readable picture was written.
    QVERIFY(!QImage(db.folder() + "/rose.png").isNull());
    db.platform().saveNames.enqueue(db.folder() + "/rose.csv");
    window.findChild<QPushButton*>("cmdexportcsv")->click();
    QStringList table;
    QVERIFY(textfile::readLines(db.folder() + "/rose.csv", &table, nullptr));
    QCOMPARE(table.size(), 37);
    // After the header line, the first data line is for 0 degrees.
    QVERIFY(table.at(1).startsWith("0,"));
}

void AnalysisWindowsTest::multiSimRunsTheCheckedEntries()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db, 5);
    MultiSimWindow window(db.state(), {});
    auto* list = window.findChild<QTreeWidget*>("lstmain");
    QCOMPARE(list->topLevelItemCount(), 5);
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Name"));
    // The id column shows the scenario id with four leading spaces, and the second column shows
    // the scenario name.
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("    %1").arg(study.dispersionIds[1]));
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("Hour 2"));
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    list->topLevelItem(4)->setCheckState(0, Qt::Checked);
    // Checking the second and fifth items gives the copies M2 and M5 in the application folder.
    window.findChild<QPushButton*>("cmdrun")->click();
    QTRY_COMPARE(db.platform().messages, QStringList{"Simulation completed successfully"});
    QCOMPARE(window.findChild<QLineEdit*>("txtstatus")->text(), QStringLiteral("Simulation completed"));
    const QStringList copies = QDir(db.folder()).entryList({"M*.out"}, QDir::Files, QDir::Name);
    QCOMPARE(copies.size(), 2);
    QVERIFY(copies.at(0).startsWith("M2-") && copies.at(1).startsWith("M5-"));
}

void AnalysisWindowsTest::progressShowsTheRunAndCancels()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    // The third model run waits until it is ended.
    const QString script = db.folder() + "/disperse.exe";
    // From the third call on the script sleeps 30 seconds, so the cancel has a run to end.
    QFile::remove(script);
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nn=$(cat count 2>/dev/null || echo 0); n=$((n+1)); echo $n > count\n"
               "if [ $n -ge 3 ]; then sleep 30; fi\necho ' report' > quarvo.out\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));

    ScreeningWindow window(db.state(), {});
    auto* bar = window.findChild<QProgressBar*>("runprogress");
    auto* cancel = window.findChild<QPushButton*>("cmdcancelrun");
    QVERIFY(bar && cancel);
    QCOMPARE(bar->accessibleName(), QStringLiteral("Run progress"));
    QVERIFY(!cancel->isEnabled());
    QString seen;
    QTimer watch;
    // Polled every 10 ms; seen is set once, so only one cancel is scheduled, 200 ms after the bar
    // first reads Run 3 of 36 with Cancel enabled.
    connect(&watch, &QTimer::timeout, &window, [&] {
        if (bar->text() == "Run 3 of 36" && cancel->isEnabled() && seen.isEmpty()) {
            seen = bar->text();
            QTimer::singleShot(200, cancel, &QPushButton::click);
        }
    });
    watch.start(10);
    QElapsedTimer clock;
    clock.start();
    window.findChild<QPushButton*>("cmdrun")->click();
    // The analysis must report within 20 seconds, which is shorter than the 30 second sleep, so
    // the sleeping program was ended and not waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!db.platform().messages.isEmpty(), 20000);
    QVERIFY(clock.elapsed() < 20000);
    QCOMPARE(seen, QStringLiteral("Run 3 of 36"));
    // Cancel is disabled again once no run is in progress.
    QVERIFY(!cancel->isEnabled());
    QVERIFY2(db.platform().messages.value(0).startsWith("Screening analysis stopped: the result is incomplete."),
             qPrintable(db.platform().messages.value(0)));
    QCOMPARE(db.rows("SELECT DISTINCT amb_winddirection FROM met_data"), QStringList{"270"});
}

void AnalysisWindowsTest::refusedRunLeavesTheWindowAndStopGoesOn()
{
    test::TestDatabase db;
    const test::AnalysisStudy study = test::prepareAnalysisStudy(db);
    ScreeningWindow window(db.state(), {});
    auto* run = window.findChild<QPushButton*>("cmdrun");
    auto* maxValue = window.findChild<QLineEdit*>("Txtmaxvalue");
    auto* folder = window.findChild<QLineEdit*>("txtdirectory");
    run->click();
    // A first complete run fills in the maximum that the refused run must leave alone.
    QTRY_VERIFY(!maxValue->text().isEmpty());
    const QString previous = maxValue->text();

    // A refused analysis leaves the result and the captions as they were.
    folder->setText(db.folder() + "/nowhere/");
    // clear empties the recorded messages so each part compares only its own.
    db.platform().clear();
    run->click();
    // After the refusal the caption is &Run Screening again, the old maximum stays and saving
    // stays enabled.
    QTRY_COMPARE(db.platform().messages, QStringList{"Invalid Directory path. Please Enter valid path"});
    QCOMPARE(run->text(), QStringLiteral("&Run Screening"));
    QCOMPARE(maxValue->text(), previous);
    QVERIFY(window.findChild<QPushButton*>("cmdsavepicture")->isEnabled());

    // Stop gives the pointer back and the analysis goes on to its end.
    folder->setText(db.folder() + "/");
    db.platform().clear();
    run->click();
    QCOMPARE(run->text(), QStringLiteral("&Stop"));
    run->click();
    // The caption stays &Stop after the second click; only the end of the analysis turns it back.
    QCOMPARE(run->text(), QStringLiteral("&Stop"));
    QTRY_COMPARE(db.platform().messages, QStringList{"Screening analysis completed successfully"});
    QCOMPARE(run->text(), QStringLiteral("&Run Screening"));

    // Closing during an analysis cancels it; the window closes at its end.
    db.platform().clear();
    window.show();
    run->click();
    // close() returns false while an analysis is running; the window hides only once the cancelled
    // analysis has ended.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QTRY_VERIFY(!window.isVisible());
    QVERIFY2(db.platform().messages.value(0).startsWith("Screening analysis stopped"),
             qPrintable(db.platform().messages.value(0)));
}

void AnalysisWindowsTest::trafficOutputBrowseAndConvert()
{
    test::TestDatabase db;
    TrafficOutputWindow window(db.state());
    // With no file chosen, Convert shows the invalid file message.
    window.findChild<QPushButton*>("cmdconvert")->click();
    QCOMPARE(db.platform().messages, QStringList{"Invalid Traffic output file. Please enter valid file"});

    // The queue of names is still empty at this point, so Browse gets no file.
    window.findChild<QPushButton*>("CmdTrIBrowse")->click(); // cancelled: nothing changes
    QVERIFY(window.findChild<QLineEdit*>("Txtbinfile")->text().isEmpty());
    db.platform().saveNames.enqueue("/RUNS/LU92");
    window.findChild<QPushButton*>("CmdTrIBrowse")->click();
    QCOMPARE(window.findChild<QLineEdit*>("Txtoriginal")->text(), QStringLiteral("/RUNS/LU92"));
    // The binary name is the chosen path with .bin added.
    QCOMPARE(window.findChild<QLineEdit*>("Txtbinfile")->text(), QStringLiteral("/RUNS/LU92.bin"));
    QCOMPARE(db.platform().filters.last(), QStringLiteral("All Files (*.*)|*"));

    window.findChild<QPushButton*>("cmdmoveto")->click(); // the default location is no folder here
    QCOMPARE(db.platform().messages.last(), QStringLiteral("Invalid Directory path. Please Enter valid path"));
}

QTEST_MAIN(AnalysisWindowsTest)
#include "tst_analysiswindows.moc"
