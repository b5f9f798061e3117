/*
 * Backs an editor grid with a manual-submit table model built from a GridDescription, where listed
 * columns get captions and locks and unlisted ones keep the grid's read-only flag. showScenario
 * filters and fetches one scenario's rows, appendRow numbers new rows past both stored and pending
 * ids, and pendingEdits records every edit by row id. submitRowSets pushes several sets through
 * one transaction and, on failure, reloads each set and lays its recorded edits back over the
 * stored rows.
 */
#include "rowset.h"
#include "db/fieldrules.h"
#include "db/rows.h"
#include "db/transaction.h"

#include <QSqlError>
#include <cmath>

namespace quarvo::editing {

int GridColumn::widthPixels() const
{
    // A 6-character caption with kCaptionWidth gives 600 twips, which the next line rounds to 40
    // pixels.
    const int twips = widthTwips == kCaptionWidth ? 100 * int(caption.size()) : widthTwips;
    return int(std::lround(double(twips) / kTwipsPerPixel));
}

QString GridDescription::filter(qint32 ownerId) const
{
    // With owner id 7 the clause starts "<owner> = 7"; the condition is appended as written.
    QString clause = QStringLiteral("%1 = %2").arg(ownerColumn).arg(ownerId);
    if (!condition.isEmpty())
        clause += QStringLiteral(" AND ") + condition;
    return clause;
}

const GridColumn* GridDescription::column(const QString& name) const
{
    for (const GridColumn& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

RowSet::RowSet(const GridDescription& description, const QSqlDatabase& database, QObject* parent)
    : QSqlTableModel(parent, database), m_description(description)
{
    setTable(description.table);
    // Manual submit keeps every edit in the model's cache until submitAll, which is what makes
    // pending edits possible.
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    const QSqlRecord fields = record();
    // Columns the grid does not list are hidden, not locked: the row set
    // itself fills them (ids, owner) when it appends a row.
    m_locked = QList<bool>(fields.count(), description.readOnly);
    // A listed column the table lacks is skipped; a found one is locked when it or the whole grid
    // is.
    for (const GridColumn& c : description.columns) {
        const int position = fields.indexOf(c.name);
        if (position < 0)
            continue;
        m_locked[position] = c.locked || description.readOnly;
        setHeaderData(position, Qt::Horizontal, c.caption);
    }
    // Owner 0 is the filter that shows no rows; nothing is selected until showScenario.
    setFilter(description.filter(0));
}

bool RowSet::showScenario(qint32 ownerId)
{
    // Stored before the select so appendRow stamps this scenario's id even if reading fails.
    m_ownerId = ownerId;
    setFilter(m_description.filter(ownerId));
    if (!select())
        return false;
    // Every row, so that no read stays open on the connection.
    while (canFetchMore())
        fetchMore();
    return true;
}

QVariant RowSet::value(int row, const QString& column) const
{
    return data(index(row, fieldIndex(column)), Qt::EditRole);
}

QVariantMap RowSet::rowTexts(int row) const
{
    QVariantMap texts;
    const QSqlRecord fields = record();
    for (int n = 0; n < fields.count(); ++n)
        texts.insert(fields.fieldName(n).toLower(), fields::storedText(data(index(row, n), Qt::EditRole)));
    return texts;
}

int RowSet::appendRow()
{
    // Rows added but not yet saved are not in the table, so the next-id rule
    // alone would hand two of them the same id.
    const auto stored = db::nextIdFrom(database(), m_description.nextIdStatement);
    if (!stored)
        return -1;
    // Example: a stored next id of 10 with pending rows 10 and 11 yields 12.
    qint32 next = *stored;
    const int idColumn = fieldIndex(m_description.idColumn);
    for (int row = 0; row < rowCount(); ++row)
        next = std::max(next, data(index(row, idColumn)).toInt() + 1);
    QSqlRecord values = record();
    values.setValue(m_description.idColumn, next);
    values.setValue(m_description.ownerColumn, m_ownerId);
    if (!insertRecord(-1, values))
        return -1;
    // insertRecord at -1 appends, so the new row is the last.
    return rowCount() - 1;
}

bool RowSet::isPendingRemoval(int row) const
{
    // The table model marks such rows with "!" in the vertical header.
    return headerData(row, Qt::Vertical).toString() == QLatin1String("!");
}

PendingEdits RowSet::pendingEdits() const
{
    PendingEdits edits;
    if (!isDirty())
        return edits;
    const int idColumn = fieldIndex(m_description.idColumn);
    for (int row = 0; row < rowCount(); ++row) {
        const QString mark = headerData(row, Qt::Vertical).toString();
        const QVariant id = data(index(row, idColumn), Qt::EditRole);
        // The table model marks inserted rows "*" and removed ones "!"; any other row is scanned
        // cell by cell.
        if (mark == QLatin1String("*")) {
            edits.inserted << record(row);
        } else if (mark == QLatin1String("!")) {
            edits.removedIds << id;
        } else {
            for (int column = 0; column < columnCount(); ++column)
                if (const QModelIndex cell = index(row, column); isDirty(cell))
                    edits.updated << PendingEdits::Cell{id, record().fieldName(column), data(cell, Qt::EditRole)};
        }
    }
    return edits;
}

void RowSet::reapply(const PendingEdits& edits)
{
    const int idColumn = fieldIndex(m_description.idColumn);
    const auto rowOf = [&](const QVariant& id) {
        for (int row = 0; row < rowCount(); ++row)
            if (data(index(row, idColumn), Qt::EditRole) == id)
                return row;
        return -1;
    };
    // Each lookup searches by id afresh, so removals shifting rows do not misplace later edits;
    // ids no longer present are skipped.
    for (const PendingEdits::Cell& cell : edits.updated)
        if (const int row = rowOf(cell.id); row >= 0)
            setData(index(row, fieldIndex(cell.column)), cell.value, Qt::EditRole);
    for (const QVariant& id : edits.removedIds)
        if (const int row = rowOf(id); row >= 0)
            removeRow(row);
    for (const QSqlRecord& row : edits.inserted)
        insertRecord(-1, row);
}

bool RowSet::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The base setData refuses cells whose flags lack ItemIsEditable, so the flag lifts the lock
    // only during this call.
    m_settingData = true;
    const bool set = QSqlTableModel::setData(index, value, role);
    m_settingData = false;
    return set;
}

Qt::ItemFlags RowSet::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSqlTableModel::flags(index);
    // Columns beyond the lock list count as unlocked.
    if (!m_settingData && index.isValid() && m_locked.value(index.column(), false))
        f &= ~Qt::ItemIsEditable;
    return f;
}

QString RowSet::orderByClause() const
{
    // The description's order replaces any sort the model would otherwise apply.
    return QStringLiteral("ORDER BY ") + m_description.orderBy;
}

bool submitRowSets(const QSqlDatabase& database, const QList<RowSet*>& sets, QString* error)
{
    // Captured before submitting, because a submitted set no longer reports its edits as pending.
    QList<PendingEdits> pending;
    for (RowSet* set : sets)
        pending << set->pendingEdits();
    bool ok = false;
    {
        db::Transaction transaction(database);
        ok = transaction.isOpen();
        if (!ok && error)
            *error = transaction.failureMessage(transaction.lastError());
        // The first set that fails stops the rest, and its error text is the one reported.
        for (RowSet* set : sets) {
            if (!ok)
                break;
            if (!set->submitAll()) {
                if (error)
                    *error = set->lastError().text();
                ok = false;
            }
        }
        if (ok && !transaction.commit()) {
            if (error)
                *error = transaction.failureMessage(transaction.lastError());
            ok = false;
        }
    }
    if (!ok) {
        // Rows submitted before the failure were marked done but rolled back:
        // show what the table holds, with the user's edits pending again.
        for (int n = 0; n < sets.size(); ++n) {
            // Drop the cache, reload the stored rows, then replay the recorded edits over them.
            sets[n]->revertAll();
            sets[n]->showScenario(sets[n]->ownerId());
            sets[n]->reapply(pending[n]);
        }
    }
    return ok;
}

} // namespace quarvo::editing
