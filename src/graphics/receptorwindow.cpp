/*
 * Builds the modal Receptor Locations dialog with two tabs. The Zones tab is a fixed-size road
 * picture laid out in twips and converted to pixels, with one coloured child widget per marker
 * from zoneMarkers. The Map tab holds a ReceptorMapView filled by loadReceptorMap for the
 * scenario, a note line and a button that saves the map as PNG. The dialog shows the application
 * as busy while it builds its tabs. It handles F1 itself and passes other keys to QDialog.
 */
#include "receptorwindow.h"

#include "receptormapview.h"

#include "core/appcontext.h"
#include "core/helptopics.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarvo::graphics {

namespace {

constexpr int kTwipsPerPx = 15;
// Rounds to the nearest pixel: 8655 twips gives (8655 + 7) / 15 = 577, and 22 twips gives 1.
int px(int twips) { return (twips + kTwipsPerPx / 2) / kTwipsPerPx; }

const QColor kOffRoad(0x00, 0xC0, 0x00);
const QColor kOnRoad(0xFF, 0x00, 0x00);

// The roads of the zone picture, in twips: the on-road strips of the zone
// markers lie on them and the off-road blocks in the four corners.
const QRect kNorthSouth(4050, 0, 900, kZonePictureHeight);
// Each road is 900 twips wide: the north-south strip is centred at x 4500 and the east-west strip
// at y 4550.
const QRect kEastWest(0, 4100, kZonePictureWidth, 900);

} // namespace

ZonePicture::ZonePicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xroad"));
    // The size is fixed because the markers are placed at absolute pixel positions inside the
    // picture.
    setFixedSize(px(kZonePictureWidth), px(kZonePictureHeight));
    setAccessibleName(QStringLiteral("Receptor zones"));
}

void ZonePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xE8, 0xF0, 0xDC));
    // Converts left, top, width and height separately, each rounded by px.
    const auto r = [](const QRect& t) { return QRect(px(t.left()), px(t.top()), px(t.width()), px(t.height())); };
    const QColor asphalt(0x70, 0x70, 0x70);
    painter.fillRect(r(kNorthSouth), asphalt);
    painter.fillRect(r(kEastWest), asphalt);
    painter.setPen(QPen(QColor(0xF0, 0xD0, 0x20), 2, Qt::DashLine));
    const int cx = px(kNorthSouth.center().x());
    const int cy = px(kEastWest.center().y());
    // Each centre line is split at the crossing, so no dashes are drawn across the junction.
    painter.drawLine(cx, 0, cx, px(kEastWest.top()));
    painter.drawLine(cx, px(kEastWest.bottom()), cx, height());
    painter.drawLine(0, cy, px(kNorthSouth.left()), cy);
    painter.drawLine(px(kNorthSouth.right()), cy, width(), cy);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const struct {
        int x, y;
        const char* text;
    } labels[] = {{300, 300, "Zone 1"}, {7400, 300, "Zone 2"}, {7400, 8500, "Zone 3"}, {300, 8500, "Zone 4"}};
    for (const auto& l : labels)
        painter.drawText(px(l.x), px(l.y), QString::fromLatin1(l.text));
}

