/*
 * Builds a traffic grid on the shared editor grid. The grid takes the definition's description and
 * a cell check that packs each edit into a CellEdit for checkCell.
 */
#include "trafficgridview.h"

namespace quarvo {

// The definition is held by reference and must outlive the view; the entries from
// trafficGridDefinitions do.
TrafficGridView::TrafficGridView(const TrafficGridDefinition& definition, Platform& ui,
                                 std::function<QString()> timeStep, QWidget* parent)
    : editing::GridView(
        definition.description, ui,
        [grid = definition.grid, timeStep = std::move(timeStep)](const QString& column, const QString& text,
                                                                 const QHash<QString, QString>& row) {
            CellEdit edit;
            edit.grid = grid;
            edit.column = column;
            edit.text = text;
            edit.row = row;
            // The time step is read at each check, so it is the box's current text; an empty
            // function gives an empty string.
            edit.timeStep = timeStep ? timeStep() : QString();
            return checkCell(edit);
        },
        parent),
      m_definition(definition)
{
}

} // namespace quarvo
