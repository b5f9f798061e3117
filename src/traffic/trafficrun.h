#pragma once
// The traffic run from the editor: writes netsim.trf, the control and batch
// files, runs the traffic model and the converter, records the run and opens
// the model's report.

#include "runs/runview.h"

#include <QString>
#include <QStringList>

namespace quarvo {

class AppContext;

using TrafficRunView = RunView;

struct TrafficRunResult {
    bool modelRan = false;  // the batch file ran and its programs started
    bool cancelled = false; // Cancel ended the run before the programs did
    bool recorded = false;  // the settings record names this run as the last
    QString reportPath;     // {app}/netsim.out
    QString failure;        // why the model did not run, shown to the user
    // Programs that ended with a failure status or by a signal; the report
    // (when there is one) says more.
    QStringList programFailures;
};

// Runs the scenario `trafficId`. `view` may be null (no window).
TrafficRunResult runTraffic(AppContext& app, TrafficRunView* view, qint16 trafficId);

// View Output: the report of the last traffic run in the text window.
void viewTrafficReport(AppContext& app);

} // namespace quarvo
