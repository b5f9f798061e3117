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
    if (!guard.reason().isEmpty()) {
        printError(guard.reason());
        return Refused;
    }
    for (const QString& failure : result.programFailures)
        printError(failure);
    if (!result.started || result.cancelled || !result.programFailures.isEmpty())
        return Refused; // the reasons went to stderr
    if (!QFileInfo::exists(result.reportPath)) {
        printError(QStringLiteral("The dispersion model wrote no report %1.").arg(result.reportPath));
        return Refused;
    }
    printLine(result.reportPath);
    return Ok;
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
