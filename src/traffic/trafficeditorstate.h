#pragma once
// What the traffic editor holds for the scenario it shows: the texts of its
// boxes, the record lists and the modes the store's operations depend on.

#include "editing/editorcontroller.h"
#include "editing/scenariorecords.h"
#include "editing/scenariorowsets.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace quarvo {

// Texts of the main boxes, one per master column shown or kept hidden.
struct TrafficMainBoxes {
    QString recordName;
    QString title;
    QString inputFile;
    QString outputFile;
    QDate dateEntered;
    QDate dateModified;
    QString userName;
    QString month;
    QString day;
    QString year;
    QString agencyName;
    QString runId = QStringLiteral("1"); // hidden; New leaves it as it is
    QString fillTime;
    QString startTime;
    QString randomSeed1;
    QString randomSeed2;
    QString timeStep;
    QString timePeriods;
    QString interNode;
    QString refOffset;
    std::array<QString, 4> approachNodes;
    QString mainGreen;

    // The boxes of a new scenario: empty but for the dates, fill time,
    // seeds and a time-period count of "0".
    static TrafficMainBoxes newScenarioDefaults(const QDate& today);
};

// The 21 vehicle and driver values, in VEHICLE_INFO order (positions 1 to 21).
struct VehicleBoxes {
    static constexpr int kCount = 21;
    std::array<QString, kCount> values;
    static VehicleBoxes defaults();
};

using editing::RecordList;

// The boxes a failed save check puts the focus on.
enum class TrafficBox { None, RecordName, TimeStep, TimePeriods, RandomSeed1, RandomSeed2 };

struct TrafficEditorState : editing::EditorModes {
    TrafficMainBoxes boxes;
    VehicleBoxes vehicle;
    RecordList records;
    editing::ScenarioRowSets rowSets; // the grids' rows, by position in the grid definitions

    qint16 copySource = 0;
    int savedPeriods = 0;
    qint16 savedTimeStep = 0;
    int currentTab = 0;

    bool saveEnabled = false;
    bool mainBoxesLocked = false; // Save As: only the record name can be typed
    qint16 loadedId = 0;          // 0: no master row loaded
};

} // namespace quarvo
