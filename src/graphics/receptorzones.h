#pragma once
// The receptor locations view without widgets: where the zone markers stand
// (one square per receptor counted in a zone, green off the road and red on
// it) and the map of the scenario's receptors and links at their real
// coordinates.

#include "dispersion/receptorplacement.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace quarvo::graphics {

// The zone picture and its markers, in twips.
constexpr int kZonePictureWidth = 8655;
constexpr int kZonePictureHeight = 8895;
constexpr int kZoneMarkerWidth = 195;
constexpr int kZoneMarkerHeight = 210;

struct ZoneMarker {
    QPoint topLeft; // twips within the picture
    bool onRoad = false;
};

// Every marker in drawing order: the four off-road blocks (zones 1 to 4),
// then the on-road strips of zones 2, 3, 4 and 1. A block holds at most 50.
QList<ZoneMarker> zoneMarkers(const ZoneCounters& zones);

struct MapReceptor {
    QString name;
    QPointF at; // metres
    bool onLink = false;
};

struct MapLink {
    QString name;
    QPointF from, to; // metres
    double width = 0; // mixing zone width, metres
};

struct ReceptorMap {
    QList<MapReceptor> receptors;
    QList<MapLink> links;
    // Every receptor and link end with a margin; at least 20 m a side.
    QRectF extent() const;
};

// Marks the receptors that lie within half a mixing width of a link's
// centre line (at least 0.5 m).
void markReceptorsOnLinks(ReceptorMap& map);

// The receptors and links of a dispersion scenario; nothing when the tables
// cannot be read. Coordinates that are empty or not numbers count as 0.
std::optional<ReceptorMap> loadReceptorMap(const QSqlDatabase& database, qint16 dispersionId,
                                           QString* error = nullptr);

// Metres to a view's pixels: one scale for both axes, north up, the extent's
// centre (moved by `centreShift` metres) at the view's centre.
class MapTransform {
public:
    MapTransform(const QRectF& extent, const QRectF& view, double zoom = 1.0, QPointF centreShift = {});
    QPointF toView(QPointF metres) const;
    QPointF toMetres(QPointF view) const;
    double pixelsPerMetre() const { return m_scale; }

private:
    QPointF m_worldCentre;
    QPointF m_viewCentre;
    double m_scale = 1.0;
};

// A pleasant axis step (1, 2 or 5 times a power of ten) for a span.
double axisStep(double span, int wantedTicks = 8);

} // namespace quarvo::graphics
