/*
 * Builds the modal window that shows one traffic scenario's intersection as a drawn picture with
 * clickable lane markers, beside a panel holding the chosen marker's values. The constructor reads
 * the model name, has GraphicsStore load a GraphicsEntry, then mirrors the entry's green flags
 * onto the MarkerBox colours and onto whether each radio button is enabled. Clicking a box goes
 * through GraphicsEntry::click. Clicking a green marker's radio button fills the Parameters boxes
 * from the entry. Save folds the typed text back into the entry before the store writes it. The
 * entry's changed flag is set by user edits and cleared on load, on choice and on a successful
 * save; it decides whether choosing another marker or leaving asks to save first.
 */
#include "graphicswindow.h"

#include "core/appcontext.h"
#include "db/fieldrules.h"
#include "db/rows.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarvo::graphics {

namespace {

const QColor kGreen(0x00, 0xC0, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// Converts twips to pixels, rounded to the nearest pixel with halves going up for non-negative
// values; every twip position in this file passes through it.
int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
QPoint px(const QPoint& twips) { return QPoint(px(twips.x()), px(twips.y())); }
// Width and height are converted on their own, not derived from the converted right and bottom
// edges, so the result can differ by a pixel from converting the corners.
QRect px(const QRect& twips) { return QRect(px(twips.left()), px(twips.top()), px(twips.width()), px(twips.height())); }

// The road area of each leg and the crossing, in twips, wide enough to hold
// the leg's row of markers.
struct Leg {
    QRect area;
    // True for the north and south legs; it decides whether lane lines run vertically and whether
    // stopLine is a y or an x.
    bool vertical;
    int stopLine; // twips along the leg where it meets the crossing
};
// The central square spans x 1880 to 6780 and y 1900 to 7050; each leg's area starts or ends on
// one of these edges, and that edge is the leg's stopLine.
const QRect kCrossing(1880, 1900, 6780 - 1880, 7050 - 1900);
// The order north, south, west, east is relied on by legOfApproach in the paint code.
const Leg kLegs[] = {
    {QRect(1880, 0, 6260 - 1880, 1900), true, 1900},                 // north
    {QRect(2450, 7050, 6780 - 2450, kPictureHeight - 7050), true, 7050}, // south
    {QRect(0, 2600, 1880, 7050 - 2600), false, 1880},                // west
    {QRect(6780, 1900, kPictureWidth - 6780, 6380 - 1900), false, 6780}, // east
};

} // namespace

// --- marker box -----------------------------------------------------------

MarkerBox::MarkerBox(int marker, QWidget* parent) : QAbstractButton(parent), m_marker(marker)
{
    // Names each box p followed by its marker number, e.g. p42.
    setObjectName(QStringLiteral("p%1").arg(marker));
    // Strong focus lets the box take Tab focus, so Space can click it.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Runs setActive once so the accessible name and tooltip exist before the window sets the real
    // state.
    setActive(false);
}

void MarkerBox::setActive(bool active)
{
    m_active = active;
    // The name, e.g. Marker 5, north through, active, is rebuilt on each change so that the
    // tooltip and screen readers follow the colour.
    setAccessibleName(markerName(m_marker, active));
    setToolTip(accessibleName());
    update();
}

void MarkerBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_active ? kGreen : kRed);
    // The yellow focus frame is inset by one pixel so that the 2-pixel pen stays inside the box.
    if (hasFocus()) {
        painter.setPen(QPen(Qt::yellow, 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

// --- picture --------------------------------------------------------------

IntersectionPicture::IntersectionPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xroad"));
    // The size is fixed because markers and radio buttons are placed on this widget at absolute
    // positions.
    setFixedSize(px(kPictureWidth), px(kPictureHeight));
    setAccessibleName(QStringLiteral("Intersection picture"));
}

void IntersectionPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xB8, 0xD8, 0x9C));
    const QColor asphalt(0x5A, 0x5A, 0x5A);
    // The crossing and the leg areas are painted before any line, so the lines stay on top.
    painter.fillRect(px(kCrossing), asphalt);
    for (const Leg& leg : kLegs)
        painter.fillRect(px(leg.area), asphalt);

    // Lane lines halfway between neighbouring markers of one group, a
    // double yellow line between the inbound and exit lanes, stop lines.
    const auto laneLine = [&](int from, int to, bool divider) {
        // Both markers lie on the same approach, so the leg comes from the first one; the line
        // spans the whole leg length at the midpoint of the two box centres, which is taken in
        // twips before conversion.
        const MarkerPlace a = markerPlace(from);
        const MarkerPlace b = markerPlace(to);
        // Legs in kLegs order: north, south, west, east.
        static const int legOfApproach[kApproachCount] = {2, 0, 3, 1};
        // Maps an approach number to a kLegs index: 0 to west, 1 to north, 2 to east, 3 to south,
        // the same order as approachName.
        const Leg& leg = kLegs[legOfApproach[a.approach]];
        const QRect r = px(leg.area);
        // A divider is drawn solid yellow, 3 pixels wide; an ordinary lane line is white, dashed
        // and 1 pixel wide.
        painter.setPen(divider ? QPen(QColor(0xF0, 0xD0, 0x20), 3) : QPen(Qt::white, 1, Qt::DashLine));
        if (leg.vertical) {
            const int x = px((a.box.center().x() + b.box.center().x()) / 2);
            painter.drawLine(x, r.top(), x, r.bottom());
        } else {
            const int y = px((a.box.center().y() + b.box.center().y()) / 2);
            painter.drawLine(r.left(), y, r.right(), y);
        }
    };
    // Each pair holds the first and last marker of one approach, so lines join neighbours only
    // within an approach, 19 per approach.
    const std::pair<int, int> rows[] = {{0, 19}, {20, 39}, {40, 59}, {60, 79}};
    for (const auto& [first, last] : rows)
        for (int m = first; m < last; ++m) {
            const MarkerPlace here = markerPlace(m);
            const MarkerPlace next = markerPlace(m + 1);
            // A divider goes where the inbound side meets the exit side, e.g. between markers 12
            // and 13 on the north leg.
            laneLine(m, m + 1, isInbound(here.group) != isInbound(next.group));
        }
    painter.setPen(QPen(Qt::white, 2));
    // Each stop line crosses the full width of its leg at stopLine.
    for (const Leg& leg : kLegs) {
        const QRect r = px(leg.area);
        const int stop = px(leg.stopLine);
        if (leg.vertical)
            painter.drawLine(r.left(), stop, r.right(), stop);
        else
            painter.drawLine(stop, r.top(), stop, r.bottom());
    }
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(px(6400), px(100), px(2000), px(400)), Qt::AlignLeft, QStringLiteral("North"));
    painter.drawText(QRect(px(100), px(7300), px(2000), px(400)), Qt::AlignLeft, QStringLiteral("West"));
    painter.drawText(QRect(px(6900), px(7900), px(1600), px(400)), Qt::AlignRight, QStringLiteral("South"));
    painter.drawText(QRect(px(6900), px(1300), px(1600), px(400)), Qt::AlignRight, QStringLiteral("East"));
}

