#pragma once
// The record operations every scenario kind shares, driven by its schema:
// the record list, the name check, the id of a new scenario and the removal
// of a scenario's rows. The writing ones run inside the caller's unit of
// work (db::Transaction); every read failure is returned as such, never as
// "no rows".

#include "scenarioschema.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace quarvo::db {

struct RecordList {
    QList<int> ids;
    QStringList names; // as stored
};

class ScenarioRepository {
public:
    ScenarioRepository(QSqlDatabase database, const ScenarioSchema& schema)
        : m_database(std::move(database)), m_schema(schema)
    {
    }

    const ScenarioSchema& schema() const { return m_schema; }

    // Every scenario in table order (by id).
    std::optional<RecordList> list() const;
    std::optional<int> count() const;
    // Whether a scenario other than `ownId` (0: none) carries the name,
    // compared trimmed and upper-cased with the names as stored now.
    std::optional<bool> nameTaken(const QString& name, qint32 ownId) const;
    bool exists(qint32 id) const;

    // The id of a new scenario, read inside the caller's unit of work so that
    // no other program can take it before the commit. It follows the next-id
    // rule and passes over ids under which an older database left child rows
    // behind, so that a new scenario never adopts rows it did not create.
    // Nothing, with the reason in `message`, when it cannot be had.
    std::optional<qint16> newScenarioId(QString* message) const;

    // Save As: the copied columns of the source's master row onto the target's
    // row, and the source's child rows appended to the target with new ids,
    // in table order, their copied columns taken over. Inside the caller's
    // unit of work.
    bool copyScenario(qint32 source, qint32 target) const;

    // Removes the master row and every child row of a scenario.
    bool remove(qint32 id) const;
    // Removes the rows of one child table that belong to the scenario.
    bool removeChildRows(const QString& table, qint32 id) const;

private:
    bool copyColumns(const QString& table, const QString& keyColumn, const QStringList& columns, qint32 source,
                     qint32 target) const;
    bool copyRows(const ChildTableSchema& child, qint32 source, qint32 target) const;

    QSqlDatabase m_database;
    const ScenarioSchema& m_schema;
};

} // namespace quarvo::db
