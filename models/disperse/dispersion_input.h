// Reading the dispersion input file (quarvo.dat): sections between lines
// such as "/FILES/" and "/END FILES/", labelled lines "label   :value".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quarvo_disperse {

struct Receptor {
    std::string name;  // never empty; blanks kept (the report replaces them)
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct RoadLink {
    std::size_t lineNo = 0;
    std::string serial;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    double blocks = 0.0;
    double linkCount = 1.0;  // number of links the row stands for
    double blockLength = 10.0;
    double roadHeight = 0.0;
    double mixingWidth = 0.0;
};

struct MetPeriod {
    double windSpeed = 0.0;       // m/s
    double windDirection = 0.0;   // degrees, the direction the wind comes from
    double sigmaTheta = 0.0;      // degrees
    int stabilityClass = 4;       // 1 (A) to 6 (F)
    double mixingHeight = 1000.0; // m
    double ambientPpm = 0.0;
    double temperatureC = 20.0;
};

struct DispersionInput {
    std::vector<std::string> lines;  // the file as read, for the report
    std::string title;
    std::string trafficFile;
    std::string emissionModel;       // "Mobile5" or "Mobile6"
    std::string emissionFile;
    int periodsToRead = 1;
    std::string periodsToAverage;
    std::vector<Receptor> receptors;
    double surfaceRoughness = 0.0;
    double settlingVelocity = 0.0;
    double depositionVelocity = 0.0;
    double altitudeM = 0.0;
    int startTimeHhmm = 0;
    std::vector<RoadLink> links;
    double metHeight = 10.0;
    std::vector<MetPeriod> met;      // one per time period to read
    double laneWidth = 0.0;
    std::vector<int> linkDirections; // per approach row, 1 = towards the intersection
    std::vector<double> lanesA;      // per approach row, lanes of segment A (0 when not given)
    double timeStepS = 900.0;
    std::vector<std::string> warnings;
};

constexpr double kDefaultSigmaTheta[6] = {25.0, 20.0, 15.0, 10.0, 5.0, 2.5};

// Reads and checks the file. Throws quarvo_models::ModelError: kExitFile when
// it cannot be read, kExitBadInput when it cannot be used.
DispersionInput readDispersionInput(const std::string &path);

}  // namespace quarvo_disperse
