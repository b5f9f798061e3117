/*
 * Holds the table name, id column, next-id statement and row order of each of the five dispersion
 * child tables, and the writes that use them. replaceRows deletes one table's rows of a scenario,
 * then inserts the requested number of rows with ids from an IdSequence built on that table's
 * max() statement. Removing a whole scenario deletes the child rows before the main row.
 */
#include "dispersiontables.h"
#include "db/rows.h"
#include "db/scenariorepository.h"
#include "db/schema.h"

namespace quarvo::dispersion {

// Indexed by the enum value, so the entries must stay in the order of ChildTable. Link rows are
// ordered by serial_no before their id.
const ChildTableInfo& childTable(ChildTable child)
{
    static const std::array<ChildTableInfo, 5> infos{{
        {QStringLiteral("receptor_data"), QStringLiteral("receptor_Id"),
         QStringLiteral("Select max(receptor_Id) from receptor_data "), QStringLiteral("receptor_Id")},
        {QStringLiteral("met_data"), QStringLiteral("met_Id"), QStringLiteral("Select max(met_Id) from met_data "),
         QStringLiteral("met_Id")},
        {QStringLiteral("link_data"), QStringLiteral("link_Id"), QStringLiteral("Select max(link_Id) from link_data "),
         QStringLiteral("serial_no, link_Id")},
        {QStringLiteral("lane_data"), QStringLiteral("lane_Id"), QStringLiteral("Select max(lane_Id) from lane_data "),
         QStringLiteral("lane_Id")},
        {QStringLiteral("signal_phases"), QStringLiteral("signal_Id"),
         QStringLiteral("Select max(signal_Id) from signal_phases "), QStringLiteral("signal_Id")},
    }};
    return infos[static_cast<int>(child)];
}

QString scenarioNextIdStatement()
{
    return QStringLiteral("Select max(Dispersion_ID) from dispersion_model ");
}

namespace {

bool deleteRowsOf(const QSqlDatabase& database, ChildTable child, qint16 dispersionId)
{
    return db::exec(database, QStringLiteral("DELETE FROM %1 WHERE dispersion_id = ?").arg(childTable(child).table),
                    {dispersionId});
}

// A count of 0 leaves the table with no rows for the scenario, and every inserted row carries the
// same extra values. A failure partway returns false with some rows already changed, leaving the
// undo to the caller's transaction.
bool replaceRows(const QSqlDatabase& database, ChildTable child, qint16 dispersionId, int count,
                 const QStringList& columns, const QVariantList& values)
{
    if (!deleteRowsOf(database, child, dispersionId))
        return false;
    const ChildTableInfo& info = childTable(child);
    db::IdSequence ids(database, info.nextIdStatement);
    if (!ids)
        return false;
    db::RowInserter rows(database, info.table,
                         QStringList{info.idColumn, QStringLiteral("dispersion_id")} + columns);
    for (int n = 0; n < count; ++n)
        if (!rows.insert(QVariantList{ids.take(), dispersionId} + values))
            return false;
    return true;
}

} // namespace

bool replaceWithDefaultReceptorRows(const QSqlDatabase& database, qint16 dispersionId, int count)
{
    return replaceRows(database, ChildTable::Receptors, dispersionId, count, {QStringLiteral("z_coord")},
                       {QStringLiteral("1.8")});
}

bool replaceWithDefaultMetRows(const QSqlDatabase& database, qint16 dispersionId, int count)
{
    return replaceRows(database, ChildTable::Met, dispersionId, count,
                       {QStringLiteral("mixing_height"), QStringLiteral("ambient_conc")},
                       {QStringLiteral("1000."), QStringLiteral("00.")});
}

bool copyScenario(const QSqlDatabase& database, qint16 source, qint16 target)
{
    return db::ScenarioRepository(database, db::dispersionSchema()).copyScenario(source, target);
}

// Deletes in the order of kChildTables and stops at the first table whose delete fails.
bool deleteChildRows(const QSqlDatabase& database, qint16 dispersionId)
{
    for (ChildTable child : kChildTables)
        if (!deleteRowsOf(database, child, dispersionId))
            return false;
    return true;
}

// The main row is deleted only when every child delete succeeded.
bool deleteScenario(const QSqlDatabase& database, qint16 dispersionId)
{
    return deleteChildRows(database, dispersionId)
           && db::exec(database, QStringLiteral("DELETE FROM DISPERSION_MODEL WHERE dispersion_id = ?"), {dispersionId});
}

} // namespace quarvo::dispersion
