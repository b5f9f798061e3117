#pragma once
// One grid of the traffic editor: a table view over a scenario's rows of one
// table, whose edits stay pending until the tab is saved or its edits are
// dropped. A cell edit is checked before it is committed; a refused edit
// keeps its editor open.

#include "trafficgrids.h"

#include "editing/rowset.h"

#include <QPointer>
#include <QTableView>
#include <functional>

namespace quarvo {

class Platform;

class TrafficGridView : public QTableView {
    Q_OBJECT
public:
    TrafficGridView(const TrafficGridDefinition& definition, Platform& ui, std::function<QString()> timeStep,
                    QWidget* parent = nullptr);

    const TrafficGridDefinition& definition() const { return m_definition; }

    // Shows the scenario's rows, dropping the rows shown before.
    void open(const QSqlDatabase& database, qint16 trafficId);
    // Shows nothing.
    void closeRows();
    // Keeps the grid as tall as this many rows need.
    void setFittedRows(int rows) { m_fittedRows = rows; }
    // Commits a cell still being edited, as leaving it would.
    void finishEditing();
    // The rows shown; null before a scenario is opened.
    editing::RowSet* rowSet() const { return m_model; }
    void dropPending();

signals:
    void cellCommitted();

protected:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CellEdit cellEditFor(const QModelIndex& index, const QString& text) const;
    void applyColumns();
    void fitHeight();

    const TrafficGridDefinition& m_definition;
    Platform& m_ui;
    std::function<QString()> m_timeStep;
    editing::RowSet* m_model = nullptr;
    QWidget* m_refusedEditor = nullptr; // stays open at its next close
    bool m_checking = false;            // a message of the check is showing
    int m_fittedRows = 0;
};

} // namespace quarvo