// --- window ---------------------------------------------------------------

GraphicsWindow::GraphicsWindow(AppContext& app, qint16 trafficId, QWidget* parent)
    : QDialog(parent), m_app(app), m_trafficId(trafficId < 1 ? qint16(1) : trafficId),
      m_store(app.database(), m_trafficId)
{
    // The trafficId was already raised to 1 when below 1 before m_store was built; the store gets
    // the raised id only because m_trafficId is declared before m_store.
    setObjectName(QStringLiteral("frmGraphics"));
    setWindowTitle(QStringLiteral("Graphical Entry - Traffic"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Busy stays on while widgets are built and data is read; no path returns early, so it is
    // cleared at the end even after an error message.
    m_app.ui().setBusy(true);

    auto* picture = new IntersectionPicture(this);
    // Boxes and radio buttons must exist before showMarkerState, which indexes m_boxes and
    // m_radios.
    buildPicture(picture);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addWidget(buildPanel(), 0, Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    bool ok = true;
    const QList<QVariantList> names = db::fetchAll(
        m_app.database(), QStringLiteral("select model_name from TRAFFIC_MODEL where traffic_id = ?"), {m_trafficId}, &ok);
    // A failed read only informs; when no row is found, Record Name stays empty and the window
    // still opens.
    if (!ok)
        m_app.ui().message(QStringLiteral("Database Error in loading Traffic records"), MessageIcon::Information);
    else if (!names.isEmpty())
        m_modelName->setText(fields::storedText(names.first().value(0)));

    QString error;
    // A failed load shows the reason, but the window still opens on the entry the store left
    // empty.
    if (!m_store.load(m_entry, &error))
        m_app.ui().message(error, MessageIcon::Critical);
    m_nsStreet->setText(m_entry.values.nsStreet);
    m_ewStreet->setText(m_entry.values.ewStreet);
    // Every marker is synced, not just the green ones, so red boxes also get their names and
    // disabled radio buttons.
    for (int m = 0; m < kMarkerCount; ++m)
        showMarkerState(m);
    // current is negative when there is nothing to show; setChecked does not emit the group's
    // idClicked, so neither chooseMarker nor its save question runs here.
    if (m_entry.current >= 0) {
        m_radios[size_t(m_entry.current)]->setChecked(true);
        showBoxes(m_entry.boxesFor(m_entry.current));
    }
    // Cleared so that Close starts with nothing to ask about, whatever loading did to the flag.
    m_entry.changed = false;
    m_app.ui().setBusy(false);
    // Placed 500 twips down and 1000 across the screen.
    move(px(1000), px(500));
}

void GraphicsWindow::buildPicture(QWidget* picture)
{
    // In the exclusive group at most one marker's radio button is checked; clickMarker lifts this
    // briefly in order to uncheck one.
    m_radioGroup = new QButtonGroup(this);
    m_radioGroup->setExclusive(true);
    for (int m = 0; m < kMarkerCount; ++m) {
        const MarkerPlace place = markerPlace(m);
        auto* box = new MarkerBox(m, picture);
        box->setGeometry(px(place.box));
        // The lambda captures the marker number by value, so each box reports its own index.
        connect(box, &MarkerBox::clicked, this, [this, m] { clickMarker(m); });
        m_boxes[size_t(m)] = box;

        auto* radio = new QRadioButton(picture);
        radio->setObjectName(QStringLiteral("r%1").arg(m));
        radio->setAccessibleName(QStringLiteral("Enter data for marker %1, %2 %3")
                                     .arg(m)
                                     .arg(approachName(place.approach), groupName(place.group)));
        radio->setToolTip(radio->accessibleName());
        // Only the top-left of place.radio is used; the button is 16 by 16 pixels rather than the
        // 180-twip square.
        radio->setGeometry(QRect(px(place.radio.topLeft()), QSize(16, 16)));
        radio->setEnabled(false);
        // The button id is the marker number, so idClicked hands chooseMarker the marker directly.
        m_radioGroup->addButton(radio, m);
        m_radios[size_t(m)] = radio;
    }
    connect(m_radioGroup, &QButtonGroup::idClicked, this, &GraphicsWindow::chooseMarker);
}

QLineEdit* GraphicsWindow::addBox(QFormLayout* form, const char* objectName, const QString& caption, QLabel** label)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(objectName));
    box->setAccessibleName(caption);
    auto* text = new QLabel(caption);
    // The caption is the box's buddy; the caller gets the label back only when it passes a
    // pointer, for captions that showBoxes rewrites or hides.
    text->setBuddy(box);
    form->addRow(text, box);
    if (label)
        *label = text;
    return box;
}

QWidget* GraphicsWindow::buildPanel()
{
    auto* panel = new QWidget;
    panel->setFixedWidth(330);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 8, 0, 0);

    auto* heading = new QLabel(QStringLiteral("Instructions"));
    QFont font = heading->font();
    font.setBold(true);
    font.setUnderline(true);
    heading->setFont(font);
    heading->setStyleSheet(QStringLiteral("color: red"));
    column->addWidget(heading);
    auto* steps = new QGroupBox;
    auto* stepsLayout = new QVBoxLayout(steps);
    const auto step = [&](const QString& title, const QString& text) {
        // The title goes in as markup inside the bold tag; only the body text is escaped.
        auto* label = new QLabel(QStringLiteral("<b>%1</b> %2").arg(title, text.toHtmlEscaped()));
        label->setWordWrap(true);
        stepsLayout->addWidget(label);
    };
    step(QStringLiteral("Step-1:"), QStringLiteral("Click the appropriate 'Red' lanes to define your intersection. "
                                                   "A 'Green' lane indicates that the lane is active for data entry."));
    step(QStringLiteral("Step-2:"), QStringLiteral("Click on the radio-button corresponding to each green lane to enter data."));
    column->addWidget(steps);

    auto* recordForm = new QFormLayout;
    m_modelName = addBox(recordForm, "txtmodelname", QStringLiteral("Record Name"));
    m_modelName->setReadOnly(true);
    column->addLayout(recordForm);

    auto* frame = new QGroupBox(QStringLiteral("Parameters"));
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* form = new QFormLayout(frame);
    m_nsStreet = addBox(form, "txtNSstreet", QStringLiteral("Street Name(N-S)"));
    m_ewStreet = addBox(form, "txtEWstreet", QStringLiteral("Street Name(E-W)"));
    m_approach = addBox(form, "txtapproach", QStringLiteral("Approach"));
    m_approach->setReadOnly(true);
    m_linkLength = addBox(form, "txtlinelength", QStringLiteral("Link Length"));
    m_freeFlow = addBox(form, "txtfreeflow", QStringLiteral("Free Flow Speed"));
    m_traffic = addBox(form, "txttraffic", QStringLiteral("% of Thru Traffic"), &m_trafficLabel);
    m_trafficLabel->setObjectName(QStringLiteral("labelTRA"));
    m_pocket = addBox(form, "Txtpocket", QStringLiteral("Right Turn Pocket length"), &m_pocketLabel);
    m_pocketLabel->setObjectName(QStringLiteral("Labelpocket"));
    m_chanCode = addBox(form, "txtchancode", QStringLiteral("Channelization Code(L-R)"), &m_chanCodeLabel);
    m_rtor = addBox(form, "txtrtred", QStringLiteral("Right Turn on Red"), &m_rtorLabel);
    m_ped = addBox(form, "TxtPed", QStringLiteral("Pedestrian Traffic"), &m_pedLabel);
    // These rows start hidden; showBoxes sets their visibility once a marker is shown.
    for (QWidget* w : {static_cast<QWidget*>(m_pocket), static_cast<QWidget*>(m_pocketLabel),
                       static_cast<QWidget*>(m_rtor), static_cast<QWidget*>(m_rtorLabel),
                       static_cast<QWidget*>(m_ped), static_cast<QWidget*>(m_pedLabel)})
        w->setVisible(false);
    column->addWidget(frame);

    // Only these boxes are kept numeric; the channelization code and pedestrian boxes accept any
    // text.
    for (QLineEdit* box : {m_linkLength, m_freeFlow, m_traffic, m_pocket, m_rtor})
        keepNumeric(box);
    // Every typed change counts, the codes included, so that Close asks
    // before dropping them.
    for (QLineEdit* box : {m_nsStreet, m_ewStreet, m_chanCode, m_ped})
        connect(box, &QLineEdit::textEdited, this, [this] { m_entry.changed = true; });

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, none of these buttons becomes the dialog's default when it takes
        // focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* printButton = button("cmdPrint", QStringLiteral("&Print"));
    QPushButton* saveButton = button("cmdSave", QStringLiteral("&Save"));
    QPushButton* closeButton = button("cmdClose", QStringLiteral("&Close"));
    printButton->setToolTip(QStringLiteral("Save current Graphic selections"));
    saveButton->setToolTip(QStringLiteral("Save current Graphic selections"));
    connect(printButton, &QPushButton::clicked, this, &GraphicsWindow::print);
    connect(saveButton, &QPushButton::clicked, this, &GraphicsWindow::save);
    // Close goes through reject, so it asks about unsaved changes in the same way as Escape and
    // the title bar.
    connect(closeButton, &QPushButton::clicked, this, &GraphicsWindow::reject);
    column->addLayout(buttons);
    column->addStretch();
    return panel;
}

