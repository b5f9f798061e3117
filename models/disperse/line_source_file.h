// disperse.exe --line-sources FILE [--by-link]: the line-source model run on
// a small text file of receptors, links and one weather line, without a
// scenario, a traffic result or an emission rates file. docs/models.md
// describes the file.
#pragma once

#include "line_source.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quarvo_disperse {

struct LineSourceLink {
    double trafficWidth = 0.0;   // m; the mixing zone adds 3 m on each side
    double volumeVph = 0.0;
    double gramsPerVehicleMile = 0.0;
    LineSource source;
};

struct LineSourceCase {
    std::vector<ReceptorPoint> receptors;
    std::vector<LineSourceLink> links;
    Meteorology met;
    std::vector<std::string> warnings;
};

// Reads and checks the file. Throws quarvo_models::ModelError: kExitFile when
// it cannot be read, kExitBadInput when it cannot be used.
LineSourceCase readLineSourceFile(const std::string &path);

// The output lines: the weather used, then per receptor its concentration in
// ppm (25 C, 1 atm) with one decimal and, with byLink, one line per link.
std::vector<std::string> lineSourceResults(const LineSourceCase &study, bool byLink);

}  // namespace quarvo_disperse
