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

const editing::GridSpec& dispersionGridSpec(ChildTable child)
{
    static const std::array<editing::GridSpec, 5> specs = [] {
        std::array<editing::GridSpec, 5> all;
        for (ChildTable c : dispersion::kChildTables) {
            const dispersion::ChildTableInfo& info = dispersion::childTable(c);
            editing::GridSpec& spec = all[static_cast<int>(c)];
            spec.table = info.table;
            spec.ownerColumn = QStringLiteral("dispersion_id");
            spec.idColumn = info.idColumn;
            spec.nextIdStatement = info.nextIdStatement;
            spec.orderBy = info.orderBy;
        }
        return all;
    }();
    return specs[static_cast<int>(child)];
}

DispersionRowSet::DispersionRowSet(ChildTable child, const QSqlDatabase& database)
    : editing::RowSet(dispersionGridSpec(child), database), m_child(child)
{
    showScenario(0);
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
    QList<editing::RowSet*> sets;
    for (ChildTable child : tables)
        sets << rowSet(child);
    return editing::submitRowSets(database, sets, error);
}

void DispersionRowSets::revert(const QList<ChildTable>& tables)
{
    if (!isAttached())
        return;
    for (ChildTable child : tables)
        rowSet(child)->revertAll();
}

} // namespace quarvo
