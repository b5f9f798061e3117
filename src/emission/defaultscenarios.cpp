/*
 * Builds the two default emission scenarios from a formula rather than from stored data.
 * defaultEmissionRate gives one rate, defaultEmissionRows lays rates out as one row per default
 * temperature, addDefaultEmissionScenarios stores each scenario with its rows under a new id, and
 * writeDefaultRatesFiles writes the same rows to each scenario's input file.
 */
#include "defaultscenarios.h"
#include "emissionstore.h"
#include "db/rows.h"
#include "db/scenariorepository.h"
#include "runs/textfile.h"

#include <QDir>
#include <cmath>

namespace quarvo::emission {

namespace {

// Speed of each speed class; class 0 is idling, so its speed does not enter the rate.
const double kMobile5Speeds[] = {0.0, 3.4, 7.1, 12.1, 19.5, 35.9, 48.3};
const double kMobile6Speeds[] = {0.0, 3.4, 7.1, 11.6, 19.2, 24.8, 30.5, 52.9};

// The rule, at 75 F in the AM period of the Mobile5 layout:
//   idling          160 g/vehicle-hour
//   running at v    3.0 + 55 / (v + 1.5) g/vehicle-mile
// times exp(0.012 (75 - T)) for the temperature T (F), times 0.9 in the PM
// period (engines warm), times 0.75 in the Mobile6 layout (a newer fleet).
constexpr double kIdleRate = 160.0;
constexpr double kRunningFloor = 3.0;
constexpr double kRunningScale = 55.0;
constexpr double kSpeedOffset = 1.5;
constexpr double kTemperatureSlope = 0.012;
constexpr double kReferenceTemperature = 75.0;
constexpr double kPmFactor = 0.9;
constexpr double kMobile6Factor = 0.75;

} // namespace

QList<DefaultEmissionScenario> defaultEmissionScenarios()
{
    return {{QStringLiteral("Mobile5"), QStringLiteral("Mobile5.dat"), EmissionType::Mobile5},
            {QStringLiteral("Mobile6"), QStringLiteral("Mobile6.dat"), EmissionType::Mobile6}};
}

QList<int> defaultTemperatures()
{
    return {0, 15, 30, 45, 60, 75, 90, 105};
}

double defaultEmissionRate(EmissionType type, int speedClass, bool pm, double temperatureF)
{
    // speedClass must lie within the layout's table: 0 to 6 for Mobile5 and 0 to 7 for Mobile6.
    const double speed = type == EmissionType::Mobile5 ? kMobile5Speeds[speedClass] : kMobile6Speeds[speedClass];
    // Mobile5 class 2 at 75 F in the AM: 3.0 + 55 / 8.6 = 9.40; at 45 F, times exp(0.36) = 1.433,
    // that is 13.47.
    double rate = speedClass == 0 ? kIdleRate : kRunningFloor + kRunningScale / (speed + kSpeedOffset);
    rate *= std::exp(kTemperatureSlope * (kReferenceTemperature - temperatureF));
    if (pm)
        rate *= kPmFactor;
    if (type == EmissionType::Mobile6)
        rate *= kMobile6Factor;
    return rate;
}

QList<EmissionRow> defaultEmissionRows(EmissionType type)
{
    // With 2k rate columns, column c uses class c mod k and is a PM column when c >= k; for 14
    // columns, column 9 is class 2 PM.
    const int classes = rateColumnCount(type) / 2;
    QList<EmissionRow> rows;
    for (int temperature : defaultTemperatures()) {
        EmissionRow row;
        row.temperature = QString::number(temperature);
        for (int column = 0; column < kMaxRateColumns; ++column) {
            // Columns beyond the layout's own are filled with empty texts up to kMaxRateColumns.
            if (column >= rateColumnCount(type)) {
                row.rates << QString();
                continue;
            }
            const double rate = defaultEmissionRate(type, column % classes, column >= classes, temperature);
            row.rates << QString::number(rate, 'f', 2);
        }
        rows << row;
    }
    return rows;
}

bool addDefaultEmissionScenarios(const QSqlDatabase& database, const QDate& today, QString* error)
{
    const db::ScenarioRepository repository(database, db::emissionSchema());
    for (const DefaultEmissionScenario& s : defaultEmissionScenarios()) {
        // A failed id leaves the repository's error as it set it, and scenarios stored earlier in
        // the loop remain.
        const auto id = repository.newScenarioId(error);
        if (!id)
            return false;
        const QList<EmissionRow> rows = defaultEmissionRows(s.type);
        if (!db::exec(database,
                      QStringLiteral("INSERT INTO EMISSION_MODEL (Emission_Id, model_name, Input_file_ref, "
                                     "Output_file_ref, date_entered, date_modified, no_of_temperatures, em_type) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {*id, s.name, s.inputFile, QStringLiteral(""), db::dateText(today), db::dateText(today),
                       QString::number(rows.size()), static_cast<int>(s.type)})
            || !appendEmissionRows(database, *id, s.type, rows)) {
            *error = QStringLiteral("the default emission scenario %1 could not be stored").arg(s.name);
            return false;
        }
    }
    return true;
}

bool writeDefaultRatesFiles(const QString& folder, QStringList* written, QString* error)
{
    for (const DefaultEmissionScenario& s : defaultEmissionScenarios()) {
        const QString path = QDir(folder).filePath(s.inputFile);
        // Stops at the first file that cannot be written; written then lists only the files done
        // before it.
        if (!textfile::writeLines(path, emissionRatesLines(defaultEmissionRows(s.type), s.type), error))
            return false;
        written->append(path);
    }
    return true;
}

} // namespace quarvo::emission
