#include "receptorplacement.h"
#include "db/fieldrules.h"

#include <cmath>

namespace quarvo {

namespace {

double coordinate(const QVariant& value)
{
    return value.isNull() ? 0.0 : fields::toNumber(value.toString()).value_or(0.0);
}

// The widths tested and the zones counted for one quarter around the centre.
struct Quarter {
    int xWidth;        // link index of the width tested against |X|
    int yWidth;        // link index of the width tested against |Y|
    int zoneBeyondX;   // on the road with |X| at or beyond the width
    int zoneWithinX;   // on the road with |X| within the width
    int zoneOffRoad;
};

const Quarter& quarterOf(double x, double y)
{
    static const Quarter positiveXNonPositiveY{4, 5, 4, 3, 3};
    static const Quarter positiveXPositiveY{2, 3, 3, 2, 2};
    static const Quarter nonPositiveXNonPositiveY{0, 1, 2, 1, 4};
    static const Quarter nonPositiveXPositiveY{6, 7, 1, 4, 1};
    if (x > 0)
        return y <= 0 ? positiveXNonPositiveY : positiveXPositiveY;
    return y <= 0 ? nonPositiveXNonPositiveY : nonPositiveXPositiveY;
}

} // namespace

QString ReceptorPlacement::warning() const
{
    if (onRoadCount == 0)
        return {};
    return QStringLiteral("Warning: A total of ") + QString::number(onRoadCount) + QStringLiteral(" receptors namely ")
           + onRoadNames + QStringLiteral(" are falling on the road");
}

ReceptorPlacement placeReceptors(const QList<ReceptorPosition>& receptors, const IntersectionGeometry& geometry)
{
    ReceptorPlacement placement;
    for (const ReceptorPosition& r : receptors) {
        const double x = coordinate(r.x);
        const double y = coordinate(r.y);
        const Quarter& q = quarterOf(x, y);
        const double xWidth = geometry.linkWidth[q.xWidth];
        const double yWidth = geometry.linkWidth[q.yWidth];
        if (std::fabs(x) < xWidth || std::fabs(y) < yWidth) {
            const int zone = std::fabs(x) >= xWidth ? q.zoneBeyondX : q.zoneWithinX;
            ++placement.zones.onRoad[zone - 1];
            ++placement.onRoadCount;
            placement.onRoadNames += QStringLiteral("  ") + fields::storedText(r.name);
        } else {
            ++placement.zones.offRoad[q.zoneOffRoad - 1];
        }
    }
    return placement;
}

} // namespace quarvo
