#include "trafficgridview.h"
#include "db/fieldrules.h"
#include "platform/platform.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTimer>

namespace quarvo {

namespace {

const char* const kCellIndex = "cellIndex";

// Every cell is edited as text in a line box that remembers its cell.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setProperty(kCellIndex, QVariant::fromValue(QPersistentModelIndex(index)));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            model->setData(index, line->text(), Qt::EditRole);
    }
};

} // namespace

TrafficGridModel::TrafficGridModel(const TrafficGridDefinition& definition, const QSqlDatabase& database, qint16 trafficId,
                                   QObject* parent)
    : QSqlTableModel(parent, database), m_definition(definition)
{
    setTable(definition.table);
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    setFilter(definition.filter(trafficId));
    const QSqlRecord fields = record();
    m_locked = QList<bool>(fields.count(), true);
    for (const TrafficGridColumn& c : definition.columns) {
        const int position = fields.indexOf(c.name);
        if (position < 0)
            continue;
        m_locked[position] = c.locked || definition.readOnly;
        setHeaderData(position, Qt::Horizontal, c.caption);
    }
}

Qt::ItemFlags TrafficGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSqlTableModel::flags(index);
    if (index.isValid() && m_locked.value(index.column(), true))
        f &= ~Qt::ItemIsEditable;
    return f;
}

QString TrafficGridModel::orderByClause() const
{
    return QStringLiteral("ORDER BY ") + m_definition.orderBy;
}

TrafficGridView::TrafficGridView(const TrafficGridDefinition& definition, Platform& ui, std::function<QString()> timeStep,
                                 QWidget* parent)
    : QTableView(parent), m_definition(definition), m_ui(ui), m_timeStep(std::move(timeStep))
{
    setObjectName(definition.objectName);
    setAccessibleName(definition.accessibleName);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEnabled(!definition.readOnly);
}

void TrafficGridView::open(const QSqlDatabase& database, qint16 trafficId)
{
    auto* model = new TrafficGridModel(m_definition, database, trafficId, this);
    model->select();
    // Up to 456 volume rows: all of them, so that no read stays open on the connection.
    while (model->canFetchMore())
        model->fetchMore();
    QItemSelectionModel* oldSelection = selectionModel();
    TrafficGridModel* oldModel = m_model;
    m_refusedEditor = nullptr;
    setModel(model);
    m_model = model;
    delete oldSelection;
    delete oldModel;
    applyColumns();
}

void TrafficGridView::closeRows()
{
    QItemSelectionModel* oldSelection = selectionModel();
    TrafficGridModel* oldModel = m_model;
    m_refusedEditor = nullptr;
    m_model = nullptr;
    setModel(nullptr);
    delete oldSelection;
    delete oldModel;
}

void TrafficGridView::applyColumns()
{
    const QSqlRecord fields = m_model->record();
    for (int n = 0; n < fields.count(); ++n)
        setColumnHidden(n, true);
    int headerLines = 1;
    for (const TrafficGridColumn& c : m_definition.columns) {
        const int position = fields.indexOf(c.name);
        if (position < 0 || c.hidden)
            continue;
        setColumnHidden(position, false);
        if (const int width = c.widthPixels(); width > 0)
            setColumnWidth(position, width);
        const int textWidth = horizontalHeader()->fontMetrics().horizontalAdvance(c.caption);
        const int available = std::max(1, columnWidth(position) - 6);
        headerLines = std::max(headerLines, std::min(3, (textWidth + available - 1) / available));
    }
    horizontalHeader()->setFixedHeight(headerLines * horizontalHeader()->fontMetrics().height() + 8);
    fitHeight();
}

void TrafficGridView::fitHeight()
{
    if (m_fittedRows <= 0 || !m_model)
        return;
    const bool scrolls = horizontalHeader()->length() + verticalHeader()->width() + 2 * frameWidth() > width();
    setFixedHeight(horizontalHeader()->height() + m_fittedRows * verticalHeader()->defaultSectionSize()
                   + 2 * frameWidth() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0));
}

void TrafficGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitHeight();
}

bool TrafficGridView::submitPending(QString* error)
{
    if (!m_model)
        return true;
    if (m_model->submitAll())
        return true;
    if (error)
        *error = m_model->lastError().text();
    return false;
}

void TrafficGridView::dropPending()
{
    if (m_model)
        m_model->revertAll();
}

QList<PendingCell> TrafficGridView::pendingCells() const
{
    QList<PendingCell> cells;
    if (!m_model || !m_model->isDirty())
        return cells;
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (int column = 0; column < m_model->columnCount(); ++column)
            if (const QModelIndex index = m_model->index(row, column); m_model->isDirty(index))
                cells << PendingCell{row, column, m_model->data(index, Qt::EditRole)};
    return cells;
}

void TrafficGridView::restorePending(const QList<PendingCell>& cells)
{
    if (!m_model)
        return;
    m_model->select();
    while (m_model->canFetchMore())
        m_model->fetchMore();
    for (const PendingCell& cell : cells)
        m_model->setData(m_model->index(cell.row, cell.column), cell.value, Qt::EditRole);
}

void TrafficGridView::finishEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!editor->property(kCellIndex).isValid() || !editor->isVisible())
            continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    }
}

CellEdit TrafficGridView::cellEditFor(const QModelIndex& index, const QString& text) const
{
    CellEdit edit;
    edit.grid = m_definition.grid;
    edit.text = text;
    edit.timeStep = m_timeStep ? m_timeStep() : QString();
    const QSqlRecord fields = m_model->record();
    edit.column = fields.fieldName(index.column());
    for (int n = 0; n < fields.count(); ++n) {
        const QVariant value = m_model->data(m_model->index(index.row(), n), Qt::EditRole);
        edit.row.insert(fields.fieldName(n).toLower(), fields::storedText(value));
    }
    return edit;
}

void TrafficGridView::commitData(QWidget* editor)
{
    // A message box of the check takes the focus from the editor, which asks
    // for one more commit: the check under way answers it.
    if (m_checking)
        return;
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QModelIndex index = editor->property(kCellIndex).value<QPersistentModelIndex>();
    if (!line || !m_model || !index.isValid()) {
        QTableView::commitData(editor);
        return;
    }
    // An edit that leaves the stored text as it was is not an edit to check.
    const QVariant stored = m_model->data(index, Qt::EditRole);
    if (line->text() == fields::storedText(stored))
        return;
    m_checking = true;
    const CellVerdict verdict = checkCell(cellEditFor(index, line->text()));
    if (!verdict.accepted) {
        if (verdict.replacement)
            line->setText(*verdict.replacement);
        if (!verdict.message.isEmpty())
            m_ui.message(verdict.message);
        m_checking = false;
        m_refusedEditor = editor;
        return;
    }
    if (!verdict.warning.isEmpty())
        m_ui.message(verdict.warning);
    m_checking = false;
    QTableView::commitData(editor);
    emit cellCommitted();
}

void TrafficGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_checking)
        return;
    if (editor == m_refusedEditor) {
        m_refusedEditor = nullptr;
        if (hint != QAbstractItemDelegate::RevertModelCache) {
            // The cell keeps the focus, also when a click elsewhere moved the
            // current cell away from it.
            QTimer::singleShot(0, editor, [this, editor] {
                const QModelIndex index = editor->property(kCellIndex).value<QPersistentModelIndex>();
                if (index.isValid() && currentIndex() != index)
                    setCurrentIndex(index);
                editor->setFocus();
            });
            return;
        }
    }
    QTableView::closeEditor(editor, hint);
}

} // namespace quarvo
