#pragma once
// Which receptors lie on the road: each receptor is counted in one of four
// zones around the intersection, on or off the road, against the link widths
// of the intersection geometry.

#include "defaultrows.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>

namespace quarvo {

struct ReceptorPosition {
    QVariant name;
    QVariant x; // an empty or missing coordinate counts as 0
    QVariant y;
};

// Receptors per zone (index 0..3 for zones 1 to 4), as the receptor view draws them.
struct ZoneCounters {
    std::array<qint16, 4> onRoad{};
    std::array<qint16, 4> offRoad{};
};

struct ReceptorPlacement {
    ZoneCounters zones;
    int onRoadCount = 0;
    QString onRoadNames; // each name preceded by two blanks

    // The warning shown when at least one receptor is on the road; empty otherwise.
    QString warning() const;
};

ReceptorPlacement placeReceptors(const QList<ReceptorPosition>& receptors, const IntersectionGeometry& geometry);

} // namespace quarvo
