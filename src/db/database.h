#pragma once
// Opening and creating the scenario database file.

#include <QSqlDatabase>
#include <QString>

namespace quarvo::db {

inline constexpr const char* kDatabaseFileName = "quarvo.db";

// Opens an existing database file as the named connection; a missing file
// is never created. Returns an invalid/closed database on failure.
QSqlDatabase openExisting(const QString& path, const QString& connectionName, QString* error);

// Creates a new database file with every table and the settings row.
// Refuses a file that exists already.
bool createNew(const QString& path, QString* error);

} // namespace quarvo::db
