/*
 * Builds the report as a list of text lines, one per output line, which buildReport fills section
 * by section in a fixed order: the file names, every card read, the network's nodes and links with
 * their routed movements, the signal at node 1, the results of each time period and the combined
 * warnings. The helpers read the CardFile as read and the Simulation worked out from it, and
 * change neither. Link-indexed data in the Simulation is used in card link order, so index i in
 * cards.links, sim.movements, sim.entryVolumes[p], period.flows and sim.details[p] is the same
 * link. buildFailureReport reuses only the header, so a stopped run still names its three files.
 */
#include "netsim_report.h"

#include "../common/text_utils.h"
#include "../common/traffic_results.h"

#include <set>

using namespace quarvo_models;

namespace quarvo_netsim {

namespace {

// Any kind other than entry or approach, an unknown value included, prints as "plain".
const char *kindName(int kind)
{
    switch (kind) {
    case kEntryLink: return "entry";
    case kApproachLink: return "approach";
    default: return "plain";
    }
}

// The first name card with the same two ends wins; a link without one gets an empty string, so its
// NAME column stays blank.
std::string linkName(const CardFile &cards, int upstream, int downstream)
{
    for (const LinkName &name : cards.linkNames) {
        if (name.upstream == upstream && name.downstream == downstream)
            return name.name;
    }
    return std::string();
}

// Each heading gets an empty line before it and is underlined with as many dashes as it has
// characters, so "CARDS READ (12)" gets 15 dashes.
void addHeading(std::vector<std::string> &out, const std::string &heading)
{
    out.push_back("");
    out.push_back(" " + heading);
    out.push_back(" " + std::string(heading.size(), '-'));
}

void addHeader(std::vector<std::string> &out, const ReportNames &names)
{
    out.push_back(" NETSIM TRAFFIC MODEL - QUARVO STAND-IN");
    out.push_back(" ======================================");
    out.push_back(" Input file  : " + names.input);
    out.push_back(" Report file : " + names.report);
    out.push_back(" Result file : " + names.result);
}

void addCards(std::vector<std::string> &out, const CardFile &cards)
{
    // The count is that of every card kept in cards.cards, so it covers types the simulation does
    // not use.
    addHeading(out, "CARDS READ (" + std::to_string(cards.cards.size()) + ")");
    out.push_back("  LINE CARD  TEXT");
    for (const CardLine &card : cards.cards)
        out.push_back(" " + padLeft(std::to_string(card.lineNo), 5) + " " +
                      padLeft(std::to_string(card.type), 4) + "  " + card.text);
}

void addNetwork(std::vector<std::string> &out, const CardFile &cards, const Simulation &sim)
{
    // Nodes are counted from link ends only, so a node that appears only on a coordinate card is
    // neither counted nor listed; links 8001-1 and 1-8002 give 3 nodes.
    std::set<int> nodeSet;
    for (const LinkCard &link : cards.links) {
        nodeSet.insert(link.upstream);
        nodeSet.insert(link.downstream);
    }
    addHeading(out, "NETWORK: " + std::to_string(nodeSet.size()) + " NODES, " +
                        std::to_string(cards.links.size()) + " LINKS");
    out.push_back(" Run title   : " + cards.title);
    out.push_back(" Time step   : " + fixed(cards.timeStepS, 0) + " s");
    out.push_back(" Time periods: " + std::to_string(cards.durationsS.size()));
    out.push_back(" Auto length : " + fixed(cards.vehicleLengthFt, 0) + " ft");
    out.push_back("");
    out.push_back("  NODE        X        Y");
    // The set gives the nodes in ascending number, not in file order.
    for (int node : nodeSet) {
        std::string x = "-", y = "-";
        // The loop does not stop at a match, so when several coordinate cards name one node the
        // last one is shown; an empty field shows as "-".
        for (const NodeCoordinate &coordinate : cards.nodes) {
            if (coordinate.node == node) {
                x = coordinate.x.empty() ? "-" : coordinate.x;
                y = coordinate.y.empty() ? "-" : coordinate.y;
            }
        }
        out.push_back(" " + padLeft(std::to_string(node), 5) + " " + padLeft(x, 8) + " " + padLeft(y, 8));
    }
    out.push_back("");
    out.push_back("    UP  DOWN  KIND      LANES LENGTH(FT) FF(MPH)  MOVEMENTS (TURN>NODE SHARE%)      NAME");
    for (std::size_t i = 0; i < cards.links.size(); ++i) {
        const LinkCard &link = cards.links[i];
        std::string moves;
        // sim.movements has one list per link in card order, so index i pairs this link with its
        // own movements.
        for (const Movement &m : sim.movements[i]) {
            // A movement prints as, for example, "R>7 25" for a 0.25 share toward node 7, with
            // "(exit)" added when no link continues it.
            moves += std::string(1, m.turn) + ">" + std::to_string(m.receivingNode) + " " +
                     fixed(m.share * 100.0, 0) + (m.target < 0 ? "(exit)" : "") + "  ";
        }
        if (moves.empty())
            moves = "none";
        // The lane total adds through and both pocket counts, the same sum the simulation uses for
        // capacity.
        const int lanes = link.throughLanes + link.leftPocketLanes + link.rightPocketLanes;
        out.push_back(" " + padLeft(std::to_string(link.upstream), 5) + " " +
                      padLeft(std::to_string(link.downstream), 5) + "  " + padRight(kindName(link.kind), 9) +
                      padLeft(std::to_string(lanes), 5) + " " + padLeft(fixed(link.lengthFt, 0), 10) + " " +
                      padLeft(fixed(link.freeFlowMph, 0), 7) + "  " + padRight(moves, 32) + " " +
                      linkName(cards, link.upstream, link.downstream));
    }
}

void addSignal(std::vector<std::string> &out, const CardFile &cards, const Simulation &sim)
{
    addHeading(out, "SIGNAL AT NODE 1");
    // Only this message depends on the timing being usable; the approach table below always prints
    // the green shares held in sim.signal.
    if (!sim.signal.timed) {
        out.push_back(" No usable signal timing: every approach gets a green share of 0.50 of a 60 s cycle.");
    } else {
        out.push_back(" Cycle length: " + fixed(sim.signal.cycleS, 0) + " s, reference offset " +
                      fixed(cards.signal.referenceOffsetS, 0) + " s");
        out.push_back("  INTERVAL  DURATION(S)  CODE");
        for (std::size_t k = 0; k < cards.signal.intervals.size(); ++k) {
            const SignalInterval &interval = cards.signal.intervals[k];
            // Interval slots with neither a duration nor a code are skipped, but numbering still
            // uses the slot index, so the printed numbers keep the card's field positions.
            if (interval.durationS <= 0.0 && interval.code.empty())
                continue;
            out.push_back(" " + padLeft(std::to_string(k + 1), 9) + " " +
                          padLeft(fixed(interval.durationS, 0), 12) + "  " + interval.code);
        }
    }
    out.push_back("  APPROACH  NODE  GREEN SHARE");
    // Exactly four approaches are printed, matching the four-element node and share arrays of the
    // plan.
    for (int a = 0; a < 4; ++a)
        out.push_back(" " + padLeft(std::to_string(a + 1), 9) + " " +
                      padLeft(std::to_string(sim.signal.approachNodes[a]), 5) + "  " +
                      padLeft(fixed(sim.signal.greenShare[a], 3), 11));
}

void addPeriods(std::vector<std::string> &out, const CardFile &cards, const Simulation &sim)
{
    const TrafficResults &results = sim.results;
    for (std::size_t p = 0; p < results.periods.size(); ++p) {
        const TrafficPeriod &period = results.periods[p];
        addHeading(out, "TIME PERIOD " + std::to_string(p + 1) + ": DURATION " + fixed(period.durationS, 0) + " S");
        out.push_back(" Entry volumes (vehicles per hour):");
        for (std::size_t i = 0; i < cards.links.size(); ++i) {
            // Entry links are always listed, even at 0, and other links only when a card 50 put
            // volume on them; because entry volumes carry over between periods, a volume given
            // earlier still shows in later periods.
            if (cards.links[i].kind != kEntryLink && sim.entryVolumes[p][i] == 0.0)
                continue;
            out.push_back("   " + padLeft(std::to_string(cards.links[i].upstream), 5) + " -" +
                          padLeft(std::to_string(cards.links[i].downstream), 5) + "  " +
                          padLeft(fixed(sim.entryVolumes[p][i], 0), 8));
        }
        out.push_back(" Link results:");
        out.push_back("      UP  DOWN  VOLUME(VPH) SPEED(MPH) AVG QUEUE MAX QUEUE   V/C  GREEN  DELAY(S)");
        // The loop runs over results.links while indexing period.flows and sim.details[p], which
        // simulate pushes one per link in the same order.
        for (std::size_t i = 0; i < results.links.size(); ++i) {
            const LinkFlow &flow = period.flows[i];
            const LinkDetail &detail = sim.details[p][i];
            out.push_back("   " + padLeft(std::to_string(results.links[i].upstream), 5) + " " +
                          padLeft(std::to_string(results.links[i].downstream), 5) + " " +
                          padLeft(fixed(flow.volumeVph, 1), 12) + " " + padLeft(fixed(flow.speedMph, 2), 10) +
                          " " + padLeft(fixed(flow.averageQueue, 2), 9) + " " +
                          padLeft(fixed(flow.maximumQueue, 2), 9) + " " + padLeft(fixed(detail.ratio, 2), 5) +
                          "  " + padLeft(fixed(detail.greenShare, 2), 5) + " " +
                          padLeft(fixed(detail.signalDelayS, 1), 9));
        }
    }
}

}  // namespace

std::vector<std::string> buildReport(const ReportNames &names, const CardFile &cards, const Simulation &sim)
{
    std::vector<std::string> out;
    addHeader(out, names);
    addCards(out, cards);
    addNetwork(out, cards, sim);
    addSignal(out, cards, sim);
    addPeriods(out, cards, sim);
    // The list is copied so the read warnings come first and the simulation warnings follow,
    // without changing either input.
    std::vector<std::string> warnings = cards.warnings;
    warnings.insert(warnings.end(), sim.warnings.begin(), sim.warnings.end());
    addHeading(out, "WARNINGS (" + std::to_string(warnings.size()) + ")");
    for (const std::string &warning : warnings)
        out.push_back(" Warning: " + warning);
    // An empty warning list still gets a line, so the section is never bare.
    if (warnings.empty())
        out.push_back(" None.");
    out.push_back("");
    out.push_back(" Run completed: " + std::to_string(sim.results.periods.size()) + " time periods, " +
                  std::to_string(sim.results.links.size()) + " links written to " + names.result + ".");
    return out;
}

// Only the header and the error message are written, together with the statement that no result
// file exists.
std::vector<std::string> buildFailureReport(const ReportNames &names, const std::string &message)
{
    std::vector<std::string> out;
    addHeader(out, names);
    out.push_back("");
    out.push_back(" RUN STOPPED: " + message);
    out.push_back(" No result file was written.");
    return out;
}

}  // namespace quarvo_netsim
