#pragma once
// The five child row sets of the scenario an editor shows, each an editable
// table model whose changes stay pending until they are saved or discarded.
// The dispersion editor binds its grids to them.

#include "dispersiontables.h"

#include <QList>
#include "editing/rowset.h"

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

// The row sets are made once, when the editor opens, and then only change
// the scenario they show, so that grids bound to them stay bound.
class DispersionRowSets {
public:
    // Makes the five row sets on the connection, showing no rows.
    void prepare(const QSqlDatabase& database);
    // Shows the rows of a scenario (preparing the sets when needed).
    void attach(const QSqlDatabase& database, qint16 dispersionId);
    // Empties them, as New does.
    void detach();
    bool isAttached() const { return m_attachedId > 0; }
    // Nothing before the sets are prepared.
    DispersionRowSet* rowSet(dispersion::ChildTable child) const { return m_sets[static_cast<int>(child)].get(); }
    bool hasPendingChanges(DispersionTab tab) const;

    // Commits the pending changes of the tables in one transaction. On a
    // failure nothing is stored, the row sets keep their pending edits and
    // `error` says why.
    bool submit(const QSqlDatabase& database, const QList<dispersion::ChildTable>& tables, QString* error);
    void revert(const QList<dispersion::ChildTable>& tables);

private:
    std::array<std::unique_ptr<DispersionRowSet>, 5> m_sets;
    qint16 m_attachedId = 0;
};

} // namespace quarvo
