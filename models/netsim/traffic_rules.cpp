/*
 * Turns the card file into per-period link volumes, speeds, queues and signal delays. simulate
 * first plans the signal of node 1, then routes each link's traffic to the links it feeds, then
 * finds an order in which feeding links come first, collecting warnings throughout; the order
 * depends on the movement targets, so these steps must run in that sequence. For each time period
 * it sets the entry volumes, pushes volume downstream along the movement shares in that order, and
 * works out capacity, running time, signal delay and queues per link. sim.results gets what goes
 * to the result file, while sim.details and sim.entryVolumes keep extra figures for the report,
 * all indexed in card link order.
 */
#include "traffic_rules.h"

#include "../common/text_utils.h"

#include <algorithm>
#include <cmath>

using namespace quarvo_models;

namespace quarvo_netsim {

namespace {

constexpr double kFeetPerMile = 5280.0;
// Speeds below this are reported as this floor, so a heavily delayed link never shows 0 mph.
constexpr double kMinimumSpeedMph = 1.0;

std::string linkText(const LinkCard &link)
{
    return std::to_string(link.upstream) + "-" + std::to_string(link.downstream);
}

int totalLanes(const LinkCard &link)
{
    return link.throughLanes + link.leftPocketLanes + link.rightPocketLanes;
}

// Returns the index of the first link with these ends, or -1; a later link with the same ends is
// never found here.
int findCardLink(const CardFile &cards, int upstream, int downstream)
{
    for (std::size_t i = 0; i < cards.links.size(); ++i) {
        if (cards.links[i].upstream == upstream && cards.links[i].downstream == downstream)
            return static_cast<int>(i);
    }
    return -1;
}

// A control code digit lets its approach move unless it is 0 (red) or 2 (amber).
bool codeMeansGreen(char digit) { return digit != '0' && digit != '2'; }

// The cycle is the sum of every interval duration, codes or not, and an approach's share is the
// time its digit is green divided by the cycle. Intervals of 30 s "1100", 5 s "2200" and 25 s
// "0011" give a 60 s cycle, 0.5 for approaches 1 and 2 and about 0.417 for approaches 3 and 4.
SignalPlan planSignal(const CardFile &cards, std::vector<std::string> &warnings)
{
    SignalPlan plan;
    const SignalCards &signal = cards.signal;
    plan.approachNodes = signal.approachNodes;
    double cycle = 0.0;
    for (const SignalInterval &interval : signal.intervals)
        cycle += interval.durationS;
    // Without a card 35 or a positive cycle, the plan returns with timed false and only the
    // approach nodes copied; the other fields keep their SignalPlan defaults.
    if (!signal.present || cycle <= 0.0) {
        warnings.push_back(std::string(signal.present ? "the signal of node 1 has no interval durations"
                                                      : "no card 35 for node 1") +
                           ": approaches into node 1 get a green share of 0.5 of a 60 s cycle");
        return plan;
    }
    plan.timed = true;
    plan.cycleS = cycle;
    std::array<double, 4> green{{0.0, 0.0, 0.0, 0.0}};
    for (std::size_t k = 0; k < signal.intervals.size(); ++k) {
        const SignalInterval &interval = signal.intervals[k];
        if (interval.durationS <= 0.0)
            continue;
        std::string code = interval.code;
        // An interval with a duration but no code still counts toward the cycle, so it acts as
        // all-red time.
        if (code.empty()) {
            warnings.push_back("signal interval " + std::to_string(k + 1) +
                               " has a duration but no control code: red for every approach");
            continue;
        }
        if (code.size() > 4) {
            warnings.push_back("control code '" + code + "' of signal interval " +
                               std::to_string(k + 1) + " has more than 4 digits: the first 4 are used");
            code = code.substr(0, 4);
        }
        // Digit a gives approach a + 1, and short codes are padded on the left.
        code = std::string(4 - code.size(), '0') + code;  // "11" stands for "0011"
        for (int a = 0; a < 4; ++a) {
            if (codeMeansGreen(code[static_cast<std::size_t>(a)]))
                green[a] += interval.durationS;
        }
    }
    for (int a = 0; a < 4; ++a) {
        plan.greenShare[a] = green[a] / cycle;
        // A share of 0 would make the approach's capacity zero in simulate, so low shares are
        // raised to kMinimumGreenShare.
        if (plan.greenShare[a] < kMinimumGreenShare) {
            warnings.push_back("approach " + std::to_string(a + 1) + " (node " +
                               std::to_string(signal.approachNodes[a]) +
                               ") gets almost no green: a green share of 0.05 is used");
            plan.greenShare[a] = kMinimumGreenShare;
        }
    }
    return plan;
}

// The movements out of each link, from its receiving nodes and its turning card.
std::vector<std::vector<Movement>> routeLinks(const CardFile &cards, std::vector<std::string> &warnings)
{
    std::vector<std::vector<Movement>> routes(cards.links.size());
    for (std::size_t i = 0; i < cards.links.size(); ++i) {
        const LinkCard &link = cards.links[i];
        const TurnCard *turn = nullptr;
        // The loop does not stop at a match, so when several turning cards fit one link the last
        // one is used.
        for (const TurnCard &candidate : cards.turns) {
            if (candidate.upstream == link.upstream && candidate.downstream == link.downstream)
                turn = &candidate;
        }
        // With no turning card, all traffic goes through.
        double left = 0.0, through = 100.0, right = 0.0;
        if (turn) {
            left = turn->left;
            through = turn->through;
            right = turn->right;
        } else {
            warnings.push_back("link " + linkText(link) + " has no turning card 21: all traffic goes through");
        }
        // The target stays -1 until the receiving nodes are matched to links below.
        const Movement wanted[3] = {{'L', link.leftNode, -1, left},
                                    {'T', link.throughNode, -1, through},
                                    {'R', link.rightNode, -1, right}};
        // Only shares with a receiving node count toward usable, so dropped shares are spread over
        // the rest. Left 20, through 60 and right 20 with no left node give usable 80, so through
        // gets 0.75 and right 0.25.
        double usable = 0.0;
        for (const Movement &m : wanted) {
            if (m.share <= 0.0)
                continue;
            if (m.receivingNode == 0) {
                warnings.push_back("link " + linkText(link) + ": " + fixed(m.share, 0) + " % turn " +
                                   m.turn + " but no receiving node for it; that share is dropped");
                continue;
            }
            usable += m.share;
        }
        // When nothing is usable, all traffic goes through if a through node exists; the extra
        // warning is given only when a turning card existed, since a missing card was already
        // reported.
        if (usable <= 0.0) {
            if (link.throughNode != 0) {
                if (turn)
                    warnings.push_back("link " + linkText(link) +
                                       ": no usable turning percentage; all traffic goes through");
                routes[i].push_back({'T', link.throughNode, -1, 1.0});
            } else {
                warnings.push_back("link " + linkText(link) + ": no receiving node; its traffic leaves the network");
            }
        } else {
            // Totals within 0.5 of 100 pass silently, yet every share is still divided by usable,
            // so the shares of each link add up to 1.
            if (std::fabs(usable - 100.0) > 0.5)
                warnings.push_back("link " + linkText(link) + ": turning percentages add up to " +
                                   fixed(usable, 1) + "; they are scaled to 100");
            for (const Movement &m : wanted) {
                if (m.share > 0.0 && m.receivingNode != 0)
                    routes[i].push_back({m.turn, m.receivingNode, -1, m.share / usable});
            }
        }
        for (Movement &m : routes[i]) {
            // The target is the link that leaves this link's downstream node toward the receiving
            // node; -1 means the traffic leaves the network.
            m.target = findCardLink(cards, link.downstream, m.receivingNode);
            // Receiving nodes of the 80xx kind are the network's exits.
            if (m.target < 0 && (m.receivingNode < 8000 || m.receivingNode > 8999))
                warnings.push_back("link " + linkText(link) + ": no link " + std::to_string(link.downstream) +
                                   "-" + std::to_string(m.receivingNode) + "; turn " + m.turn +
                                   " leaves the network");
        }
    }
    return routes;
}

// Links in an order where every link comes after the links that feed it.
// Links on a closed loop cannot be put in such an order: they follow in file
// order, each taking what has reached it by then.
std::vector<std::size_t> propagationOrder(const CardFile &cards,
                                          const std::vector<std::vector<Movement>> &routes,
                                          std::vector<std::string> &warnings)
{
    // feeders[i] counts the movements that point to link i. Each pass places the first unplaced
    // link with no feeders left and frees its targets; for links A, B and C where A feeds B and B
    // feeds C, the order is A, B, C.
    const std::size_t n = routes.size();
    std::vector<int> feeders(n, 0);
    for (const auto &route : routes) {
        for (const Movement &m : route) {
            if (m.target >= 0)
                ++feeders[static_cast<std::size_t>(m.target)];
        }
    }
    std::vector<std::size_t> order;
    std::vector<bool> placed(n, false);
    bool progress = true;
    while (progress) {
        progress = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (placed[i] || feeders[i] != 0)
                continue;
            placed[i] = true;
            order.push_back(i);
            for (const Movement &m : routes[i]) {
                if (m.target >= 0)
                    --feeders[static_cast<std::size_t>(m.target)];
            }
            progress = true;
            // Stopping at the first placed link and scanning again from index 0 keeps ready links
            // in file order.
            break;
        }
    }
    // Links whose feeder count never reaches zero are added in file order, so the propagation in
    // simulate passes their volume on once.
    for (std::size_t i = 0; i < n; ++i) {
        if (!placed[i]) {
            warnings.push_back("link " + linkText(cards.links[i]) +
                               " lies on a closed loop of turning movements: its volume counts one pass only");
            order.push_back(i);
        }
    }
    return order;
}

TrafficLink resultLink(const LinkCard &link)
{
    TrafficLink result;
    result.upstream = link.upstream;
    result.downstream = link.downstream;
    result.kind = link.kind;
    result.lanes = totalLanes(link);
    result.lengthFt = link.lengthFt;
    result.freeFlowMph = link.freeFlowMph;
    return result;
}

// Returns the share of the first approach whose node equals this link's upstream node, or -1 when
// none does.
double greenShareOf(const SignalPlan &plan, int upstream)
{
    for (int a = 0; a < 4; ++a) {
        if (plan.approachNodes[a] == upstream)
            return plan.greenShare[a];
    }
    return -1.0;
}

}  // namespace

