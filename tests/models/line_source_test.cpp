// Checks of the line-source model of disperse.exe: the published single-link
// case, mirror symmetry, nothing upwind, the fall with distance downwind,
// the order of the stability classes and the mixing-height limit.

#include "../../models/disperse/line_source.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace quarvo_disperse;

namespace {

int failures = 0;

void check(bool ok, const std::string &what)
{
    if (!ok) {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures;
    }
}

std::string text(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

constexpr double kPi = 3.14159265358979323846;

// 10 km at grade along the Y axis, 30 m of traffic, 7500 veh/h at 30 g/veh-mile.
LineSource longRoad()
{
    return {0.0, -5000.0, 0.0, 5000.0, 30.0 + 2.0 * kMixingZoneMarginM, 0.0, runningGramsPerMetreS(7500.0, 30.0)};
}

Meteorology weather(int stabilityClass, double fromDeg)
{
    Meteorology met;
    met.windSpeed = 1.0;
    met.windFromDeg = fromDeg;
    met.stabilityClass = stabilityClass;
    met.mixingHeight = 1000.0;
    met.roughnessM = 0.10;
    met.averagingMin = 60.0;
    return met;
}

double ppm(const LineSource &source, const Meteorology &met, double x, double y, double z = 1.8)
{
    return coPpmStandard(lineConcentration(source, met, {x, y, z}));
}

void validationCase()
{
    const double value = ppm(longRoad(), weather(6, 270.0), 30.0, 0.0);
    check(std::fabs(value - 4.6) <= 0.46, "published single-link case gives " + text(value) + " ppm, not 4.6 +- 10 %");
    Meteorology calm = weather(6, 270.0);
    calm.windSpeed = 0.3;
    check(ppm(longRoad(), calm, 30.0, 0.0) == value, "a wind of 0.3 m/s is not taken as 1 m/s");
}

// Mirror image of (x, y) across the line through (x1, y1) with bearing alpha.
void mirror(double alphaDeg, double x1, double y1, double &x, double &y)
{
    const double ux = std::sin(alphaDeg * kPi / 180.0), uy = std::cos(alphaDeg * kPi / 180.0);
    const double along = (x - x1) * ux + (y - y1) * uy;
    const double px = x1 + along * ux, py = y1 + along * uy;
    x = 2.0 * px - x;
    y = 2.0 * py - y;
}

void mirrorSymmetry()
{
    // An oblique link of 400 m with a 12 m mixing zone.
    const LineSource link{-100.0, -150.0, 140.0, 170.0, 12.0, 0.0, 0.002};
    const double alpha = std::atan2(link.x2 - link.x1, link.y2 - link.y1) * 180.0 / kPi;
    const double receptors[][2] = {{60.0, -20.0}, {-30.0, 80.0}, {3.0, 5.0}, {200.0, 240.0}};
    for (int stabilityClass : {1, 4, 6}) {
        for (double from : {0.0, 37.0, 95.0, 181.0, 300.0}) {
            for (const auto &r : receptors) {
                double mx = r[0], my = r[1];
                mirror(alpha, link.x1, link.y1, mx, my);
                const double value = ppm(link, weather(stabilityClass, from), r[0], r[1]);
                const double mirrored = ppm(link, weather(stabilityClass, std::fmod(2.0 * alpha - from + 720.0, 360.0)), mx, my);
                check(std::fabs(value - mirrored) <= 1e-9 * std::max(1.0, value),
                      "class " + std::to_string(stabilityClass) + ", wind from " + text(from) + ", receptor (" +
                          text(r[0]) + ", " + text(r[1]) + "): " + text(value) + " ppm, mirrored " + text(mirrored));
            }
        }
    }
}

void nothingUpwind()
{
    const LineSource road = longRoad();  // mixing zone from x = -18 to 18
    for (int stabilityClass = 1; stabilityClass <= 6; ++stabilityClass) {
        for (double x : {-18.5, -50.0, -500.0}) {
            const double value = ppm(road, weather(stabilityClass, 270.0), x, 0.0);
            check(value == 0.0, "class " + std::to_string(stabilityClass) + ": receptor at x " + text(x) +
                                    " upwind of the road gets " + text(value) + " ppm");
        }
        // Wind 45 degrees off the perpendicular: only lateral spread from the
        // side could reach the receptor, and only in traces.
        const double oblique = ppm(road, weather(stabilityClass, 225.0), -100.0, 0.0);
        check(oblique < 0.05, "class " + std::to_string(stabilityClass) + ": 100 m upwind under an oblique wind gets " +
                                  text(oblique) + " ppm");
        // Inside the mixing zone the vehicle wake mixes the air across the road.
        check(ppm(road, weather(stabilityClass, 270.0), -10.0, 0.0) > 1.0,
              "class " + std::to_string(stabilityClass) + ": receptor inside the mixing zone gets nothing");
    }
    // A short link the wind passes by: a receptor beyond its upwind end.
    const LineSource shortLink{0.0, 0.0, 0.0, 100.0, 12.0, 0.0, 0.002};
    check(ppm(shortLink, weather(4, 0.0), 0.0, 150.0) == 0.0, "receptor upwind of a link's end gets a value");
    check(ppm(shortLink, weather(4, 180.0), 0.0, 150.0) > 0.0, "receptor downwind of a link's end gets nothing");
}

void fallDownwind()
{
    const LineSource road = longRoad();
    const double edge = 0.5 * road.mixingWidth;
    const double distances[] = {5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 3000.0};
    for (int stabilityClass = 1; stabilityClass <= 6; ++stabilityClass) {
        for (double offPerpendicular : {0.0, 45.0, 75.0}) {
            const double from = 270.0 - offPerpendicular;
            const double towards = (from + 180.0) * kPi / 180.0;
            double previous = HUGE_VAL;
            for (double d : distances) {
                // Along the wind from the downwind edge of the mixing zone;
                // inside the zone the air still gathers exhaust as it goes.
                const double value =
                    ppm(road, weather(stabilityClass, from), edge + d * std::sin(towards), d * std::cos(towards));
                check(value < previous, "class " + std::to_string(stabilityClass) + ", wind from " + text(from) + ": " +
                                            text(value) + " ppm at " + text(d) + " m does not fall from " + text(previous));
                previous = value;
            }
        }
    }
}

void stabilityOrder()
{
    const LineSource road = longRoad();
    for (double from : {270.0, 240.0}) {
        for (double x : {30.0, 100.0, 400.0}) {
            const double a = ppm(road, weather(1, from), x, 0.0);
            const double d = ppm(road, weather(4, from), x, 0.0);
            const double f = ppm(road, weather(6, from), x, 0.0);
            check(f > d && d > a, "wind from " + text(from) + ", x " + text(x) + ": F " + text(f) + ", D " + text(d) +
                                      ", A " + text(a) + " ppm are not in the order F > D > A");
        }
    }
}

void mixingHeightLimit()
{
    // Far downwind in unstable air the plume fills a 50 m layer: an infinite
    // line then gives q / (u h) whatever the distance.
    Meteorology met = weather(1, 270.0);
    met.mixingHeight = 50.0;
    const LineSource road = longRoad();
    const double wellMixed = coPpmStandard(road.gramsPerMetreS / (met.windSpeed * met.mixingHeight));
    for (double x : {1000.0, 2000.0}) {
        const double value = ppm(road, met, x, 0.0);
        check(std::fabs(value - wellMixed) <= 0.02 * wellMixed,
              "mixing height 50 m, x " + text(x) + ": " + text(value) + " ppm, well mixed " + text(wellMixed));
    }
    check(ppm(road, met, 200.0, 0.0) > ppm(road, weather(1, 270.0), 200.0, 0.0),
          "a low mixing height does not raise the concentration 200 m downwind");
}

}  // namespace

int main()
{
    validationCase();
    mirrorSymmetry();
    nothingUpwind();
    fallDownwind();
    stabilityOrder();
    mixingHeightLimit();
    if (failures) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }
    std::printf("all line-source checks passed\n");
    return 0;
}
