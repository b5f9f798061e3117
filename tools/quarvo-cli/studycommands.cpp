/*
 * run-study runs a traffic scenario and a dispersion scenario together through runStudy, under a
 * RunGuard as the single-model run commands do, with the same option ranges and the same quarvo.db
 * in the application folder.
 */
#include "clicommon.h"
#include "runguard.h"
#include "runs/studyrun.h"

#include <QFileInfo>

namespace quarvo::cli {

namespace {

// run-study: what Run QUARVO does, for the scenarios given.
int runStudyCommand(const CommandLine& args)
{
    const QString appDir = QFileInfo(args.value(QStringLiteral("app-dir"))).absoluteFilePath();
    const qint16 trafficId = args.scenarioId(QStringLiteral("traffic-id"));
    const qint16 dispersionId = args.scenarioId(QStringLiteral("dispersion-id"));
    const int pauseMs = args.wholeNumber(QStringLiteral("pause-ms"), 0, 3600000, 0);
    const int timeout = args.wholeNumber(QStringLiteral("timeout"), 1, 86400 * 7, 0);
    Session session(appDir, appDir + QStringLiteral("/quarvo.db"));
    session.state().launchPauseMs = pauseMs;
    const RunGuard guard(session.platform(), timeout);
    const StudyRunResult result = runStudy(session.state(), trafficId, dispersionId);
    // The run counts as completed only if it started and was not cancelled; a missing report is
    // named as that of the dispersion model.
    return finishRunCommand(guard, result.started && !result.cancelled, result.programFailures, result.reportPath,
                            QStringLiteral("dispersion model"));
}

} // namespace

QList<CommandEntry> studyCommands()
{
    return {
        {"run-study", "run-study --app-dir DIR --traffic-id T --dispersion-id D [--pause-ms MS] [--timeout S]",
         runStudyCommand},
    };
}

} // namespace quarvo::cli
