/*
 * Reads an emission rates file into an AM and a PM table of rates by speed class and temperature,
 * then looks rates up from those tables. readEmissionRates checks the heading, the temperature
 * count and list, and then the rate lines, which come as all classes for the AM period followed by
 * all classes for the PM period. Problems that leave the data usable become warnings; the others
 * throw. runningFactor and idleFactor need a table filled by readEmissionRates, and both go
 * through atTemperature, which interpolates linearly between the file's temperatures.
 */
#include "emission_rates.h"

#include "../common/model_error.h"
#include "../common/model_files.h"
#include "../common/text_utils.h"

#include <algorithm>

using namespace quarvo_models;

namespace quarvo_disperse {

namespace {

// Class speeds in mph, one per speed class. Index 0 is the idling class, so the size sets how many
// rate lines each period needs.
const std::vector<double> kMobile5Speeds = {0.0, 3.4, 7.1, 12.1, 19.5, 35.9, 48.3};
const std::vector<double> kMobile6Speeds = {0.0, 3.4, 7.1, 11.6, 19.2, 24.8, 30.5, 52.9};
// In the fixed-field layout, temperature t's value sits at offset 11·t. For example, the second
// value is read from characters 11 to 20.
constexpr std::size_t kFieldWidth = 11;  // ten columns for the value, then a blank

}  // namespace

EmissionRates readEmissionRates(const std::string &path, const std::string &model)
{
    const std::vector<std::string> lines = readTextLines(path, "emission rates file");
    // A line number of 0 leaves out the " line N" part, for problems that concern the whole file.
    auto fail = [&path](std::size_t lineNo, const std::string &message) {
        throw ModelError(kExitBadInput, "emission rates file '" + path + "'" +
                                            (lineNo ? " line " + std::to_string(lineNo) : std::string()) +
                                            ": " + message);
    };
    EmissionRates rates;
    rates.model = model;
    // Any model name other than "Mobile5" gets the Mobile6 speeds.
    rates.classSpeedsMph = model == "Mobile5" ? kMobile5Speeds : kMobile6Speeds;
    const std::size_t classes = rates.classSpeedsMph.size();

    if (lines.size() < 3)
        fail(0, "too short: a heading, the number of temperatures and the temperatures are needed");
    if (trim(lines[0]) != "/EF AM/PM TEMPERATURE/")
        rates.warnings.push_back("emission rates file: first line is not '/EF AM/PM TEMPERATURE/'");
    long count = 0;
    if (!parseWholeNumber(lines[1], count) || count < 1 || count > 1000)
        fail(2, "number of temperatures '" + trim(lines[1]) + "' is not a whole number from 1 to 1000");
    const std::size_t n = static_cast<std::size_t>(count);
    const std::vector<std::string> temperatures = splitBlanks(lines[2]);
    if (temperatures.size() != n)
        fail(3, std::to_string(n) + " temperatures expected, " + std::to_string(temperatures.size()) + " found");
    for (const std::string &item : temperatures) {
        double value = 0.0;
        if (!parseNumber(item, value))
            fail(3, "temperature '" + item + "' is not a number");
        rates.temperaturesF.push_back(value);
    }

    std::vector<std::size_t> rateLines;
    bool ended = false;
    // Blank lines are skipped, and reading stops at the first "/END/". The rate line positions are
    // kept so that messages can give their line numbers.
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::string t = trim(lines[i]);
        if (t == "/END/") {
            ended = true;
            break;
        }
        if (!t.empty())
            rateLines.push_back(i);
    }
    if (!ended)
        rates.warnings.push_back("emission rates file: no '/END/' line");
    // Mobile5 needs 14 rate lines: 7 classes for AM and then 7 for PM.
    if (rateLines.size() != 2 * classes)
        fail(0, std::to_string(rateLines.size()) + " rate lines found; the " + model + " layout named by the "
                "dispersion input file has " + std::to_string(2 * classes));

