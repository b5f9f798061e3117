/*
 * Commands that read input files: check-traffic and check-dispersion only screen a file and store
 * nothing, while import-traffic and import-dispersion store it in the database named by --db and
 * write their error report in the database's folder. The import commands map their run status onto
 * exit codes: Stored prints the new id and exits 0, RulesFailed prints the report's path on stderr
 * and exits 1, Refused and Failed print the message and any detail and exit 2.
 */
#include "clicommon.h"
#include "dispersionimportcheck.h"
#include "trafficimportcheck.h"
#include "dispersion/import/dispersionimportstore.h"
#include "traffic/import/trafficimportstore.h"

#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace quarvo::cli {

namespace {

int checkTraffic(const CommandLine& args)
{
    // The checks take their streams as arguments; here they are stdout and stderr, and the check's
    // return is the exit code.
    QTextStream out(stdout);
    QTextStream err(stderr);
    return checkTrafficFile(args.value(QStringLiteral("file")), args.isSet(QStringLiteral("explain")), out, err);
}

int checkDispersion(const CommandLine& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return checkDispersionFile(args.value(QStringLiteral("file")), args.isSet(QStringLiteral("explain")), out, err);
}

// import-traffic: Get From File into the database; the report netsim.err is
// written beside it.
int importTraffic(const CommandLine& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const QString folder = QFileInfo(path).absolutePath();
    Session session(folder, path);
    // One date from the platform serves as both the entered and the modified date, so the two
    // match on a new record.
    const QDate today = session.platform().today();
    const TrafficImportRun run = importTrafficFile(
        session.state().database(), {args.value(QStringLiteral("name")), args.value(QStringLiteral("file")), today, today},
        folder);
    switch (run.status) {
    case TrafficImportStatus::Stored:
        printLine(QString::number(run.id));
        return Ok;
    case TrafficImportStatus::RulesFailed:
        printError(run.reportPath);
        return Refused;
    case TrafficImportStatus::Refused:
    // Refused and Failed leave the switch to share the message below.
    case TrafficImportStatus::Failed:
        break;
    }
    printError(run.message);
    if (!run.detail.isEmpty())
        printError(run.detail);
    return UsageError;
}

// import-dispersion: Get From File into the database; the report quarvo.err
// is written beside it.
int importDispersion(const CommandLine& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const QString folder = QFileInfo(path).absolutePath();
    Session session(folder, path);
    // As for traffic, one date fills both the entered and the modified date.
    const QDate today = session.platform().today();
    DispersionImportRequest request;
    request.recordName = args.value(QStringLiteral("name"));
    request.fileBox = args.value(QStringLiteral("file"));
    request.dateEntered = today;
    request.dateModified = today;
    const DispersionImportRun run = importDispersionFile(session.state(), request, folder);
    switch (run.status) {
    case DispersionImportStatus::Stored:
        printLine(QString::number(run.id));
        return Ok;
    case DispersionImportStatus::RulesFailed:
        printError(run.reportPath);
        return Refused;
    case DispersionImportStatus::Refused:
    // Refused and Failed leave the switch to share the message below.
    case DispersionImportStatus::Failed:
        break;
    }
    printError(run.message);
    if (!run.detail.isEmpty())
        printError(run.detail);
    return UsageError;
}

} // namespace

QList<CommandEntry> importCommands()
{
    return {
        {"check-dispersion", "check-dispersion --file F [--explain]", checkDispersion},
        {"check-traffic", kCheckTrafficUsage, checkTraffic},
        {"import-dispersion", "import-dispersion --db PATH --name NAME --file F", importDispersion},
        {"import-traffic", "import-traffic --db PATH --name NAME --file F", importTraffic},
    };
}

} // namespace quarvo::cli
