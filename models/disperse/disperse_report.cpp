/*
 * Builds the dispersion report as a list of text lines for the caller to write. buildReport
 * appends the file names and titles, an echo of every input line, the receptor and road-link
 * tables and the emission rate table. Next come the traffic, weather and emission figures for each
 * period, the method text and the warnings. It then pads with blank lines up to
 * kMinimumHeaderLines before the concentration block, which readers find by position and line
 * prefix. buildFailureReport reuses only the file-name block, and the helpers append to the
 * caller's vector without keeping state.
 */
#include "disperse_report.h"

#include "../common/text_utils.h"

#include <cmath>
#include <cstdio>

using namespace quarvo_models;

namespace quarvo_disperse {

namespace {

void addHeading(std::vector<std::string> &out, const std::string &heading)
{
    // Each heading gets a blank line before it and is underlined with as many dashes as it has
    // characters, both indented by one blank.
    out.push_back("");
    out.push_back(" " + heading);
    out.push_back(" " + std::string(heading.size(), '-'));
}

std::string clock(int minutes)
{
    char buffer[16];
    // Hours wrap at 24, so 1470 minutes would print as 00:30; the values runDispersion produces
    // are already below 1440.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    return buffer;
}

void addFiles(std::vector<std::string> &out, const RunFiles &files)
{
    out.push_back(" DISPERSION MODEL - QUARVO STAND-IN");
    out.push_back(" ==================================");
    out.push_back(" Input file    : " + files.input);
    out.push_back(" Report file   : " + files.report);
    // The traffic and emission names stay empty until the run has located those files, so a
    // failure report for an earlier error leaves their lines out.
    if (!files.traffic.empty())
        out.push_back(" Traffic file  : " + files.traffic);
    if (!files.emission.empty())
        out.push_back(" Emission file : " + files.emission);
}

void addInputEcho(std::vector<std::string> &out, const DispersionInput &input)
{
    addHeading(out, "INPUT FILE (" + std::to_string(input.lines.size()) + " LINES)");
    for (std::size_t i = 0; i < input.lines.size(); ++i)
        out.push_back(" " + padLeft(std::to_string(i + 1), 4) + " | " + input.lines[i]);
}

void addGeometry(std::vector<std::string> &out, const DispersionInput &input,
                 const TrafficResults &traffic, const std::vector<PeriodOutcome> &outcomes)
{
    addHeading(out, "RECEPTORS (" + std::to_string(input.receptors.size()) + ")");
    out.push_back("   NAME                   X(M)      Y(M)      Z(M)");
    for (const Receptor &receptor : input.receptors)
        out.push_back("   " + padRight(blanksToUnderscores(receptor.name), 18) + padLeft(fixed(receptor.x, 1), 10) +
                      padLeft(fixed(receptor.y, 1), 10) + padLeft(fixed(receptor.z, 1), 10));

    addHeading(out, "ROAD LINKS (" + std::to_string(input.links.size()) + ")");
    out.push_back("   LINK SERIAL     X1      Y1      X2      Y2  LENGTH HEIGHT MIXING  TRAFFIC LINK");
    for (std::size_t n = 0; n < input.links.size(); ++n) {
        const RoadLink &link = input.links[n];
        // Each road link's traffic link is read from the first period, since runDispersion maps
        // links once for all periods; with no periods every link shows 'none'.
        const int t = outcomes.empty() ? -1 : outcomes.front().loads[n].trafficLink;
        const std::string carried =
            t < 0 ? "none"
                  : std::to_string(traffic.links[static_cast<std::size_t>(t)].upstream) + "-" +
                        std::to_string(traffic.links[static_cast<std::size_t>(t)].downstream);
        out.push_back("   " + padLeft(std::to_string(n + 1), 4) + " " + padLeft(link.serial, 6) +
                      padLeft(fixed(link.x1, 1), 8) + padLeft(fixed(link.y1, 1), 8) + padLeft(fixed(link.x2, 1), 8) +
                      padLeft(fixed(link.y2, 1), 8) +
                      padLeft(fixed(std::hypot(link.x2 - link.x1, link.y2 - link.y1), 1), 8) +
                      padLeft(fixed(link.roadHeight, 1), 7) + padLeft(fixed(link.mixingWidth, 1), 7) + "  " + carried);
    }
}

void addRates(std::vector<std::string> &out, const EmissionRates &rates)
{
    // rates.rates[0] fills the AM half and rates.rates[1] the PM half, one row per class and one
    // value per entry of temperaturesF, so the same temperature header serves both halves.
    addHeading(out, "EMISSION RATES (" + rates.model + "): CLASS 1 G/VEHICLE-HOUR IDLING, OTHERS G/VEHICLE-MILE");
    std::string temps;
    for (double t : rates.temperaturesF)
        temps += padLeft(fixed(t, 1), 9);
    out.push_back("   CLASS SPEED(MPH) | AM at F:" + temps + " | PM at F:" + temps);
    for (std::size_t c = 0; c < rates.classSpeedsMph.size(); ++c) {
        std::string line = "   " + padLeft(std::to_string(c + 1), 5) + " " + padLeft(fixed(rates.classSpeedsMph[c], 1), 10) +
                           " |         ";
        for (double v : rates.rates[0][c])
            line += padLeft(fixed(v, 3), 9);
        line += " |         ";
        for (double v : rates.rates[1][c])
            line += padLeft(fixed(v, 3), 9);
        out.push_back(line);
    }
}

void addPeriodInputs(std::vector<std::string> &out, const DispersionInput &input,
                     const std::vector<PeriodOutcome> &outcomes)
{
    addHeading(out, "TRAFFIC, WEATHER AND EMISSIONS PER TIME PERIOD");
    for (std::size_t p = 0; p < outcomes.size(); ++p) {
        const PeriodOutcome &o = outcomes[p];
        // The traffic period is shown counted from 1, so a met period that reused the last traffic
        // period shows that period's number.
        out.push_back(" Period " + std::to_string(p + 1) + ": traffic period " + std::to_string(o.trafficPeriod + 1) +
                      ", starts " + clock(o.clockMinutes) + " (" + (o.pm ? "PM" : "AM") + " rates), wind " +
                      fixed(o.weather.windSpeed, 2) + " m/s from " + fixed(o.weather.windFromDeg, 1) +
                      " deg, stability class " + std::to_string(o.weather.stabilityClass) + ", mixing height " +
                      fixed(o.weather.mixingHeight, 0) + " m, surface roughness " + fixed(o.weather.roughnessM, 2) +
                      " m, averaging time " + fixed(o.weather.averagingMin, 0) + " min, " + fixed(o.temperatureC, 1) +
                      " C, ambient " + fixed(o.ambientPpm, 3) + " ppm");
        out.push_back("   LINK  VOLUME SPEED AVG-Q MAX-Q  EF(G/MI) EF(G/H)  RUN(G/M/S)  QUEUE(M)  IDLE(G/S)");
        for (std::size_t n = 0; n < o.loads.size(); ++n) {
            const LinkLoad &l = o.loads[n];
            out.push_back("   " + padLeft(std::to_string(n + 1), 4) + padLeft(fixed(l.volumeVph, 0), 8) +
                          padLeft(fixed(l.speedMph, 1), 6) + padLeft(fixed(l.averageQueue, 1), 6) +
                          padLeft(fixed(l.maximumQueue, 1), 6) + padLeft(fixed(l.runningFactor, 2), 10) +
                          padLeft(fixed(l.idleFactor, 2), 8) + padLeft(fixed(l.runningRate, 6), 12) +
                          padLeft(fixed(l.queueLengthM, 1), 10) + padLeft(fixed(l.idleRate, 5), 11));
        }
    }
    // periodsToAverage is echoed as the raw text from the FILES section, because the parser never
    // converts it.
    out.push_back(" Read but not used by this model: periods to average ('" + input.periodsToAverage +
                  "'), standard deviation of the wind direction,");
    out.push_back(" settling and deposition velocities, height of the met readings, lane width, segments, medians,");
    out.push_back(" offsets and signal phases.");
}

void addMethod(std::vector<std::string> &out)
{
    addHeading(out, "METHOD");
    out.push_back(" Gaussian finite-line-source model. Running emissions: volume x links x emission factor");
    out.push_back(" (interpolated in speed and temperature) per metre and second along the link; inbound links add");
    out.push_back(" the idling emissions of their average queue, spread over the queue length from the intersection");
    out.push_back(" end. Each link has a mixing zone as wide as its mixing width, in which the vehicle wake sets the");
    out.push_back(" initial vertical spread (1.8 m + 0.11 m per second the air stays over the half zone). A link is");
    out.push_back(" cut into line elements, short near the receptor and 10 % longer each step away; each element is");
    out.push_back(" a finite line across the wind at its middle. Spreads follow Pasquill-Gifford type curves by");
    out.push_back(" stability class, scaled by (roughness / 3 cm)^0.2 and, across the wind, (time step / 3 min)^0.2;");
    out.push_back(" the vertical spread joins the class curve at 10 km. Ground and mixing-height reflections; a");
    out.push_back(" plume deeper than 1.6 mixing heights is mixed evenly. Winds below 1 m/s count as 1 m/s.");
    out.push_back(" Receptors upwind of a link's mixing zone get nothing from it; the ambient concentration is added.");
}

}  // namespace

std::vector<std::string> buildReport(const RunFiles &files, const DispersionInput &input,
                                     const TrafficResults &traffic, const EmissionRates &rates,
                                     const std::vector<PeriodOutcome> &outcomes,
                                     const std::vector<std::string> &warnings)
{
    std::vector<std::string> out;
    addFiles(out, files);
    out.push_back(" Run title     : " + input.title);
    // The traffic title and counts come straight from the traffic result, independent of how many
    // of its periods the run used.
    out.push_back(" Traffic       : " + traffic.title + " (" + std::to_string(traffic.periods.size()) +
                  " time periods, " + std::to_string(traffic.links.size()) + " links)");
    out.push_back(" Emissions     : " + rates.model + ", " + std::to_string(rates.temperaturesF.size()) + " temperatures");
    addInputEcho(out, input);
    addGeometry(out, input, traffic, outcomes);
    addRates(out, rates);
    addPeriodInputs(out, input, outcomes);
    addMethod(out);
    addHeading(out, "WARNINGS (" + std::to_string(warnings.size()) + ")");
    for (const std::string &warning : warnings)
        out.push_back(" Warning: " + warning);
    if (warnings.empty())
        out.push_back(" None.");
    // Padding after the warnings puts the concentration heading after at least kMinimumHeaderLines
    // lines however short the header is; a longer header is left as it is.
    while (out.size() < kMinimumHeaderLines)
        out.push_back("");
    addHeading(out, "CONCENTRATIONS (PPM) BY TIME PERIOD AND RECEPTOR");

    // One block per outcome: a line starting ' For time period', the receptor lines, then a blank
    // line.
    for (std::size_t p = 0; p < outcomes.size(); ++p) {
        const PeriodOutcome &o = outcomes[p];
        out.push_back(" For time period " + std::to_string(p + 1) + ": wind " + fixed(o.weather.windSpeed, 2) +
                      " m/s from " + fixed(o.weather.windFromDeg, 1) + " deg, stability class " +
                      std::to_string(o.weather.stabilityClass) + ", ambient " + fixed(o.ambientPpm, 3) + " ppm");
        // Each receptor line is a blank, the name with its blanks turned into '_', a blank and the
        // total ppm, so splitting at single blanks yields an empty item, the name and the
        // concentration; totalPpm and trafficPpm hold one value per receptor in input order.
        for (std::size_t r = 0; r < input.receptors.size(); ++r)
            out.push_back(" " + blanksToUnderscores(input.receptors[r].name) + " " + fixed(o.totalPpm[r], 3) +
                          " ppm (traffic " + fixed(o.trafficPpm[r], 3) + ", ambient " + fixed(o.ambientPpm, 3) + ")");
        out.push_back("");
    }
    // The closing line follows the blank line left after the last period.
    out.push_back(" End of run.");
    return out;
}

// Holds only the file names and the message, with no concentration block, so a reader looking for
// lines starting ' For time period' finds none.
std::vector<std::string> buildFailureReport(const RunFiles &files, const std::string &message)
{
    std::vector<std::string> out;
    addFiles(out, files);
    out.push_back("");
    out.push_back(" RUN STOPPED: " + message);
    out.push_back(" No concentrations were computed.");
    return out;
}

}  // namespace quarvo_disperse
