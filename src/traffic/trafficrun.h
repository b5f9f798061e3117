#pragma once
// The traffic run from the editor: writes netsim.trf, the control and batch
// files, runs the traffic model and the converter, records the run and opens
// the model's report.

#include <QString>
#include <QStringList>

namespace quarvo {

class AppContext;

// What the editor window does around a run.
class TrafficRunView {
public:
    virtual ~TrafficRunView() = default;
    // New, Save, Save As, Delete, Write to File, Run, Get From File, View
    // Output, Help and the record list.
    virtual void setRunControlsEnabled(bool enabled) = 0;
    // The hidden box that remembers the input file written last.
    virtual void setRunFile(const QString& path) = 0;
    virtual void showProgress() = 0;
    virtual void closeProgress() = 0;
};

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
