// The traffic model's report (netsim.out).
#pragma once

#include "card_file.h"
#include "traffic_rules.h"

#include <string>
#include <vector>

namespace quarvo_netsim {

struct ReportNames {
    std::string input;
    std::string report;
    std::string result;
};

// The report of a complete run: the cards read, the network, the signal,
// per time period the entry volumes and link results, and the warnings.
std::vector<std::string> buildReport(const ReportNames &names, const CardFile &cards,
                                     const Simulation &sim);

// The report of a run that stopped on an error.
std::vector<std::string> buildFailureReport(const ReportNames &names, const std::string &message);

}  // namespace quarvo_netsim
