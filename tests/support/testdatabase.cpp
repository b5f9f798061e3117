/*
 * Gives each test its own scenario database. The constructor points an AppContext at a temporary
 * folder and at the test platform, with no launch pause. It creates the schema in quarvo.db there
 * and opens it under a connection name made unique by a UUID, so several instances can be open at
 * once. The destructor closes and removes that connection. exec, rows and count pass statements to
 * the db helpers on that connection for compact checks.
 */
#include "testdatabase.h"
#include "db/database.h"
#include "db/rows.h"

#include <QSqlDatabase>
#include <QUuid>

namespace quarvo::test {

TestDatabase::TestDatabase()
{
    m_state.appFolder = m_dir.path();
    m_state.platform = &m_platform;
    m_state.launchPauseMs = 0;
    m_state.connectionName = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    if (!db::createNew(path(), &error)) {
        qWarning("cannot create test database: %s", qPrintable(error));
        // On a create failure m_valid stays false and the file is never opened.
        return;
    }
    m_valid = db::openExisting(path(), m_state.connectionName, &error).isOpen();
    if (!m_valid)
        qWarning("cannot open test database: %s", qPrintable(error));
}

TestDatabase::~TestDatabase()
{
    {
        // The handle lives in its own block so no copy of it is alive when removeDatabase runs, as
        // Qt requires.
        QSqlDatabase database = QSqlDatabase::database(m_state.connectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(m_state.connectionName);
}

QString TestDatabase::path() const
{
    return m_dir.path() + QStringLiteral("/quarvo.db");
}

bool TestDatabase::exec(const QString& statement, const QVariantList& values) const
{
    return db::exec(database(), statement, values);
}

QStringList TestDatabase::rows(const QString& statement, const QVariantList& values) const
{
    QStringList out;
    for (const QVariantList& row : db::fetchAll(database(), statement, values)) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

int TestDatabase::count(const QString& table, const QString& where, const QVariantList& values) const
{
    QString statement = QStringLiteral("SELECT count(*) FROM ") + table;
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    return db::scalar(database(), statement, values).toInt();
}

} // namespace quarvo::test
