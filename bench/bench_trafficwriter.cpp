// Times writing a 114-period traffic scenario as the model's input file,
// database reads and file included.

#include "core/appcontext.h"
#include "db/database.h"
#include "db/rows.h"
#include "platform/coreplatform.h"
#include "traffic/trafficstore.h"
#include "traffic/trafficwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace quarvo;

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("quarvo.db");
    QString error;
    if (!db::createNew(path, &error) || !db::openExisting(path, "bench", &error).isOpen())
        return 1;
    CorePlatform platform;
    AppContext state;
    state.appFolder = dir.path();
    state.connectionName = "bench";
    state.platform = &platform;
    TrafficStore store(state);
    // A single new scenario with time step 60 and 114 periods is saved before anything is timed.
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    editor.boxes.recordName = "Bench";
    editor.boxes.timeStep = "60";
    editor.boxes.timePeriods = "114";
    if (!store.save(editor).saved)
        return 1;
    const QSqlDatabase database = state.database();
    // The UPDATE has no WHERE, so every row of LINK_CHARACTERISTICS_DATA gets these values.
    db::exec(database, "UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = '500', lpocket_length = '0', "
                       "rpocket_length = '0', lanes_ser_entire_link = '2', lpocket_lanes = '0', rpocket_lanes = '0', "
                       "Desired_ff_speed = '30', rtor_code = '0', ped_code = '0'");

    QList<qint64> times;
    // The file is written 50 times for id 1 to netsim.trf in the app folder. Any status other than
    // Written makes main return 1.
    for (int n = 0; n < 50; ++n) {
        QElapsedTimer timer;
        timer.start();
        if (writeTrafficInputFile(state, 1, state.appFile("netsim.trf")).status != TrafficWriteOutcome::Written)
            return 1;
        times << timer.nsecsElapsed();
    }
    // Of the 50 sorted times, index 25 is the upper of the two middle ones.
    std::sort(times.begin(), times.end());
    std::printf("write 114-period traffic input file (%lld lines read and written), median of 50: %.2f ms\n",
                static_cast<long long>(trafficCardsFor(database, 1).lines.size()), times[25] / 1e6);
    return 0;
}
