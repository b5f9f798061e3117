/*
 * Builds the steps that the shared model-run code follows for one traffic scenario, and runs them
 * to the end. trafficRunSteps fills a ModelRunSteps with callbacks: one makes the scenario
 * current, one writes its input file, one writes the run files, one records the run afterwards and
 * one decides whether the report opens. runTraffic hands those steps to a ModelRun, waits for it
 * and copies the outcome into a TrafficRunResult. The `recorded` flag is a shared_ptr, so the
 * afterPrograms callback and runTraffic read and write the same bool.
 */
#include "trafficrun.h"
#include "trafficwriter.h"
#include "core/appcontext.h"
#include "runs/runfiles.h"
#include "runs/settingsrecord.h"

#include <QFileInfo>

namespace quarvo {

namespace {
// Turns a Latin-1 name from runfiles into a full path through the app's file lookup.
QString appFileOf(const AppContext& app, const char* name) { return app.appFile(QString::fromLatin1(name)); }
} // namespace

ModelRunSteps trafficRunSteps(AppContext& app, qint16 trafficId, std::shared_ptr<bool> recorded)
{
    ModelRunSteps steps;
    steps.runningText = QStringLiteral("Running Traffic Scenario.....PLEASE WAIT");
    steps.outputText = QStringLiteral("Writing Output ......PLEASE WAIT");
    // These lambdas capture `app` by reference, so the AppContext must outlive the returned steps
    // and the run that uses them.
    steps.makeCurrent = [&app, trafficId] { app.setCurrentTrafficId(trafficId); };
    steps.clearsRunFile = true;
    // On success the step returns the written path. On any other status it returns an empty
    // string, which marks the failure, and the writer's message goes into `failure`.
    steps.writeInput = [&app, trafficId](QString* failure) {
        const TrafficWriteOutcome written =
            writeTrafficInputFile(app, trafficId, appFileOf(app, runfiles::kNetsimInput));
        if (written.status == TrafficWriteOutcome::Written)
            return written.path;
        *failure = written.message; // already shown by the writer
        return QString();
    };
    steps.writeRunFiles = [&app](QString* error) { return runfiles::writeTrafficRunFiles(app, error); };
    steps.runFilesFailure = QStringLiteral("The traffic run files cannot be written: %1");
    steps.batchName = QString::fromLatin1(runfiles::kNetsimBatch);
    steps.staleOutputs = {QString::fromLatin1(runfiles::kNetsimReport), QString::fromLatin1(runfiles::kTrafficResult),
                          QString::fromLatin1(runfiles::kTrafficResultBinary)};
    // `recorded` may be empty (the default argument), so it is checked before it is written. A
    // refused record is still reported to the user either way.
    steps.afterPrograms = [&app, trafficId, recorded](const ModelRunResult&) {
        const bool stored = settings::recordLastTrafficRun(app.database(), trafficId);
        if (recorded)
            *recorded = stored;
        if (!stored)
            app.ui().message(
                QStringLiteral("The run could not be recorded as the last traffic run: the database refused the change."));
    };
    steps.reportPath = appFileOf(app, runfiles::kNetsimReport);
    // A report that is not there (the model did not start, or the run was
    // cancelled before it wrote one) is not opened.
    steps.opensReport = [report = steps.reportPath](const ModelRunResult& result) {
        // The report opens after a run that had no failure and was not cancelled, or whenever the
        // report file exists. For example, a cancelled run with no report on disk gives false.
        return (result.failure.isEmpty() && !result.cancelled) || QFileInfo::exists(report);
    };
    return steps;
}

TrafficRunResult runTraffic(AppContext& app, TrafficRunView* view, qint16 trafficId)
{
    // Starts false, so a run whose afterPrograms step never runs reports recorded as false.
    const auto recorded = std::make_shared<bool>(false);
    ModelRun run(app, view, trafficRunSteps(app, trafficId, recorded));
    const ModelRunResult& ran = waitForModelRun(run);
    TrafficRunResult result;
    result.modelRan = ran.modelRan;
    result.cancelled = ran.cancelled;
    result.recorded = *recorded;
    result.reportPath = appFileOf(app, runfiles::kNetsimReport);
    result.failure = ran.failure;
    result.programFailures = ran.programFailures;
    return result;
}

void viewTrafficReport(AppContext& app)
{
    app.ui().showTextFile(appFileOf(app, runfiles::kNetsimReport), false);
}

} // namespace quarvo
