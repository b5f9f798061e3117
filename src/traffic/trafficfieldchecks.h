#pragma once
// The traffic editor's guards where values are typed: the rule of each box
// while its text changes and when the focus leaves it, and the rule of each
// grid cell before its edit is committed. They keep the values within the
// widths and ranges of the traffic input file; the save checks of the store
// come on top of them.

#include "editing/boxrule.h"
#include "trafficeditorstate.h"

#include "editing/cellcheck.h"

#include <QHash>
#include <QString>
#include <optional>

namespace quarvo {

// Every box of the traffic editor, shown or hidden. The vehicle and driver
// boxes come last, in VEHICLE_INFO order (positions 1 to 21).
enum class TrafficField {
    RecordName,
    Title,
    InputFile,
    OutputFile,
    UserName,
    Month,
    Day,
    Year,
    AgencyName,
    RunId,
    FillTime,
    StartTime,
    RandomSeed1,
    RandomSeed2,
    TimeStep,
    TimePeriods,
    InterNode,
    RefOffset,
    ApproachNode1,
    ApproachNode2,
    ApproachNode3,
    ApproachNode4,
    MainGreen,
    LaneChangeSpace,
    MaxRightSpeed,
    MaxLeftSpeed,
    Spillback1,
    Spillback2,
    Spillback3,
    Spillback4,
    LengthAuto,
    LengthTruck,
    LengthCarpool,
    LengthBus,
    Discharge1, // Discharge2 .. Discharge10 follow
    LastField = Discharge1 + 9,
};

// The vehicle box of VEHICLE_INFO position n + 1 (n from 0 to 20).
constexpr TrafficField vehicleField(int n)
{
    return static_cast<TrafficField>(static_cast<int>(TrafficField::LaneChangeSpace) + n);
}
// Its index into VehicleBoxes::values; -1 for a main box.
int vehicleIndex(TrafficField field);

// The editor state's text that a box shows.
QString& fieldText(TrafficEditorState& state, TrafficField field);

struct TypedText {
    QString text;             // the text the box keeps
    bool setsChanged = true;  // false when the box was only emptied for not being numeric
};

// The rule that runs on every change of a box's text. A change made by the
// rule runs the rule again, so the result is the text that the rule leaves
// as it is.
TypedText checkWhileTyping(TrafficField field, const QString& text);

using LeavingText = editing::LeavingText;

// The rule that runs when the focus leaves a box; nothing when the text stays.
std::optional<LeavingText> checkOnLeaving(TrafficField field, const QString& text);

// The editable grids of the traffic editor.
enum class TrafficGrid {
    Durations,
    LinkNames,
    EntryLinks,    // link kind 1
    PlainLinks,    // link kind 2
    ApproachLinks, // link kind 3
    TurningMovements,
    SignalIntervals,
    FixedTimeNodes,
    FixedTimeCodes,
    NodeCoordinates,
    LinkVolumes,
};

struct CellEdit {
    TrafficGrid grid = TrafficGrid::Durations;
    QString column;              // the table's column name
    QString text;                // the cell's new text
    QHash<QString, QString> row; // the row's other values by lower-case column name
    QString timeStep;            // the time step box's text
};

using CellVerdict = editing::CellVerdict;

CellVerdict checkCell(const CellEdit& edit);

// A channelisation code: one character per lane, each of "0" to "6" or "T",
// at most seven lanes.
bool passesChannelisationRule(const QString& code);

} // namespace quarvo
