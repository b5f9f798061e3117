/*
 * Implements the lane-marker rules of the graphical entry. A click turns a marker green or red,
 * caps the green inbound markers of an approach at kInboundLimit, and adjusts the stored lane
 * count. While loading, markers turn on but the counts read from the database stay untouched.
 * boxesFor fills the Parameters frame from one marker's approach and link set. takeBoxes checks
 * the typed boxes and writes them back only when every check passes. Markers map to an approach
 * and lane group through markerPlace, firstMarker and groupSize.
 */
#include "graphicsentry.h"

#include "db/fieldrules.h"
#include "traffic/trafficfieldchecks.h"

namespace quarvo::graphics {

// The approach must be a valid index into approaches. Exit is returned after the switch, so every
// group yields a reference.
qint16& GraphicsValues::laneCount(int approach, LaneGroup group)
{
    ApproachValues& a = approaches[size_t(approach)];
    switch (group) {
    case LaneGroup::Right: return a.rightLanes;
    case LaneGroup::Through: return a.throughLanes;
    case LaneGroup::Left: return a.leftLanes;
    case LaneGroup::Exit: break;
    }
    return a.exitLanes;
}

// Reuses the non-const lookup; the result is only read.
qint16 GraphicsValues::laneCount(int approach, LaneGroup group) const
{
    return const_cast<GraphicsValues*>(this)->laneCount(approach, group);
}

// Counts green markers in the right, through and left groups of one approach; exit markers are
// left out, which is what the inbound limit in click measures.
int GraphicsEntry::greenOnInbound(int approach) const
{
    int count = 0;
    for (LaneGroup g : {LaneGroup::Right, LaneGroup::Through, LaneGroup::Left}) {
        const int first = firstMarker(approach, g);
        for (int m = first; m < first + groupSize(g); ++m)
            count += green[size_t(m)] ? 1 : 0;
    }
    return count;
}

// Out-of-range markers are refused. Turning an inbound marker green is refused once its approach
// already has kInboundLimit green inbound markers; turning red is never refused. Outside loading,
// the lane count moves by one: 2 through lanes plus a click on a red through marker gives 3. The
// changed flag is set even while loading, so load clears it afterwards.
ClickResult GraphicsEntry::click(int marker)
{
    if (marker < 0 || marker >= kMarkerCount)
        return ClickResult::Refused;
    const MarkerPlace place = markerPlace(marker);
    ClickResult result;
    if (!green[size_t(marker)]) {
        if (isInbound(place.group) && greenOnInbound(place.approach) >= kInboundLimit)
            return ClickResult::Refused;
        green[size_t(marker)] = true;
        result = ClickResult::TurnedGreen;
    } else {
        green[size_t(marker)] = false;
        result = ClickResult::TurnedRed;
    }
    if (!loading) {
        qint16& count = values.laneCount(place.approach, place.group);
        count = qint16(count + (result == ClickResult::TurnedGreen ? 1 : -1));
    }
    changed = true;
    return result;
}

// count is clamped to 0..groupSize, so a stored count above the group size lights every marker of
// the group and a negative one lights none. loading is set so click keeps the read counts, and its
// old value is put back afterwards.
void GraphicsEntry::turnOnLoaded(int approach, LaneGroup group, int count)
{
    const int first = firstMarker(approach, group);
    const int shown = qBound(0, count, groupSize(group));
    const bool wasLoading = loading;
    loading = true;
    for (int m = first; m < first + shown; ++m)
        if (!green[size_t(m)])
            click(m);
    loading = wasLoading;
}

// Used by load to choose the marker shown first.
int GraphicsEntry::firstGreen() const
{
    for (int m = 0; m < kMarkerCount; ++m)
        if (green[size_t(m)])
            return m;
    return -1;
}

// The free-flow speed and channelisation code come from the marker's link set, and the rest from
// its approach. The RTOR and pedestrian codes show only for inbound groups. Exit markers always
// show 100 for traffic, and through and exit markers show no pocket.
ParameterBoxes GraphicsEntry::boxesFor(int marker) const
{
    const MarkerPlace place = markerPlace(marker);
    const ApproachValues& a = values.approaches[size_t(place.approach)];
    const int set = linkSet(place.approach, place.group);
    ParameterBoxes boxes;
    boxes.approach = pathText(place.approach, place.group);
    boxes.freeFlow = values.freeFlow[size_t(set)];
    boxes.chanCode = values.chanCode[size_t(set)];
    boxes.linkLength = a.linkLength;
    boxes.codesVisible = isInbound(place.group);
    if (boxes.codesVisible) {
        boxes.rtor = a.rtor;
        boxes.ped = a.ped;
    }
    switch (place.group) {
    case LaneGroup::Right:
        boxes.trafficLabel = QStringLiteral("% of Traffic Right");
        boxes.pocketLabel = QStringLiteral("Right Turn Pocket length");
        boxes.pocketVisible = true;
        boxes.chanCodeVisible = false;
        boxes.pocket = a.rightPocket;
        boxes.traffic = a.pctRight;
        break;
    case LaneGroup::Left:
        boxes.trafficLabel = QStringLiteral("% of Traffic Left");
        boxes.pocketLabel = QStringLiteral("Left Turn Pocket length");
        boxes.pocketVisible = true;
        boxes.chanCodeVisible = false;
        boxes.pocket = a.leftPocket;
        boxes.traffic = a.pctLeft;
        break;
    case LaneGroup::Through:
        boxes.trafficLabel = QStringLiteral("% of Traffic Thru");
        boxes.traffic = a.pctThru;
        break;
    case LaneGroup::Exit:
        boxes.trafficLabel = QStringLiteral("% of Traffic Thru");
        boxes.traffic = QStringLiteral("100");
        break;
    }
    return boxes;
}

// Blank text becomes "0". Otherwise toInt16 decides, and an accepted value is kept as
// QString::number of the result rather than as typed.
std::optional<QString> boxNumber(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("0");
    const auto number = fields::toInt16(text);
    if (!number)
        return std::nullopt;
    return QString::number(*number);
}

// Returns nullopt both on success and when no marker is current. Every check runs before any value
// is written, so one refused box leaves all values unchanged. Traffic is checked for all but exit
// markers and pocket only for turning groups, so a bad box that does not apply is ignored. The
// channelisation rule is checked on the trimmed text.
std::optional<QString> GraphicsEntry::takeBoxes(const ParameterBoxes& typed)
{
    if (current < 0 || current >= kMarkerCount)
        return std::nullopt;
    const MarkerPlace place = markerPlace(current);
    const auto tooLarge = [](const char* what) {
        return QStringLiteral("The %1 cannot be stored: it must be a number from -32768 to 32767. "
                              "Please enter valid data")
            .arg(QString::fromLatin1(what));
    };
    const auto linkLength = boxNumber(typed.linkLength);
    if (!linkLength)
        return tooLarge("Link Length");
    const auto freeFlow = boxNumber(typed.freeFlow);
    if (!freeFlow)
        return tooLarge("Free Flow Speed");
    const bool turning = place.group == LaneGroup::Right || place.group == LaneGroup::Left;
    const auto traffic = boxNumber(typed.traffic);
    if (place.group != LaneGroup::Exit && !traffic)
        return tooLarge("percentage of traffic");
    const auto pocket = boxNumber(typed.pocket);
    if (turning && !pocket)
        return tooLarge("Pocket length");
    // The channelisation code goes into the traffic input file one character
    // per lane; the traffic editor's rule keeps it within that.
    const QString chan = typed.chanCode.trimmed();
    if (!chan.isEmpty() && !passesChannelisationRule(chan))
        return QStringLiteral("Invalid Channelization code. Please enter valid data");

    // All checks passed, so the parsed numbers can be dereferenced here for the groups that were
    // checked.
    ApproachValues& a = values.approaches[size_t(place.approach)];
    const int set = linkSet(place.approach, place.group);
    a.linkLength = *linkLength;
    values.freeFlow[size_t(set)] = *freeFlow;
    values.chanCode[size_t(set)] = typed.chanCode;
    if (isInbound(place.group)) {
        a.rtor = typed.rtor;
        a.ped = typed.ped;
    }
    switch (place.group) {
    case LaneGroup::Right:
        a.rightPocket = *pocket;
        a.pctRight = *traffic;
        break;
    case LaneGroup::Left:
        a.leftPocket = *pocket;
        a.pctLeft = *traffic;
        break;
    case LaneGroup::Through:
        a.pctThru = *traffic;
        break;
    case LaneGroup::Exit:
        break;
    }
    return std::nullopt;
}

} // namespace quarvo::graphics
