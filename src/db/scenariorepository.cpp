/*
 * Carries out the record operations for whichever kind a ScenarioSchema describes: table and
 * column names come from the schema and go into the statement text, while ids travel as bound
 * values through the helpers of rows.h. Reads return an empty optional when their statement fails.
 * newScenarioId, remove and copyScenario run several statements in turn and stop at the first
 * failure, leaving rollback to the caller's transaction. copyScenario updates the target's master
 * row first, then updates each owner-keyed child row in place or appends copies of the source's
 * rows under fresh ids.
 */
#include "scenariorepository.h"
#include "fieldrules.h"
#include "rows.h"

namespace quarvo::db {

std::optional<RecordList> ScenarioRepository::list() const
{
    bool ok = false;
    const auto rows = fetchAll(m_database,
                               QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                   .arg(m_schema.idColumn, m_schema.nameColumn, m_schema.masterTable),
                               {}, &ok);
    if (!ok)
        return std::nullopt;
    RecordList records;
    for (const QVariantList& row : rows) {
        records.ids << row.value(0).toInt();
        records.names << fields::storedText(row.value(1));
    }
    return records;
}

std::optional<int> ScenarioRepository::count() const
{
    const QVariant n = scalar(m_database, QStringLiteral("SELECT count(*) FROM %1").arg(m_schema.masterTable));
    if (!n.isValid())
        return std::nullopt;
    return n.toInt();
}

std::optional<bool> ScenarioRepository::nameTaken(const QString& name, qint32 ownId) const
{
    bool ok = false;
    const auto rows = fetchAll(m_database,
                               QStringLiteral("SELECT %1, %2 FROM %3").arg(m_schema.idColumn, m_schema.nameColumn,
                                                                           m_schema.masterTable),
                               {}, &ok);
    if (!ok)
        return std::nullopt;
    // Both sides are trimmed and upper-cased, so " Route a" matches a stored "ROUTE A "; the row
    // with ownId is skipped, so a scenario keeping its own name is no clash.
    const QString candidate = name.trimmed().toUpper();
    for (const QVariantList& row : rows)
        if (row.value(0).toInt() != ownId && fields::storedText(row.value(1)).trimmed().toUpper() == candidate)
            return true;
    return false;
}

bool ScenarioRepository::exists(qint32 id) const
{
    // A failed query yields an invalid value whose toInt is 0, so a failure reads as not existing.
    return scalar(m_database, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(m_schema.masterTable, m_schema.idColumn),
                  {id})
               .toInt()
           > 0;
}

std::optional<qint16> ScenarioRepository::newScenarioId(QString* message) const
{
    const auto refused = [&](const QString& text) {
        if (message)
            *message = text;
        return std::nullopt;
    };
    const auto next = nextIdFrom(m_database, m_schema.nextIdStatement);
    if (!next)
        return refused(m_schema.saveRefusedMessage);
    // Example: a max id of 7 gives 8; if any child table still holds rows owned by 8, then 9 is
    // tried, and so on up to kLargestScenarioId. The first child table with rows ends the check of
    // that id.
    for (qint32 id = *next; id <= kLargestScenarioId; ++id) {
        bool used = false;
        for (const ChildTableSchema& child : m_schema.children) {
            const QVariant rows = scalar(m_database,
                                         QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(child.table, child.ownerColumn),
                                         {id});
            // A failed count refuses the id instead of treating it as free.
            if (!rows.isValid())
                return refused(m_schema.saveRefusedMessage);
            if (rows.toInt() > 0) {
                used = true;
                break;
            }
        }
        if (!used)
            return static_cast<qint16>(id);
    }
    // Reached when every id from the next one through 32767 has child rows, or when the next id is
    // already beyond 32767.
    return refused(m_schema.fullMessage);
}

bool ScenarioRepository::removeChildRows(const QString& table, qint32 id) const
{
    const ChildTableSchema* child = m_schema.child(table);
    return child
           && exec(m_database, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(child->table, child->ownerColumn), {id});
}

bool ScenarioRepository::remove(qint32 id) const
{
    // Child rows go first and the master row last; a failure stops the sequence, leaving earlier
    // deletions for the caller's transaction to undo.
    for (const ChildTableSchema& child : m_schema.children)
        if (!removeChildRows(child.table, id))
            return false;
    return exec(m_database, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_schema.masterTable, m_schema.idColumn),
                {id});
}

bool ScenarioRepository::copyColumns(const QString& table, const QString& keyColumn, const QStringList& columns,
                                     qint32 source, qint32 target) const
{
    if (columns.isEmpty())
        return true;
    QStringList assignments;
    QVariantList values;
    for (const QString& c : columns) {
        // Example: columns {a, b} give "a = (SELECT a FROM T WHERE k = ?), b = (SELECT b FROM T
        // WHERE k = ?)", and the values become source, source, then target for the WHERE and
        // source for EXISTS.
        assignments << QStringLiteral("%1 = (SELECT %1 FROM %2 WHERE %3 = ?)").arg(c, table, keyColumn);
        values << source;
    }
    values << target << source;
    // A source without a row of this table leaves the target's row as it is.
    return exec(m_database,
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND EXISTS (SELECT 1 FROM %1 WHERE %3 = ?)")
                    .arg(table, assignments.join(QStringLiteral(", ")), keyColumn),
                values);
}

bool ScenarioRepository::copyRows(const ChildTableSchema& child, qint32 source, qint32 target) const
{
    bool ok = false;
    const auto rows = fetchAll(m_database,
                               QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                   .arg(child.copiedColumns.join(QStringLiteral(", ")), child.table,
                                        child.ownerColumn, child.idColumn),
                               {source}, &ok);
    if (!ok)
        return false;
    // The max() runs once, so the ids are consecutive: a max of 120 and three source rows give
    // 121, 122 and 123, following the source's id order.
    IdSequence ids(m_database, child.nextIdStatement);
    if (!ids)
        return false;
    // The column order (id, owner, then the copied columns) matches the value list built for each
    // row below.
    RowInserter inserter(m_database, child.table, QStringList{child.idColumn, child.ownerColumn} + child.copiedColumns);
    for (const QVariantList& row : rows)
        if (!inserter.insert(QVariantList{ids.take(), target} + row))
            return false;
    return true;
}

bool ScenarioRepository::copyScenario(qint32 source, qint32 target) const
{
    if (!copyColumns(m_schema.masterTable, m_schema.idColumn, m_schema.copiedColumns, source, target))
        return false;
    for (const ChildTableSchema& child : m_schema.children) {
        if (child.copiedColumns.isEmpty())
            continue;
        // A table keyed by the scenario holds one row, which the new scenario has already.
        const bool copied = child.idColumn.isEmpty()
                                ? copyColumns(child.table, child.ownerColumn, child.copiedColumns, source, target)
                                : copyRows(child, source, target);
        if (!copied)
            return false;
    }
    return true;
}

} // namespace quarvo::db
