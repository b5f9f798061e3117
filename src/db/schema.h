#pragma once
// The one source of the scenario database's table definitions. The column
// order is binding: rows are read and written by position as well as by name.

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace quarvo::db {

enum class ColumnType { Integer, Text };

struct Column {
    QString name;
    ColumnType type;
};

struct Table {
    QString name;
    QList<Column> columns;
    QString ownerColumn; // the scenario id a child row belongs to; empty for masters
    bool firstColumnIsKey = true;

    QStringList columnNames() const;
    int position(const QString& column) const; // case-insensitive; -1 when absent
};

const QList<Table>& tables();
const Table& table(const QString& name); // case-insensitive; aborts on an unknown name

// Creates every table, the owner-id indexes and the settings row, in one
// transaction. On failure nothing is left and `error` says why.
bool createSchema(QSqlDatabase& database, QString* error);

} // namespace quarvo::db
