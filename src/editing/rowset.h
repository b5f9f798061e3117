#pragma once
// A row set: a scenario's rows of one table as an editable model whose
// changes stay pending until they are submitted or dropped, built from a
// grid description (columns found by name, locked columns read-only). Several row
// sets are submitted as one unit of work; a failed submit stores nothing and
// keeps every pending edit.

#include "griddescription.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVariantMap>

namespace quarvo::editing {

// The pending edits of a row set, by the rows' own ids, so that they can be
// laid again over what the table holds.
struct PendingEdits {
    struct Cell {
        QVariant id;
        QString column;
        QVariant value;
    };
    QList<Cell> updated;
    QList<QSqlRecord> inserted;
    QList<QVariant> removedIds;
    bool isEmpty() const { return updated.isEmpty() && inserted.isEmpty() && removedIds.isEmpty(); }
};

class RowSet : public QSqlTableModel {
    Q_OBJECT
public:
    RowSet(const GridDescription& description, const QSqlDatabase& database, QObject* parent = nullptr);

    const GridDescription& description() const { return m_description; }
    qint32 ownerId() const { return m_ownerId; }
    // Shows a scenario's rows, all of them fetched, dropping pending changes;
    // 0 shows none. False when they cannot be read.
    bool showScenario(qint32 ownerId);

    // The column's position in the model; -1 when it has none.
    int columnOf(const QString& name) const { return fieldIndex(name); }
    QVariant value(int row, const QString& column) const;
    // The row's values by column name (lower case), as texts.
    QVariantMap rowTexts(int row) const;

    // Appends a pending row with the scenario's id and the next own id,
    // counting the pending rows too; -1 when the id cannot be read.
    int appendRow();
    bool isPendingRemoval(int row) const;

    PendingEdits pendingEdits() const;
    void reapply(const PendingEdits& edits);

    // Locked columns are read-only in the grid (no editor opens on them);
    // the program itself may still set them.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    QString orderByClause() const override;

private:
    const GridDescription& m_description;
    qint32 m_ownerId = 0;
    QList<bool> m_locked; // by model column
    bool m_settingData = false;
};

// Submits the pending changes of the row sets in one unit of work. On a
// failure nothing is stored, each set shows the stored rows with its pending
// edits laid over them again, and `error` says why.
bool submitRowSets(const QSqlDatabase& database, const QList<RowSet*>& sets, QString* error);

} // namespace quarvo::editing
