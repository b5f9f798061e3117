// The traffic model's rules: link volumes from entry volumes and turning
// percentages, average speeds from a volume/capacity rule, queues from the
// red time of the signal. docs/models.md states the rules with their numbers.
#pragma once

#include "card_file.h"

#include "../common/traffic_results.h"

#include <array>
#include <string>
#include <vector>

namespace quarvo_netsim {

constexpr double kSaturationFlowPerLane = 1800.0;  // vehicles per hour of green
constexpr double kBprAlpha = 0.15;
constexpr double kBprPower = 4.0;
constexpr double kMinimumGreenShare = 0.05;
constexpr double kFallbackCycleS = 60.0;
constexpr double kFallbackGreenShare = 0.5;

struct SignalPlan {
    bool timed = false;  // false: no usable timing, the fallback values apply
    double cycleS = kFallbackCycleS;
    std::array<int, 4> approachNodes{{0, 0, 0, 0}};
    std::array<double, 4> greenShare{{kFallbackGreenShare, kFallbackGreenShare,
                                      kFallbackGreenShare, kFallbackGreenShare}};
};

// One movement out of a link: the share of its volume that goes on to the
// target link, or leaves the network when target is -1.
struct Movement {
    char turn = 'T';  // 'L', 'T' or 'R'
    int receivingNode = 0;
    int target = -1;
    double share = 0.0;
};

struct LinkDetail {
    double capacityVph = 0.0;  // 0 for entry links
    double ratio = 0.0;        // volume / capacity
    double greenShare = 1.0;
    double signalDelayS = 0.0;
};

struct Simulation {
    quarvo_models::TrafficResults results;
    SignalPlan signal;
    std::vector<std::vector<Movement>> movements;  // per link
    std::vector<std::vector<double>> entryVolumes;  // per period, per link (0 when none)
    std::vector<std::vector<LinkDetail>> details;   // per period, per link
    std::vector<std::string> warnings;
};

// Runs every time period of the card file.
Simulation simulate(const CardFile &cards);

}  // namespace quarvo_netsim