    rates.rates.assign(2, std::vector<std::vector<double>>(classes, std::vector<double>(n, 0.0)));
    for (std::size_t r = 0; r < rateLines.size(); ++r) {
        const std::size_t lineNo = rateLines[r] + 1;
        // A rate line starts with its speed class digit; blanks before it are skipped.
        const std::string &raw = lines[rateLines[r]];
        const std::string line = raw.substr(raw.find_first_not_of(" \t"));
        // The line's position gives its period and class. With Mobile5, r = 9 gives period 1 (PM)
        // and class index 2, so the expected digit is '3'. A wrong digit only adds a warning.
        const std::size_t period = r / classes;
        const std::size_t speedClass = r % classes;
        if (line[0] != static_cast<char>('1' + speedClass))
            rates.warnings.push_back("emission rates file line " + std::to_string(lineNo) +
                                     ": speed class number should be " + std::to_string(speedClass + 1));
        const std::string rest = line.substr(1);
        std::vector<double> values;
        const std::vector<std::string> items = splitBlanks(rest);
        // The line is first read as blank-separated numbers. This holds only if there are exactly
        // n items and every item parses.
        bool byItems = items.size() == n;
        for (const std::string &item : items) {
            double value = 0.0;
            if (!byItems)
                break;
            if (parseNumber(item, value))
                values.push_back(value);
            else
                byItems = false;
        }
        // Otherwise the line is read as fixed fields, so that a blank field keeps its column. A
        // blank field becomes 0 with a warning. Text that is not a number, or anything past the
        // last field, throws.
        if (!byItems) {
            // Fixed fields keep the place of an empty value.
            values.clear();
            for (std::size_t t = 0; t < n; ++t) {
                const std::string field = trim(t * kFieldWidth < rest.size() ? rest.substr(t * kFieldWidth, 10) : "");
                double value = 0.0;
                if (field.empty()) {
                    rates.warnings.push_back("emission rates file line " + std::to_string(lineNo) +
                                             ": rate for temperature " + fixed(rates.temperaturesF[t], 1) +
                                             " is blank; 0 used");
                } else if (!parseNumber(field, value)) {
                    fail(lineNo, "rate '" + field + "' is not a number");
                }
                values.push_back(value);
            }
            if (trim(rest.size() > n * kFieldWidth ? rest.substr(n * kFieldWidth) : "").size() > 0)
                fail(lineNo, "more values than temperatures");
        }
        // The check for negative rates applies to both layouts.
        for (std::size_t t = 0; t < n; ++t) {
            if (values[t] < 0.0)
                fail(lineNo, "a rate cannot be negative");
            rates.rates[period][speedClass][t] = values[t];
        }
    }
    return rates;
}

namespace {

// The value at temperature for one class: linear between the two nearest
// temperatures of the file, the nearest one's value outside their range.
double atTemperature(const EmissionRates &rates, std::size_t period, std::size_t speedClass, double temperatureF)
{
    const std::vector<double> &temps = rates.temperaturesF;
    const std::vector<double> &values = rates.rates[period][speedClass];
    // The temperatures are sorted through an index, which leaves the file's order in the table
    // untouched. The stable sort keeps equal temperatures in file order.
    std::vector<std::size_t> order(temps.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&temps](std::size_t a, std::size_t b) { return temps[a] < temps[b]; });
    // Outside the file's range, the nearest end value is used.
    if (temperatureF <= temps[order.front()])
        return values[order.front()];
    if (temperatureF >= temps[order.back()])
        return values[order.back()];
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        const double t0 = temps[order[k]], t1 = temps[order[k + 1]];
        if (temperatureF <= t1) {
            // When two temperatures are equal, the value listed later in the file wins.
            if (t1 == t0)
                return values[order[k + 1]];
            // For temperatures 50 and 75 with values 2 and 4, a temperature of 60 gives w = 0.4
            // and a result of 2.8.
            const double w = (temperatureF - t0) / (t1 - t0);
            return values[order[k]] + w * (values[order[k + 1]] - values[order[k]]);
        }
    }
    return values[order.back()];
}

}  // namespace

double runningFactor(const EmissionRates &rates, bool pm, double speedMph, double temperatureF)
{
    const std::size_t period = pm ? 1 : 0;
    const std::vector<double> &speeds = rates.classSpeedsMph;
    // Index 0 is the idling class, so speed interpolation runs only over indices 1 to last.
    const std::size_t last = speeds.size() - 1;
    if (speedMph <= speeds[1])
        return atTemperature(rates, period, 1, temperatureF);
    if (speedMph >= speeds[last])
        return atTemperature(rates, period, last, temperatureF);
    // Each neighbouring class is first interpolated in temperature, and the two results are then
    // interpolated in speed. With Mobile5 at 10 mph, c = 2 (7.1 to 12.1 mph) and w = 0.58.
    for (std::size_t c = 1; c < last; ++c) {
        if (speedMph <= speeds[c + 1]) {
            const double w = (speedMph - speeds[c]) / (speeds[c + 1] - speeds[c]);
            const double low = atTemperature(rates, period, c, temperatureF);
            const double high = atTemperature(rates, period, c + 1, temperatureF);
            return low + w * (high - low);
        }
    }
    return atTemperature(rates, period, last, temperatureF);
}

double idleFactor(const EmissionRates &rates, bool pm, double temperatureF)
{
    // The idling rate is class index 0, which is interpolated only in temperature.
    return atTemperature(rates, pm ? 1 : 0, 0, temperatureF);
}

}  // namespace quarvo_disperse
