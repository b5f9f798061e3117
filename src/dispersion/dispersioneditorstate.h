#pragma once
// What the dispersion editor holds for the scenario it shows: the texts of its
// boxes, the record and emission lists, the child row sets, the derived
// intersection geometry and the modes the store's operations depend on.

#include "editing/editorcontroller.h"
#include "defaultrows.h"
#include "dispersionrowsets.h"
#include "receptorplacement.h"
#include "editing/scenariorecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarvo {

using editing::RecordList;

// Texts of the main boxes, one per DISPERSION_MODEL column 1 to 24 and 26.
struct DispersionMainBoxes {
    QString recordName;
    QString inputFile;
    QString outputFile;
    QDate dateEntered;
    QDate dateModified;
    QString lu92File;
    QString emissionFile;
    QString periodsRead;
    QString periodsAverage;
    QString surfaceRoughness;
    QString settlingVelocity;
    QString depositionVelocity;
    QString altitude;
    QString timeBlocks;
    QString startTime;
    QString approachCount;
    QString metHeight;
    QString mixingHeight;
    QString ambientConc;
    QString linkCount;
    QString laneWidth;
    QString phaseCount;
    QString timeStep;
    QString receptorCount;
    QString title;

    // The boxes of a new scenario; the emission file stays as the emission
    // list gives it.
    static DispersionMainBoxes newScenarioDefaults(const QDate& today, const QString& emissionFile);
};

// The emission scenarios to choose from, with their ids, rates file names
// and kinds in the same order.
struct EmissionList {
    QStringList names;
    QList<int> ids;
    QStringList inputFileRefs;
    QList<bool> mobile5; // em_type 1
    int selected = -1;

    bool hasSelection() const { return selected >= 0 && selected < ids.size(); }
    int selectedId() const { return hasSelection() ? ids[selected] : 0; }
    void clear() { *this = EmissionList(); }
};

// The boxes a failed save check puts the focus on.
enum class DispersionBox { None, RecordName, TimePeriods, Receptors, LaneWidth };

struct DispersionEditorState : editing::EditorModes {
    DispersionMainBoxes boxes;
    RecordList records;
    EmissionList emissions;
    bool mobile6 = false; // the "Mobile6" option; "Mobile5" otherwise
    DispersionRowSets rowSets;

    qint16 copySource = 0;
    bool mainBoxesLocked = false; // Save As: only the record name and title can be typed

    int savedReceptorCount = 0;
    int savedPeriods = 0;
    qint16 loadedId = 0; // 0: no main row loaded

    qint16 lastTrafficRunId = 0;
    QString lastTrafficRunName;
    IntersectionGeometry geometry;
    ZoneCounters zones; // of the last receptor placement check
};

} // namespace quarvo
