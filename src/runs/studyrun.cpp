#include "studyrun.h"
#include "launcher.h"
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

const char* const kReadyText = "QUARVO Version 1.0";

// Runs a batch file of the application folder with the folder locked, and
// gathers what the launch says.
StudyRunResult launch(AppContext& app, const QString& batch, const QStringList& staleOutputs)
{
    StudyRunResult result;
    const BatchRunResult run = launchAndWait(app, batch, staleOutputs);
    result.started = run.started && run.startFailures.isEmpty();
    result.cancelled = run.cancelled;
    result.programFailures = run.programFailures;
    if (!run.startFailures.isEmpty()) {
        result.failure = run.startFailures.join(QLatin1Char('\n'));
        app.ui().message(result.failure);
    }
    return result;
}

StudyRunResult refused(AppContext& app, const QString& message)
{
    StudyRunResult result;
    result.failure = message;
    result.cancelled = true;
    app.ui().message(message);
    return result;
}

} // namespace

StudyRunResult runStudy(AppContext& app, qint16 trafficId, qint16 dispersionId)
{
    const RunFolderLock folderLock(app.appFolder);
    if (!folderLock.acquired())
        return refused(app, folderLock.refusal());
    Platform& ui = app.ui();
    ui.setBusy(true);
    ui.setStatusText(QStringLiteral("Running Quarvo Scenario.....PLEASE WAIT"));
    app.setCurrentTrafficId(trafficId);
    app.setCurrentDispersionId(dispersionId);
    const auto finish = [&](StudyRunResult result) {
        ui.setBusy(false);
        ui.setStatusText(QString::fromLatin1(kReadyText));
        return result;
    };

    // A writer that cannot write has said why; the run then stops instead of
    // running the models on an older study's files.
    StudyRunResult result;
    if (writeTrafficInputFile(app, trafficId, app.appFile(QString::fromLatin1(runfiles::kNetsimInput))).status
            != TrafficWriteOutcome::Written
        || writeDispersionInputFile(app, dispersionId, app.appFile(QString::fromLatin1(runfiles::kDispersionInput)))
                   .status
               != DispersionWriteOutcome::Written) {
        result.failure = QStringLiteral("The study's input files could not be written.");
        result.cancelled = true;
        return finish(result);
    }
    QString error;
    const bool controlFiles =
        textfile::writeLines(app.appFile(QString::fromLatin1(runfiles::kNetsimControl)), runfiles::trafficControlFull(app),
                             &error, textfile::Encoding::FileNames)
        && textfile::writeLines(app.appFile(QString::fromLatin1(runfiles::kDispersionControl)),
                                runfiles::dispersionControlFull(app), &error, textfile::Encoding::FileNames)
        && textfile::writeLines(app.appFile(QString::fromLatin1(runfiles::kDispersionBatch)), runfiles::modelRunBatch(app),
                                &error, textfile::Encoding::FileNames);
    if (!controlFiles)
        return finish(refused(app, QStringLiteral("The run files cannot be written: %1").arg(error)));
    ui.processEvents();

    result = launch(app, QString::fromLatin1(runfiles::kDispersionBatch),
                    {QString::fromLatin1(runfiles::kNetsimReport), QString::fromLatin1(runfiles::kTrafficResult),
                     QString::fromLatin1(runfiles::kTrafficResultBinary),
                     QString::fromLatin1(runfiles::kDispersionReport)});
    result.reportPath = app.appFile(QString::fromLatin1(runfiles::kDispersionReport));
    ui.processEvents();
    return finish(result);
}

QString givenFilesRefusal(const QString& inputFile, const QString& outputFile)
{
    const QString input = inputFile.trimmed();
    const QString output = outputFile.trimmed();
    if (input.isEmpty() || !QFileInfo(input).isFile())
        return QStringLiteral("Invalid input file. Please Enter valid Input file");
    // The output's folder must exist and hold at least one file.
    const int slash = output.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? output.left(slash + 1) : QString();
    if (output.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir()
        || QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
        return QStringLiteral("Invalid output file. Please Enter valid output file");
    return {};
}

StudyRunResult runModelOnFiles(AppContext& app, ModelKind kind, const QString& inputFile, const QString& outputFile)
{
    const QString refusal = givenFilesRefusal(inputFile, outputFile);
    if (!refusal.isEmpty())
        return refused(app, refusal);
    const RunFolderLock folderLock(app.appFolder);
    if (!folderLock.acquired())
        return refused(app, folderLock.refusal());
    const bool traffic = kind == ModelKind::Traffic;
    Platform& ui = app.ui();
    ui.setBusy(true);
    ui.setStatusText(traffic ? QStringLiteral("Running Traffic Scenario.....PLEASE WAIT")
                             : QStringLiteral("Running Dispersion Scenario.....PLEASE WAIT"));
    const auto finish = [&](StudyRunResult result) {
        ui.setStatusText(QString::fromLatin1(kReadyText));
        ui.setBusy(false);
        return result;
    };

    const QString input = app.appFile(QString::fromLatin1(traffic ? runfiles::kNetsimInput : runfiles::kDispersionInput));
    QString error;
    if (!runfiles::copyFile(inputFile.trimmed(), input, &error)
        || !(traffic ? runfiles::writeTrafficRunFiles(app, &error) : runfiles::writeDispersionRunFiles(app, &error)))
        return finish(refused(app, QStringLiteral("The run files cannot be written: %1").arg(error)));

    const QString report = app.appFile(QString::fromLatin1(traffic ? runfiles::kNetsimReport : runfiles::kDispersionReport));
    const QStringList stale = traffic ? QStringList{QString::fromLatin1(runfiles::kNetsimReport),
                                                    QString::fromLatin1(runfiles::kTrafficResult),
                                                    QString::fromLatin1(runfiles::kTrafficResultBinary)}
                                      : QStringList{QString::fromLatin1(runfiles::kDispersionReport)};
    StudyRunResult result =
        launch(app, QString::fromLatin1(traffic ? runfiles::kNetsimBatch : runfiles::kDispersionBatch), stale);
    // The report goes to the given name, also when no file of that name
    // exists yet (for the dispersion model too).
    if (result.started && !runfiles::copyFile(report, outputFile.trimmed(), &error))
        ui.message(QStringLiteral("The report cannot be copied to %1: %2").arg(outputFile.trimmed(), error));
    result.reportPath = outputFile.trimmed();
    return finish(result);
}

FileLocations readFileLocations(const AppContext& app)
{
    FileLocations locations;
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
    if (!saved)
        app.ui().message(QStringLiteral("Error in saving file locations"), MessageIcon::Information);
    return saved;
}

} // namespace quarvo
