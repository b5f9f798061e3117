#pragma once
// Small helpers for reading and writing rows by column name with bound values.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace quarvo::db {

// INSERT INTO table (columns...) VALUES (?, ...), prepared once for many rows.
class RowInserter {
public:
    RowInserter(const QSqlDatabase& database, const QString& table, const QStringList& columns);
    bool insert(const QVariantList& values);
    QString lastError() const;

private:
    QSqlQuery m_query;
    bool m_prepared = false;
};

// A box text as stored: an empty box is stored as an empty text, not as null.
inline QVariant boxText(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// Dates are stored as ISO text; one that cannot be read gives the fallback.
inline QString dateText(const QDate& date) { return date.toString(Qt::ISODate); }
inline QDate dateFrom(const QVariant& value, const QDate& fallback)
{
    const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? date : fallback;
}

// Runs a statement with bound values; false on any error.
bool exec(const QSqlDatabase& database, const QString& statement, const QVariantList& values = {});

// The first column of the first row of a statement, or an invalid value.
QVariant scalar(const QSqlDatabase& database, const QString& statement, const QVariantList& values = {});

// Every row of a statement as lists of values, in the order returned.
QList<QVariantList> fetchAll(const QSqlDatabase& database, const QString& statement,
                             const QVariantList& values = {}, bool* ok = nullptr);

// One more than the number a max() statement returns; 1 for an empty table.
// Nothing when the statement fails: a failed read never becomes id 1.
std::optional<qint32> nextIdFrom(const QSqlDatabase& database, const QString& maxStatement);

// Consecutive ids of one table for rows inserted one after another inside the
// caller's transaction, as the row-by-row next-id rule gives them: the max()
// statement runs once, before the first row. A sequence whose statement
// failed is false and must not be taken from.
class IdSequence {
public:
    IdSequence(const QSqlDatabase& database, const QString& maxStatement)
        : m_next(nextIdFrom(database, maxStatement))
    {
    }
    explicit operator bool() const { return m_next.has_value(); }
    qint32 take() { return (*m_next)++; }

private:
    std::optional<qint32> m_next;
};

} // namespace quarvo::db
