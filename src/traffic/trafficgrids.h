#pragma once
// What each grid of the traffic editor shows: its table and rows (filter and
// order), its tab, and its columns with caption, lock and width. Columns are
// named as in the table definitions; every column not listed is hidden.

#include "trafficfieldchecks.h"
#include "editing/griddescription.h"

#include <QList>
#include <QString>

namespace quarvo {

using TrafficGridColumn = editing::GridColumn;

struct TrafficGridDefinition {
    TrafficGrid grid;
    QString objectName;
    QString accessibleName;
    QString table;
    int linkType = 0;   // 1, 2 or 3 for the three link kinds; 0 for none
    QString orderBy;    // the ORDER BY columns
    int tab = 0;        // index of the editor tab that shows it
    bool readOnly = false;
    QList<TrafficGridColumn> columns;
    // The same as the shared grid description that row sets and views take.
    editing::GridDescription description;
};

const QList<TrafficGridDefinition>& trafficGridDefinitions();
const TrafficGridDefinition& trafficGridDefinition(TrafficGrid grid);
// The grids of an editor tab, top to bottom and left to right.
QList<TrafficGrid> trafficGridsOfTab(int tab);

using editing::kTwipsPerPixel;

} // namespace quarvo
