#pragma once
// The row sets of the grids an editor shows for one scenario, made once and
// then only moved from scenario to scenario, so that grids bound to them stay
// bound. A tab's sets are submitted together: on a failure nothing is stored
// and every pending edit stays.

#include "rowset.h"

#include <QList>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <vector>

namespace quarvo::editing {

class ScenarioRowSets {
public:
    using Factory = std::function<std::unique_ptr<RowSet>(int index, const QSqlDatabase& database)>;

    // Makes `count` row sets on the connection, showing no rows; nothing
    // when they are made on it already.
    void prepare(const QSqlDatabase& database, int count, const Factory& make);
    bool isPrepared() const { return !m_sets.empty(); }
    // Shows the rows of a scenario (0: none).
    void attach(qint32 ownerId);
    void detach() { attach(0); }
    bool isAttached() const { return m_attachedId > 0; }

    // Nothing before the sets are made.
    RowSet* rowSet(int index) const;
    bool submit(const QList<int>& indexes, QString* error);
    void revert(const QList<int>& indexes);

private:
    QSqlDatabase m_database;
    std::vector<std::unique_ptr<RowSet>> m_sets;
    qint32 m_attachedId = 0;
};

} // namespace quarvo::editing
