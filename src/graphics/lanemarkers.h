#pragma once
// The 80 lane markers of the graphical intersection entry: which approach and
// movement group each belongs to, where its box and radio button stand (in
// twips), and the node numbering of the fixed network around node 1.

#include <QRect>
#include <QString>

namespace quarvo::graphics {

// Approach index: 0 west (node 11), 1 north (21), 2 east (31), 3 south (41).
constexpr int kApproachCount = 4;
constexpr int kMarkerCount = 80;
constexpr int kLinkSetCount = 8;
// Green markers allowed at once on an approach's inbound side.
constexpr int kInboundLimit = 7;
// The picture the markers stand on, in twips.
constexpr int kPictureWidth = 8595;
constexpr int kPictureHeight = 8715;
constexpr int kTwipsPerPixel = 15;

enum class LaneGroup { Right, Through, Left, Exit };

struct MarkerPlace {
    int approach = 0;
    LaneGroup group = LaneGroup::Exit;
    QRect box;   // on the window
    QRect radio; // on the picture
};

// Marker 0..79; the place of marker 0 for a number out of range.
MarkerPlace markerPlace(int marker);
int firstMarker(int approach, LaneGroup group);
int groupSize(LaneGroup group);
inline bool isInbound(LaneGroup group) { return group != LaneGroup::Exit; }

// The node X1 of an approach (11, 21, 31, 41); -1 for a bad index.
int approachNode(int approach);
// The approach whose X1 node is given; -1 for any other node.
int approachOfNode(int node);
// Link sets: 0..3 the exits 1-11, 1-21, 1-31, 1-41; 4..7 the approach links
// 11-1, 21-1, 31-1, 41-1.
int linkSet(int approach, LaneGroup group);
int linkSetUpstream(int set);
int linkSetDownstream(int set);
// The path shown in the Approach box, such as "8021-121-21-1".
QString pathText(int approach, LaneGroup group);

QString approachName(int approach); // "west", "north", "east", "south"
QString groupName(LaneGroup group); // "right-turn", "through", "left-turn", "exit"
// The accessible name of a marker's box: "Marker 3, north through, active".
QString markerName(int marker, bool active);

} // namespace quarvo::graphics
