#pragma once
// The dispersion tables as the store, the row sets and the writer reach them:
// the next-id statements, the orders of the child rows, the default receptor
// and met rows, the copy of Save As and the removal of a scenario. The
// functions that write run inside the caller's transaction.

#include <QSqlDatabase>
#include <QString>
#include <array>

namespace quarvo::dispersion {

enum class ChildTable { Receptors, Met, Links, Lanes, SignalPhases };

// Every child table, in the order Save As copies them.
inline constexpr std::array<ChildTable, 5> kChildTables{ChildTable::Receptors, ChildTable::Met, ChildTable::Links,
                                                        ChildTable::Lanes, ChildTable::SignalPhases};

struct ChildTableInfo {
    QString table;
    QString idColumn;
    QString nextIdStatement; // the max() statement of the next-id rule
    QString orderBy;         // columns of the row order, own id last
};

const ChildTableInfo& childTable(ChildTable child);

// "Select max(Dispersion_ID) from dispersion_model "
QString scenarioNextIdStatement();

// Replaces the scenario's receptor rows by `count` empty rows at height "1.8".
bool replaceWithDefaultReceptorRows(const QSqlDatabase& database, qint16 dispersionId, int count);
// Replaces the scenario's met rows by `count` rows of mixing height "1000."
// and ambient concentration "00.".
bool replaceWithDefaultMetRows(const QSqlDatabase& database, qint16 dispersionId, int count);

// Copies the main columns input_file to receptor_count and every child row of
// `source` into `target`, each child row with the next id of its table.
bool copyScenario(const QSqlDatabase& database, qint16 source, qint16 target);

// Removes the rows of every child table that carry the id.
bool deleteChildRows(const QSqlDatabase& database, qint16 dispersionId);
// Removes the main row and every child row of a scenario.
bool deleteScenario(const QSqlDatabase& database, qint16 dispersionId);

} // namespace quarvo::dispersion
