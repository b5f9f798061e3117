/*
 * Maps each of the 80 lane markers to its approach, lane group and twip position, and gives
 * approaches their node numbers, link sets and path text. kGroups holds the inclusive marker range
 * of each of the 16 approach and group pairs, and kRows holds the geometry of the 8 rows of boxes;
 * markerPlace combines the two. Markers 0 to 19 belong to approach 1, 20 to 39 to approach 2, 40
 * to 59 to approach 3, and 60 to 79 to approach 0.
 */
#include "lanemarkers.h"

#include <array>

namespace quarvo::graphics {

namespace {

struct GroupRange {
    int approach;
    LaneGroup group;
    int first;
    int last;
};

// Every group by its marker numbers.
constexpr std::array<GroupRange, 16> kGroups{{
    {1, LaneGroup::Right, 0, 2},    {1, LaneGroup::Through, 3, 9},   {1, LaneGroup::Left, 10, 12},
    {1, LaneGroup::Exit, 13, 19},   {2, LaneGroup::Right, 20, 22},   {2, LaneGroup::Through, 23, 29},
    {2, LaneGroup::Left, 30, 32},   {2, LaneGroup::Exit, 33, 39},    {3, LaneGroup::Exit, 40, 46},
    {3, LaneGroup::Left, 47, 49},   {3, LaneGroup::Through, 50, 56}, {3, LaneGroup::Right, 57, 59},
    {0, LaneGroup::Exit, 60, 66},   {0, LaneGroup::Left, 67, 69},    {0, LaneGroup::Through, 70, 76},
    {0, LaneGroup::Right, 77, 79},
}};

// The rows and columns of boxes: boxes of a row share one edge and step along
// the other; the radio button stands at a fixed line beside them.
struct Row {
    int first, last;
    bool horizontal; // boxes side by side (north and south legs)
    int fixed;       // top (horizontal) or left (vertical) of the boxes
    int start, step; // position of the first box along the row
    int radioFixed;  // top (horizontal) or left (vertical) of the radio buttons
    int radioShift;  // radio position along the row = box position + shift
};

// Each approach has two rows, split where its inbound lanes meet its exit lanes, e.g. 0 to 12 and
// 13 to 19.
constexpr std::array<Row, 8> kRows{{
    {0, 12, true, 1200, 1950, 205, 1900, -150},
    {13, 19, true, 1200, 4780, 210, 1900, -150},
    {20, 32, false, 7100, 1950, 210, 6500, -50},
    {33, 39, false, 7100, 4930, 210, 6500, -50},
    {40, 46, true, 7400, 2500, 205, 6800, -100},
    {47, 59, true, 7400, 4135, 205, 6800, -100},
    {60, 66, false, 1200, 2650, 210, 1830, -50},
    {67, 79, false, 1200, 4320, 210, 1830, -50},
}};

constexpr int kRadioSize = 180;
// A box measures 400 twips in the direction of traffic and 135 across it.
constexpr int kBoxLong = 400;
constexpr int kBoxShort = 135;

// Indexed by approach number.
const char* const kNames[] = {"west", "north", "east", "south"};

} // namespace

MarkerPlace markerPlace(int marker)
{
    // Out-of-range markers are treated as marker 0.
    if (marker < 0 || marker >= kMarkerCount)
        marker = 0;
    MarkerPlace place;
    // The ranges do not overlap and together cover 0 to 79, so exactly one group matches.
    for (const GroupRange& g : kGroups)
        if (marker >= g.first && marker <= g.last) {
            place.approach = g.approach;
            place.group = g.group;
        }
    for (const Row& r : kRows) {
        if (marker < r.first || marker > r.last)
            continue;
        // E.g. marker 5 in row 0 to 12: along = 1950 + 205 x 5 = 2975, so the box is (2975, 1200,
        // 135, 400) and the radio button stands at (2825, 1900).
        const int along = r.start + r.step * (marker - r.first);
        if (r.horizontal) {
            place.box = QRect(along, r.fixed, kBoxShort, kBoxLong);
            place.radio = QRect(along + r.radioShift, r.radioFixed, kRadioSize, kRadioSize);
        } else {
            // In a vertical row the box lies on its side: 400 wide and 135 high.
            place.box = QRect(r.fixed, along, kBoxLong, kBoxShort);
            place.radio = QRect(r.radioFixed, along + r.radioShift, kRadioSize, kRadioSize);
        }
    }
    return place;
}

int firstMarker(int approach, LaneGroup group)
{
    for (const GroupRange& g : kGroups)
        if (g.approach == approach && g.group == group)
            return g.first;
    // Returns -1 when the approach has no such group.
    return -1;
}

int groupSize(LaneGroup group)
{
    return group == LaneGroup::Through || group == LaneGroup::Exit ? 7 : 3;
}

int approachNode(int approach)
{
    // Approaches 0 to 3 give nodes 11, 21, 31 and 41; anything else gives -1.
    return approach >= 0 && approach < kApproachCount ? 10 * approach + 11 : -1;
}

int approachOfNode(int node)
{
    for (int a = 0; a < kApproachCount; ++a)
        if (approachNode(a) == node)
            return a;
    return -1;
}

int linkSet(int approach, LaneGroup group)
{
    // Exit sets are numbered 0 to 3 and inbound sets 4 to 7, each in approach order.
    return group == LaneGroup::Exit ? approach : kApproachCount + approach;
}

int linkSetUpstream(int set)
{
    // Exit sets run from node 1 to the approach node; inbound sets run the other way.
    return set < kApproachCount ? 1 : approachNode(set - kApproachCount);
}

int linkSetDownstream(int set)
{
    return set < kApproachCount ? approachNode(set) : 1;
}

QString pathText(int approach, LaneGroup group)
{
    // E.g. approach 1 has node 21: its exit gives 1-21-121-8021 and an inbound group gives
    // 8021-121-21-1.
    const int node = approachNode(approach);
    const QString x1 = QString::number(node);
    const QString beyond = QString::number(100 + node);
    const QString entry = QString::number(8000 + node);
    if (group == LaneGroup::Exit)
        return QStringLiteral("1-%1-%2-%3").arg(x1, beyond, entry);
    return QStringLiteral("%1-%2-%3-1").arg(entry, beyond, x1);
}

QString approachName(int approach)
{
    return approach >= 0 && approach < kApproachCount ? QString::fromLatin1(kNames[approach]) : QString();
}

QString groupName(LaneGroup group)
{
    switch (group) {
    case LaneGroup::Right: return QStringLiteral("right-turn");
    case LaneGroup::Through: return QStringLiteral("through");
    case LaneGroup::Left: return QStringLiteral("left-turn");
    case LaneGroup::Exit: break;
    }
    // Exit, and any value the switch does not name, gives exit.
    return QStringLiteral("exit");
}

QString markerName(int marker, bool active)
{
    const MarkerPlace place = markerPlace(marker);
    // E.g. marker 5, active, gives Marker 5, north through, active.
    return QStringLiteral("Marker %1, %2 %3, %4")
        .arg(marker)
        .arg(approachName(place.approach), groupName(place.group),
             active ? QStringLiteral("active") : QStringLiteral("inactive"));
}

} // namespace quarvo::graphics
