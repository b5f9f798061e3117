// Reading the traffic model's card file (netsim.trf): 80-column cards with
// the card type in the last three columns.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace quarvo_netsim {

struct CardLine {
    std::size_t lineNo = 0;
    int type = 0;
    std::string text;  // the whole line, without its line end
};

struct LinkCard {
    std::size_t lineNo = 0;
    int upstream = 0;
    int downstream = 0;
    int kind = 0;  // quarvo_models::LinkKind
    int throughLanes = 0;
    int leftPocketLanes = 0;
    int rightPocketLanes = 0;
    double lengthFt = 0.0;
    double leftPocketFt = 0.0;
    double rightPocketFt = 0.0;
    double freeFlowMph = 0.0;
    std::string channelCode;
    int leftNode = 0;      // 0: no left turn
    int throughNode = 0;   // 0: no through movement
    int rightNode = 0;     // 0: no right turn
    int opposingNode = 0;
};

struct TurnCard {
    std::size_t lineNo = 0;
    int upstream = 0;
    int downstream = 0;
    double left = 0.0;
    double through = 0.0;
    double right = 0.0;
};

struct EntryVolume {
    std::size_t lineNo = 0;
    int upstream = 0;
    int downstream = 0;
    double volumeVph = 0.0;
};

struct LinkName {
    int upstream = 0;
    int downstream = 0;
    std::string name;
};

struct NodeCoordinate {
    int node = 0;
    std::string x;
    std::string y;
};

struct SignalInterval {
    double durationS = 0.0;
    std::string code;  // one digit per approach, as the card gives it
};

// The signalised intersection: node 1 on card 35 and card 36.
struct SignalCards {
    bool present = false;
    int node = 1;
    double referenceOffsetS = 0.0;
    std::array<int, 4> approachNodes{{0, 0, 0, 0}};
    std::vector<SignalInterval> intervals;  // the ten interval fields in card order
};

struct CardFile {
    std::vector<CardLine> cards;  // every card read, in file order
    std::string title;
    double timeStepS = 60.0;
    std::vector<double> durationsS;  // one per time period
    std::vector<LinkName> linkNames;
    std::vector<LinkCard> links;
    std::vector<TurnCard> turns;
    SignalCards signal;
    std::vector<NodeCoordinate> nodes;
    double vehicleLengthFt = 20.0;
    std::vector<std::vector<EntryVolume>> periodVolumes;  // one list per time period
    std::vector<std::string> warnings;
};

constexpr double kDefaultDurationS = 900.0;
constexpr double kDefaultTimeStepS = 60.0;
constexpr int kSignalNode = 1;

// Reads and checks the card file. Throws quarvo_models::ModelError:
// kExitFile when it cannot be read, kExitBadInput for cards it cannot use.
CardFile readCardFile(const std::string &path);

}  // namespace quarvo_netsim
