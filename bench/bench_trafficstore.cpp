// Times the traffic store: saving a new 114-period scenario with its fixed
// network, and listing and loading with 1,000 scenarios in the database.

#include "core/appcontext.h"
#include "db/database.h"
#include "platform/coreplatform.h"
#include "traffic/trafficstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace quarvo;

namespace {

// Sorts a copy and returns the element at index size / 2 in milliseconds. With 20 times that is
// index 10.
double medianMs(QList<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("quarvo.db");
    QString error;
    if (!db::createNew(path, &error) || !db::openExisting(path, "bench", &error).isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    CorePlatform platform;
    AppContext state;
    state.appFolder = dir.path();
    state.connectionName = "bench";
    state.platform = &platform;
    TrafficStore store(state);

    QList<qint64> saves;
    // Every 50th save (n = 50, 100, up to 1000) has 114 periods and the rest have 4. The 20 large
    // saves are therefore timed at evenly spaced table sizes.
    for (int n = 1; n <= 1000; ++n) {
        TrafficEditorState editor;
        store.list(editor);
        store.beginNew(editor);
        editor.boxes.recordName = QStringLiteral("Scenario %1").arg(n);
        editor.boxes.timeStep = "60";
        editor.boxes.timePeriods = n % 50 == 0 ? "114" : "4";
        QElapsedTimer timer;
        timer.start();
        if (!store.save(editor).saved)
            return 1;
        if (n % 50 == 0)
            saves << timer.nsecsElapsed(); // the 114-period saves, measured as the table grows
    }

    QList<qint64> lists;
    for (int n = 0; n < 20; ++n) {
        TrafficEditorState editor;
        // The current ids are 1, 38, and so on up to 704 (1 + 19 × 37), spread across the table.
        // The list has a different current scenario each time.
        state.setCurrentTrafficId(static_cast<qint16>(1 + n * 37));
        QElapsedTimer timer;
        timer.start();
        // A fresh editor state each time means no earlier load is reused.
        store.list(editor);
        lists << timer.nsecsElapsed();
    }
    std::printf("save a new 114-period scenario with its fixed network (and the record list read again), median of %lld: %.2f ms\n",
                static_cast<long long>(saves.size()), medianMs(saves));
    std::printf("list + load with 1,000 scenarios, median of %lld: %.2f ms\n", static_cast<long long>(lists.size()),
                medianMs(lists));
    return 0;
}
