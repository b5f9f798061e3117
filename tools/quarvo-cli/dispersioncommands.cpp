#include "clicommon.h"
#include "db/fieldrules.h"
#include "dispersion/dispersionstore.h"
#include "dispersion/dispersionwriter.h"
#include "runs/textfile.h"

#include <QFileInfo>

namespace quarvo::cli {

namespace {

// A dispersion scenario as New then Save on the editor's first tab makes it:
// the New values but those given, the default child rows from the last
// traffic run.
int newDispersion(const Arguments& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const QString name = args.value(QStringLiteral("name"));
    const QString receptors = args.optional(QStringLiteral("receptors"));
    const QString periods = args.optional(QStringLiteral("periods"));
    const QString laneWidth = args.optional(QStringLiteral("lane-width"));
    // The editor never lets a lane width that is not a number reach Save.
    if (!laneWidth.isNull() && fields::toNumber(laneWidth).value_or(-1) < 0)
        throw UsageFailure("--lane-width must be a number of at least 0");

    // The receptors box of the editor takes at most 50.
    if (!receptors.isNull() && fields::toNumber(receptors).value_or(0) > 50) {
        printError(QStringLiteral("Number of Receptors cannot be more than 50. Please enter valid data"));
        return Refused;
    }

    Session session(QFileInfo(path).absolutePath(), path);
    DispersionStore store(session.state());
    DispersionEditorState editor;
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
    printLine(QString::number(session.state().currentDispersionId));
    return Ok;
}

int writeDispersion(const Arguments& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const int id = args.integer(QStringLiteral("id"));
    const QString out = args.value(QStringLiteral("out"));
    if (id < 1 || id > 32767)
        throw UsageFailure("--id must be a scenario id from 1 to 32767");
    Session session(QFileInfo(path).absolutePath(), path);
    const auto rows = readDispersionScenario(session.state().database(), static_cast<qint16>(id));
    if (!rows) {
        printError(QString::fromLatin1(kNoValidDataMessage));
        return Refused;
    }
    QString error;
    if (!textfile::writeLines(out, writeDispersionLines(*rows), &error))
        throw UsageFailure(QStringLiteral("cannot write %1: %2").arg(out, error).toStdString());
    return Ok;
}

} // namespace

QList<CommandEntry> dispersionCommands()
{
    return {
        {"new-dispersion", "new-dispersion --db PATH --name NAME [--receptors N] [--periods N] [--lane-width W]",
         newDispersion},
        {"write-dispersion", "write-dispersion --db PATH --id N --out FILE", writeDispersion},
    };
}

} // namespace quarvo::cli
