/*
 * Shows a row set in a table whose every cell is edited in a line box that remembers its cell.
 * commitData runs the editor's cell check before the base commit; a refused edit is remembered,
 * and closeEditor then keeps that editor open and focused. bind swaps the row set and reapplies
 * the column layout after each reset, and fitHeight sizes the grid to a set number of rows,
 * including the header and any scroll bar.
 */
#include "gridview.h"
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

namespace quarvo::editing {

namespace {

// Dynamic property under which each cell editor keeps a persistent index of its cell.
const char* const kCellIndex = "cellIndex";

// Every cell is edited as text in a line box that remembers its cell.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // A persistent index follows its cell if rows move, and turns invalid if the row goes
        // away.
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

GridView::GridView(const GridDescription& description, Platform& ui, CellCheck check, QWidget* parent)
    : QTableView(parent), m_description(description), m_ui(ui), m_check(std::move(check))
{
    setObjectName(description.objectName);
    setAccessibleName(description.accessibleName);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // A read-only grid is disabled as a whole, so no cell can be edited or selected.
    setEnabled(!description.readOnly);
}

void GridView::bind(RowSet* rows)
{
    if (rows == m_model)
        return;
    // setModel replaces the selection model without deleting the old one, so it is deleted by hand
    // afterwards.
    QItemSelectionModel* oldSelection = selectionModel();
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    // A refused editor belongs to the old rows and must not keep its next close open.
    m_refusedEditor = nullptr;
    setModel(rows);
    m_model = rows;
    delete oldSelection;
    if (!rows)
        return;
    // A reset (another scenario, a save) shows every column again.
    connect(rows, &QAbstractItemModel::modelReset, this, [this] {
        m_refusedEditor = nullptr;
        applyColumns();
    });
    // Clears the pointer when the owner destroys the rows, so later calls see no model.
    connect(rows, &QObject::destroyed, this, [this] { m_model = nullptr; });
    applyColumns();
}

void GridView::applyColumns()
{
    const QSqlRecord fields = m_model->record();
    for (int n = 0; n < fields.count(); ++n)
        setColumnHidden(n, true);
    int headerLines = 1;
    for (const GridColumn& c : m_description.columns) {
        const int position = fields.indexOf(c.name);
        if (position < 0 || c.hidden)
            continue;
        setColumnHidden(position, false);
        if (const int width = c.widthPixels(); width > 0)
            setColumnWidth(position, width);
        const int textWidth = horizontalHeader()->fontMetrics().horizontalAdvance(c.caption);
        const int available = std::max(1, columnWidth(position) - 6);
        // Rounds up, with at most 3 lines: a 130-pixel caption over a column 66 wide has 60 to
        // use, and (130 + 59) / 60 = 3.
        headerLines = std::max(headerLines, std::min(3, (textWidth + available - 1) / available));
    }
    horizontalHeader()->setFixedHeight(headerLines * horizontalHeader()->fontMetrics().height() + 8);
    fitHeight();
}

void GridView::fitHeight()
{
    // With no row count set, or no rows bound, the height stays free.
    if (m_fittedRows <= 0 || !m_model)
        return;
    // A horizontal scroll bar is expected when the columns, row header and frame are wider than
    // the view; its height is then added.
    const bool scrolls = horizontalHeader()->length() + verticalHeader()->width() + 2 * frameWidth() > width();
    setFixedHeight(horizontalHeader()->height() + m_fittedRows * verticalHeader()->defaultSectionSize()
                   + 2 * frameWidth() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0));
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A change of width can add or remove the scroll bar, so the height is fitted again.
    fitHeight();
}

void GridView::dropPending()
{
    if (m_model)
        m_model->revertAll();
}

void GridView::finishEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Skips line boxes that the delegate did not make and any that are hidden.
        if (!editor->property(kCellIndex).isValid() || !editor->isVisible())
            continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    }
}

void GridView::commitData(QWidget* editor)
{
    // A message box of the check takes the focus from the editor, which asks
    // for one more commit: the check under way answers it.
    if (m_checking)
        return;
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QModelIndex index = editor->property(kCellIndex).value<QPersistentModelIndex>();
    // Editors without a cell or model go straight to the base commit, unchecked.
    if (!line || !m_model || !index.isValid()) {
        QTableView::commitData(editor);
        return;
    }
    // An edit that leaves the stored text as it was is not an edit to check.
    const QVariant stored = m_model->data(index, Qt::EditRole);
    if (line->text() == fields::storedText(stored))
        return;
    m_checking = true;
    QHash<QString, QString> row;
    // The check sees the whole row as texts keyed by field name.
    const QVariantMap texts = m_model->rowTexts(index.row());
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        row.insert(it.key(), it.value().toString());
    const CellVerdict verdict = m_check ? m_check(m_model->record().fieldName(index.column()), line->text(), row)
                                        : CellVerdict{};
    if (!verdict.accepted) {
        // The replacement goes only into the editor; the model is left as it was.
        if (verdict.replacement)
            line->setText(*verdict.replacement);
        if (!verdict.message.isEmpty())
            m_ui.message(verdict.message);
        m_checking = false;
        // Marks the editor so that its next close keeps it open.
        m_refusedEditor = editor;
        return;
    }
    // A warning still lets the edit through, after showing it.
    if (!verdict.warning.isEmpty())
        m_ui.message(verdict.warning);
    m_checking = false;
    QTableView::commitData(editor);
    emit cellCommitted();
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Closes asked for while a check's message shows are ignored.
    if (m_checking)
        return;
    if (editor == m_refusedEditor) {
        m_refusedEditor = nullptr;
        // A close that reverts the cache, such as Escape, closes the refused editor anyway.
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

} // namespace quarvo::editing
