/*
 * Turns a write of the dispersion input, or the end of a batch run, into a StepOutcome that the
 * analyses read as cancelled or as a problem sentence. ok() holds only when neither is set.
 * copyReportOf builds on launched, so a report is copied only from a run that was not cancelled
 * and reported no start or program failures. writeDispersionInput also sets inputNotWritten, which
 * tells an unwritten input apart from a failed run.
 */
#include "analysisrun.h"
#include "core/appcontext.h"
#include "dispersion/dispersionwriter.h"
#include "runs/batchrun.h"
#include "runs/runfiles.h"

#include <QFileInfo>

namespace quarvo::analyses {

namespace {

// Start failures come before program failures, joined by single spaces; when both lists are empty,
// problem stays empty.
StepOutcome launched(const BatchRunResult& run)
{
    StepOutcome outcome;
    outcome.cancelled = run.cancelled;
    QStringList problems = run.startFailures + run.programFailures;
    outcome.problem = problems.join(QLatin1Char(' '));
    return outcome;
}

} // namespace

bool usableOutputFolder(const QString& folderText)
{
    const QString folder = folderText.trimmed();
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QString reportCopyPath(const QString& folderText, const QString& prefix, int number, Platform& platform)
{
    // The slash is added only when missing, so "C:/out" and "C:/out/" both become "C:/out/".
    QString folder = folderText.trimmed();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // randomNumber() % 1000 lies in 0 to 999, so the suffix runs from 1 to 1000; a raw value of
    // 516 with prefix "S" and number 40 gives "S40-517.out".
    const quint32 random = platform.randomNumber() % 1000 + 1;
    return folder + prefix + QString::number(number) + QLatin1Char('-') + QString::number(random) + QStringLiteral(".out");
}

StepOutcome writeDispersionInput(AppContext& app, qint16 dispersionId, const QString& destination)
{
    StepOutcome outcome;
    const DispersionWriteOutcome written = writeDispersionInputFile(app, dispersionId, destination);
    if (written.status != DispersionWriteOutcome::Written) {
        // Any status other than Written or Cancelled leaves cancelled false, so it counts as a
        // problem instead.
        outcome.cancelled = written.status == DispersionWriteOutcome::Cancelled;
        outcome.problem = written.message.isEmpty() ? QStringLiteral("The dispersion model input file could not be written.")
                                                    : written.message;
        outcome.inputNotWritten = true;
    }
    return outcome;
}

StepOutcome copyReportOf(const BatchRunResult& run, const QString& report, const QString& copyPath)
{
    StepOutcome outcome = launched(run);
    // A failed model's report may be partial: it is not copied.
    if (!outcome.ok())
        return outcome;
    // The run succeeded, but a missing report is still reported as a problem.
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
