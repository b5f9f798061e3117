// The dispersion model's report (quarvo.out).
//
// The report opens with a header of at least kMinimumHeaderLines lines (the
// inputs echoed, the traffic and emissions used, the warnings). Then comes,
// for each time period, a line beginning " For time period" and one line per
// receptor: one blank, the receptor name (blanks inside it replaced by '_'),
// one blank, the concentration in ppm, then further items. Split at single
// blanks, such a line gives an empty first item, the name, the concentration.
#pragma once

#include "concentration_run.h"
#include "dispersion_input.h"
#include "emission_rates.h"

#include "../common/traffic_results.h"

#include <string>
#include <vector>

namespace quarvo_disperse {

constexpr std::size_t kMinimumHeaderLines = 105;

struct RunFiles {
    std::string input;
    std::string report;
    std::string traffic;
    std::string emission;
};

std::vector<std::string> buildReport(const RunFiles &files, const DispersionInput &input,
                                     const quarvo_models::TrafficResults &traffic, const EmissionRates &rates,
                                     const std::vector<PeriodOutcome> &outcomes,
                                     const std::vector<std::string> &warnings);

// The report of a run that stopped on an error; it holds no result lines.
std::vector<std::string> buildFailureReport(const RunFiles &files, const std::string &message);

}  // namespace quarvo_disperse
