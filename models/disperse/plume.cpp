/*
 * Gaussian plume arithmetic for a single point source, plus the helpers around it. addLineSources
 * turns a road line into evenly spaced point sources appended to the caller's vector.
 * plumeConcentration gives the concentration one such source produces at a receptor under a
 * Weather, using sigmaZ for its vertical spread. coPpm converts the result to ppm. No state is
 * shared between these functions: a caller builds the sources once, then sums plumeConcentration
 * over them for each receptor.
 */
#include "plume.h"

#include <algorithm>
#include <cmath>

namespace quarvo_disperse {

namespace {
constexpr double kPi = 3.14159265358979323846;
// coPpm divides by this molar mass to turn milligrams per m3 into millimoles per m3.
constexpr double kCoMolarMass = 28.01;  // g/mol
}  // namespace

double sigmaZ(int stabilityClass, double x)
{
    // Class 6 and any value outside 1 to 5 fall through to the default curve. For example, class 4
    // at 100 m gives 6 / sqrt(1.15) ≈ 5.6 m.
    switch (stabilityClass) {
    case 1: return 0.20 * x;
    case 2: return 0.12 * x;
    case 3: return 0.08 * x / std::sqrt(1.0 + 0.0002 * x);
    case 4: return 0.06 * x / std::sqrt(1.0 + 0.0015 * x);
    case 5: return 0.03 * x / (1.0 + 0.0003 * x);
    default: return 0.016 * x / (1.0 + 0.0003 * x);
    }
}

void addLineSources(std::vector<PointSource> &sources, double x1, double y1, double x2, double y2,
                    double height, double gramsPerMetreS, double sigmaY0)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    // A zero-length line, or a rate of 0 or below, appends nothing.
    if (length <= 0.0 || gramsPerMetreS <= 0.0)
        return;
    // For example, a 2.5 m line with 1 m pieces gives 3 pieces of 0.833 m, centred at fractions
    // 1/6, 1/2 and 5/6. Each emits gramsPerMetreS × 0.833 g/s, so the line's total emission is
    // preserved.
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / kMaximumPieceLength)));
    const double pieceLength = length / pieces;
    for (int k = 0; k < pieces; ++k) {
        const double f = (k + 0.5) / pieces;  // the middle of the piece
        PointSource source;
        source.x = x1 + f * (x2 - x1);
        source.y = y1 + f * (y2 - y1);
        source.height = height;
        source.gramsPerS = gramsPerMetreS * pieceLength;
        source.sigmaY0 = sigmaY0;
        sources.push_back(source);
    }
}

double plumeConcentration(const PointSource &source, const Weather &weather, double rx, double ry, double rz)
{
    const double theta = weather.windFromDeg * kPi / 180.0;
    // The wind blows towards (-sin, -cos) of the direction it comes from.
    const double dx = rx - source.x;
    const double dy = ry - source.y;
    // With the wind from 270 deg, sin is -1 and cos is 0, so downwind equals dx and receptors east
    // of the source are downwind. Receptors level with or behind the source get exactly 0.
    const double downwind = -dx * std::sin(theta) - dy * std::cos(theta);
    if (downwind <= 0.0)
        return 0.0;
    const double crosswind = dx * std::cos(theta) - dy * std::sin(theta);
    // The sign of sigmaThetaDeg is ignored, and values are capped at kMaximumSigmaThetaDeg before
    // the tangent sets the lateral growth per metre downwind.
    const double spread = std::tan(std::min(std::fabs(weather.sigmaThetaDeg), kMaximumSigmaThetaDeg) * kPi / 180.0);
    // Growth with distance and initial spread add in quadrature. The floor keeps sy from being
    // zero right at a source that has no initial spread.
    const double sy = std::max(std::hypot(downwind * spread, source.sigmaY0), kMinimumSigmaY);
    // The stability-curve spread and kInitialSigmaZ also add in quadrature, so sz is at least
    // kInitialSigmaZ even at very short range.
    const double sz = std::hypot(sigmaZ(weather.stabilityClass, downwind), kInitialSigmaZ);
    const double lateral = std::exp(-0.5 * (crosswind / sy) * (crosswind / sy));
    const double u = std::max(weather.windSpeed, kMinimumWindSpeed);
    // Once the vertical spread reaches 0.8 of the mixing height, the plume is treated as uniform
    // from the ground up to the mixing height. Source height and rz then no longer matter.
    if (sz >= 0.8 * weather.mixingHeight) {
        // Well mixed below the mixing height.
        return source.gramsPerS / (std::sqrt(2.0 * kPi) * u * sy * weather.mixingHeight) * lateral;
    }
    const double below = (rz - source.height) / sz;
    const double mirrored = (rz + source.height) / sz;
    // The second term is an image source reflected at the ground. For a source and receptor both
    // at grade it doubles the concentration.
    const double vertical = std::exp(-0.5 * below * below) + std::exp(-0.5 * mirrored * mirrored);
    return source.gramsPerS / (2.0 * kPi * u * sy * sz) * lateral * vertical;
}

double coPpm(double gramsPerM3, double temperatureC, double altitudeM)
{
    // Pressure falls exponentially with altitude, with a scale of 8434 m. The 22.414 l/mol at 0 C
    // and 1 atm is scaled by absolute temperature and by the inverse of pressure. For example,
    // 0.001 g/m3 at 0 C and sea level gives 1 × 22.414 / 28.01 ≈ 0.80 ppm.
    const double pressureRatio = std::exp(-altitudeM / 8434.0);
    const double litresPerMole = 22.414 * (temperatureC + 273.15) / 273.15 / pressureRatio;
    const double milligramsPerM3 = gramsPerM3 * 1000.0;
    return milligramsPerM3 * litresPerMole / kCoMolarMass;
}

}  // namespace quarvo_disperse
