#include "analysisrun.h"
#include "core/appcontext.h"
#include "dispersion/dispersionwriter.h"
#include "runs/launcher.h"
#include "runs/runfiles.h"
#include "traffic/trafficwriter.h"

#include <QFileInfo>

namespace quarvo::analyses {

namespace {

QString appName(const char* name) { return QString::fromLatin1(name); }

StepOutcome launched(const BatchRunResult& run)
{
    StepOutcome outcome;
    outcome.cancelled = run.cancelled;
    QStringList problems = run.startFailures + run.programFailures;
    outcome.problem = problems.join(QLatin1Char(' '));
    return outcome;
}

} // namespace

AnalysisRunScope::AnalysisRunScope(AppContext& app)
    : m_platform(app.ui()), m_underWay(std::make_unique<RunUnderWay>(app))
{
    m_platform.beginRun();
}

AnalysisRunScope::~AnalysisRunScope() { m_platform.endRun(); }

bool AnalysisRunScope::cancelled() const { return !m_platform.pause(0); }

bool usableOutputFolder(const QString& folderText)
{
    const QString folder = folderText.trimmed();
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QString reportCopyPath(const QString& folderText, const QString& prefix, int number, Platform& platform)
{
    QString folder = folderText.trimmed();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const quint32 random = platform.randomNumber() % 1000 + 1;
    return folder + prefix + QString::number(number) + QLatin1Char('-') + QString::number(random) + QStringLiteral(".out");
}

StepOutcome runTrafficOnce(AppContext& app, qint16 trafficId)
{
    StepOutcome outcome;
    const TrafficWriteOutcome written = writeTrafficInputFile(app, trafficId, app.appFile(appName(runfiles::kNetsimInput)));
    if (written.status != TrafficWriteOutcome::Written) {
        outcome.cancelled = written.status == TrafficWriteOutcome::Cancelled;
        outcome.problem = QStringLiteral("The traffic model input file could not be written.");
        return outcome;
    }
    QString error;
    if (!runfiles::writeTrafficRunFilesBare(app, &error)) {
        outcome.problem = QStringLiteral("The run files cannot be written: %1").arg(error);
        return outcome;
    }
    outcome = launched(launchAndWait(app, appName(runfiles::kNetsimBatch),
                                     {appName(runfiles::kNetsimReport), appName(runfiles::kTrafficResult),
                                      appName(runfiles::kTrafficResultBinary)}));
    if (outcome.ok() && !QFileInfo::exists(app.appFile(appName(runfiles::kTrafficResultBinary))))
        outcome.problem = QStringLiteral("The traffic model run made no %1.").arg(appName(runfiles::kTrafficResultBinary));
    return outcome;
}

StepOutcome writeDispersionInput(AppContext& app, qint16 dispersionId, const QString& destination)
{
    StepOutcome outcome;
    const DispersionWriteOutcome written = writeDispersionInputFile(app, dispersionId, destination);
    if (written.status != DispersionWriteOutcome::Written) {
        outcome.cancelled = written.status == DispersionWriteOutcome::Cancelled;
        outcome.problem = written.message.isEmpty() ? QStringLiteral("The dispersion model input file could not be written.")
                                                    : written.message;
        outcome.inputNotWritten = true;
    }
    return outcome;
}

StepOutcome runDispersionAndCopy(AppContext& app, qint16 dispersionId, const QString& copyPath)
{
    const StepOutcome written = writeDispersionInput(app, dispersionId, app.appFile(appName(runfiles::kDispersionInput)));
    if (written.inputNotWritten)
        return written;
    return copyReportOf(launchAndWait(app, appName(runfiles::kDispersionBatch), {appName(runfiles::kDispersionReport)}),
                        app.appFile(appName(runfiles::kDispersionReport)), copyPath);
}

StepOutcome copyReportOf(const BatchRunResult& run, const QString& report, const QString& copyPath)
{
    StepOutcome outcome = launched(run);
    // A failed model's report may be partial: it is not copied.
    if (!outcome.ok())
        return outcome;
    if (!QFileInfo::exists(report)) {
        outcome.problem = QStringLiteral("The dispersion model left no report.");
        return outcome;
    }
    QString error;
    if (!runfiles::copyFile(report, copyPath, &error))
        outcome.problem = QStringLiteral("The report could not be copied to %1: %2").arg(copyPath, error);
    return outcome;
}

} // namespace quarvo::analyses
