#pragma once
// The dispersion editor's guards where values are typed: the rule of each
// box of the first tab while its text changes and when the focus leaves it,
// and the rule of each grid cell before its edit is committed. The save
// checks of the store come on top of them.

#include "editing/boxrule.h"
#include "dispersioneditorstate.h"
#include "dispersiontables.h"

#include "editing/cellcheck.h"

#include <QString>
#include <optional>

namespace quarvo {

// Every text box of the first tab, shown, read-only or hidden.
enum class DispersionField {
    RecordName,
    Title,
    Lu92File,
    EmissionFile,
    TimesRead,
    Receptors,
    LaneWidth,
    AverageBreak,
    ApproachCount,
    LinkCount,
    TimeBlocks,
    TimeStep,
    PhaseCount,
    MetHeight,
    StartTime,
    SurfaceRoughness,
    SettlingVelocity,
    DepositionVelocity,
    Altitude,
    MixingHeight,
    AmbientConc,
    InputFile,
    OutputFile,
};

// The editor state's text that a box shows.
QString& fieldText(DispersionMainBoxes& boxes, DispersionField field);

// The rule that runs on every change of a box's text: the text the box keeps.
QString checkWhileTyping(DispersionField field, const QString& text);

// Typing into a box: its text after the rule, and the boxes that follow it
// (the time blocks box copies the time periods box).
void typeIntoBox(DispersionMainBoxes& boxes, DispersionField field, const QString& text);

using LeavingText = editing::LeavingText;

// The rule that runs when the focus leaves a box; nothing when the text stays.
std::optional<LeavingText> checkOnLeaving(DispersionField field, const QString& text);

// The rule of a grid cell: the grid's table, the cell's column and its new
// text. A refused cell of the receptor grid is emptied; the other grids keep
// the edited text unless it is not a number at all.
editing::CellVerdict checkDispersionCell(dispersion::ChildTable grid, const QString& column, const QString& text);

} // namespace quarvo
