#include "settingsrecord.h"
#include "core/appcontext.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace quarvo::settings {

std::optional<SettingsRecord> read(const QSqlDatabase& database)
{
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("Select * From file_locations")) || !q.next())
        return std::nullopt;
    SettingsRecord r;
    r.locationId = q.value(0).toInt();
    r.trafficInputFile = q.value(1).toString();
    r.trafficOutputFile = q.value(2).toString();
    r.emissionFileRef = q.value(3).toString();
    r.dispersionInputFile = q.value(4).toString();
    r.dispersionOutputFile = q.value(5).toString();
    r.startupScreen = q.value(6).toInt();
    r.hideOutput = q.value(7).toInt();
    r.trafficLastRun = q.value(QStringLiteral("traffic_lastrun")).toInt();
    return r;
}

void loadStartupOptions(AppContext& state)
{
    const auto record = read(state.database());
    if (!record)
        return;
    state.showGettingStarted = record->startupScreen;
    state.runWindowStyle = record->hideOutput == 3 ? RunWindowStyle::Console : RunWindowStyle::Hidden;
}

void saveOptions(const QSqlDatabase& database, int showGettingStarted, int runWindowStyle)
{
    QSqlQuery q(database);
    q.prepare(QStringLiteral("update file_locations set startup_screen = ? , hide_output = ?"));
    q.addBindValue(showGettingStarted);
    q.addBindValue(runWindowStyle);
    q.exec();
}

bool recordLastTrafficRun(const QSqlDatabase& database, qint32 trafficId)
{
    QSqlQuery q(database);
    if (!q.prepare(QStringLiteral("update file_locations set traffic_lastrun = ?")))
        return false;
    q.addBindValue(trafficId);
    return q.exec();
}

} // namespace quarvo::settings