void GraphicsWindow::keepNumeric(QLineEdit* box)
{
    // textEdited fires only for typing, never for setText in showBoxes, so values that are only
    // displayed do not mark the entry changed.
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) {
        // Text that fields::isNumeric rejects clears the whole box, not just the last character
        // typed; an empty box is allowed.
        if (!text.isEmpty() && !fields::isNumeric(text))
            box->clear();
        m_entry.changed = true;
    });
}

void GraphicsWindow::showMarkerState(int marker)
{
    // The entry's green flag is the only source: the box colour and whether the radio button is
    // enabled both follow it.
    const bool active = m_entry.green[size_t(marker)];
    m_boxes[size_t(marker)]->setActive(active);
    m_radios[size_t(marker)]->setEnabled(active);
}

void GraphicsWindow::clickMarker(int marker)
{
    // A refused click changes nothing on screen.
    if (m_entry.click(marker) == ClickResult::Refused) {
        m_app.ui().message(QString::fromLatin1(kLaneLimitMessage));
        return;
    }
    showMarkerState(marker);
    // A marker turned red loses its radio button; the Parameters frame keeps
    // the values of the marker chosen last until another one is chosen.
    if (!m_entry.green[size_t(marker)] && m_radios[size_t(marker)]->isChecked()) {
        // An exclusive group will not uncheck its checked button, so exclusivity is lifted for
        // this one call.
        m_radioGroup->setExclusive(false);
        m_radios[size_t(marker)]->setChecked(false);
        m_radioGroup->setExclusive(true);
    }
}

