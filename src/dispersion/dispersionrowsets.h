#pragma once
// The five child row sets of the scenario an editor shows, each an editable
// table model whose changes stay pending until they are saved or discarded.
// The dispersion editor binds its grids to them.

#include "dispersiontables.h"

#include "editing/rowset.h"
#include "editing/scenariorowsets.h"

#include <QList>

#include <array>
#include <memory>

namespace quarvo {

// The tabs of the dispersion editor; the row operations act on the tab shown.
enum class DispersionTab { Main, Links, Met, LaneSignal, Receptors };

// The child tables a tab edits: the lane and signal tab edits two.
QList<dispersion::ChildTable> childTablesOf(DispersionTab tab);

// One child table's rows of one scenario, in the table's row order.
class DispersionRowSet : public editing::RowSet {
public:
    DispersionRowSet(dispersion::ChildTable child, const QSqlDatabase& database);

    dispersion::ChildTable child() const { return m_child; }
    qint16 dispersionId() const { return static_cast<qint16>(ownerId()); }

private:
    dispersion::ChildTable m_child;
};

// The rows a child table's grid shows: the scenario's rows in table order,
// appended rows with the next id of the table.
const editing::GridDescription& dispersionGridDescription(dispersion::ChildTable child);

// The five row sets of the scenario shown, by child table.
class DispersionRowSets {
public:
    // Makes the five row sets on the connection, showing no rows.
    void prepare(const QSqlDatabase& database);
    // Shows the rows of a scenario (preparing the sets when needed).
    void attach(const QSqlDatabase& database, qint16 dispersionId);
    // Empties them, as New does.
    void detach() { m_sets.detach(); }
    bool isAttached() const { return m_sets.isAttached(); }
    // Nothing before the sets are prepared.
    DispersionRowSet* rowSet(dispersion::ChildTable child) const
    {
        return static_cast<DispersionRowSet*>(m_sets.rowSet(static_cast<int>(child)));
    }

    // Commits the pending changes of the tables in one transaction. On a
    // failure nothing is stored, the row sets keep their pending edits and
    // `error` says why.
    bool submit(const QList<dispersion::ChildTable>& tables, QString* error)
    {
        return m_sets.submit(indexesOf(tables), error);
    }
    void revert(const QList<dispersion::ChildTable>& tables) { m_sets.revert(indexesOf(tables)); }

private:
    static QList<int> indexesOf(const QList<dispersion::ChildTable>& tables);
    editing::ScenarioRowSets m_sets;
};

} // namespace quarvo
