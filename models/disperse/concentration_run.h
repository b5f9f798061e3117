// One dispersion run: per time period, the emissions of every road link from
// the traffic result and the emission rates, and the concentration at every
// receptor.
#pragma once

#include "dispersion_input.h"
#include "emission_rates.h"
#include "line_source.h"

#include "../common/traffic_results.h"

#include <string>
#include <utility>
#include <vector>

namespace quarvo_disperse {

// Road link n (the n-th link line) takes the traffic of this link of the
// traffic network: links 1-4 carry traffic into the intersection node 1
// (west, north, east, south legs), links 5-8 traffic out of it (east, north,
// west, south legs).
constexpr std::pair<int, int> kRoadLinkTraffic[8] = {{11, 1}, {21, 1}, {31, 1}, {41, 1},
                                                     {1, 31}, {1, 21}, {1, 11}, {1, 41}};

constexpr double kQueueSpacingM = 7.0;      // road length one queued vehicle takes in its lane

struct LinkLoad {
    int trafficLink = -1;  // index in the traffic result, -1 when the link carries none
    double volumeVph = 0.0;
    double speedMph = 0.0;
    double averageQueue = 0.0;
    double maximumQueue = 0.0;
    double runningFactor = 0.0;  // g per vehicle-mile
    double idleFactor = 0.0;     // g per vehicle-hour
    double runningRate = 0.0;    // g per metre-second along the whole link
    double queueLengthM = 0.0;
    double idleRate = 0.0;       // g per second from the whole queue
};

struct PeriodOutcome {
    std::size_t trafficPeriod = 0;  // index into the traffic result's periods
    int clockMinutes = 0;           // start of the period, minutes after midnight
    bool pm = false;                // PM emission rates used
    Meteorology weather;
    double sigmaThetaDeg = 0.0;     // read and echoed, not used by the line-source model
    double ambientPpm = 0.0;
    double temperatureC = 20.0;
    std::vector<LinkLoad> loads;     // one per road link
    std::vector<double> trafficPpm;  // one per receptor, without the ambient concentration
    std::vector<double> totalPpm;    // one per receptor, with it
};

std::vector<PeriodOutcome> runDispersion(const DispersionInput &input,
                                         const quarvo_models::TrafficResults &traffic,
                                         const EmissionRates &rates, std::vector<std::string> &warnings);

}  // namespace quarvo_disperse
