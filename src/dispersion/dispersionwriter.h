#pragma once
// Writing a stored dispersion scenario as the dispersion model's input file.

#include "dispersionlines.h"

#include <QSqlDatabase>
#include <optional>

namespace quarvo {

struct AppState;

inline constexpr const char* kDispersionInputFilter = "dispersion Input Files (*.dat)|*.dat";
inline constexpr const char* kNoValidDataMessage = "There are no valid data to Write to File";

// The scenario's rows in line order; nothing when its main row is missing.
std::optional<DispersionScenarioRows> readDispersionScenario(const QSqlDatabase& database, qint16 dispersionId);

struct DispersionWriteOutcome {
    enum Status { Written, Cancelled, Failed } status = Failed;
    QString path;    // the file written
    QString message; // why nothing was written
};

// Write to File: with the batch-run flag set, the current dispersion id's
// scenario goes to {app}/quarvo.dat without a dialog; otherwise the scenario
// selected in the editor (`selectedId`) becomes current and the user chooses
// the file. A missing main row writes nothing.
DispersionWriteOutcome writeDispersionInputFile(AppState& app, qint16 selectedId);

} // namespace quarvo
