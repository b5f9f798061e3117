#pragma once
// The two emission scenarios every new scenario database holds, "Mobile5"
// and "Mobile6", and their rates files. The rates are illustrative, not the
// national default tables: they follow one smooth rule (see
// defaultEmissionRate), falling with speed and rising at low temperature.

#include "emissionrates.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace quarvo::emission {

struct DefaultEmissionScenario {
    QString name;      // "Mobile5", "Mobile6"
    QString inputFile; // "Mobile5.dat", "Mobile6.dat"
    EmissionType type;
};
QList<DefaultEmissionScenario> defaultEmissionScenarios();

// The temperatures (degrees Fahrenheit) of the default scenarios.
QList<int> defaultTemperatures();

// The illustrative rate of a speed class (0 = idling, grams per vehicle-hour;
// the others grams per vehicle-mile) at a temperature, for the AM or PM period.
double defaultEmissionRate(EmissionType type, int speedClass, bool pm, double temperatureF);

// The rows of a default scenario, rates with two decimals.
QList<EmissionRow> defaultEmissionRows(EmissionType type);

// Adds both scenarios with their rows, inside the caller's unit of work.
bool addDefaultEmissionScenarios(const QSqlDatabase& database, const QDate& today, QString* error);

// Writes both rates files into the folder; the names written go to `written`.
bool writeDefaultRatesFiles(const QString& folder, QStringList* written, QString* error);

} // namespace quarvo::emission
