#pragma once
// What each grid of the traffic editor shows: its table and rows (filter and
// order), its tab, and its columns with caption, lock and width. Columns are
// named as in the table definitions; every column not listed is hidden.

#include "trafficfieldchecks.h"

#include <QList>
#include <QString>

namespace quarvo {

struct TrafficGridColumn {
    static constexpr int kDefaultWidth = 0;
    static constexpr int kCaptionWidth = -1; // 100 twips per character of the caption

    QString name;
    QString caption;
    bool locked = false;
    int widthTwips = kDefaultWidth;
    bool hidden = false; // kept with its caption but not shown

    // The width in pixels (15 twips to the pixel); 0 for the grid's default.
    int widthPixels() const;
};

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

    // The WHERE clause of a scenario's rows. It holds only the integers given.
    QString filter(qint16 trafficId) const;
};

const QList<TrafficGridDefinition>& trafficGridDefinitions();
const TrafficGridDefinition& trafficGridDefinition(TrafficGrid grid);
// The grids of an editor tab, top to bottom and left to right.
QList<TrafficGrid> trafficGridsOfTab(int tab);

inline constexpr int kTwipsPerPixel = 15;

} // namespace quarvo
