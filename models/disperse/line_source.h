// Gaussian finite-line-source model for carbon monoxide next to roads.
//
// Every road link carries a mixing zone: the traffic width plus 3 m on each
// side, in which the wake of the vehicles mixes the exhaust vertically before
// the air leaves the road. A link is integrated as a series of line elements,
// short near the receptor and longer away from it; each element is an
// equivalent finite line source across the wind at the element's middle.
// Spreads follow Pasquill-Gifford type curves by stability class, adjusted
// for surface roughness and averaging time. docs/models.md gives the
// formulation and where its constants come from.
#pragma once

#include <vector>

namespace quarvo_disperse {

constexpr double kMinimumWindSpeed = 1.0;        // m/s; slower winds are taken as 1 m/s
constexpr double kMixingZoneMarginM = 3.0;       // m beside the traffic on each side
constexpr double kMinimumMixingWidthM = 2.0 * kMixingZoneMarginM;
constexpr double kDefaultRoughnessM = 0.10;
constexpr double kMaximumRoughnessM = 4.0;       // beyond it the spread curves are extrapolated far
constexpr double kMetresPerMile = 1609.344;

struct Meteorology {
    double windSpeed = 1.0;        // m/s; values below kMinimumWindSpeed are raised to it
    double windFromDeg = 270.0;    // the direction the wind comes from, clockwise from north (+Y)
    int stabilityClass = 4;        // 1 (A, very unstable) to 6 (F, stable)
    double mixingHeight = 1000.0;  // m
    double roughnessM = kDefaultRoughnessM;
    double averagingMin = 60.0;
};

// One straight emitting line with its mixing zone.
struct LineSource {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // m
    double mixingWidth = kMinimumMixingWidthM;      // m, the whole zone (traffic width + 6 m)
    double height = 0.0;                            // m above ground; 0 is at grade
    double gramsPerMetreS = 0.0;                    // along the whole line
};

struct ReceptorPoint {
    double x = 0.0, y = 0.0, z = 1.8;  // m
};

// Horizontal and vertical spread (m) at a downwind distance (m) from an
// element of a link whose mixing zone is mixingWidth wide. Distances inside
// the mixing zone (below half its width) give the spread at its edge.
double sigmaY(const Meteorology &met, double mixingWidth, double downwindM);
double sigmaZ(const Meteorology &met, double mixingWidth, double downwindM);

// Concentration (g/m3) at the receptor from one line source. Exactly 0 when
// the receptor is upwind of the whole mixing zone.
double lineConcentration(const LineSource &source, const Meteorology &met, const ReceptorPoint &receptor);

// Running emission along a link (g per metre and second) from its traffic.
inline double runningGramsPerMetreS(double vehiclesPerHour, double gramsPerVehicleMile)
{
    return vehiclesPerHour * gramsPerVehicleMile / kMetresPerMile / 3600.0;
}

// Carbon monoxide in ppm from g/m3 at a temperature (C) and altitude (m).
double coPpm(double gramsPerM3, double temperatureC, double altitudeM);

// Carbon monoxide in ppm from g/m3 at 25 C and 1 atm (24.5 l/mol, 28.0 g/mol).
double coPpmStandard(double gramsPerM3);

}  // namespace quarvo_disperse