void GraphicsWindow::chooseMarker(int marker)
{
    // Ignores ids outside the marker range and markers that are red.
    if (marker < 0 || marker >= kMarkerCount || !m_entry.green[size_t(marker)])
        return;
    // The question is asked only when there are unsaved edits; answering no drops them, because
    // showBoxes below overwrites the boxes, and only a yes whose save fails stops the switch.
    if (m_entry.changed && m_app.ui().askYesNo(QString::fromLatin1(kSaveChangesQuestion)) && !save()) {
        // The edits of the previous marker stay on screen.
        if (m_entry.current >= 0 && m_entry.green[size_t(m_entry.current)])
            m_radios[size_t(m_entry.current)]->setChecked(true);
        return;
    }
    m_radios[size_t(marker)]->setChecked(true);
    // The boxes are filled before current moves and changed is cleared afterwards, so the new
    // marker starts with nothing to ask about.
    showBoxes(m_entry.boxesFor(marker));
    m_entry.current = marker;
    m_entry.changed = false;
}

void GraphicsWindow::showBoxes(const ParameterBoxes& boxes)
{
    m_approach->setText(boxes.approach);
    m_linkLength->setText(boxes.linkLength);
    m_freeFlow->setText(boxes.freeFlow);
    m_traffic->setText(boxes.traffic);
    // The captions of the through traffic and pocket boxes vary by marker, and their accessible
    // names follow them.
    m_trafficLabel->setText(boxes.trafficLabel);
    m_traffic->setAccessibleName(boxes.trafficLabel);
    m_pocket->setText(boxes.pocket);
    m_pocketLabel->setText(boxes.pocketLabel);
    m_pocket->setAccessibleName(boxes.pocketLabel);
    m_chanCode->setText(boxes.chanCode);
    m_rtor->setText(boxes.rtor);
    m_ped->setText(boxes.ped);
    m_pocket->setVisible(boxes.pocketVisible);
    m_pocketLabel->setVisible(boxes.pocketVisible);
    m_chanCode->setVisible(boxes.chanCodeVisible);
    m_chanCodeLabel->setVisible(boxes.chanCodeVisible);
    for (QWidget* w : {static_cast<QWidget*>(m_rtor), static_cast<QWidget*>(m_rtorLabel),
                       static_cast<QWidget*>(m_ped), static_cast<QWidget*>(m_pedLabel)})
        w->setVisible(boxes.codesVisible);
}

