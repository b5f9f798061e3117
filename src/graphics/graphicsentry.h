#pragma once
// What the graphical entry window holds while it is open: the lane markers,
// the values of the four approaches and eight link sets, and the rules of
// clicking a marker, choosing its radio button and taking the boxes back.
// Values are kept as the stored texts, so that a value the user did not
// touch is written back exactly as it was read.

#include "lanemarkers.h"

#include <QString>
#include <array>
#include <optional>

namespace quarvo::graphics {

struct ApproachValues {
    qint16 exitLanes = 0;
    qint16 throughLanes = 0;
    qint16 leftLanes = 0;
    qint16 rightLanes = 0;
    QString linkLength, leftPocket, rightPocket;
    QString rtor, ped;
    QString pctLeft, pctThru, pctRight;
    bool operator==(const ApproachValues&) const = default;
};

struct GraphicsValues {
    std::array<ApproachValues, kApproachCount> approaches;
    std::array<QString, kLinkSetCount> freeFlow;
    std::array<QString, kLinkSetCount> chanCode;
    QString nsStreet, ewStreet;
    // Whether the scenario has its four approach links (kind 3): without
    // them the inbound values are neither loaded nor saved.
    bool hasApproachLinks = false;
    bool operator==(const GraphicsValues&) const = default;

    qint16& laneCount(int approach, LaneGroup group);
    qint16 laneCount(int approach, LaneGroup group) const;
};

// The Parameters frame as one marker's radio button shows it.
struct ParameterBoxes {
    QString approach, linkLength, freeFlow, traffic, pocket, chanCode, rtor, ped;
    QString trafficLabel = QStringLiteral("% of Thru Traffic");
    QString pocketLabel;
    bool pocketVisible = false;
    bool chanCodeVisible = true;
    bool codesVisible = false; // "Right Turn on Red" and "Pedestrian Traffic"
};

enum class ClickResult { TurnedGreen, TurnedRed, Refused };

inline constexpr const char* kLaneLimitMessage =
    "The number of Lines per this side could not exceed 7. Please enter valid data";
inline constexpr const char* kSaveChangesQuestion = "Do you want to save changes?";

class GraphicsEntry {
public:
    GraphicsValues values;
    std::array<bool, kMarkerCount> green{};
    int current = -1; // the marker whose radio button was chosen last
    bool changed = false;
    bool loading = false;

    int greenOnInbound(int approach) const;
    // A click on a marker's box: the 7-lane rule, the colour, the lane count
    // (left alone while loading) and the changed flag.
    ClickResult click(int marker);
    // Turns on up to `count` markers of a group from its first marker, as
    // loading does; never beyond the group.
    void turnOnLoaded(int approach, LaneGroup group, int count);
    // The lowest-numbered green marker; -1 when none is green.
    int firstGreen() const;

    ParameterBoxes boxesFor(int marker) const;
    // The boxes as typed, taken into the values of the current marker. When
    // a box holds what its column cannot take, nothing is taken and the
    // message says which box.
    std::optional<QString> takeBoxes(const ParameterBoxes& typed);
};

// number(box): an empty box is "0", a number is rounded to a 16-bit integer;
// nothing when the text is not a number or does not fit 16 bits.
std::optional<QString> boxNumber(const QString& text);

} // namespace quarvo::graphics
