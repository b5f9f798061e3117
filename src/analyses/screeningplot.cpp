/*
 * Draws a screening result as a compass-style polar chart on white, either onto the widget when it
 * repaints or into an image for saving. setValues stores the highest concentration of each
 * direction and the direction of the maximum, then schedules a repaint. paintEvent and picture
 * both hand a painter and an area to draw, so the screen and the saved picture come from one
 * drawing routine. Spokes are scaled against the largest value in the stored list.
 */
#include "screeningplot.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

namespace quarvo::analyses {

ScreeningPlot::ScreeningPlot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picScreening"));
    setAccessibleName(QStringLiteral("Highest concentration by wind direction"));
    setMinimumSize(220, 220);
}

// The whole list is replaced on each call, and update() only queues a repaint, so the new spokes
// appear on the next paint event.
void ScreeningPlot::setValues(const QList<std::optional<double>>& highest, std::optional<int> maximumDirection)
{
    m_values = highest;
    m_maximumDirection = maximumDirection;
    update();
}

QImage ScreeningPlot::picture() const
{
    // The image is at least 220 by 220 even when the widget is smaller, so a widget not yet laid
    // out still yields a usable picture.
    QImage image(size().expandedTo(QSize(220, 220)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter, image.rect());
    return image;
}

void ScreeningPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    draw(painter, rect());
}

void ScreeningPlot::draw(QPainter& painter, const QRect& area) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(area).center();
    // This leaves an 18-pixel margin for the direction labels; a 220 by 220 area gives a radius of
    // 92.
    const double radius = std::min(area.width(), area.height()) / 2.0 - 18;
    // Starting from 0 means missing and non-positive values never set the scale.
    double highest = 0;
    for (const std::optional<double>& value : m_values)
        highest = std::max(highest, value.value_or(0));

    painter.setPen(QPen(Qt::lightGray, 1));
    // The four rings mark a quarter, a half, three quarters and all of the highest value.
    for (int ring = 1; ring <= 4; ++ring)
        painter.drawEllipse(centre, radius * ring / 4, radius * ring / 4);
    painter.setPen(Qt::darkGray);
    const QString north = QStringLiteral("0");
    painter.drawText(QRectF(centre.x() - 20, area.top() + 1, 40, 16), Qt::AlignCenter, north);
    painter.drawText(QRectF(area.right() - 18, centre.y() - 8, 18, 16), Qt::AlignCenter, QStringLiteral("90"));
    painter.drawText(QRectF(centre.x() - 20, area.bottom() - 16, 40, 16), Qt::AlignCenter, QStringLiteral("180"));
    painter.drawText(QRectF(area.left(), centre.y() - 8, 24, 16), Qt::AlignCenter, QStringLiteral("270"));
    // With no positive value only the rings and labels are drawn, and no spoke length is divided
    // by zero.
    if (highest <= 0)
        return;
    for (int n = 0; n < m_values.size(); ++n) {
        // The list position carries the direction, n * 10 degrees, so values must be in direction
        // order starting at 0.
        const double value = m_values.at(n).value_or(0);
        if (value <= 0)
            continue;
        // Directions run clockwise from the top, as on a compass.
        const double angle = qDegreesToRadians(n * 10.0);
        // For example, a value of 50 against a highest of 200 with radius 92 gives a spoke 23
        // pixels long.
        const double length = radius * value / highest;
        // The y offset is subtracted because screen y grows downward; sin for x and cos for y put
        // 0 at the top and 90 at the right.
        const QPointF tip(centre.x() + length * std::sin(angle), centre.y() - length * std::cos(angle));
        // The maximum is matched by degrees, so a direction that is not a multiple of 10, or lies
        // beyond the list, marks no spoke.
        const bool isMaximum = m_maximumDirection && *m_maximumDirection == n * 10;
        painter.setPen(QPen(isMaximum ? QColor(Qt::red) : QColor(Qt::darkBlue), isMaximum ? 4 : 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre, tip);
        if (isMaximum)
            painter.drawEllipse(tip, 4, 4);
    }
}

} // namespace quarvo::analyses
