#include "clicommon.h"
#include "db/database.h"
#include "db/rows.h"

#include <QFileInfo>

namespace quarvo::cli {

namespace {

int initDb(const Arguments& args)
{
    if (args.words().size() != 1)
        throw UsageFailure("expects the path of the new database file");
    QString error;
    if (!db::createNew(args.words().first(), &error))
        throw UsageFailure(error.toStdString());
    return Ok;
}

int listScenarios(const Arguments& args)
{
    if (args.words().size() != 1)
        throw UsageFailure("expects traffic, dispersion or emission");
    const QString kind = args.words().first();
    QString statement;
    if (kind == QLatin1String("traffic"))
        statement = QStringLiteral("SELECT traffic_id, model_name FROM TRAFFIC_MODEL ORDER BY traffic_id");
    else if (kind == QLatin1String("dispersion"))
        statement = QStringLiteral("SELECT dispersion_id, model_name FROM DISPERSION_MODEL ORDER BY dispersion_id");
    else if (kind == QLatin1String("emission"))
        statement = QStringLiteral("SELECT Emission_Id, model_name FROM EMISSION_MODEL ORDER BY Emission_Id");
    else
        throw UsageFailure(QStringLiteral("unknown kind %1").arg(kind).toStdString());
    const QString path = args.value(QStringLiteral("db"));
    Session session(QFileInfo(path).absolutePath(), path);
    bool ok = false;
    const auto rows = db::fetchAll(session.state().database(), statement, {}, &ok);
    if (!ok)
        throw UsageFailure("the database cannot be read");
    for (const QVariantList& row : rows)
        printLine(row[0].toString() + QLatin1Char('\t') + row[1].toString());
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
