// Times the dispersion editor offscreen: opening it on a scenario with 50
// receptors, 24 met periods and its links, lanes and signal phases, and
// saving each tab after one edit.

#include "core/appcontext.h"
#include "db/database.h"
#include "dispersion/dispersionstore.h"
#include "dispersion/dispersionwindow.h"
#include "platform/childwindowhost.h"
#include "platform/coreplatform.h"
#include "traffic/trafficstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace quarvo;

namespace {

// Sorts a copy of the nanosecond times and returns the element at index size / 2 in milliseconds.
// For 21 rounds that is the 11th time, the exact middle.
double medianMs(QList<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

// Questions are answered No and messages dropped, as a user who saves
// without changing counts meets none.
class QuietPlatform : public CorePlatform {
public:
    void message(const QString&, MessageIcon) override {}
    bool askYesNo(const QString&) override { return false; }
};

class Host : public ChildWindowHost {
public:
    // A child window the editor asks to show is never shown; it is only scheduled for deletion.
    void showChild(QWidget* window, bool) override { window->deleteLater(); }
};

// Saves a traffic scenario with time step 60 and 4 periods, and sets traffic_lastrun to its id. It
// then saves a new dispersion scenario with 50 receptors and 24 periods, and returns false at the
// first step that fails.
bool createScenarios(AppContext& state)
{
    TrafficStore traffic(state);
    TrafficEditorState trafficEditor;
    traffic.list(trafficEditor);
    traffic.beginNew(trafficEditor);
    trafficEditor.boxes.recordName = "Traffic";
    trafficEditor.boxes.timeStep = "60";
    trafficEditor.boxes.timePeriods = "4";
    if (!traffic.save(trafficEditor).saved)
        return false;
    QSqlQuery q(state.database());
    // The UPDATE has no WHERE, so every row of file_locations gets the new traffic id.
    if (!q.exec(QStringLiteral("UPDATE file_locations SET traffic_lastrun = %1").arg(state.currentTrafficId())))
        return false;
    DispersionStore store(state);
    DispersionEditorState editor;
    store.open(editor);
    store.beginNew(editor);
    editor.boxes.recordName = "Fifty receptors";
    editor.boxes.receptorCount = "50";
    editor.boxes.periodsRead = "24";
    editor.boxes.timeBlocks = "24";
    return store.save(editor).saved;
}

} // namespace

int main(int argc, char* argv[])
{
    // Offscreen is used only when no platform is already set, so a platform chosen in the
    // environment takes precedence.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("quarvo.db");
    QString error;
    if (!db::createNew(path, &error) || !db::openExisting(path, "bench", &error).isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QuietPlatform platform;
    AppContext state;
    state.appFolder = dir.path();
    state.connectionName = "bench";
    state.platform = &platform;
    if (!createScenarios(state)) {
        std::fprintf(stderr, "the scenarios could not be made\n");
        return 1;
    }
    Host host;

    // Index 0 is the main tab, which is edited through its title box. Indexes 1 to 4 pair each
    // tab's grid object name with the column edited on that tab.
    const char* const grids[] = {nullptr, "Dglink", "DGmet", "DGlane", "DGreceptor"};
    const char* const columns[] = {nullptr, "x1", "amb_windspeed", "segment_end_x", "x_coord"};
    QList<qint64> opens;
    QList<QList<qint64>> saves(5);
    constexpr int kRounds = 21;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Each round builds a new window, so the open time includes loading the scenario.
        // processEvents lets the show finish before the timer is read.
        auto window = std::make_unique<DispersionWindow>(state, host, nullptr);
        window->show();
        QCoreApplication::processEvents();
        opens << timer.nsecsElapsed();

        auto* tabs = window->findChild<QTabWidget*>("SSTab1");
        for (int tab = 0; tab < 5; ++tab) {
            tabs->setCurrentIndex(tab);
            if (tab == 0) {
                window->findChild<QLineEdit*>("Txttitle")->setText(QStringLiteral("Round %1").arg(round));
            } else {
                QAbstractItemModel* model = window->findChild<QTableView*>(grids[tab])->model();
                const int column = qobject_cast<QSqlTableModel*>(model)->fieldIndex(columns[tab]);
                // The edited row is round modulo the row count, so on the 50 receptor rows round
                // 20 changes row 20. The value written is the round number, which differs every
                // round.
                model->setData(model->index(round % model->rowCount(), column), QString::number(round));
            }
            // The timer restarts after the edit, so only save and the events processed after it
            // are timed.
            timer.restart();
            if (!window->save()) {
                std::fprintf(stderr, "tab %d was not saved\n", tab + 1);
                return 1;
            }
            QCoreApplication::processEvents();
            saves[tab] << timer.nsecsElapsed();
        }
        // The window is destroyed at the end of each round, outside any timing.
        window.reset();
    }
    std::printf("open the editor (50 receptors, 24 met periods): median %.2f ms\n", medianMs(opens));
    const char* const names[] = {"1. Main", "2. Link Data", "3. Met Data", "4. Lane/Signal Data", "5. Receptor Data"};
    for (int tab = 0; tab < 5; ++tab)
        std::printf("save tab %s: median %.2f ms\n", names[tab], medianMs(saves[tab]));
    return 0;
}
