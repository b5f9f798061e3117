/*
 * Checks and runs the dispersion model for a stored scenario. checkDispersionRun reads the
 * scenario's lu92 and emission file names and refuses the run, showing the reason, when the read
 * fails, the scenario is missing, or either file is not in the app folder. runDispersion makes
 * that check first, then gives the steps from dispersionRunSteps to a ModelRun, waits for it and
 * copies its outcome. The steps make the scenario current, write the input file and the run files,
 * and name the report.
 */
#include "dispersionrun.h"
#include "dispersionwriter.h"
#include "core/appcontext.h"
#include "db/fieldrules.h"
#include "db/rows.h"
#include "runs/runfiles.h"

#include <QDir>
#include <QFileInfo>

namespace quarvo {

namespace {

bool isFileIn(const QString& folder, const QString& name)
{
    // A blank name fails without touching the disk; other names are looked up relative to the
    // folder.
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && QFileInfo(QDir(folder).filePath(trimmed)).isFile();
}

} // namespace

QString missingDispersionInput(const AppContext& app, const QString& lu92File, const QString& emissionFile)
{
    // The lu92 file is checked first, so when both files are missing only its message is returned.
    if (!isFileIn(app.appFolder, lu92File))
        return QString::fromLatin1(kLu92MissingMessage);
    if (!isFileIn(app.appFolder, emissionFile))
        return QString::fromLatin1(kEmissionFileMissingMessage);
    return QString();
}

QString checkDispersionRun(AppContext& app, qint16 dispersionId)
{
    // The files checked are the ones the input file will name: those of the
    // stored scenario, which is what the run writes.
    bool ran = false;
    // ran is false when the query itself fails, which is kept apart from a scenario with no row.
    const auto names = db::fetchAll(app.database(),
                                    QStringLiteral("SELECT lu92_file, emission_file FROM DISPERSION_MODEL "
                                                   "WHERE dispersion_id = ?"),
                                    {dispersionId}, &ran);
    QString refusal;
    if (!ran)
        refusal = QString::fromLatin1(kDispersionReadFailedMessage);
    else if (names.isEmpty())
        refusal = QString::fromLatin1(kNoValidDataMessage);
    else
        refusal = missingDispersionInput(app, fields::storedText(names.first()[0]), fields::storedText(names.first()[1]));
    if (!refusal.isEmpty())
        app.ui().message(refusal);
    return refusal;
}

ModelRunSteps dispersionRunSteps(AppContext& app, qint16 dispersionId)
{
    ModelRunSteps steps;
    steps.runningText = QStringLiteral("Running Dispersion Scenario.....PLEASE WAIT");
    steps.outputText = QStringLiteral("Writing Output.....PLEASE WAIT");
    // The step lambdas hold app by reference, so app must outlive the steps and the run.
    steps.makeCurrent = [&app, dispersionId] { app.setCurrentDispersionId(dispersionId); };
    steps.writeInput = [&app, dispersionId](QString* failure) {
        const DispersionWriteOutcome written =
            writeDispersionInputFile(app, dispersionId, app.appFile(QString::fromLatin1(runfiles::kDispersionInput)));
        // Any other status gives an empty path and sets the failure text from the writer.
        if (written.status == DispersionWriteOutcome::Written)
            return written.path;
        *failure = written.message; // already shown by the writer
        return QString();
    };
    steps.writeRunFiles = [&app](QString* error) { return runfiles::writeDispersionRunFiles(app, error); };
    steps.runFilesFailure = QStringLiteral("The dispersion run files cannot be written: %1");
    steps.batchName = QString::fromLatin1(runfiles::kDispersionBatch);
    steps.staleOutputs = {QString::fromLatin1(runfiles::kDispersionReport)};
    steps.reportPath = app.appFile(QString::fromLatin1(runfiles::kDispersionReport));
    // The report opens when the model wrote one; an older one was removed
    // as the model started, so none is passed off as this run's.
    steps.opensReport = [report = steps.reportPath](const ModelRunResult&) { return QFileInfo::exists(report); };
    return steps;
}

DispersionRunResult runDispersion(AppContext& app, DispersionRunView* view, qint16 dispersionId)
{
    DispersionRunResult result;
    result.reportPath = app.appFile(QString::fromLatin1(runfiles::kDispersionReport));
    result.failure = checkDispersionRun(app, dispersionId);
    if (!result.failure.isEmpty())
        return result;
    ModelRun run(app, view, dispersionRunSteps(app, dispersionId));
    // The run's outcome is copied field by field, while reportPath was set before the check so it
    // is filled even when the run is refused.
    const ModelRunResult& ran = waitForModelRun(run);
    result.modelRan = ran.modelRan;
    result.cancelled = ran.cancelled;
    result.failure = ran.failure;
    result.programFailures = ran.programFailures;
    return result;
}

void viewDispersionReport(AppContext& app)
{
    app.ui().showTextFile(app.appFile(QString::fromLatin1(runfiles::kDispersionReport)), false);
}

} // namespace quarvo
