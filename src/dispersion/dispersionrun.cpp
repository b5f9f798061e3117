#include "dispersionrun.h"
#include "dispersionwriter.h"
#include "core/appcontext.h"
#include "db/fieldrules.h"
#include "db/rows.h"
#include "runs/launcher.h"
#include "runs/runfiles.h"

#include <QDir>
#include <QFileInfo>

namespace quarvo {

namespace {

const char* const kReadyText = "QUARVO Version 1.0";

class NoView : public DispersionRunView {
public:
    void setRunControlsEnabled(bool) override {}
    void setRunFile(const QString&) override {}
    void showProgress() override {}
    void closeProgress() override {}
};

bool isFileIn(const QString& folder, const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && QFileInfo(QDir(folder).filePath(trimmed)).isFile();
}

} // namespace

QString missingDispersionInput(const AppContext& app, const QString& lu92File, const QString& emissionFile)
{
    if (!isFileIn(app.appFolder, lu92File))
        return QString::fromLatin1(kLu92MissingMessage);
    if (!isFileIn(app.appFolder, emissionFile))
        return QString::fromLatin1(kEmissionFileMissingMessage);
    return QString();
}

DispersionRunResult runDispersion(AppContext& app, DispersionRunView* view, qint16 dispersionId)
{
    NoView noView;
    DispersionRunView& v = view ? *view : noView;
    Platform& ui = app.ui();
    DispersionRunResult result;
    result.reportPath = app.appFile(QString::fromLatin1(runfiles::kDispersionReport));
    const auto refuse = [&](const QString& message) {
        result.failure = message;
        ui.message(message);
        return result;
    };

    // The files checked are the ones the input file will name: those of the
    // stored scenario, which is what the run writes.
    bool ran = false;
    const auto names = db::fetchAll(app.database(),
                                    QStringLiteral("SELECT lu92_file, emission_file FROM DISPERSION_MODEL "
                                                   "WHERE dispersion_id = ?"),
                                    {dispersionId}, &ran);
    if (!ran)
        return refuse(QString::fromLatin1(kDispersionReadFailedMessage));
    if (names.isEmpty())
        return refuse(QString::fromLatin1(kNoValidDataMessage));
    const QString missing =
        missingDispersionInput(app, fields::storedText(names.first()[0]), fields::storedText(names.first()[1]));
    if (!missing.isEmpty())
        return refuse(missing);

    const RunFolderLock folderLock(app.appFolder);
    if (!folderLock.acquired())
        return refuse(folderLock.refusal());

    v.setRunControlsEnabled(false);
    v.showProgress();
    ui.setStatusText(QStringLiteral("Running Dispersion Scenario.....PLEASE WAIT"));
    app.setCurrentDispersionId(dispersionId);

    auto finish = [&] {
        v.setRunControlsEnabled(true);
        ui.setStatusText(QString::fromLatin1(kReadyText));
        v.closeProgress();
        return result;
    };

    // A scenario that cannot be written stops the run: the model would
    // otherwise read the input file of an earlier run.
    const DispersionWriteOutcome written =
        writeDispersionInputFile(app, dispersionId, app.appFile(QString::fromLatin1(runfiles::kDispersionInput)));
    if (written.status != DispersionWriteOutcome::Written) {
        result.failure = written.message; // already shown by the writer
        return finish();
    }
    v.setRunFile(written.path);
    ui.processEvents();

    QString error;
    if (!runfiles::writeDispersionRunFiles(app, &error)) {
        result.failure = QStringLiteral("The dispersion run files cannot be written: %1").arg(error);
        ui.message(result.failure);
        return finish();
    }
    ui.processEvents();

    const BatchRunResult run = launchAndWait(app, QString::fromLatin1(runfiles::kDispersionBatch),
                                             {QString::fromLatin1(runfiles::kDispersionReport)});
    result.modelRan = run.started && run.startFailures.isEmpty() && !run.cancelled;
    result.cancelled = run.cancelled;
    result.programFailures = run.programFailures;
    if (!run.startFailures.isEmpty()) {
        result.failure = run.startFailures.join(QLatin1Char('\n'));
        ui.message(result.failure);
    }
    // A run that never started leaves the previous report as it was.
    if (!run.started)
        return finish();

    ui.setStatusText(QStringLiteral("Writing Output.....PLEASE WAIT"));
    v.setRunControlsEnabled(true);
    ui.processEvents();
    // The report opens when the model wrote one; an older one was removed
    // as the model started, so none is passed off as this run's.
    if (QFileInfo::exists(result.reportPath))
        viewDispersionReport(app);
    return finish();
}

void viewDispersionReport(AppContext& app)
{
    app.ui().showTextFile(app.appFile(QString::fromLatin1(runfiles::kDispersionReport)), false);
}

} // namespace quarvo
