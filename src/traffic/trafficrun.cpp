#include "trafficrun.h"
#include "trafficwriter.h"
#include "core/appcontext.h"
#include "runs/launcher.h"
#include "runs/runfiles.h"
#include "runs/settingsrecord.h"

#include <QFileInfo>

namespace quarvo {

namespace {

const char* const kReadyText = "QUARVO Version 1.0";

class NoView : public TrafficRunView {
public:
    void setRunControlsEnabled(bool) override {}
    void setRunFile(const QString&) override {}
    void showProgress() override {}
    void closeProgress() override {}
};

} // namespace

TrafficRunResult runTraffic(AppContext& app, TrafficRunView* view, qint16 trafficId)
{
    NoView noView;
    TrafficRunView& v = view ? *view : noView;
    Platform& ui = app.ui();
    TrafficRunResult result;
    result.reportPath = app.appFile(QString::fromLatin1(runfiles::kNetsimReport));

    const RunFolderLock folderLock(app.appFolder);
    if (!folderLock.acquired()) {
        result.failure = folderLock.refusal();
        ui.message(result.failure);
        return result;
    }

    v.setRunControlsEnabled(false);
    v.setRunFile(QString());
    v.showProgress();
    ui.setStatusText(QStringLiteral("Running Traffic Scenario.....PLEASE WAIT"));
    app.setCurrentTrafficId(trafficId);

    auto finish = [&] {
        v.setRunControlsEnabled(true);
        ui.setStatusText(QString::fromLatin1(kReadyText));
        v.closeProgress();
        return result;
    };

    const TrafficWriteOutcome written =
        writeTrafficInputFile(app, trafficId, app.appFile(QString::fromLatin1(runfiles::kNetsimInput)));
    if (written.status != TrafficWriteOutcome::Written) {
        result.failure = written.message; // already shown by the writer
        return finish();
    }
    v.setRunFile(written.path);

    QString error;
    if (!runfiles::writeTrafficRunFiles(app, &error)) {
        result.failure = QStringLiteral("The traffic run files cannot be written: %1").arg(error);
        ui.message(result.failure);
        return finish();
    }
    ui.processEvents();

    const BatchRunResult run =
        launchAndWait(app, QString::fromLatin1(runfiles::kNetsimBatch),
                      {QString::fromLatin1(runfiles::kNetsimReport), QString::fromLatin1(runfiles::kTrafficResult),
                       QString::fromLatin1(runfiles::kTrafficResultBinary)});
    result.modelRan = run.started && run.startFailures.isEmpty() && !run.cancelled;
    result.cancelled = run.cancelled;
    result.programFailures = run.programFailures;
    if (!run.startFailures.isEmpty()) {
        result.failure = run.startFailures.join(QLatin1Char('\n'));
        ui.message(result.failure);
    }
    // A run that never started leaves the last-run record and the previous
    // outputs as they were.
    if (!run.started)
        return finish();

    ui.setStatusText(QStringLiteral("Writing Output ......PLEASE WAIT"));
    ui.processEvents();
    result.recorded = settings::recordLastTrafficRun(app.database(), trafficId);
    if (!result.recorded)
        ui.message(QStringLiteral("The run could not be recorded as the last traffic run: the database refused the change."));

    v.setRunControlsEnabled(true);
    // A report that is not there (the model did not start, or the run was
    // cancelled before it wrote one) is not opened.
    if ((result.failure.isEmpty() && !run.cancelled) || QFileInfo::exists(result.reportPath))
        viewTrafficReport(app);
    return finish();
}

void viewTrafficReport(AppContext& app)
{
    app.ui().showTextFile(app.appFile(QString::fromLatin1(runfiles::kNetsimReport)), false);
}

} // namespace quarvo
