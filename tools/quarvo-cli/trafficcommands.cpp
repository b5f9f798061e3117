/*
 * Traffic scenario commands: new-traffic saves a new scenario through TrafficStore as the editor's
 * New then Save does, write-traffic writes the traffic cards of a stored scenario to a file, and
 * run-traffic runs the traffic model under a RunGuard. Refusals by the store or the card builder
 * exit 1; an unwritable output file throws UsageFailure, exit 2.
 */
#include "clicommon.h"
#include "runguard.h"
#include "runs/textfile.h"
#include "traffic/trafficrun.h"
#include "traffic/trafficstore.h"
#include "traffic/trafficwriter.h"

#include <QFileInfo>

namespace quarvo::cli {

namespace {

int newTraffic(const CommandLine& args)
{
    const QString path = args.value(QStringLiteral("db"));
    Session session(QFileInfo(path).absolutePath(), path);
    TrafficStore store(session.state());
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    // The time step and periods boxes' own checks refuse what they cannot take.
    editor.boxes.recordName = args.value(QStringLiteral("name"));
    editor.boxes.timeStep = args.value(QStringLiteral("time-step"));
    editor.boxes.timePeriods = args.value(QStringLiteral("periods"));
    const TrafficSaveResult result = store.save(editor);
    if (!result.saved)
        return Refused; // the check's message went to stderr
    // The id printed is the state's current traffic id after the save.
    printLine(QString::number(session.state().currentTrafficId()));
    return Ok;
}

int writeTraffic(const CommandLine& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const qint16 id = args.scenarioId(QStringLiteral("id"));
    const QString out = args.value(QStringLiteral("out"));
    Session session(QFileInfo(path).absolutePath(), path);
    const TrafficCards cards = trafficCardsFor(session.state().database(), id);
    // When ok() is false, missingValue is the message printed, and no file is written.
    if (!cards.ok()) {
        printError(cards.missingValue);
        return Refused;
    }
    QString error;
    if (!textfile::writeLines(out, cards.lines, &error))
        throw UsageFailure(QStringLiteral("cannot write %1: %2").arg(out, error));
    return Ok;
}

int runTrafficCommand(const CommandLine& args)
{
    const QString appDir = QFileInfo(args.value(QStringLiteral("app-dir"))).absoluteFilePath();
    const qint16 id = args.scenarioId(QStringLiteral("id"));
    const int pauseMs = args.wholeNumber(QStringLiteral("pause-ms"), 0, 3600000, 0);
    // A timeout of 0 (option absent) gives the guard no time limit; given values run from 1 second
    // to 604800, seven days.
    const int timeout = args.wholeNumber(QStringLiteral("timeout"), 1, 86400 * 7, 0);
    Session session(appDir, appDir + QStringLiteral("/quarvo.db"));
    session.state().launchPauseMs = pauseMs;
    const RunGuard guard(session.platform(), timeout);
    const TrafficRunResult result = runTraffic(session.state(), nullptr, id);
    // Both modelRan and recorded must hold for the run to count as completed; otherwise
    // finishRunCommand exits 1 after printing any program failures.
    return finishRunCommand(guard, result.modelRan && result.recorded, result.programFailures, result.reportPath,
                            QStringLiteral("traffic model"));
}

} // namespace

QList<CommandEntry> trafficCommands()
{
    return {
        {"new-traffic", "new-traffic --db PATH --name NAME --time-step S --periods N", newTraffic},
        {"write-traffic", "write-traffic --db PATH --id N --out FILE", writeTraffic},
        {"run-traffic", "run-traffic --app-dir DIR --id N [--pause-ms MS] [--timeout S]", runTrafficCommand},
    };
}

} // namespace quarvo::cli
