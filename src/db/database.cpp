/*
 * Opens or creates the SQLite scenario file. openExisting registers the caller's named connection
 * and checks that the file is a scenario database. createNew builds the tables on a throwaway
 * connection that it removes again.
 */
#include "database.h"
#include "schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace quarvo::db {

QSqlDatabase openExisting(const QString& path, const QString& connectionName, QString* error)
{
    const QFileInfo info(path);
    // Checked before addDatabase, so a missing path or a folder registers no connection. The
    // SQLite driver would otherwise create an empty file on open.
    if (!info.isFile()) {
        *error = QStringLiteral("no database file %1").arg(path);
        return {};
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    database.setDatabaseName(info.absoluteFilePath());
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!database.open()) {
        *error = database.lastError().text();
        return {};
    }
    // A file that is not a scenario database (an empty file, another SQLite
    // file, plain text) opens but fails this statement.
    QSqlQuery probe(database);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM file_locations"))) {
        *error = probe.lastError().text();
        database.close();
        return {};
    }
    return database;
}

bool createNew(const QString& path, QString* error)
{
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("%1 exists already").arg(path);
        return false;
    }
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (!database.open())
            *error = database.lastError().text();
        else
            ok = createSchema(database, error);
        database.close();
    }
    // The block above ends first, so the QSqlDatabase handle is gone before removeDatabase. On
    // failure, the file SQLite created on open is deleted, however much of it was built.
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace quarvo::db