ReceptorWindow::ReceptorWindow(AppContext& app, const ZoneCounters& zones, qint16 dispersionId, QWidget* parent)
    : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmreceptors"));
    setWindowTitle(QStringLiteral("Receptor Locations"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_app.ui().setBusy(true);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("receptorTabs"));
    m_tabs->addTab(buildZoneTab(zones), QStringLiteral("&Zones"));
    m_tabs->addTab(buildMapTab(dispersionId), QStringLiteral("&Map"));

    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("cmdClose"));
    ok->setToolTip(QStringLiteral("Close this window"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* side = new QVBoxLayout;
    side->addWidget(ok);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(side);
    // A fixed-size constraint sizes the dialog from its contents and stops the user resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_app.ui().setBusy(false);
    // 200 twips down and 2000 across the parent's area.
    move(px(2000), px(200));
}

// Markers are plain widgets that fill their background from the palette. They are named p1, p2 and
// so on in drawing order, and m_markers keeps the same order. A marker of 195 by 210 twips comes
// out at 13 by 14 px.
QWidget* ReceptorWindow::buildZoneTab(const ZoneCounters& zones)
{
    auto* picture = new ZonePicture(nullptr);
    const QList<ZoneMarker> markers = zoneMarkers(zones);
    int index = 1;
    for (const ZoneMarker& marker : markers) {
        auto* box = new QWidget(picture);
        box->setObjectName(QStringLiteral("p%1").arg(index));
        box->setAccessibleName(QStringLiteral("Receptor %1 %2").arg(index).arg(
            marker.onRoad ? QStringLiteral("on the road") : QStringLiteral("off the road")));
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, marker.onRoad ? kOnRoad : kOffRoad);
        box->setPalette(palette);
        box->setAutoFillBackground(true);
        box->setGeometry(px(marker.topLeft.x()), px(marker.topLeft.y()), px(kZoneMarkerWidth), px(kZoneMarkerHeight));
        box->raise();
        m_markers << box;
        ++index;
    }
    int on = 0;
    for (const ZoneMarker& marker : markers)
        on += marker.onRoad ? 1 : 0;
    picture->setAccessibleDescription(
        QStringLiteral("%1 receptors shown on the road, %2 off the road").arg(on).arg(markers.size() - on));
    return picture;
}

QWidget* ReceptorWindow::buildMapTab(qint16 dispersionId)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    m_map = new ReceptorMapView;
    QString error;
    // When loading fails, the view keeps an empty map and shows its no-receptors message, and the
    // note shows the error. The error text is set only on failure, so an empty string means the
    // load succeeded.
    if (const auto map = loadReceptorMap(m_app.database(), dispersionId, &error))
        m_map->setMap(*map);
    auto* note = new QLabel(error.isEmpty() ? QStringLiteral("Red: receptor on a link. Wheel or +/- zooms, 0 shows all.")
                                            : error);
    note->setWordWrap(true);
    auto* save = new QPushButton(QStringLiteral("Save &Picture..."));
    save->setObjectName(QStringLiteral("cmdSavePicture"));
    // Without auto-default, Enter keeps pressing OK, the dialog's default button.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &ReceptorWindow::saveMapPicture);
    auto* row = new QHBoxLayout;
    row->addWidget(note, 1);
    row->addWidget(save);
    column->addWidget(m_map, 1);
    column->addLayout(row);
    return page;
}

bool ReceptorWindow::saveMapPicture()
{
    QString path = m_app.ui().chooseSaveFile(FileFilter{QStringLiteral("PNG Pictures (*.png)|*.png")});
    // An empty path means the user cancelled; that returns false without a message.
    if (path.isEmpty())
        return false;
    // The check ignores case, so a name such as MAP.PNG is kept as it is.
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    if (!m_map->picture().save(path, "PNG")) {
        m_app.ui().message(QStringLiteral("The picture could not be written to ") + path, MessageIcon::Warning);
        return false;
    }
    return true;
}

void ReceptorWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        m_app.ui().showHelpTopic(m_app.helpFolder(), QString::fromLatin1(help::kReceptors));
        return;
    }
    // Other keys go to QDialog, so Esc and Enter still close the dialog.
    QDialog::keyPressEvent(event);
}

void showReceptorLocations(AppContext& app, const ReceptorPlacement& placement, qint16 dispersionId, QWidget* parent)
{
    // Only the zone counters of the placement are used. The dialog lives on the stack: exec blocks
    // until it closes, and the dialog is destroyed on return.
    ReceptorWindow window(app, placement.zones, dispersionId, parent);
    window.exec();
}

} // namespace quarvo::graphics
