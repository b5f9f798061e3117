// The traffic model's result: the text file lu92 written by netsim.exe and
// its binary form lu92.bin written by convert.exe and read by disperse.exe.
// docs/models.md gives both layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarvo_models {

// Link kinds as the card file tells them apart.
enum LinkKind { kEntryLink = 1, kPlainLink = 2, kApproachLink = 3 };

struct TrafficLink {
    int upstream = 0;
    int downstream = 0;
    int kind = kPlainLink;
    int lanes = 0;              // through lanes plus pocket lanes
    double lengthFt = 0.0;      // 0 for entry links
    double freeFlowMph = 0.0;   // 0 for entry links
};

struct LinkFlow {
    double volumeVph = 0.0;     // vehicles per hour
    double speedMph = 0.0;      // average speed; 0 for entry links
    double averageQueue = 0.0;  // vehicles, averaged over the signal cycle
    double maximumQueue = 0.0;  // vehicles, at the end of red
};

struct TrafficPeriod {
    double durationS = 0.0;
    std::vector<LinkFlow> flows;  // one per link, in the order of the link table
};

struct TrafficResults {
    std::string title;
    std::vector<TrafficLink> links;
    std::vector<TrafficPeriod> periods;
};

constexpr std::uint32_t kTrafficFormatVersion = 1;
constexpr char kBinaryMagic[8] = {'L', 'U', '9', '2', 'B', 'I', 'N', '\0'};
constexpr std::size_t kBinaryTitleBytes = 80;
constexpr std::size_t kBinaryHeaderBytes = 100;
constexpr std::size_t kBinaryLinkBytes = 32;
constexpr std::size_t kBinaryFlowBytes = 32;
constexpr std::size_t kBinaryPeriodHeadBytes = 8;
constexpr std::uint32_t kMaxTrafficCount = 100000;  // sanity limit for counts

// Index of the link (upstream, downstream), or -1.
int findLink(const TrafficResults &results, int upstream, int downstream);

void writeTrafficText(const TrafficResults &results, const std::string &path);
// Throws ModelError: kExitFile when the file cannot be read, kExitBadInput
// when its contents do not follow the layout.
TrafficResults readTrafficText(const std::string &path);

void writeTrafficBinary(const TrafficResults &results, const std::string &path);
TrafficResults readTrafficBinary(const std::string &path);

}  // namespace quarvo_models
