/*
 * Draws a ReceptorMap to scale in a plot area framed by metre axes, and lets the user zoom and
 * re-centre it. The widget keeps only the map, a zoom factor and a shift in metres. Each paint
 * builds a fresh MapTransform from the map's extent, the current plot area, the zoom and the
 * shift, so a resize refits the drawing by itself. setMap puts zoom and shift back to the
 * whole-scenario view, and picture() runs the same drawing code into an image.
 */
#include "receptormapview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace quarvo::graphics {

namespace {

constexpr int kAxisLeft = 60;   // room for the y labels
constexpr int kAxisBottom = 36; // room for the x labels
constexpr int kMargin = 12;

// Values within 1e-9 of zero print as 0, so a grid line reached by adding steps (such as -0.5 +
// 0.5 leaving a tiny remainder) is labelled 0 rather than in exponent form.
QString metres(double value)
{
    return QString::number(std::abs(value) < 1e-9 ? 0.0 : value, 'g', 8);
}

} // namespace

ReceptorMapView::ReceptorMapView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("receptorMap"));
    setAccessibleName(QStringLiteral("Map of receptors and links"));
    setAccessibleDescription(QStringLiteral("Mouse wheel, plus or minus keys zoom; 0 shows the whole scenario"));
    // Strong focus lets the widget take keyboard focus, so the +, - and 0 keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(400, 300);
    setAutoFillBackground(true);
}

void ReceptorMapView::setMap(const ReceptorMap& map)
{
    m_map = map;
    resetZoom();
}

QRectF ReceptorMapView::plotArea() const
{
    // Width and height are kept at 10 px or more so a very small widget still gives a positive
    // scale.
    return QRectF(kAxisLeft, kMargin, std::max(10, width() - kAxisLeft - kMargin),
                  std::max(10, height() - kMargin - kAxisBottom));
}

MapTransform ReceptorMapView::transform() const
{
    // Built again on every call from the current size, zoom and shift, so a transform kept across
    // a zoom or resize no longer matches the drawing.
    return MapTransform(m_map.extent(), plotArea(), m_zoom, m_shift);
}

// Keeps the metre point under viewPoint fixed: it converts the point before and after the zoom and
// moves the shift by the difference. With scale 1 px/m and the point 100 px right of centre, it is
// at 100 m; zooming by 2 makes it read 50 m, so the shift grows by 50 and the point reads 100 m
// again.
void ReceptorMapView::zoomAt(QPointF viewPoint, double factor)
{
    const QPointF before = transform().toMetres(viewPoint);
    m_zoom = std::clamp(m_zoom * factor, 0.05, 1000.0);
    const QPointF after = transform().toMetres(viewPoint);
    m_shift += before - after;
    update();
}

void ReceptorMapView::resetZoom()
{
    m_zoom = 1.0;
    m_shift = QPointF();
    update();
}

void ReceptorMapView::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units, so one notch zooms by 1.25, two by 1.5625 and one backward by
    // 0.8; finer deltas give fractional powers.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAt(event->position(), std::pow(1.25, steps));
    event->accept();
}

void ReceptorMapView::keyPressEvent(QKeyEvent* event)
{
    const QPointF centre = plotArea().center();
    // Equal counts as plus because plus usually needs Shift on the same key. Other keys go to
    // QWidget, which passes them on to the parent.
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)
        zoomAt(centre, 1.25);
    else if (event->key() == Qt::Key_Minus)
        zoomAt(centre, 0.8);
    else if (event->key() == Qt::Key_0)
        resetZoom();
    else
        QWidget::keyPressEvent(event);
}

void ReceptorMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

QImage ReceptorMapView::picture() const
{
    // Uses the widget's current size, zoom and shift, so the image matches what is on screen.
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

void ReceptorMapView::draw(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const QRectF area = plotArea();
    const MapTransform t = transform();

    // Grid and axes in metres.
    const QPointF low = t.toMetres(area.bottomLeft());
    const QPointF high = t.toMetres(area.topRight());
    // One step serves both axes, taken from the larger span: spans of 400 and 300 m give
    // axisStep(400) = 50 m.
    const double step = axisStep(std::max(high.x() - low.x(), high.y() - low.y()));
    painter.setPen(QPen(QColor(0xE4, 0xE4, 0xE4), 1));
    QFont small = painter.font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
    painter.setFont(small);
    // Starts at the first multiple of the step at or above the low edge: low -37 with step 20
    // gives ceil(-1.85) * 20 = -20.
    for (double x = std::ceil(low.x() / step) * step; x <= high.x(); x += step) {
        const double vx = t.toView(QPointF(x, 0)).x();
        painter.setPen(QPen(QColor(0xE4, 0xE4, 0xE4), 1));
        painter.drawLine(QPointF(vx, area.top()), QPointF(vx, area.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(vx - 40, area.bottom() + 4, 80, 14), Qt::AlignCenter, metres(x));
    }
    for (double y = std::ceil(low.y() / step) * step; y <= high.y(); y += step) {
        const double vy = t.toView(QPointF(0, y)).y();
        painter.setPen(QPen(QColor(0xE4, 0xE4, 0xE4), 1));
        painter.drawLine(QPointF(area.left(), vy), QPointF(area.right(), vy));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, vy - 7, kAxisLeft - 6, 14), Qt::AlignRight | Qt::AlignVCenter, metres(y));
    }
    painter.setPen(Qt::black);
    painter.drawRect(area);
    painter.drawText(QRectF(area.left(), area.bottom() + 18, area.width(), 16), Qt::AlignCenter,
                     QStringLiteral("x (m)"));
    painter.save();
    painter.translate(12, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-40, -8, 80, 16), Qt::AlignCenter, QStringLiteral("y (m)"));
    painter.restore();

    // The axis labels are drawn before the clip, so they can sit outside the plot area. Links and
    // receptors are clipped, so a zoomed-in map stays off the labels.
    painter.setClipRect(area);
    // Links: the mixing zone to scale, the centre line and the link's name.
    for (const MapLink& link : m_map.links) {
        const QPointF a = t.toView(link.from);
        const QPointF b = t.toView(link.to);
        // The zone's pen width is the link's mixing width in metres times the scale, never under 2
        // px. Flat caps end the band at the link's ends rather than half a width beyond them.
        const double zone = std::max(2.0, link.width * t.pixelsPerMetre());
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90, 160), zone, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(a, b);
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1, Qt::DashLine));
        painter.drawLine(a, b);
        painter.setPen(QColor(0x30, 0x30, 0x60));
        painter.drawText((a + b) / 2 + QPointF(4, -4), link.name);
    }
    // Receptors: red on a link, green off it, each with its name.
    for (const MapReceptor& r : m_map.receptors) {
        const QPointF p = t.toView(r.at);
        painter.setPen(Qt::black);
        // onLink comes from markReceptorsOnLinks when the map is loaded.
        painter.setBrush(r.onLink ? QColor(Qt::red) : QColor(0x00, 0xA0, 0x00));
        painter.drawEllipse(p, 4.0, 4.0);
        painter.setBrush(Qt::NoBrush);
        painter.drawText(p + QPointF(6, -6), r.name);
    }
    painter.setClipping(false);
    if (m_map.receptors.isEmpty() && m_map.links.isEmpty())
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("The scenario has no receptors or links."));
}

} // namespace quarvo::graphics
