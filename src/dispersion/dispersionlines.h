#pragma once
// The dispersion model's input file: one stored scenario's rows in, the
// section lines out. Pure: no database, no files.

#include "db/namedrow.h"

#include <QList>
#include <QStringList>

namespace quarvo {

// The rows of one dispersion scenario in the orders the lines are written in.
struct DispersionScenarioRows {
    NamedRow main;
    QList<NamedRow> receptors;     // table order
    QList<NamedRow> links;         // by serial_no
    QList<NamedRow> met;           // table order
    QList<NamedRow> lanes;         // table order
    QList<NamedRow> signalPhases;  // table order
};

QStringList writeDispersionLines(const DispersionScenarioRows& rows);

} // namespace quarvo
