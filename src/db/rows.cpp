/*
 * Runs SQL through QSqlQuery with positional bound values: RowInserter prepares one INSERT for a
 * fixed column list and reuses it for each row, while exec, scalar, fetchAll and nextIdFrom each
 * make a fresh query and go through run, which prepares, binds by position and executes. Failure
 * shows as false, an invalid value, the ok flag or an empty optional.
 */
#include "rows.h"

#include <QSqlError>
#include <QSqlRecord>

namespace quarvo::db {

RowInserter::RowInserter(const QSqlDatabase& database, const QString& table, const QStringList& columns)
    : m_query(database)
{
    // One "?" per column, so three columns give "VALUES (?, ?, ?)".
    QStringList marks;
    for (int n = 0; n < columns.size(); ++n)
        marks << QStringLiteral("?");
    m_prepared = m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
}

bool RowInserter::insert(const QVariantList& values)
{
    if (!m_prepared)
        return false;
    // Values bind by position in the constructor's column order, and each call overwrites the
    // previous row's bindings.
    for (int n = 0; n < values.size(); ++n)
        m_query.bindValue(n, values[n]);
    return m_query.exec();
}

QString RowInserter::lastError() const
{
    return m_query.lastError().text();
}

namespace {
bool run(QSqlQuery& q, const QString& statement, const QVariantList& values)
{
    if (!q.prepare(statement))
        return false;
    for (int n = 0; n < values.size(); ++n)
        q.bindValue(n, values[n]);
    return q.exec();
}
} // namespace

bool exec(const QSqlDatabase& database, const QString& statement, const QVariantList& values)
{
    QSqlQuery q(database);
    return run(q, statement, values);
}

QVariant scalar(const QSqlDatabase& database, const QString& statement, const QVariantList& values)
{
    QSqlQuery q(database);
    // A failed statement and one that returns no row both give an invalid value.
    if (!run(q, statement, values) || !q.next())
        return {};
    return q.value(0);
}

QList<QVariantList> fetchAll(const QSqlDatabase& database, const QString& statement, const QVariantList& values,
                             bool* ok)
{
    QList<QVariantList> rows;
    QSqlQuery q(database);
    q.setForwardOnly(true);
    const bool ran = run(q, statement, values);
    if (ok)
        *ok = ran;
    if (!ran)
        return rows;
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        rows << row;
    }
    return rows;
}

std::optional<qint32> nextIdFrom(const QSqlDatabase& database, const QString& maxStatement)
{
    QSqlQuery q(database);
    if (!run(q, maxStatement, {}) || !q.next())
        return std::nullopt;
    const QVariant max = q.value(0);
    // An empty table makes max() NULL, which gives 1; a max of 41 gives 42.
    if (max.isNull())
        return 1;
    bool ok = false;
    const qint32 value = max.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value + 1;
}

} // namespace quarvo::db
