#pragma once
// The traffic model's input file: one stored scenario's rows in, the
// 80-column card lines out. Pure: no database, no files.

#include "db/namedrow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace quarvo {

// The rows of one traffic scenario in the orders the cards are written in.
struct TrafficScenarioRows {
    NamedRow master;
    QList<NamedRow> durations;       // table order
    QList<NamedRow> linkNames;       // table order
    QList<NamedRow> linkCharacteristics; // by link_type, upst_nodeno, downst_nodeno
    QList<NamedRow> turningMovements;    // by downst_nodeno, upst_nodeno, both descending
    QList<NamedRow> fixedTimeNodes;      // inter_nodeno other than 1, by inter_nodeno
    QList<NamedRow> signalIntervals;     // table order
    QList<NamedRow> fixedTimeCodes;      // table order
    QList<NamedRow> firstPeriodVolumes;  // iteration 1, by upst_nodeno
    QList<NamedRow> laterVolumes;        // other iterations, by iteration, upst_nodeno
    NamedRow vehicle;                    // may be empty
    QList<NamedRow> nodeCoordinates;     // table order
};

struct TrafficCards {
    QStringList lines;
    // Set when a value the cards need is missing; the lines are then unusable.
    QString missingValue;
    bool ok() const { return missingValue.isEmpty(); }
};

TrafficCards writeTrafficCards(const TrafficScenarioRows& rows);

} // namespace quarvo
