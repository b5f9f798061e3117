/*
 * Sets up and runs model runs that do not come from an editor window. One is the full study, which
 * writes both models' inputs from scenario ids and chains netsim, convert and disperse in one
 * batch file. The other is one model run on an input file and an output file given by the user.
 * Each builds a ModelRunSteps, runs it through a ModelRun with no view, waits for it, and maps the
 * ModelRunResult onto a StudyRunResult. The file also reads and saves the file names kept in the
 * settings row.
 */
#include "studyrun.h"
#include "modelrun.h"
#include "runfiles.h"
#include "settingsrecord.h"
#include "textfile.h"
#include "core/appcontext.h"
#include "db/rows.h"
#include "db/transaction.h"
#include "dispersion/dispersionwriter.h"
#include "traffic/trafficwriter.h"

#include <QDir>
#include <QFileInfo>

namespace quarvo {

namespace {

QString appFileOf(const AppContext& app, const char* name) { return app.appFile(QString::fromLatin1(name)); }

// Called before any run is created, so no lock is taken and no file changes. The result counts as
// cancelled and the message is shown.
StudyRunResult refused(AppContext& app, const QString& message)
{
    StudyRunResult result;
    result.failure = message;
    result.cancelled = true;
    app.ui().message(message);
    return result;
}

// What a waited-for run says in the terms of these runs: one that never
// reached its launch counts as cancelled.
StudyRunResult studyResultOf(const ModelRunResult& ran, const QString& reportPath)
{
    StudyRunResult result;
    // A run that started but has a failure text, such as a program that could not be started, does
    // not count as started.
    result.started = ran.started && ran.failure.isEmpty();
    // A run that was not launched stopped at the folder lock, the input or the run files; a
    // refused lock, for example, gives cancelled true and started false.
    result.cancelled = ran.cancelled || !ran.launched;
    result.failure = ran.failure;
    result.programFailures = ran.programFailures;
    result.reportPath = reportPath;
    return result;
}

} // namespace

ModelRunSteps studyRunSteps(AppContext& app, qint16 trafficId, qint16 dispersionId)
{
    ModelRunSteps steps;
    steps.busy = true;
    steps.runningText = QStringLiteral("Running Quarvo Scenario.....PLEASE WAIT");
    // app is captured by reference and must outlive the steps.
    steps.makeCurrent = [&app, trafficId, dispersionId] {
        app.setCurrentTrafficId(trafficId);
        app.setCurrentDispersionId(dispersionId);
    };
    // A writer that cannot write has said why; the run then stops instead of
    // running the models on an older study's files.
    steps.writeInput = [&app, trafficId, dispersionId](QString* failure) {
        const QString dispersionInput = appFileOf(app, runfiles::kDispersionInput);
        // Both writers must report Written. The traffic file is written first, and when it fails
        // the dispersion input is not attempted.
        if (writeTrafficInputFile(app, trafficId, appFileOf(app, runfiles::kNetsimInput)).status
                == TrafficWriteOutcome::Written
            && writeDispersionInputFile(app, dispersionId, dispersionInput).status == DispersionWriteOutcome::Written)
            return dispersionInput;
        *failure = QStringLiteral("The study's input files could not be written.");
        // The empty path tells ModelRun to stop before any run file is written.
        return QString();
    };
    steps.writeRunFiles = [&app](QString* error) {
        // Writes both control files, then the combined three-program batch into quarvo.bat, so
        // that one batch file runs the whole study.
        return textfile::writeLines(appFileOf(app, runfiles::kNetsimControl), runfiles::trafficControlFull(app), error,
                                    textfile::Encoding::FileNames)
               && textfile::writeLines(appFileOf(app, runfiles::kDispersionControl), runfiles::dispersionControlFull(app),
                                       error, textfile::Encoding::FileNames)
               && textfile::writeLines(appFileOf(app, runfiles::kDispersionBatch), runfiles::modelRunBatch(app), error,
                                       textfile::Encoding::FileNames);
    };
    steps.runFilesFailure = QStringLiteral("The run files cannot be written: %1");
    steps.batchName = QString::fromLatin1(runfiles::kDispersionBatch);
    // All four earlier outputs are removed, so that a failed study cannot leave an older traffic
    // or dispersion result looking current.
    steps.staleOutputs = {QString::fromLatin1(runfiles::kNetsimReport), QString::fromLatin1(runfiles::kTrafficResult),
                          QString::fromLatin1(runfiles::kTrafficResultBinary),
                          QString::fromLatin1(runfiles::kDispersionReport)};
    steps.reportPath = appFileOf(app, runfiles::kDispersionReport);
    steps.opensReport = [](const ModelRunResult&) { return false; }; // View Output opens it
    return steps;
}

StudyRunResult runStudy(AppContext& app, qint16 trafficId, qint16 dispersionId)
{
    // With a null view, ModelRun skips every view step.
    ModelRun run(app, nullptr, studyRunSteps(app, trafficId, dispersionId));
    return studyResultOf(waitForModelRun(run), appFileOf(app, runfiles::kDispersionReport));
}

QString givenFilesRefusal(const QString& inputFile, const QString& outputFile)
{
    const QString input = inputFile.trimmed();
    const QString output = outputFile.trimmed();
    // Blanks at both ends are trimmed first; the input must name an existing regular file.
    if (input.isEmpty() || !QFileInfo(input).isFile())
        return QStringLiteral("Invalid input file. Please Enter valid Input file");
    // The output's folder must exist and hold at least one file.
    const int slash = output.lastIndexOf(QLatin1Char('/'));
    // The folder part keeps its trailing slash. For example, /data/run/out.txt gives /data/run/,
    // which must be a folder holding at least one file, hidden files included. A bare name such as
    // out.txt gives an empty folder and is refused.
    const QString folder = slash >= 0 ? output.left(slash + 1) : QString();
    if (output.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir()
        || QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
        return QStringLiteral("Invalid output file. Please Enter valid output file");
    return {};
}

ModelRunSteps modelOnFilesSteps(AppContext& app, ModelKind kind, const QString& inputFile, const QString& outputFile)
{
    const bool traffic = kind == ModelKind::Traffic;
    ModelRunSteps steps;
    steps.busy = true;
    steps.runningText = traffic ? QStringLiteral("Running Traffic Scenario.....PLEASE WAIT")
                                : QStringLiteral("Running Dispersion Scenario.....PLEASE WAIT");
    const QString input = appFileOf(app, traffic ? runfiles::kNetsimInput : runfiles::kDispersionInput);
    // The given input is copied over the model's fixed input name; copyFile returns at once when
    // both are the same text. The failure is both stored and shown here, because the writer is the
    // one that shows its failure.
    steps.writeInput = [&app, input, given = inputFile.trimmed()](QString* failure) {
        QString error;
        if (runfiles::copyFile(given, input, &error))
            return input;
        *failure = QStringLiteral("The run files cannot be written: %1").arg(error);
        app.ui().message(*failure);
        return QString();
    };
    steps.writeRunFiles = [&app, traffic](QString* error) {
        // The traffic kind writes netsim.in and netsim.bat; any other kind writes quarvo.in and
        // quarvo.bat, both in full-path form.
        return traffic ? runfiles::writeTrafficRunFiles(app, error) : runfiles::writeDispersionRunFiles(app, error);
    };
    steps.runFilesFailure = QStringLiteral("The run files cannot be written: %1");
    steps.batchName = QString::fromLatin1(traffic ? runfiles::kNetsimBatch : runfiles::kDispersionBatch);
    steps.staleOutputs = traffic ? QStringList{QString::fromLatin1(runfiles::kNetsimReport),
                                               QString::fromLatin1(runfiles::kTrafficResult),
                                               QString::fromLatin1(runfiles::kTrafficResultBinary)}
                                 : QStringList{QString::fromLatin1(runfiles::kDispersionReport)};
    steps.reportPath = appFileOf(app, traffic ? runfiles::kNetsimReport : runfiles::kDispersionReport);
    // The report goes to the given name, also when no file of that name
    // exists yet (for the dispersion model too).
    steps.afterPrograms = [&app, report = steps.reportPath, output = outputFile.trimmed()](const ModelRunResult& ran) {
        QString error;
        // The copy is skipped when the run has a failure text, so an earlier report is not handed
        // on as this run's output.
        if (ran.failure.isEmpty() && !runfiles::copyFile(report, output, &error))
            app.ui().message(QStringLiteral("The report cannot be copied to %1: %2").arg(output, error));
    };
    steps.opensReport = [](const ModelRunResult&) { return false; };
    return steps;
}

StudyRunResult runModelOnFiles(AppContext& app, ModelKind kind, const QString& inputFile, const QString& outputFile)
{
    const QString refusal = givenFilesRefusal(inputFile, outputFile);
    // A refusal returns before any lock is taken or any file is touched.
    if (!refusal.isEmpty())
        return refused(app, refusal);
    ModelRun run(app, nullptr, modelOnFilesSteps(app, kind, inputFile, outputFile));
    // The result's report path is the user's output file, not the model's fixed report.
    return studyResultOf(waitForModelRun(run), outputFile.trimmed());
}

FileLocations readFileLocations(const AppContext& app)
{
    FileLocations locations;
    // Without a readable row, every location stays empty.
    if (const auto record = settings::read(app.database())) {
        locations.trafficInput = record->trafficInputFile;
        locations.trafficOutput = record->trafficOutputFile;
        locations.dispersionInput = record->dispersionInputFile;
        locations.dispersionOutput = record->dispersionOutputFile;
    }
    return locations;
}

bool saveFileLocations(AppContext& app, const FileLocations& l)
{
    const QSqlDatabase database = app.database();
    db::Transaction transaction(database);
    // The steps run in one transaction, and && stops at the first one that fails. A row is
    // inserted only when the table is empty, then every row is updated, with the emission
    // reference always set to the same fixed name. The commit runs only when all of the earlier
    // steps succeeded.
    const bool saved =
        transaction.isOpen()
        && (db::scalar(database, QStringLiteral("SELECT count(*) FROM file_locations")).toInt() > 0
            || db::exec(database, QStringLiteral("INSERT INTO file_locations (location_id) VALUES (1)")))
        && db::exec(database,
                    QStringLiteral("UPDATE file_locations SET location_id = 1, traffic_input_file = ?, "
                                   "traffic_output_file = ?, emission_file_ref = 'Mobile5.dat', "
                                   "dispersion_input_file = ?, dispersion_output_file = ?"),
                    {db::boxText(l.trafficInput), db::boxText(l.trafficOutput), db::boxText(l.dispersionInput),
                     db::boxText(l.dispersionOutput)})
        && transaction.commit();
    // Any failed step, including the commit, is reported with the same message.
    if (!saved)
        app.ui().message(QStringLiteral("Error in saving file locations"), MessageIcon::Information);
    return saved;
}

} // namespace quarvo
