#include "clicommon.h"
#include "runs/textfile.h"
#include "traffic/trafficrun.h"
#include "traffic/trafficstore.h"
#include "traffic/trafficwriter.h"

#include <QFileInfo>

namespace quarvo::cli {

namespace {

int newTraffic(const Arguments& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const QString name = args.value(QStringLiteral("name"));
    const QString timeStep = args.value(QStringLiteral("time-step"));
    const QString periods = args.value(QStringLiteral("periods"));
    Session session(QFileInfo(path).absolutePath(), path);
    TrafficStore store(session.state());
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    editor.boxes.recordName = name;
    editor.boxes.timeStep = timeStep;
    editor.boxes.timePeriods = periods;
    const TrafficSaveResult result = store.save(editor);
    if (!result.saved)
        return Refused; // the check's message went to stderr
    printLine(QString::number(session.state().currentTrafficId));
    return Ok;
}

int writeTraffic(const Arguments& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const int id = args.integer(QStringLiteral("id"));
    const QString out = args.value(QStringLiteral("out"));
    Session session(QFileInfo(path).absolutePath(), path);
    const TrafficCards cards = trafficCardsFor(session.state().database(), static_cast<qint16>(id));
    if (!cards.ok()) {
        printError(cards.missingValue);
        return Refused;
    }
    QString error;
    if (!textfile::writeLines(out, cards.lines, &error))
        throw UsageFailure(QStringLiteral("cannot write %1: %2").arg(out, error).toStdString());
    return Ok;
}

int runTrafficCommand(const Arguments& args)
{
    const QString appDir = QFileInfo(args.value(QStringLiteral("app-dir"))).absoluteFilePath();
    const int id = args.integer(QStringLiteral("id"));
    Session session(appDir, appDir + QStringLiteral("/quarvo.db"));
    session.state().launchPauseMs = args.optionalInteger(QStringLiteral("pause-ms"), 0);
    const TrafficRunResult result = runTraffic(session.state(), nullptr, static_cast<qint16>(id));
    if (!result.modelRan)
        return Refused; // the reason went to stderr
    printLine(result.reportPath);
    return Ok;
}

} // namespace

QList<CommandEntry> trafficCommands()
{
    return {
        {"new-traffic", "new-traffic --db PATH --name NAME --time-step S --periods N", newTraffic},
        {"write-traffic", "write-traffic --db PATH --id N --out FILE", writeTraffic},
        {"run-traffic", "run-traffic --app-dir DIR --id N [--pause-ms MS]", runTrafficCommand},
    };
}

} // namespace quarvo::cli
