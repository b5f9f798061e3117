#include "clicommon.h"
#include "db/database.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <cstdio>

namespace quarvo::cli {

Arguments::Arguments(const QStringList& args)
{
    for (int n = 0; n < args.size(); ++n) {
        const QString& a = args[n];
        if (a.startsWith(QLatin1String("--"))) {
            if (n + 1 >= args.size())
                throw UsageFailure(QStringLiteral("%1 needs a value").arg(a).toStdString());
            m_values.insert(a.mid(2), args[++n]);
        } else {
            m_words << a;
        }
    }
}

QString Arguments::value(const QString& name) const
{
    if (!m_values.contains(name))
        throw UsageFailure(QStringLiteral("--%1 is missing").arg(name).toStdString());
    return m_values.value(name);
}

QString Arguments::optional(const QString& name, const QString& fallback) const
{
    return m_values.value(name, fallback);
}

int Arguments::integer(const QString& name) const
{
    bool ok = false;
    const int v = value(name).toInt(&ok);
    if (!ok)
        throw UsageFailure(QStringLiteral("--%1 must be a whole number").arg(name).toStdString());
    return v;
}

int Arguments::optionalInteger(const QString& name, int fallback) const
{
    return m_values.contains(name) ? integer(name) : fallback;
}

Session::Session(const QString& appFolder, const QString& databasePath)
{
    m_state.appFolder = appFolder;
    m_state.connectionName = QStringLiteral("quarvo-cli");
    m_state.platform = &m_platform;
    m_state.launchPauseMs = 0;
    QString error;
    const QSqlDatabase database = db::openExisting(databasePath, m_state.connectionName, &error);
    if (!database.isOpen())
        throw UsageFailure(QStringLiteral("cannot open the database %1: %2").arg(databasePath, error).toStdString());
}

Session::~Session()
{
    {
        QSqlDatabase database = QSqlDatabase::database(m_state.connectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(m_state.connectionName);
}

void printLine(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

void printError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace quarvo::cli
