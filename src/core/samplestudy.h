#pragma once
// What every new scenario database holds besides its empty tables: the
// default emission scenarios "Mobile5" and "Mobile6" and a sample study, the
// traffic scenario "Sample intersection" and the dispersion scenario "Sample
// dispersion" built on it, complete enough for a first run of both models.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace quarvo {

class AppContext;

inline constexpr const char* kSampleTrafficName = "Sample intersection";
inline constexpr const char* kSampleDispersionName = "Sample dispersion";

// Stores the default emission scenarios and the sample study through the
// stores, in one unit of work: on a failure nothing is stored and `error`
// says why.
bool addStartingScenarios(AppContext& app, QString* error);

// Seeds a database file created a moment ago and writes the default rates
// files into its folder. On a failure the database is left unseeded, the
// files written are removed, and `error` says why.
bool seedNewDatabase(const QString& databasePath, QString* error);

} // namespace quarvo
