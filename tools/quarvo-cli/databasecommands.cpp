/*
 * Commands on the database file itself: init-db creates and seeds a new file at PATH, and list
 * prints the stored scenarios of one kind, one line each, id and name split by a tab. Each command
 * reads its words and options from a CommandLine built from its usage line, and reports file
 * trouble by throwing UsageFailure, exit 2.
 */
#include "clicommon.h"
#include "core/samplestudy.h"
#include "db/database.h"
#include "db/scenariorepository.h"

#include <QFile>
#include <QFileInfo>

namespace quarvo::cli {

namespace {

int initDb(const CommandLine& args)
{
    QString error;
    const QString path = args.words().first();
    if (!db::createNew(path, &error))
        throw UsageFailure(error);
    // One unit of work: a database that cannot be seeded is not left behind.
    if (!seedNewDatabase(path, &error)) {
        QFile::remove(path);
        throw UsageFailure(error);
    }
    return Ok;
}

int listScenarios(const CommandLine& args)
{
    const QString kind = args.words().first();
    // A null schema means the word names no scenario kind the schemas know; this is checked before
    // the database is opened.
    const db::ScenarioSchema* schema = db::scenarioSchema(kind);
    if (!schema)
        throw UsageFailure(QStringLiteral("unknown kind %1").arg(kind));
    const QString path = args.value(QStringLiteral("db"));
    Session session(QFileInfo(path).absolutePath(), path);
    const auto records = db::ScenarioRepository(session.state().database(), *schema).list();
    if (!records)
        throw UsageFailure(QStringLiteral("the database cannot be read"));
    // The ids and names come back as lists of the same length, one entry per scenario, indexed
    // together.
    for (int n = 0; n < records->ids.size(); ++n)
        printLine(QString::number(records->ids[n]) + QLatin1Char('\t') + records->names[n]);
    return Ok;
}

} // namespace

QList<CommandEntry> databaseCommands()
{
    return {
        {"init-db", "init-db PATH", initDb},
        {"list", "list traffic|dispersion|emission --db PATH", listScenarios},
    };
}

} // namespace quarvo::cli
