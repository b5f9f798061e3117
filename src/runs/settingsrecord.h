#pragma once
// The settings record: the single row of file_locations.

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace quarvo {

class AppContext;

struct SettingsRecord {
    int locationId = 1;
    QString trafficInputFile;
    QString trafficOutputFile;
    QString emissionFileRef;
    QString dispersionInputFile;
    QString dispersionOutputFile;
    int startupScreen = 0;
    int hideOutput = 0;
    qint32 trafficLastRun = 0;
};

namespace settings {

// The first row of "Select * From file_locations", read by column name;
// nothing when the table has no row or fails.
std::optional<SettingsRecord> read(const QSqlDatabase& database);

// Loads the show-getting-started flag and the run window style into the
// process-wide options; without a row they keep their values.
void loadStartupOptions(AppContext& state);

// The Options dialog's update; errors are ignored (no row: nothing changes).
void saveOptions(const QSqlDatabase& database, int showGettingStarted, int runWindowStyle);

// Stores the id of the traffic scenario run last; false when the database
// refused it.
bool recordLastTrafficRun(const QSqlDatabase& database, qint32 trafficId);

} // namespace settings
} // namespace quarvo
