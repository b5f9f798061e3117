/*
 * Reads and updates the settings row of the file_locations table through Qt SQL. Reading maps
 * columns by name into a SettingsRecord and gives nothing if the query fails or finds no row. The
 * startup loader turns two of the columns into application options. Both updates have no WHERE
 * clause and so change every row of the table.
 */
#include "settingsrecord.h"
#include "core/appcontext.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace quarvo::settings {

std::optional<SettingsRecord> read(const QSqlDatabase& database)
{
    QSqlQuery q(database);
    // Only the first row is read; any further rows are ignored.
    if (!q.exec(QStringLiteral("Select * From file_locations")) || !q.next())
        return std::nullopt;
    SettingsRecord r;
    r.locationId = q.value(QStringLiteral("location_id")).toInt();
    r.trafficInputFile = q.value(QStringLiteral("traffic_input_file")).toString();
    r.trafficOutputFile = q.value(QStringLiteral("traffic_output_file")).toString();
    r.emissionFileRef = q.value(QStringLiteral("emission_file_ref")).toString();
    r.dispersionInputFile = q.value(QStringLiteral("dispersion_input_file")).toString();
    r.dispersionOutputFile = q.value(QStringLiteral("dispersion_output_file")).toString();
    r.startupScreen = q.value(QStringLiteral("startup_screen")).toInt();
    r.hideOutput = q.value(QStringLiteral("hide_output")).toInt();
    r.trafficLastRun = q.value(QStringLiteral("traffic_lastrun")).toInt();
    return r;
}

void loadStartupOptions(AppContext& state)
{
    const auto record = read(state.database());
    if (!record)
        return;
    state.showGettingStarted = record->startupScreen;
    // A hide_output of 3 selects the console window style; any other value, 0 included, hides the
    // run.
    state.runWindowStyle = record->hideOutput == 3 ? RunWindowStyle::Console : RunWindowStyle::Hidden;
}

void saveOptions(const QSqlDatabase& database, int showGettingStarted, int runWindowStyle)
{
    QSqlQuery q(database);
    q.prepare(QStringLiteral("update file_locations set startup_screen = ? , hide_output = ?"));
    q.addBindValue(showGettingStarted);
    q.addBindValue(runWindowStyle);
    // The result of exec is discarded, so the caller cannot tell a failed update from one that
    // matched no row.
    q.exec();
}

bool recordLastTrafficRun(const QSqlDatabase& database, qint32 trafficId)
{
    QSqlQuery q(database);
    // A failed prepare returns false before any value is bound.
    if (!q.prepare(QStringLiteral("update file_locations set traffic_lastrun = ?")))
        return false;
    q.addBindValue(trafficId);
    return q.exec();
}

} // namespace quarvo::settings