Simulation simulate(const CardFile &cards)
{
    Simulation sim;
    sim.signal = planSignal(cards, sim.warnings);
    sim.movements = routeLinks(cards, sim.warnings);
    const std::vector<std::size_t> order = propagationOrder(cards, sim.movements, sim.warnings);
    const std::size_t n = cards.links.size();

    sim.results.title = cards.title;
    for (const LinkCard &link : cards.links) {
        sim.results.links.push_back(resultLink(link));
        if (totalLanes(link) == 0)
            sim.warnings.push_back("link " + linkText(link) + " has no lanes: its capacity is that of one lane");
    }
    // Links that are not approaches keep a share of 1, which means no signal.
    std::vector<double> green(n, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (cards.links[i].kind != kApproachLink)
            continue;
        green[i] = greenShareOf(sim.signal, cards.links[i].upstream);
        if (green[i] < 0.0) {
            sim.warnings.push_back("link " + linkText(cards.links[i]) +
                                   " enters node 1 but is not an approach of its signal: no signal delay");
            green[i] = 1.0;
        }
    }

    // A link's entry volume stays in force in later periods until another card 50 for that link
    // replaces it.
    std::vector<double> entries(n, 0.0);  // carried from one period to the next
    std::vector<bool> entryGiven(n, false);
    // periodVolumes[p] is read for every duration, so it must hold one list for each time period.
    for (std::size_t p = 0; p < cards.durationsS.size(); ++p) {
        const double duration = cards.durationsS[p];
        for (const EntryVolume &volume : cards.periodVolumes[p]) {
            const int i = findCardLink(cards, volume.upstream, volume.downstream);
            if (i < 0) {
                sim.warnings.push_back("line " + std::to_string(volume.lineNo) + " (card 50): no link " +
                                       std::to_string(volume.upstream) + "-" +
                                       std::to_string(volume.downstream) + "; volume ignored");
                continue;
            }
            const std::size_t li = static_cast<std::size_t>(i);
            // entryGiven stays set across periods, so this warning comes only the first time a
            // link that is not an entry link gets a volume.
            if (cards.links[li].kind != kEntryLink && !entryGiven[li])
                sim.warnings.push_back("line " + std::to_string(volume.lineNo) + " (card 50): link " +
                                       linkText(cards.links[li]) +
                                       " is not an entry link; the volume enters there");
            entries[li] = volume.volumeVph;
            entryGiven[li] = true;
        }
        // Missing entry volumes are reported for period 1 only; later periods keep what they
        // carried over.
        if (p == 0) {
            for (std::size_t i = 0; i < n; ++i) {
                if (cards.links[i].kind == kEntryLink && !entryGiven[i])
                    sim.warnings.push_back("entry link " + linkText(cards.links[i]) +
                                           " has no card 50 in time period 1: 0 vehicles per hour");
            }
        }
        sim.entryVolumes.push_back(entries);

        // Each link in order adds its volume times each share to the link it feeds. An entry of
        // 1000 vph split 0.75 through and 0.25 right gives 750 and 250 vph downstream.
        std::vector<double> volume(entries);
        for (std::size_t i : order) {
            for (const Movement &m : sim.movements[i]) {
                if (m.target >= 0)
                    volume[static_cast<std::size_t>(m.target)] += volume[i] * m.share;
            }
        }

        TrafficPeriod period;
        period.durationS = duration;
        std::vector<LinkDetail> details(n);
        for (std::size_t i = 0; i < n; ++i) {
            const LinkCard &link = cards.links[i];
            LinkFlow flow;
            LinkDetail &detail = details[i];
            flow.volumeVph = volume[i];
            const double lanes = std::max(1, totalLanes(link));
            // Entry links get only a volume to capacity ratio without a signal; their speed and
            // queues keep the LinkFlow defaults.
            if (link.kind == kEntryLink) {
                detail.ratio = volume[i] / (lanes * kSaturationFlowPerLane);
                period.flows.push_back(flow);
                continue;
            }
            const double cycle = sim.signal.cycleS;
            const double g = green[i];
            detail.greenShare = g;
            // Capacity scales the saturation flow by lanes and green share, so 2 lanes at a 0.5
            // share give a single lane's saturation flow.
            detail.capacityVph = lanes * kSaturationFlowPerLane * g;
            const double x = volume[i] / detail.capacityVph;
            detail.ratio = x;
            const double runningRatio = volume[i] / (lanes * kSaturationFlowPerLane);
            const double freeFlowFps = link.freeFlowMph * kFeetPerMile / 3600.0;
            // The BPR running time uses the ratio to capacity without a signal; 1320 ft at 30 mph
            // (44 ft/s) gives a 30 s free-flow time before the BPR factor.
            const double runningS =
                link.lengthFt / freeFlowFps * (1.0 + kBprAlpha * std::pow(runningRatio, kBprPower));
            double overflowVehicles = 0.0;
            // Only approach links with a share below 1 get signal delay and queues; other links
            // keep zero queues and use running time alone.
            if (link.kind == kApproachLink && g < 1.0) {
                const double red = cycle * (1.0 - g);
                // This is Webster's uniform delay term, with x capped at 1; a 60 s cycle, 0.5
                // share and x of 0.8 give 7.5 / 0.6 = 12.5 s.
                detail.signalDelayS = 0.5 * cycle * (1.0 - g) * (1.0 - g) / (1.0 - std::min(x, 1.0) * g);
                if (x > 1.0) {
                    // Above capacity, half the period times the excess ratio is added, and the
                    // vehicles left over form a standing queue: 1000 vph against 800 vph over 900
                    // s leaves 50 vehicles.
                    detail.signalDelayS += (x - 1.0) * duration / 2.0;
                    overflowVehicles = (volume[i] - detail.capacityVph) * duration / 3600.0;
                }
                const double arrivalsPerS = volume[i] / 3600.0;
                // The longest queue builds over the red time. At 720 vph (0.2 per s), a 30 s red
                // and a 60 s cycle give a maximum of 6 vehicles and an average of 0.2 × 900 / 120
                // = 1.5, plus any overflow.
                flow.maximumQueue = arrivalsPerS * red + overflowVehicles;
                flow.averageQueue = arrivalsPerS * red * red / (2.0 * cycle) + overflowVehicles / 2.0;
                // Storage is the number of vehicles the link's lanes hold end to end: 400 ft, 2
                // lanes and 20 ft vehicles give 40.
                const double storage = link.lengthFt * lanes / cards.vehicleLengthFt;
                if (flow.maximumQueue > storage) {
                    sim.warnings.push_back("time period " + std::to_string(p + 1) + ": queue on link " +
                                           linkText(link) + " (" + fixed(flow.maximumQueue, 1) +
                                           " vehicles) exceeds its storage; cut to " + fixed(storage, 1));
                    flow.maximumQueue = storage;
                    flow.averageQueue = std::min(flow.averageQueue, storage);
                }
            }
            const double travelS = runningS + detail.signalDelayS;
            // Speed comes from the total travel time over the link length and is held at or above
            // the 1 mph floor.
            flow.speedMph = std::max(kMinimumSpeedMph, link.lengthFt / travelS * 3600.0 / kFeetPerMile);
            period.flows.push_back(flow);
        }
        sim.results.periods.push_back(period);
        // details is pushed in step with the period, so sim.details[p] matches
        // sim.results.periods[p].
        sim.details.push_back(details);
    }
    return sim;
}

}  // namespace quarvo_netsim
