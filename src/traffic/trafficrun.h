#pragma once
// The traffic run from the editor: writes netsim.trf, the control and batch
// files, runs the traffic model and the converter, records the run and opens
// the model's report.

#include "runs/modelrun.h"

#include <memory>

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

// The steps of a run of the scenario `trafficId`; `recorded` (when given)
// tells whether the run was recorded as the last traffic run.
ModelRunSteps trafficRunSteps(AppContext& app, qint16 trafficId, std::shared_ptr<bool> recorded = {});

// Runs the scenario `trafficId` and waits for its end. `view` may be null
// (no window).
TrafficRunResult runTraffic(AppContext& app, TrafficRunView* view, qint16 trafficId);

// View Output: the report of the last traffic run in the text window.
void viewTrafficReport(AppContext& app);

} // namespace quarvo
