#include "screening.h"
#include "reportreading.h"
#include "dispersionruns.h"
#include "core/appcontext.h"
#include "db/rows.h"
#include "db/transaction.h"
#include "runs/launcher.h"
#include "runs/runfiles.h"

#include <QFileInfo>
#include <QLocale>

namespace quarvo::analyses {

namespace {

struct StoredDirection {
    QVariant metId;
    QVariant direction;
};

bool storeDirection(const QSqlDatabase& database, qint16 dispersionId, int degrees)
{
    db::Transaction transaction(database);
    return transaction.isOpen()
           && db::exec(database, QStringLiteral("UPDATE met_data SET amb_winddirection = ? WHERE dispersion_id = ?"),
                       {QString::number(degrees), dispersionId})
           && transaction.commit();
}

bool restoreDirections(const QSqlDatabase& database, qint16 dispersionId, const QList<StoredDirection>& stored)
{
    db::Transaction transaction(database);
    if (!transaction.isOpen())
        return false;
    for (const StoredDirection& row : stored)
        if (!db::exec(database,
                      QStringLiteral("UPDATE met_data SET amb_winddirection = ? WHERE met_Id = ? AND dispersion_id = ?"),
                      {row.direction, row.metId, dispersionId}))
            return false;
    return transaction.commit();
}

QString summaryOf(const ScreeningResult& result)
{
    QString text;
    if (result.cancelled)
        text = QStringLiteral("Screening analysis stopped: the result is incomplete.");
    else if (!result.failure.isEmpty())
        text = QStringLiteral("Screening analysis stopped: %1 The result is incomplete.").arg(result.failure);
    else if (result.reportCount == kScreeningRuns)
        text = QStringLiteral("Screening analysis completed successfully");
    else
        text = QStringLiteral("Screening analysis completed");
    if (result.reportCount != kScreeningRuns)
        text += QStringLiteral("\n%1 of %2 runs produced a report.").arg(result.reportCount).arg(kScreeningRuns);
    if (!result.maximum && !result.runs.isEmpty())
        text += QStringLiteral("\nNo concentration above 0 was found in the reports.");
    return text;
}

} // namespace

QString shortestText(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

ScreeningResult runScreening(AppContext& app, qint16 trafficId, qint16 dispersionId, const QString& outputFolder,
                             const AnalysisProgress& progress, int jobs)
{
    ScreeningResult result;
    Platform& ui = app.ui();
    const auto refuse = [&](const QString& message) {
        result.refused = true;
        result.summary = message;
        ui.message(message);
        return result;
    };
    if (!usableOutputFolder(outputFolder))
        return refuse(QString::fromLatin1(kInvalidFolder));
    if (trafficId <= 0 || dispersionId <= 0)
        return refuse(QStringLiteral("Please choose a traffic scenario and a dispersion scenario."));
    const RunFolderLock folderLock(app.appFolder);
    if (!folderLock.acquired())
        return refuse(folderLock.refusal());

    const QSqlDatabase database = app.database();
    bool read = false;
    QList<StoredDirection> ownDirections;
    for (const QVariantList& row :
         db::fetchAll(database, QStringLiteral("SELECT met_Id, amb_winddirection FROM met_data WHERE dispersion_id = ?"),
                      {dispersionId}, &read))
        ownDirections.append({row.value(0), row.value(1)});
    if (!read)
        return refuse(QStringLiteral("The wind directions of the dispersion scenario cannot be read."));

    const AnalysisRunScope runScope(app);
    ui.setBusy(true);
    app.setCurrentTrafficId(trafficId);
    app.setCurrentDispersionId(dispersionId);
    progress.status(QStringLiteral("Runnning Traffic Scenario"));
    ui.setStatusText(QStringLiteral("Running Screening Analysis.....PLEASE WAIT"));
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
        QList<std::optional<DirectionRun>> byRun(kScreeningRuns);
        QStringList copyPaths(kScreeningRuns);
        progress.status(QStringLiteral("Runnning Scenario 1 of %1").arg(kScreeningRuns));
        const auto prepare = [&](int run) {
            PreparedRun prepared;
            const int degrees = run * 10;
            progress.current(QStringLiteral("%1 Degrees").arg(degrees));
            progress.status(QStringLiteral("Runnning Scenario %1 of %2").arg(run + 1).arg(kScreeningRuns));
            progress.run(run + 1, kScreeningRuns);
            if ((result.cancelled = runScope.cancelled())) {
                prepared.stop = true;
            } else if (!storeDirection(database, dispersionId, degrees)) {
                prepared.problem = QStringLiteral("The wind direction could not be stored.");
            } else {
                prepared.dispersionId = dispersionId;
                prepared.copyPath = copyPaths[run] = reportCopyPath(outputFolder, QStringLiteral("S"), degrees, ui);
            }
            return prepared;
        };
        const auto ended = [&](int run, const StepOutcome& dispersion) {
            if (dispersion.cancelled) {
                result.cancelled = true;
                return false;
            }
            // The same scenario fails the same way for every direction.
            if (dispersion.inputNotWritten) {
                result.failure = dispersion.problem;
                return false;
            }
            DirectionRun direction;
            direction.degrees = run * 10;
            direction.problem = dispersion.problem;
            if (dispersion.ok()) {
                direction.copyPath = copyPaths.at(run);
                ++result.reportCount;
                direction.highest = highestConcentrationInFile(direction.copyPath);
            }
            if (!direction.problem.isEmpty())
                progress.status(QStringLiteral("%1 Degrees: %2").arg(direction.degrees).arg(direction.problem));
            byRun[run] = direction;
            return true;
        };
        dispersionRuns.runAll(kScreeningRuns, prepare, ended);
        for (const std::optional<DirectionRun>& direction : byRun) {
            if (!direction)
                continue;
            result.runs.append(*direction);
            if (direction->highest && *direction->highest > result.maximum.value_or(0.0)) {
                result.maximum = direction->highest;
                result.maximumDirection = direction->degrees;
            }
        }
    }

    if (!restoreDirections(database, dispersionId, ownDirections))
        ui.message(QStringLiteral("The scenario's own wind direction could not be stored back."));
    progress.current(QString());
    progress.status(result.complete() ? QStringLiteral("Screening analysis completed")
                                      : QStringLiteral("Screening analysis stopped"));
    result.summary = summaryOf(result);
    ui.setBusy(false);
    ui.setStatusText(QString::fromLatin1(kReadyText));
    ui.message(result.summary);
    return result;
}

namespace {

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

QStringList screeningCsv(const ScreeningResult& result)
{
    QStringList lines{QStringLiteral("direction,highest_concentration,copy")};
    for (const DirectionRun& run : result.runs)
        lines << QStringLiteral("%1,%2,%3")
                     .arg(run.degrees)
                     .arg(run.highest ? shortestText(*run.highest) : QString())
                     .arg(csvField(QFileInfo(run.copyPath).fileName()));
    return lines;
}

} // namespace quarvo::analyses
