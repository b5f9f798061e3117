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
    auto* model = new editing::RowSet(m_definition.spec, database, this);
    model->showScenario(trafficId);
    QItemSelectionModel* oldSelection = selectionModel();
    editing::RowSet* oldModel = m_model;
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
    editing::RowSet* oldModel = m_model;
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

void TrafficGridView::dropPending()
{
    if (m_model)
        m_model->revertAll();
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
    edit.column = m_model->record().fieldName(index.column());
    const QVariantMap texts = m_model->rowTexts(index.row());
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        edit.row.insert(it.key(), it.value().toString());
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
