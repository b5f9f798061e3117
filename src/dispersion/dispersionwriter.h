#pragma once
// Writing a stored dispersion scenario as the dispersion model's input file.

#include "dispersionlines.h"

#include <QSqlDatabase>
#include <optional>

namespace quarvo {

class AppContext;

inline constexpr const char* kDispersionInputFilter = "dispersion Input Files (*.dat)|*.dat";
inline constexpr const char* kNoValidDataMessage = "There are no valid data to Write to File";

inline constexpr const char* kDispersionReadFailedMessage =
    "The dispersion scenario cannot be written: the database could not be read.";

// The scenario's rows in line order; nothing when its main row is missing or
// when a table could not be read (then `readFailed` is set).
std::optional<DispersionScenarioRows> readDispersionScenario(const QSqlDatabase& database, qint16 dispersionId,
                                                             bool* readFailed = nullptr);

struct DispersionWriteOutcome {
    enum Status { Written, Cancelled, Failed } status = Failed;
    QString path;    // the file written
    QString message; // why nothing was written
};

// Writes the scenario `dispersionId` to `destination` (a run's fixed file).
// With no destination it is Write to File: the scenario becomes the current
// one and the user chooses the file. A missing main row writes nothing.
DispersionWriteOutcome writeDispersionInputFile(AppContext& app, qint16 dispersionId, const QString& destination = {});

} // namespace quarvo
