/*
 * Turns the parsed dispersion input, the traffic result and the emission rates into concentrations
 * for each period. runDispersion fixes three things once for the whole run: which traffic link
 * feeds each road link, the usable shape of each link and the surface roughness, warning at each
 * substitution. Then, for every met period, it builds line sources and sums lineConcentration over
 * them at each receptor. Each road link gets a running source and, where a queue forms, an idling
 * source from its intersection end. Because the map and shapes are shared, every PeriodOutcome
 * holds the same trafficLink for a given road link.
 */
#include "concentration_run.h"

#include "../common/text_utils.h"

#include <algorithm>
#include <cmath>

using namespace quarvo_models;

namespace quarvo_disperse {

namespace {

// The link's end nearer to the intersection centre (0, 0) and the unit
// vector pointing from there along the link.
void intersectionEnd(const RoadLink &link, double &ex, double &ey, double &ux, double &uy)
{
    // Ties go to (x1, y1). A zero-length link gives a zero unit vector, so a queue source built
    // from it collapses to a point at that end.
    const bool firstIsNear = std::hypot(link.x1, link.y1) <= std::hypot(link.x2, link.y2);
    ex = firstIsNear ? link.x1 : link.x2;
    ey = firstIsNear ? link.y1 : link.y2;
    const double fx = firstIsNear ? link.x2 : link.x1;
    const double fy = firstIsNear ? link.y2 : link.y1;
    const double length = std::hypot(fx - ex, fy - ey);
    ux = length > 0.0 ? (fx - ex) / length : 0.0;
    uy = length > 0.0 ? (fy - ey) / length : 0.0;
}

// Returns one entry per road link, in input order: the index of its traffic link in traffic.links,
// or -1 when the road link is past the eighth or its kRoadLinkTraffic pair is absent from the
// result; each -1 adds a warning.
std::vector<int> trafficLinksOf(const DispersionInput &input, const TrafficResults &traffic,
                                std::vector<std::string> &warnings)
{
    std::vector<int> map;
    for (std::size_t n = 0; n < input.links.size(); ++n) {
        const std::string name = "road link " + std::to_string(n + 1) + " (serial " + input.links[n].serial + ")";
        if (n >= 8) {
            warnings.push_back(name + ": only road links 1 to 8 carry traffic; this one carries none");
            map.push_back(-1);
            continue;
        }
        const int index = findLink(traffic, kRoadLinkTraffic[n].first, kRoadLinkTraffic[n].second);
        if (index < 0)
            warnings.push_back(name + ": the traffic result has no link " + std::to_string(kRoadLinkTraffic[n].first) +
                               "-" + std::to_string(kRoadLinkTraffic[n].second) + "; it carries no traffic");
        map.push_back(index);
    }
    return map;
}

// The mixing width, road height and surface roughness the model can use,
// with a warning for each value it has to replace.
std::vector<LineSource> linkShapes(const DispersionInput &input, std::vector<std::string> &warnings)
{
    std::vector<LineSource> shapes;
    for (std::size_t n = 0; n < input.links.size(); ++n) {
        const RoadLink &link = input.links[n];
        const std::string name = "road link " + std::to_string(n + 1) + " (serial " + link.serial + ")";
        // The emission rate starts at 0; runDispersion copies this shape in each period and sets
        // the rate there.
        LineSource shape{link.x1, link.y1, link.x2, link.y2, link.mixingWidth, link.roadHeight, 0.0};
        // Replacements change only the shape used by the model; the report's road-link table still
        // prints the width and height as given in the input.
        if (link.mixingWidth < kMinimumMixingWidthM) {
            warnings.push_back(name + ": mixing width " + fixed(link.mixingWidth, 1) +
                               " m is narrower than the 3 m strips beside the traffic; 6.0 m used");
            shape.mixingWidth = kMinimumMixingWidthM;
        }
        if (link.roadHeight < 0.0) {
            warnings.push_back(name + ": road height " + fixed(link.roadHeight, 1) +
                               " m is below ground; depressed links are not modelled, 0.0 m used");
            shape.height = 0.0;
        }
        shapes.push_back(shape);
    }
    return shapes;
}

double usableRoughness(const DispersionInput &input, std::vector<std::string> &warnings)
{
    // Zero or negative roughness falls back to the default, while a value above kMaximumRoughnessM
    // is kept and only warned about.
    if (input.surfaceRoughness <= 0.0) {
        warnings.push_back("surface roughness " + fixed(input.surfaceRoughness, 2) + " m is not above 0; " +
                           fixed(kDefaultRoughnessM, 2) + " m used");
        return kDefaultRoughnessM;
    }
    if (input.surfaceRoughness > kMaximumRoughnessM)
        warnings.push_back("surface roughness " + fixed(input.surfaceRoughness, 2) +
                           " m is above 4 m; the spread curves are stretched far");
    return input.surfaceRoughness;
}

}  // namespace

std::vector<PeriodOutcome> runDispersion(const DispersionInput &input, const TrafficResults &traffic,
                                         const EmissionRates &rates, std::vector<std::string> &warnings)
{
    const std::vector<int> trafficLinks = trafficLinksOf(input, traffic, warnings);
    const std::vector<LineSource> shapes = linkShapes(input, warnings);
    const double roughnessM = usableRoughness(input, warnings);
    // HHMM to minutes after midnight: 1730 gives 17 * 60 + 30 = 1050.
    const int startMinutes = input.startTimeHhmm / 100 * 60 + input.startTimeHhmm % 100;
    std::vector<PeriodOutcome> outcomes;

    for (std::size_t p = 0; p < input.met.size(); ++p) {
        const MetPeriod &met = input.met[p];
        const std::string period = "time period " + std::to_string(p + 1) + ": ";
        PeriodOutcome outcome;
        // Met periods past the end of the traffic result reuse its last period, e.g. met period
        // index 4 against 3 traffic periods takes index 2.
        outcome.trafficPeriod = std::min(p, traffic.periods.size() - 1);
        if (p >= traffic.periods.size())
            warnings.push_back(period + "the traffic result has " + std::to_string(traffic.periods.size()) +
                               " time periods; its last one is used");
        const double elapsedMinutes = static_cast<double>(p) * input.timeStepS / 60.0;
        // Wraps past midnight: start 2330 (1410 min) plus period index 4 at 900 s steps (60 min)
        // gives 1470 mod 1440 = 30, i.e. 00:30; AM or PM rates are then chosen from this clock
        // time, 720 being noon.
        outcome.clockMinutes = static_cast<int>(std::fmod(startMinutes + elapsedMinutes, 1440.0));
        outcome.pm = outcome.clockMinutes >= 720;
        outcome.ambientPpm = met.ambientPpm;
        outcome.temperatureC = met.temperatureC;
        outcome.sigmaThetaDeg = met.sigmaTheta;
        outcome.weather.windSpeed = met.windSpeed;
        if (met.windSpeed < kMinimumWindSpeed) {
            warnings.push_back(period + "wind speed " + fixed(met.windSpeed, 2) + " m/s is below 1 m/s; 1 m/s used");
            outcome.weather.windSpeed = kMinimumWindSpeed;
        }
        // The double fmod maps any direction into [0, 360): -30 gives 330 and 370 gives 10.
        outcome.weather.windFromDeg = std::fmod(std::fmod(met.windDirection, 360.0) + 360.0, 360.0);
        outcome.weather.stabilityClass = met.stabilityClass;
        outcome.weather.mixingHeight = met.mixingHeight;
        outcome.weather.roughnessM = roughnessM;
        // Each result is the mean over one time period.
        outcome.weather.averagingMin = input.timeStepS / 60.0;
        // Emission factors are looked up in Fahrenheit: 20 C gives 68 F.
        const double temperatureF = met.temperatureC * 9.0 / 5.0 + 32.0;
        const TrafficPeriod &trafficPeriod = traffic.periods[outcome.trafficPeriod];

        std::vector<LineSource> sources;
        for (std::size_t n = 0; n < input.links.size(); ++n) {
            const RoadLink &link = input.links[n];
            LinkLoad load;
            load.trafficLink = trafficLinks[n];
            // Road links with no traffic keep an all-zero load, so they still add a running source
            // of zero strength and never a queue source.
            if (load.trafficLink >= 0) {
                const LinkFlow &flow = trafficPeriod.flows[static_cast<std::size_t>(load.trafficLink)];
                const TrafficLink &tlink = traffic.links[static_cast<std::size_t>(load.trafficLink)];
                load.volumeVph = flow.volumeVph;
                load.speedMph = flow.speedMph;
                load.averageQueue = flow.averageQueue;
                load.maximumQueue = flow.maximumQueue;
                load.runningFactor = runningFactor(rates, outcome.pm, flow.speedMph, temperatureF);
                load.idleFactor = idleFactor(rates, outcome.pm, temperatureF);
                // Volume times the road link's linkCount times the running factor gives grams per
                // metre and second along the whole link.
                load.runningRate = runningGramsPerMetreS(flow.volumeVph * link.linkCount, load.runningFactor);
                const double length = std::hypot(link.x2 - link.x1, link.y2 - link.y1);
                // Lanes come from lanesA at the road link's index; a missing or non-positive entry
                // falls back to the traffic link's lane count, never less than 1.
                double lanes = n < input.lanesA.size() ? input.lanesA[n] : 0.0;
                if (lanes <= 0.0)
                    lanes = std::max(1, tlink.lanes);
                // Queue length is the maximum queue times 7 m per vehicle, shared over the lanes
                // and capped at the link length: a maximum queue of 6 vehicles on 2 lanes gives 21
                // m.
                load.queueLengthM = std::min(length, flow.maximumQueue * kQueueSpacingM / lanes);
                // idleFactor is grams per vehicle-hour, so dividing by 3600 gives grams per second
                // for the average queue: 4 vehicles on 1 link at 90 g/h give 0.1 g/s.
                load.idleRate = flow.averageQueue * link.linkCount * load.idleFactor / 3600.0;
            }
            LineSource running = shapes[n];
            running.gramsPerMetreS = load.runningRate;
            sources.push_back(running);
            // The idling source starts at the intersection end, runs queueLengthM along the link
            // and spreads idleRate evenly over that length.
            if (load.queueLengthM > 0.0 && load.idleRate > 0.0) {
                double ex = 0.0, ey = 0.0, ux = 0.0, uy = 0.0;
                intersectionEnd(link, ex, ey, ux, uy);
                LineSource queue = shapes[n];
                queue.x1 = ex;
                queue.y1 = ey;
                queue.x2 = ex + ux * load.queueLengthM;
                queue.y2 = ey + uy * load.queueLengthM;
                queue.gramsPerMetreS = load.idleRate / load.queueLengthM;
                sources.push_back(queue);
            }
            outcome.loads.push_back(load);
        }

        for (const Receptor &receptor : input.receptors) {
            double grams = 0.0;
            for (const LineSource &source : sources)
                grams += lineConcentration(source, outcome.weather, {receptor.x, receptor.y, receptor.z});
            // The summed contribution of all sources is converted to ppm using the period's
            // temperature and the input altitude; the ambient value is added only to totalPpm.
            const double ppm = coPpm(grams, met.temperatureC, input.altitudeM);
            outcome.trafficPpm.push_back(ppm);
            outcome.totalPpm.push_back(ppm + met.ambientPpm);
        }
        outcomes.push_back(outcome);
    }
    return outcomes;
}

}  // namespace quarvo_disperse
