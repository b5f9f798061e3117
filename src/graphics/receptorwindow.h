#pragma once
// frmreceptors, "Receptor Locations": the zone picture with one marker per
// receptor counted by the last receptor save (green off the road, red on
// it), and the Map tab with the scenario's receptors and links at their
// real coordinates.

#include "receptorzones.h"

#include <QDialog>
#include <QList>

class QTabWidget;

namespace quarvo {

class AppContext;

namespace graphics {

class ReceptorMapView;

// The fixed four-approach drawing the zone markers stand on.
class ZonePicture : public QWidget {
    Q_OBJECT
public:
    explicit ZonePicture(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ReceptorWindow : public QDialog {
    Q_OBJECT
public:
    ReceptorWindow(AppContext& app, const ZoneCounters& zones, qint16 dispersionId, QWidget* parent = nullptr);

    // The zone markers in drawing order.
    const QList<QWidget*>& zoneMarkerWidgets() const { return m_markers; }
    ReceptorMapView* mapView() const { return m_map; }
    QTabWidget* tabs() const { return m_tabs; }
    // "Save Picture...": the map as a PNG file through the save dialog.
    bool saveMapPicture();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildZoneTab(const ZoneCounters& zones);
    QWidget* buildMapTab(qint16 dispersionId);

    AppContext& m_app;
    QTabWidget* m_tabs = nullptr;
    QList<QWidget*> m_markers;
    ReceptorMapView* m_map = nullptr;
};

// Opens the receptor view modally with the counters of a receptor placement
// check and the scenario whose receptors and links the map shows.
void showReceptorLocations(AppContext& app, const ReceptorPlacement& placement, qint16 dispersionId,
                           QWidget* parent);

} // namespace graphics
} // namespace quarvo
