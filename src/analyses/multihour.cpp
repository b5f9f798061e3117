#include "multihour.h"
#include "dispersionruns.h"
#include "core/appcontext.h"
#include "db/rows.h"
#include "runs/launcher.h"
#include "runs/runfiles.h"


namespace quarvo::analyses {

QList<ScenarioEntry> loadScenarioEntries(const AppContext& app, bool* ok)
{
    QList<ScenarioEntry> entries;
    bool read = false;
    for (const QVariantList& row :
         db::fetchAll(app.database(), QStringLiteral("SELECT dispersion_id, model_name FROM dispersion_model"), {}, &read))
        entries.append({qint16(row.value(0).toInt()), row.value(1).toString(), false});
    if (ok)
        *ok = read;
    return entries;
}

MultiHourResult runMultiHour(AppContext& app, qint16 trafficId, const QList<ScenarioEntry>& entries,
                             const QString& outputFolder, const AnalysisProgress& progress, int jobs)
{
    MultiHourResult result;
    Platform& ui = app.ui();
    const auto refuse = [&](const QString& message) {
        result.refused = true;
        result.summary = message;
        ui.message(message);
        return result;
    };
    if (!usableOutputFolder(outputFolder))
        return refuse(QString::fromLatin1(kInvalidFolder));
    if (trafficId <= 0)
        return refuse(QStringLiteral("Please choose a traffic scenario."));
    const RunFolderLock folderLock(app.appFolder);
    if (!folderLock.acquired())
        return refuse(folderLock.refusal());

    for (const ScenarioEntry& entry : entries)
        result.checkedCount += entry.checked ? 1 : 0;
    const AnalysisRunScope runScope(app);
    ui.setBusy(true);
    app.setCurrentTrafficId(trafficId);
    ui.setStatusText(QStringLiteral("Running Multiple Hour Simulation.....PLEASE WAIT"));
    ui.processEvents();

    DispersionRuns dispersionRuns(app, jobs);
    const StepOutcome traffic = runTrafficOnce(app, trafficId);
    result.cancelled = traffic.cancelled;
    if (!traffic.cancelled && !traffic.problem.isEmpty())
        result.failure = traffic.problem;
    QString error;
    if (traffic.ok() && !runfiles::writeDispersionRunFilesBare(app, &error))
        result.failure = QStringLiteral("The run files cannot be written: %1").arg(error);
    if (traffic.ok() && result.failure.isEmpty())
        result.failure = dispersionRuns.prepareFolders();
    if (result.failure.isEmpty() && !result.cancelled) {
        int counter = 1;
        QList<std::optional<EntryRun>> byEntry(entries.size());
        const auto prepare = [&](int i) {
            PreparedRun prepared;
            progress.current(QStringLiteral("Model %1 Under Run").arg(counter));
            progress.status(QStringLiteral("Running scenario %1 of %2").arg(counter).arg(result.checkedCount));
            if (!entries.at(i).checked) {
                prepared.skip = true;
                return prepared;
            }
            progress.run(counter, result.checkedCount);
            if ((result.cancelled = runScope.cancelled())) {
                prepared.stop = true;
                return prepared;
            }
            ++counter;
            prepared.dispersionId = entries.at(i).dispersionId;
            app.setCurrentDispersionId(prepared.dispersionId);
            prepared.copyPath = reportCopyPath(outputFolder, QStringLiteral("M"), i + 1, ui);
            EntryRun run;
            run.position = i + 1;
            run.dispersionId = prepared.dispersionId;
            run.copyPath = prepared.copyPath;
            byEntry[i] = run;
            return prepared;
        };
        const auto ended = [&](int i, const StepOutcome& dispersion) {
            if (dispersion.cancelled) {
                result.cancelled = true;
                byEntry[i].reset();
                return false;
            }
            EntryRun& run = *byEntry[i];
            run.problem = dispersion.problem;
            if (dispersion.ok()) {
                ++result.reportCount;
            } else {
                run.copyPath.clear();
                progress.status(QStringLiteral("Scenario %1: %2").arg(run.position).arg(run.problem));
            }
            return true;
        };
        dispersionRuns.runAll(static_cast<int>(entries.size()), prepare, ended);
        for (const std::optional<EntryRun>& run : byEntry)
            if (run)
                result.runs.append(*run);
    }

    progress.current(QString());
    if (result.cancelled)
        result.summary = QStringLiteral("Simulation stopped: the result is incomplete.");
    else if (!result.failure.isEmpty())
        result.summary = QStringLiteral("Simulation stopped: %1 The result is incomplete.").arg(result.failure);
    else if (result.reportCount == result.checkedCount)
        result.summary = QStringLiteral("Simulation completed successfully");
    else
        result.summary = QStringLiteral("Simulation completed");
    if (result.reportCount != result.checkedCount)
        result.summary += QStringLiteral("\n%1 of %2 runs produced a report.").arg(result.reportCount).arg(result.checkedCount);
    progress.status(result.complete() ? QStringLiteral("Simulation completed") : QStringLiteral("Simulation stopped"));
    ui.setBusy(false);
    ui.setStatusText(QString::fromLatin1(kReadyText));
    ui.message(result.summary);
    return result;
}

} // namespace quarvo::analyses
