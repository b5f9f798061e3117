/*
 * Computes the receptor view's data without widgets. zoneMarkers turns per-zone receptor counts
 * into marker positions in twips from a fixed table of starting points. loadReceptorMap reads
 * receptor points and link segments for a scenario, then markReceptorsOnLinks flags receptors near
 * a link. ReceptorMap::extent, MapTransform and axisStep give the map view its fitted bounds, its
 * metre-to-pixel scale and its grid spacing.
 */
#include "receptorzones.h"

#include "db/fieldrules.h"
#include "db/rows.h"

#include <QLineF>
#include <cmath>

namespace quarvo::graphics {

namespace {

// Block fills rows of ten leftwards, then moves up a row; Column steps upwards; Row steps
// leftwards.
enum class Layout { Block, Column, Row };

struct ZoneGroup {
    bool onRoad;
    int zone; // 0..3
    Layout layout;
    int x, y;
};

// Each entry is the top-left of a group's first marker; later markers step 300 twips left or up
// from it.
constexpr ZoneGroup kGroups[] = {
    {false, 0, Layout::Block, 3800, 3800},  {false, 1, Layout::Block, 8000, 3800},
    {false, 2, Layout::Block, 8000, 8000},  {false, 3, Layout::Block, 3800, 8000},
    {true, 1, Layout::Column, 4250, 3800},  {true, 2, Layout::Column, 8000, 4300},
    {true, 3, Layout::Row, 4250, 8000},     {true, 0, Layout::Row, 3800, 4300},
};

constexpr int kStep = 300;
constexpr int kBlockRow = 10;
constexpr int kBlockRows = 5;

// Empty or non-numeric stored values become 0.
double number(const QVariant& value) { return fields::toNumber(fields::storedText(value)).value_or(0.0); }

} // namespace

QList<ZoneMarker> zoneMarkers(const ZoneCounters& zones)
{
    QList<ZoneMarker> out;
    for (const ZoneGroup& g : kGroups) {
        const int count = g.onRoad ? zones.onRoad[size_t(g.zone)] : zones.offRoad[size_t(g.zone)];
        int x = g.x;
        int y = g.y;
        for (int n = 0; n < count; ++n) {
            if (g.layout == Layout::Block) {
                // A block stops at 10 × 5 = 50 markers. Strips have no cap.
                if (n == kBlockRow * kBlockRows)
                    break;
                // Marker 13 of a block sits 3 steps left and 1 row up: x = g.x - 900, y = g.y -
                // 300.
                x = g.x - kStep * (n % kBlockRow);
                y = g.y - kStep * (n / kBlockRow);
                out << ZoneMarker{QPoint(x, y), g.onRoad};
            } else {
                out << ZoneMarker{QPoint(x, y), g.onRoad};
                (g.layout == Layout::Row ? x : y) -= kStep;
            }
        }
    }
    return out;
}

QRectF ReceptorMap::extent() const
{
    QRectF box;
    bool first = true;
    // The first point seeds a zero-size box; later points widen it.
    const auto take = [&](QPointF p) {
        if (first) {
            box = QRectF(p, QSizeF(0, 0));
            first = false;
            return;
        }
        box.setLeft(std::min(box.left(), p.x()));
        box.setRight(std::max(box.right(), p.x()));
        box.setTop(std::min(box.top(), p.y()));
        box.setBottom(std::max(box.bottom(), p.y()));
    };
    for (const MapReceptor& r : receptors)
        take(r.at);
    for (const MapLink& l : links) {
        take(l.from);
        take(l.to);
    }
    if (first)
        box = QRectF(-10, -10, 20, 20);
    // The margin is 8% of the longer side plus 2 m: a 100 by 40 m spread gets 10 m each way,
    // giving 120 by 60 m.
    const double margin = std::max(box.width(), box.height()) * 0.08 + 2.0;
    box.adjust(-margin, -margin, margin, margin);
    const QPointF centre = box.center();
    // Each side is widened to 20 m or more about the same centre, so a single receptor gives a 20
    // m square around it.
    const double w = std::max(box.width(), 20.0);
    const double h = std::max(box.height(), 20.0);
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

void markReceptorsOnLinks(ReceptorMap& map)
{
    for (MapReceptor& r : map.receptors) {
        r.onLink = false;
        for (const MapLink& l : map.links) {
            const QPointF d = l.to - l.from;
            const double length2 = QPointF::dotProduct(d, d);
            // Projects the receptor onto the link. A link of zero length uses t = 0, that is its
            // start point.
            double t = length2 > 0 ? QPointF::dotProduct(r.at - l.from, d) / length2 : 0.0;
            // Clamping makes points beyond either end measure to that end point.
            t = std::clamp(t, 0.0, 1.0);
            const QPointF nearest = l.from + t * d;
            const double distance = QLineF(nearest, r.at).length();
            // For link (0,0)-(100,0) of width 10, receptor (50,4) is 4 m away and counts; receptor
            // (105,0) clamps to t = 1, is 5 m away and also counts.
            if (distance <= std::max(l.width / 2.0, 0.5)) {
                r.onLink = true;
                break;
            }
        }
    }
}

std::optional<ReceptorMap> loadReceptorMap(const QSqlDatabase& database, qint16 dispersionId, QString* error)
{
    bool ok = true;
    const QList<QVariantList> receptors = db::fetchAll(
        database,
        QStringLiteral("select receptor_name, x_coord, y_coord from receptor_data where dispersion_id = ? order by receptor_Id"),
        {dispersionId}, &ok);
    bool linksOk = true;
    const QList<QVariantList> links = db::fetchAll(
        database,
        QStringLiteral("select serial_no, x1, y1, x2, y2, mixing_width from link_data where dispersion_id = ? order by link_Id"),
        {dispersionId}, &linksOk);
    // Both queries run even if the first fails; a failure in either gives no map and sets the
    // error.
    if (!ok || !linksOk) {
        if (error)
            *error = QStringLiteral("The receptors and links of the scenario could not be read.");
        return std::nullopt;
    }
    ReceptorMap map;
    for (const QVariantList& row : receptors)
        map.receptors << MapReceptor{fields::trimmedText(row.value(0)), QPointF(number(row.value(1)), number(row.value(2)))};
    for (const QVariantList& row : links)
        map.links << MapLink{fields::trimmedText(row.value(0)), QPointF(number(row.value(1)), number(row.value(2))),
                             QPointF(number(row.value(3)), number(row.value(4))), number(row.value(5))};
    markReceptorsOnLinks(map);
    return map;
}

MapTransform::MapTransform(const QRectF& extent, const QRectF& view, double zoom, QPointF centreShift)
    : m_worldCentre(extent.center() + centreShift), m_viewCentre(view.center())
{
    const double sx = extent.width() > 0 ? view.width() / extent.width() : 1.0;
    const double sy = extent.height() > 0 ? view.height() / extent.height() : 1.0;
    // The smaller axis ratio makes the whole extent fit both ways: an extent of 200 by 100 m in a
    // 400 by 300 px view gives min(2, 3) = 2 px/m, or 2.5 at zoom 1.25. The floors keep toMetres
    // from dividing by zero.
    m_scale = std::max(std::min(sx, sy), 1e-9) * std::max(zoom, 1e-6);
}

QPointF MapTransform::toView(QPointF metres) const
{
    return QPointF(m_viewCentre.x() + (metres.x() - m_worldCentre.x()) * m_scale,
                   m_viewCentre.y() - (metres.y() - m_worldCentre.y()) * m_scale);
}

QPointF MapTransform::toMetres(QPointF view) const
{
    return QPointF(m_worldCentre.x() + (view.x() - m_viewCentre.x()) / m_scale,
                   m_worldCentre.y() - (view.y() - m_viewCentre.y()) / m_scale);
}

double axisStep(double span, int wantedTicks)
{
    // The negated test also catches a NaN span.
    if (!(span > 0) || wantedTicks < 1)
        return 1.0;
    const double raw = span / wantedTicks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The smallest of 1, 2, 5 or 10 times the power that covers the raw step wins: span 730 gives
    // raw 91.25 and power 10, so the step is 100.
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * power >= raw)
            return f * power;
    return 10.0 * power;
}

} // namespace quarvo::graphics
