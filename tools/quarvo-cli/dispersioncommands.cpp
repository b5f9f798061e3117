/*
 * Dispersion scenario commands: new-dispersion fills and saves a new scenario through the same
 * DispersionStore steps the editor takes, write-dispersion reads a stored scenario and writes its
 * input lines to a file, and run-dispersion runs the model under a RunGuard. Store checks and read
 * failures print a message and exit 1 (Refused). Bad options and unwritable output files throw
 * UsageFailure, exit 2. The run command opens quarvo.db inside the application folder, while the
 * other two open the database named by --db.
 */
#include "clicommon.h"
#include "runguard.h"
#include "db/fieldrules.h"
#include "dispersion/dispersionrun.h"
#include "dispersion/dispersionstore.h"
#include "dispersion/dispersionwriter.h"
#include "runs/textfile.h"

#include <QFileInfo>

namespace quarvo::cli {

namespace {

// A dispersion scenario as New then Save on the editor's first tab makes it:
// the New values but those given, the default child rows from the last
// traffic run.
int newDispersion(const CommandLine& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const QString name = args.value(QStringLiteral("name"));
    // Each value as its box on the editor's first tab takes it.
    const QString receptors = args.decimalText(QStringLiteral("receptors"), 2);
    const QString periods = args.decimalText(QStringLiteral("periods"), 2);
    const QString laneWidth = args.decimalText(QStringLiteral("lane-width"), 10);
    // Width 2 lets 51 to 99 through decimalText, so this check refuses them before the database is
    // opened; for example --receptors 60 turns into 60, which is over 50, so the command exits 1
    // with the message.
    if (!receptors.isNull() && fields::toNumber(receptors).value_or(0) > 50) {
        printError(QStringLiteral("Number of Receptors cannot be more than 50. Please enter valid data"));
        return Refused;
    }

    Session session(QFileInfo(path).absolutePath(), path);
    DispersionStore store(session.state());
    DispersionEditorState editor;
    // open comes before beginNew, and the given boxes are set only after both, so they replace the
    // New values rather than being overwritten by them.
    store.open(editor);
    store.beginNew(editor);
    editor.boxes.recordName = name;
    if (!receptors.isNull())
        editor.boxes.receptorCount = receptors;
    if (!periods.isNull()) {
        editor.boxes.periodsRead = periods;
        editor.boxes.timeBlocks = periods; // the time blocks box follows it
    }
    if (!laneWidth.isNull())
        editor.boxes.laneWidth = laneWidth;
    if (!store.save(editor).saved)
        return Refused; // the check's message went to stderr
    // The id printed is the state's current dispersion id after the save.
    printLine(QString::number(session.state().currentDispersionId()));
    return Ok;
}

int writeDispersion(const CommandLine& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const qint16 id = args.scenarioId(QStringLiteral("id"));
    const QString out = args.value(QStringLiteral("out"));
    Session session(QFileInfo(path).absolutePath(), path);
    bool readFailed = false;
    // readFailed tells a database that could not be read apart from a scenario with no valid data;
    // both give a null result and exit 1, each with its own message.
    const auto rows = readDispersionScenario(session.state().database(), id, &readFailed);
    if (!rows) {
        printError(QString::fromLatin1(readFailed ? kDispersionReadFailedMessage : kNoValidDataMessage));
        return Refused;
    }
    QString error;
    if (!textfile::writeLines(out, writeDispersionLines(*rows), &error))
        throw UsageFailure(QStringLiteral("cannot write %1: %2").arg(out, error));
    return Ok;
}

int runDispersionCommand(const CommandLine& args)
{
    const QString appDir = QFileInfo(args.value(QStringLiteral("app-dir"))).absoluteFilePath();
    const qint16 id = args.scenarioId(QStringLiteral("id"));
    // The pause defaults to 0 and may be up to one hour (3600000 ms); a given timeout runs from 1
    // second to 604800 (seven days), and the fallback 0 tells RunGuard to set no time limit.
    const int pauseMs = args.wholeNumber(QStringLiteral("pause-ms"), 0, 3600000, 0);
    const int timeout = args.wholeNumber(QStringLiteral("timeout"), 1, 86400 * 7, 0);
    Session session(appDir, appDir + QStringLiteral("/quarvo.db"));
    session.state().launchPauseMs = pauseMs;
    // The guard is made before the run so its signal handlers and timer are in place while the run
    // goes; finishRunCommand then checks whether it ended the run.
    const RunGuard guard(session.platform(), timeout);
    const DispersionRunResult result = runDispersion(session.state(), nullptr, id);
    return finishRunCommand(guard, result.modelRan, result.programFailures, result.reportPath,
                            QStringLiteral("dispersion model"));
}

} // namespace

QList<CommandEntry> dispersionCommands()
{
    return {
        {"new-dispersion", "new-dispersion --db PATH --name NAME [--receptors N] [--periods N] [--lane-width W]",
         newDispersion},
        {"write-dispersion", "write-dispersion --db PATH --id N --out FILE", writeDispersion},
        {"run-dispersion", "run-dispersion --app-dir DIR --id N [--pause-ms MS] [--timeout S]", runDispersionCommand},
    };
}

} // namespace quarvo::cli
