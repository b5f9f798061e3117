// The emission rates file named by the dispersion input file: rates per
// temperature, speed class and period (AM, PM) in the Mobile5 or Mobile6
// layout.
#pragma once

#include <string>
#include <vector>

namespace quarvo_disperse {

struct EmissionRates {
    std::string model;                 // "Mobile5" or "Mobile6"
    std::vector<double> temperaturesF;  // as the file gives them (degrees Fahrenheit)
    std::vector<double> classSpeedsMph; // class 1 is idling (speed 0)
    // rates[period][class][temperature]; period 0 = AM, 1 = PM. Class 1 is
    // grams per vehicle-hour of idling, the others grams per vehicle-mile.
    std::vector<std::vector<std::vector<double>>> rates;
    std::vector<std::string> warnings;
};

// Reads the file; the model must be "Mobile5" (7 speed classes) or "Mobile6"
// (8). Throws quarvo_models::ModelError on a missing or unusable file.
EmissionRates readEmissionRates(const std::string &path, const std::string &model);

// Running emission factor (g per vehicle-mile) at a speed and temperature:
// linear in speed between the classes 2 and up (held constant beyond the
// first and last class speed), linear in temperature (held constant outside
// the file's range).
double runningFactor(const EmissionRates &rates, bool pm, double speedMph, double temperatureF);

// Idling emission factor (g per vehicle-hour) at a temperature.
double idleFactor(const EmissionRates &rates, bool pm, double temperatureF);

}  // namespace quarvo_disperse
