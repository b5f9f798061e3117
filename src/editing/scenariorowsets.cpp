/*
 * Keeps one list of row sets per database connection and moves them between scenarios, so the
 * objects themselves stay the same. prepare builds the sets through the factory and shows no rows,
 * attach points every set at an owner id, and submit and revert act only while a positive id is
 * attached.
 */
#include "scenariorowsets.h"

namespace quarvo::editing {

void ScenarioRowSets::prepare(const QSqlDatabase& database, int count, const Factory& make)
{
    // A second prepare on the same connection keeps the existing sets and whatever they show.
    if (isPrepared() && m_database.connectionName() == database.connectionName())
        return;
    m_database = database;
    m_sets.clear();
    for (int n = 0; n < count; ++n) {
        m_sets.push_back(make(n, database));
        m_sets.back()->showScenario(0);
    }
    m_attachedId = 0;
}

void ScenarioRowSets::attach(qint32 ownerId)
{
    for (const std::unique_ptr<RowSet>& set : m_sets)
        set->showScenario(ownerId);
    // With no sets made, the id stays 0, so submit and revert do nothing; a negative owner id also
    // leaves them idle.
    m_attachedId = isPrepared() ? ownerId : 0;
}

RowSet* ScenarioRowSets::rowSet(int index) const
{
    return index >= 0 && index < static_cast<int>(m_sets.size()) ? m_sets[index].get() : nullptr;
}

bool ScenarioRowSets::submit(const QList<int>& indexes, QString* error)
{
    if (!isAttached())
        return true;
    QList<RowSet*> sets;
    for (int index : indexes)
        if (RowSet* set = rowSet(index))
            sets << set;
    return submitRowSets(m_database, sets, error);
}

void ScenarioRowSets::revert(const QList<int>& indexes)
{
    if (!isAttached())
        return;
    for (int index : indexes)
        if (RowSet* set = rowSet(index))
            set->revertAll();
}

} // namespace quarvo::editing
