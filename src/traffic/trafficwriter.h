#pragma once
// Writing a stored traffic scenario as the traffic model's input file.

#include "trafficcards.h"

#include <QSqlDatabase>
#include <optional>

namespace quarvo {

class AppContext;

inline constexpr const char* kTrafficInputFilter = "traffic Input Files (*.trf)|*.trf";

// The scenario's rows in card order; nothing when its master row is missing
// or when a table could not be read (then `readFailed` is set).
std::optional<TrafficScenarioRows> readTrafficScenario(const QSqlDatabase& database, qint16 trafficId,
                                                       bool* readFailed = nullptr);

// Reads the scenario and builds its cards; on a missing master row or value
// the cards carry the reason as a full sentence.
TrafficCards trafficCardsFor(const QSqlDatabase& database, qint16 trafficId);

struct TrafficWriteOutcome {
    enum Status { Written, Cancelled, Failed } status = Failed;
    QString path;    // the file written
    QString message; // why nothing was written
};

// Writes the scenario `trafficId` to `destination` (a run's fixed file). With
// no destination it is Write to File: the scenario becomes the current one
// and the user chooses the file. A missing value writes nothing and says which.
TrafficWriteOutcome writeTrafficInputFile(AppContext& app, qint16 trafficId, const QString& destination = {});

} // namespace quarvo