ParameterBoxes GraphicsWindow::typedBoxes() const
{
    // Only the texts are read back; captions and visibility keep their ParameterBoxes defaults.
    ParameterBoxes boxes;
    boxes.approach = m_approach->text();
    boxes.linkLength = m_linkLength->text();
    boxes.freeFlow = m_freeFlow->text();
    boxes.traffic = m_traffic->text();
    boxes.pocket = m_pocket->text();
    boxes.chanCode = m_chanCode->text();
    boxes.rtor = m_rtor->text();
    boxes.ped = m_ped->text();
    return boxes;
}

bool GraphicsWindow::save()
{
    // Copies the whole entry, so that a refusal also restores the street names taken just below.
    GraphicsEntry before = m_entry;
    m_entry.values.nsStreet = m_nsStreet->text();
    m_entry.values.ewStreet = m_ewStreet->text();
    if (m_entry.current >= 0) {
        // On a refusal nothing is written and the typed text stays on screen for correction.
        if (const auto refused = m_entry.takeBoxes(typedBoxes())) {
            m_entry = before;
            m_app.ui().message(*refused, MessageIcon::Warning);
            return false;
        }
        // For an exit marker the traffic box then shows 100; only the box is set here.
        if (markerPlace(m_entry.current).group == LaneGroup::Exit)
            m_traffic->setText(QStringLiteral("100"));
    }
    m_app.ui().setBusy(true);
    QString error;
    // Only the values go to the store, which writes whatever differs from its last stored copy.
    const bool saved = m_store.save(m_entry.values, &error);
    m_app.ui().setBusy(false);
    // After a failed write, m_entry keeps the taken values and changed keeps its value, so the
    // next question can offer to save again.
    if (!saved) {
        m_app.ui().message(error, MessageIcon::Critical);
        return false;
    }
    m_savedAny = true;
    m_entry.changed = false;
    return true;
}

void GraphicsWindow::print()
{
    // grab renders the whole dialog, picture and panel, into the printed image.
    m_app.ui().printImage(QStringLiteral("Printing Graphics"), grab().toImage());
}

bool GraphicsWindow::confirmLeaving()
{
    if (!m_entry.changed)
        return true;
    // A failed save returns false, which keeps the window open.
    if (m_app.ui().askYesNo(QString::fromLatin1(kSaveChangesQuestion)))
        return save();
    // Answering no discards the changes; clearing the flag keeps the question from being asked
    // twice, since QDialog's own closeEvent calls reject too.
    m_entry.changed = false;
    return true;
}

void GraphicsWindow::reject()
{
    if (confirmLeaving())
        QDialog::reject();
}

void GraphicsWindow::closeEvent(QCloseEvent* event)
{
    if (!confirmLeaving()) {
        // Ignoring the event keeps the window open after a failed save.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool showGraphicalEntry(AppContext& app, qint16 trafficId, QWidget* parent)
{
    GraphicsWindow window(app, trafficId, parent);
    // exec blocks until the dialog closes; savedAny stays true even when later edits were
    // discarded.
    window.exec();
    return window.savedAny();
}

} // namespace quarvo::graphics
