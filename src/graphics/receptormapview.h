#pragma once
// The map of a dispersion scenario's receptors and links, to scale, with
// axes in metres; the mouse wheel zooms about the pointer, + and - zoom
// about the centre and 0 shows the whole scenario again.

#include "receptorzones.h"

#include <QImage>
#include <QWidget>

namespace quarvo::graphics {

class ReceptorMapView : public QWidget {
    Q_OBJECT
public:
    explicit ReceptorMapView(QWidget* parent = nullptr);

    void setMap(const ReceptorMap& map);
    const ReceptorMap& map() const { return m_map; }
    // Metres to this view's pixels as currently drawn.
    MapTransform transform() const;
    double zoom() const { return m_zoom; }
    void zoomAt(QPointF viewPoint, double factor);
    void resetZoom();
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF plotArea() const;
    void draw(QPainter& painter) const;

    ReceptorMap m_map;
    double m_zoom = 1.0;
    QPointF m_shift;
};

} // namespace quarvo::graphics
