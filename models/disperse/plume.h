// Gaussian plume arithmetic for the dispersion model: each road link is cut
// into short pieces, each piece is a point source, and a receptor receives
// the sum of the plumes of the pieces upwind of it.
#pragma once

#include <vector>

namespace quarvo_disperse {

struct Weather {
    double windSpeed = 1.0;        // m/s, at least kMinimumWindSpeed
    double windFromDeg = 0.0;      // the direction the wind comes from, clockwise from north (+Y)
    double sigmaThetaDeg = 10.0;   // standard deviation of the wind direction
    int stabilityClass = 4;        // 1 (A, very unstable) to 6 (F, stable)
    double mixingHeight = 1000.0;  // m
};

struct PointSource {
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;   // m above ground
    double gramsPerS = 0.0;
    double sigmaY0 = 0.0;  // initial crosswind spread (m)
};

constexpr double kMinimumWindSpeed = 0.5;   // m/s
constexpr double kInitialSigmaZ = 1.5;      // m, the mixing caused by the vehicles
constexpr double kMaximumPieceLength = 1.0; // m
constexpr double kMaximumSigmaThetaDeg = 60.0;
constexpr double kMinimumSigmaY = 0.5;      // m, keeps a plume finite right at its source

// Vertical spread (m) at a downwind distance (m) for a stability class
// (open-country curves), without the initial spread.
double sigmaZ(int stabilityClass, double downwindM);

// Appends the point sources for a line from (x1, y1) to (x2, y2) that emits
// gramsPerMetreS evenly along its length, in pieces of at most 1 m.
void addLineSources(std::vector<PointSource> &sources, double x1, double y1, double x2, double y2,
                    double height, double gramsPerMetreS, double sigmaY0);

// Concentration (g/m3) at a receptor from one point source; 0 when the
// receptor is not downwind of it.
double plumeConcentration(const PointSource &source, const Weather &weather, double rx, double ry, double rz);

// Carbon monoxide in ppm from g/m3 at a temperature (C) and altitude (m).
double coPpm(double gramsPerM3, double temperatureC, double altitudeM);

}  // namespace quarvo_disperse
