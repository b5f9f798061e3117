#pragma once
// The rows every new traffic scenario receives (the fixed link-node network
// around the intersection and its time periods) and the copy of Save As.
// Callers run these inside their transaction.

#include <QSqlDatabase>

namespace quarvo::traffic {

// The next-id statement of a traffic table (master or child), by its name.
QString nextIdStatement(const QString& table);

// N durations of "900" and, per time period, the four entry volume rows.
bool addTimePeriods(const QSqlDatabase& database, qint16 trafficId, int periods);
// The fixed network, in insertion order: time periods, link names, the three
// link kinds, turning movements, fixed-time nodes, signal intervals,
// fixed-time control codes, node coordinates.
bool addFixedNetwork(const QSqlDatabase& database, qint16 trafficId, int periods);
// Copies the master columns (but the record name and main street green),
// every child row (allow codes and car-pool percentages left empty) and the
// vehicle values of `source` into `target`.
bool copyScenario(const QSqlDatabase& database, qint16 source, qint16 target);
// Removes every row of a scenario, master and children.
bool deleteScenario(const QSqlDatabase& database, qint16 trafficId);

} // namespace quarvo::traffic
