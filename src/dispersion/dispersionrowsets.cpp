#include "dispersionrowsets.h"
#include "db/rows.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

namespace quarvo {

using dispersion::ChildTable;

QList<ChildTable> childTablesOf(DispersionTab tab)
{
    switch (tab) {
    case DispersionTab::Links: return {ChildTable::Links};
    case DispersionTab::Met: return {ChildTable::Met};
    case DispersionTab::LaneSignal: return {ChildTable::Lanes, ChildTable::SignalPhases};
    case DispersionTab::Receptors: return {ChildTable::Receptors};
    case DispersionTab::Main: break;
    }
    return {};
}

DispersionRowSet::DispersionRowSet(ChildTable child, const QSqlDatabase& database)
    : QSqlTableModel(nullptr, database), m_child(child)
{
    setTable(dispersion::childTable(child).table);
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    showScenario(0);
}

void DispersionRowSet::showScenario(qint16 dispersionId)
{
    m_dispersionId = dispersionId;
    // The table model takes its filter as text only; the id is a number the
    // system itself holds, never typed text.
    setFilter(dispersionId > 0 ? QStringLiteral("dispersion_id = %1").arg(dispersionId) : QStringLiteral("0 = 1"));
    select();
}

QString DispersionRowSet::orderByClause() const
{
    return QStringLiteral("ORDER BY ") + dispersion::childTable(m_child).orderBy;
}

int DispersionRowSet::appendRow()
{
    // Rows added but not yet saved are not in the table, so the next-id rule
    // alone would hand two of them the same id.
    const auto stored = db::nextIdFrom(database(), dispersion::childTable(m_child).nextIdStatement);
    if (!stored)
        return -1;
    qint32 next = *stored;
    for (int row = 0; row < rowCount(); ++row)
        next = std::max(next, data(index(row, 0)).toInt() + 1);
    QSqlRecord values = record();
    values.setValue(0, next);
    values.setValue(1, m_dispersionId);
    if (!insertRecord(-1, values))
        return -1;
    return rowCount() - 1;
}

bool DispersionRowSet::isPendingRemoval(int row) const
{
    // The table model marks such rows with "!" in the vertical header.
    return headerData(row, Qt::Vertical).toString() == QLatin1String("!");
}

void DispersionRowSets::prepare(const QSqlDatabase& database)
{
    if (m_sets[0] && m_sets[0]->database().connectionName() == database.connectionName())
        return;
    for (ChildTable child : dispersion::kChildTables)
        m_sets[static_cast<int>(child)] = std::make_unique<DispersionRowSet>(child, database);
    m_attachedId = 0;
}

void DispersionRowSets::attach(const QSqlDatabase& database, qint16 dispersionId)
{
    prepare(database);
    for (auto& set : m_sets)
        set->showScenario(dispersionId);
    m_attachedId = dispersionId;
}

void DispersionRowSets::detach()
{
    if (m_sets[0])
        for (auto& set : m_sets)
            set->showScenario(0);
    m_attachedId = 0;
}

bool DispersionRowSets::hasPendingChanges(DispersionTab tab) const
{
    if (!isAttached())
        return false;
    for (ChildTable child : childTablesOf(tab))
        if (rowSet(child)->isDirty())
            return true;
    return false;
}

bool DispersionRowSets::submit(const QSqlDatabase& database, const QList<ChildTable>& tables, QString* error)
{
    if (!isAttached())
        return true;
    bool ok = true;
    {
        db::Transaction transaction(database);
        ok = transaction.isOpen();
        for (ChildTable child : tables) {
            if (!ok)
                break;
            if (!rowSet(child)->submitAll()) {
                *error = rowSet(child)->lastError().text();
                ok = false;
            }
        }
        if (ok && !transaction.commit()) {
            *error = database.lastError().text();
            ok = false;
        }
    }
    if (!ok) {
        // The rows submitted before the failure are marked done but were rolled
        // back: show what the table holds.
        for (ChildTable child : tables) {
            rowSet(child)->revertAll();
            rowSet(child)->select();
        }
    }
    return ok;
}

void DispersionRowSets::revert(const QList<ChildTable>& tables)
{
    if (!isAttached())
        return;
    for (ChildTable child : tables)
        rowSet(child)->revertAll();
}

} // namespace quarvo
