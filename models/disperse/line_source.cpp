#include "line_source.h"

#include <algorithm>
#include <cmath>

namespace quarvo_disperse {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2Pi = 2.50662827463100050242;
constexpr double kReferenceRoughnessM = 0.03;       // open country, where the spread curves were measured
constexpr double kCurveAveragingMin = 3.0;          // averaging time of the horizontal spread curves
constexpr double kMixingZoneAveragingMin = 30.0;    // averaging time of the mixing-zone measurements
constexpr double kFarDistanceM = 10000.0;           // where the vertical curve joins the class curves
constexpr double kFirstElementShare = 0.25;         // of the mixing width: the elements next to an anchor
constexpr double kElementGrowth = 1.1;              // each further element 10 % longer than the one before
constexpr double kWellMixedSigmaZ = 1.6;            // sigma z / mixing height from which the layer is well mixed
constexpr int kLidReflections = 3;
constexpr double kCoMolarMassStandard = 28.0;       // g/mol
constexpr double kCoMolarMass = 28.01;              // g/mol

double roughnessFactor(const Meteorology &met)
{
    return std::pow(std::max(met.roughnessM, 1e-6) / kReferenceRoughnessM, 0.2);
}

// Open-country curves by stability class, x in metres.
double classSigmaY(int stabilityClass, double x)
{
    static const double coefficient[6] = {0.22, 0.16, 0.11, 0.08, 0.06, 0.04};
    const int k = std::clamp(stabilityClass, 1, 6) - 1;
    return coefficient[k] * x / std::sqrt(1.0 + 0.0001 * x);
}

double classSigmaZ(int stabilityClass, double x)
{
    switch (std::clamp(stabilityClass, 1, 6)) {
    case 1: return 0.20 * x;
    case 2: return 0.12 * x;
    case 3: return 0.08 * x / std::sqrt(1.0 + 0.0002 * x);
    case 4: return 0.06 * x / std::sqrt(1.0 + 0.0015 * x);
    case 5: return 0.03 * x / (1.0 + 0.0003 * x);
    default: return 0.016 * x / (1.0 + 0.0003 * x);
    }
}

double normalCdf(double t) { return 0.5 * std::erfc(-t / std::sqrt(2.0)); }

// Integral over [a, b] of a density that runs linearly from pa to pb, times
// the normal density of mean y and spread sigma.
double linearPiece(double a, double b, double pa, double pb, double y, double sigma)
{
    if (b - a <= 0.0)
        return 0.0;
    const double slope = (pb - pa) / (b - a);
    const double ta = (a - y) / sigma, tb = (b - y) / sigma;
    // Taken in the lower tail, where erfc keeps its precision.
    const double mass = ta > 0.0 ? normalCdf(-ta) - normalCdf(-tb) : normalCdf(tb) - normalCdf(ta);
    auto density = [&](double s) { return std::exp(-0.5 * ((s - y) / sigma) * ((s - y) / sigma)) / (kSqrt2Pi * sigma); };
    // Integral of (s - a) times the normal density over [a, b].
    const double moment = (y - a) * mass + sigma * sigma * (density(a) - density(b));
    return pa * mass + slope * moment;
}

// Crosswind weight (1/m) at crosswind offset y of an element whose emission,
// seen along the wind, is a trapezoid on [-halfSpan, halfSpan] with ramps of
// width ramp at both ends, integrating to 1.
double crosswindWeight(double halfSpan, double ramp, double y, double sigma)
{
    if (ramp < 1e-6 * halfSpan)
        ramp = 0.0;  // a ramp this short is numerically a step
    const double top = 1.0 / (2.0 * halfSpan - ramp);
    const double a0 = -halfSpan, a1 = -halfSpan + ramp, a2 = halfSpan - ramp, a3 = halfSpan;
    return linearPiece(a0, a1, 0.0, top, y, sigma) + linearPiece(a1, a2, top, top, y, sigma) +
           linearPiece(a2, a3, top, 0.0, y, sigma);
}

// Vertical weight (1/m): ground and mixing-lid reflections, or a layer mixed
// evenly up to the mixing height once the plume fills it.
double verticalWeight(double sz, double sourceHeight, double receptorZ, double mixingHeight)
{
    if (sz >= kWellMixedSigmaZ * mixingHeight)
        return 1.0 / mixingHeight;
    double sum = 0.0;
    for (int n = -kLidReflections; n <= kLidReflections; ++n) {
        const double lid = 2.0 * n * mixingHeight;
        const double direct = (receptorZ - sourceHeight + lid) / sz;
        const double mirrored = (receptorZ + sourceHeight + lid) / sz;
        sum += std::exp(-0.5 * direct * direct) + std::exp(-0.5 * mirrored * mirrored);
    }
    return sum / (kSqrt2Pi * sz);
}

// Element boundaries along a link of the given length: elements a quarter of
// the mixing width long next to each anchor, each further one kElementGrowth
// times longer.
std::vector<double> elementBounds(double length, double mixingWidth, const std::vector<double> &anchors)
{
    std::vector<double> bounds{0.0, length};
    for (double anchor : anchors) {
        const double a = std::clamp(anchor, 0.0, length);
        bounds.push_back(a);
        for (int side : {-1, 1}) {
            double step = kFirstElementShare * mixingWidth;
            for (double at = a + side * step; at > 0.0 && at < length; at += side * step) {
                bounds.push_back(at);
                step *= kElementGrowth;
            }
        }
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end(), [](double p, double q) { return q - p < 1e-9; }),
                 bounds.end());
    return bounds;
}

}  // namespace

