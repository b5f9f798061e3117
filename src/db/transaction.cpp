/*
 * Nests units of work on one connection by counting the open units per connection name. The first
 * unit issues BEGIN IMMEDIATE; later ones become savepoints named after their depth. The count
 * rises only after the opening statement succeeds and falls when a unit commits or rolls back, so
 * units must close in the reverse order of opening.
 */
#include "transaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace quarvo::db {

namespace {

// Open units per connection; the program has one thread.
QHash<QString, int>& openUnits()
{
    static QHash<QString, int> units;
    return units;
}

QString savepointName(int depth) { return QStringLiteral("quarvo_unit_%1").arg(depth); }

} // namespace

Transaction::Transaction(QSqlDatabase database) : m_database(std::move(database))
{
    if (!m_database.isOpen()) {
        m_error = QStringLiteral("the database is not open");
        return;
    }
    // operator[] inserts 0 for a connection seen for the first time, which makes its first unit
    // depth 0.
    int& units = openUnits()[m_database.connectionName()];
    m_depth = units;
    m_open = run(m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepointName(m_depth));
    if (m_open)
        ++units;
}

Transaction::~Transaction()
{
    if (m_open)
        rollback();
}

bool Transaction::run(const QString& statement)
{
    QSqlQuery query(m_database);
    if (query.exec(statement))
        return true;
    const QSqlError error = query.lastError();
    m_error = error.text();
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6)
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("5") || code == QLatin1String("6") || m_error.contains(QLatin1String("locked")))
        m_busy = true;
    return false;
}

bool Transaction::commit()
{
    if (!m_open)
        return false;
    const bool ok = run(m_depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepointName(m_depth));
    if (!ok) {
        rollback();
        return false;
    }
    m_open = false;
    --openUnits()[m_database.connectionName()];
    return true;
}

// The unit is marked closed and the count lowered before the statements run, and their results are
// ignored. ROLLBACK TO keeps the savepoint in place, so RELEASE then removes it.
void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    --openUnits()[m_database.connectionName()];
    QSqlQuery query(m_database);
    if (m_depth == 0) {
        query.exec(QStringLiteral("ROLLBACK"));
    } else {
        query.exec(QStringLiteral("ROLLBACK TO ") + savepointName(m_depth));
        query.exec(QStringLiteral("RELEASE ") + savepointName(m_depth));
    }
}

QString Transaction::failureMessage(const QString& refusedMessage) const
{
    return m_busy ? QString::fromLatin1(kDatabaseBusyMessage) : refusedMessage;
}

} // namespace quarvo::db
