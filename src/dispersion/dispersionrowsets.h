#pragma once
// The five child row sets of the scenario an editor shows, each an editable
// table model whose changes stay pending until they are saved or discarded.
// The dispersion editor binds its grids to them.

#include "dispersiontables.h"

#include <QList>
#include <QSqlTableModel>
#include <memory>

namespace quarvo {

// The tabs of the dispersion editor; the row operations act on the tab shown.
enum class DispersionTab { Main, Links, Met, LaneSignal, Receptors };

// The child tables a tab edits: the lane and signal tab edits two.
QList<dispersion::ChildTable> childTablesOf(DispersionTab tab);

// One child table's rows of one scenario, in the table's row order.
class DispersionRowSet : public QSqlTableModel {
public:
    DispersionRowSet(dispersion::ChildTable child, const QSqlDatabase& database);

    dispersion::ChildTable child() const { return m_child; }
    qint16 dispersionId() const { return m_dispersionId; }
    // Shows the rows of a scenario, dropping pending changes; 0 shows none.
    void showScenario(qint16 dispersionId);

    // Appends a pending row that carries the scenario's id and the next own
    // id, counting the pending rows too; returns its row or -1.
    int appendRow();
    // A row deleted in the pending changes stays in the model until it is
    // saved or discarded.
    bool isPendingRemoval(int row) const;

protected:
    QString orderByClause() const override;

private:
    dispersion::ChildTable m_child;
    qint16 m_dispersionId = 0;
};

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
    // failure nothing is stored, the row sets show the stored rows again and
    // `error` says why.
    bool submit(const QSqlDatabase& database, const QList<dispersion::ChildTable>& tables, QString* error);
    void revert(const QList<dispersion::ChildTable>& tables);

private:
    std::array<std::unique_ptr<DispersionRowSet>, 5> m_sets;
    qint16 m_attachedId = 0;
};

} // namespace quarvo