double sigmaY(const Meteorology &met, double mixingWidth, double downwindM)
{
    const double x = std::max(downwindM, 0.5 * mixingWidth);
    return classSigmaY(met.stabilityClass, x) * roughnessFactor(met) *
           std::pow(std::max(met.averagingMin, 1e-6) / kCurveAveragingMin, 0.2);
}

double sigmaZ(const Meteorology &met, double mixingWidth, double downwindM)
{
    const double halfWidth = 0.5 * std::max(mixingWidth, 1e-3);
    const double u = std::max(met.windSpeed, kMinimumWindSpeed);
    const double residenceS = halfWidth / u;
    const double atEdge = (1.8 + 0.11 * residenceS) *
                          std::pow(std::max(met.averagingMin, 1e-6) / kMixingZoneAveragingMin, 0.2);
    const double far = classSigmaZ(met.stabilityClass, kFarDistanceM) * roughnessFactor(met);
    double exponent = 0.0;
    if (halfWidth < kFarDistanceM && far > atEdge)
        exponent = std::log(far / atEdge) / std::log(kFarDistanceM / halfWidth);
    const double x = std::max(downwindM, halfWidth);
    return atEdge * std::pow(x / halfWidth, exponent);
}

double lineConcentration(const LineSource &source, const Meteorology &met, const ReceptorPoint &receptor)
{
    const double length = std::hypot(source.x2 - source.x1, source.y2 - source.y1);
    if (length <= 0.0 || source.gramsPerMetreS <= 0.0)
        return 0.0;
    const double width = std::max(source.mixingWidth, 1e-3);
    const double u = std::max(met.windSpeed, kMinimumWindSpeed);
    const double ex = (source.x2 - source.x1) / length, ey = (source.y2 - source.y1) / length;
    const double theta = met.windFromDeg * kPi / 180.0;
    // The wind blows towards w; c is the crosswind axis.
    const double wx = -std::sin(theta), wy = -std::cos(theta);
    const double cx = std::cos(theta), cy = -std::sin(theta);
    const double alongWind = ex * wx + ey * wy;   // cosine of the angle between link and wind
    const double acrossWind = ex * cx + ey * cy;  // its sine, signed
    const double cosPhi = std::fabs(alongWind), sinPhi = std::fabs(acrossWind);
    const double rx = receptor.x - source.x1, ry = receptor.y - source.y1;

    // Short elements where the link crosses the receptor's crosswind line
    // (where contributions start) and the wind line through the receptor
    // (where they peak).
    std::vector<double> anchors;
    if (cosPhi > 1e-9)
        anchors.push_back((rx * wx + ry * wy) / alongWind);
    if (sinPhi > 1e-9)
        anchors.push_back((rx * cx + ry * cy) / acrossWind);
    const std::vector<double> bounds = elementBounds(length, width, anchors);

    double total = 0.0;
    for (std::size_t k = 1; k < bounds.size(); ++k) {
        const double elementLength = bounds[k] - bounds[k - 1];
        const double middle = 0.5 * (bounds[k] + bounds[k - 1]);
        const double dx = rx - middle * ex, dy = ry - middle * ey;
        const double downwind = dx * wx + dy * wy;
        const double crosswind = dx * cx + dy * cy;
        // The element's stretch of mixing zone seen along and across the wind.
        const double halfDepth = 0.5 * (elementLength * cosPhi + width * sinPhi);
        if (downwind < -halfDepth)
            continue;  // the receptor is upwind of this element's whole mixing zone
        const double halfSpan = 0.5 * (elementLength * sinPhi + width * cosPhi);
        const double ramp = std::min(elementLength * sinPhi, width * cosPhi);
        const double sy = sigmaY(met, width, downwind);
        const double sz = sigmaZ(met, width, downwind);
        total += source.gramsPerMetreS * elementLength * crosswindWeight(halfSpan, ramp, crosswind, sy) *
                 verticalWeight(sz, source.height, receptor.z, met.mixingHeight) / u;
    }
    return total;
}

double coPpm(double gramsPerM3, double temperatureC, double altitudeM)
{
    const double pressureRatio = std::exp(-altitudeM / 8434.0);
    const double litresPerMole = 22.414 * (temperatureC + 273.15) / 273.15 / pressureRatio;
    return gramsPerM3 * 1000.0 * litresPerMole / kCoMolarMass;
}

double coPpmStandard(double gramsPerM3) { return gramsPerM3 * 1.0e6 * 0.0245 / kCoMolarMassStandard; }

}  // namespace quarvo_disperse
