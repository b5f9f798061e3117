#pragma once
// A grid of an editor: a table view over a row set made from a grid description,
// whose edits stay pending until its tab is saved or its edits dropped. A
// cell edit is checked by the editor's cell check before it is committed;
// a refused edit keeps its editor open, and every commit checks afresh.

#include "editing/cellcheck.h"
#include "editing/rowset.h"

#include <QTableView>

namespace quarvo {
class Platform;
}

namespace quarvo::editing {

class GridView : public QTableView {
    Q_OBJECT
public:
    GridView(const GridDescription& description, Platform& ui, CellCheck check, QWidget* parent = nullptr);

    const GridDescription& description() const { return m_description; }

    // Shows a row set made and kept by its owner (an editor's store), which
    // may change the scenario it shows; the grid stays bound to it. Null
    // shows nothing.
    void bind(RowSet* rows);
    // Keeps the grid as tall as this many rows need.
    void setFittedRows(int rows) { m_fittedRows = rows; }
    // Commits a cell still being edited, as leaving it would.
    void finishEditing();
    // The rows shown; null when none are.
    RowSet* rowSet() const { return m_model; }
    void dropPending();

signals:
    void cellCommitted();

protected:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColumns();
    void fitHeight();

    const GridDescription& m_description;
    Platform& m_ui;
    CellCheck m_check;
    RowSet* m_model = nullptr;
    QWidget* m_refusedEditor = nullptr; // stays open at its next close
    bool m_checking = false;            // a message of the check is showing
    int m_fittedRows = 0;
};

} // namespace quarvo::editing
