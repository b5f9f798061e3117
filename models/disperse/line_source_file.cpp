/*
 * Reads a small keyword text file describing one line-source case, and formats the concentrations
 * that case yields. LineSourceParser walks the lines once. It drops text after '#', splits at
 * blanks and dispatches on a case-insensitive first word to readReceptor, readLink or readMet.
 * Those methods validate their numbers and fill a single LineSourceCase. Hard errors throw through
 * fail, and soft problems are added to the case's warnings. readLineSourceFile runs a fresh parser
 * for each path. lineSourceResults then evaluates lineConcentration for every receptor and link
 * pair, converts each result to ppm, and writes one line per receptor, optionally followed by one
 * line per link.
 */
#include "line_source_file.h"

#include "../common/model_error.h"
#include "../common/model_files.h"
#include "../common/text_utils.h"

#include <cctype>
#include <cmath>

using namespace quarvo_models;

namespace quarvo_disperse {

namespace {

// The unsigned char cast keeps std::tolower defined for bytes above 127. This is what lets the
// keywords match in any letter case.
std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class LineSourceParser {
public:
    explicit LineSourceParser(const std::string &path) : path_(path) {}

    LineSourceCase read()
    {
        // readTextLines does the file access, so a file that cannot be opened fails there, before
        // any parsing.
        const std::vector<std::string> lines = readTextLines(path_, "line-source file");
        bool metRead = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // lineNo_ is set before each line is parsed so that fail and warn can name the line
            // being read.
            lineNo_ = i + 1;
            std::string text = lines[i];
            // Everything from the first '#' onwards is a comment. A line that is blank after
            // stripping it is skipped.
            const std::size_t hash = text.find('#');
            if (hash != std::string::npos)
                text.erase(hash);
            std::vector<std::string> items = splitBlanks(text);
            if (items.empty())
                continue;
            const std::string keyword = lower(items.front());
            items.erase(items.begin());
            if (keyword == "receptor") {
                readReceptor(items);
            } else if (keyword == "link") {
                readLink(items);
            } else if (keyword == "met") {
                // A second met line fails rather than replacing the first, because the case holds
                // a single Meteorology.
                if (metRead)
                    fail("a second met line; the file describes one weather situation");
                readMet(items);
                metRead = true;
            } else {
                fail("unknown keyword '" + keyword + "'; a line starts with receptor, link or met");
            }
        }
        // lineNo_ is reset to 0 so the whole-file checks below report without a line number.
        lineNo_ = 0;
        if (study_.receptors.empty())
            fail("no receptor line ('receptor X Y Z')");
        if (study_.links.empty())
            fail("no link line ('link X1 Y1 X2 Y2 WIDTH HEIGHT VOLUME EMISSION')");
        if (!metRead)
            fail("no met line ('met SPEED DIRECTION CLASS MIXING-HEIGHT ROUGHNESS-CM AVERAGING-MIN')");
        return study_;
    }

private:
    [[noreturn]] void fail(const std::string &message) const
    {
        // When lineNo_ is 0 the line part is left out of the message. The throw carries
        // kExitBadInput, so every parse error ends the read.
        throw ModelError(kExitBadInput, "line-source file '" + path_ + "'" +
                                            (lineNo_ ? " line " + std::to_string(lineNo_) : std::string()) + ": " +
                                            message);
    }
    void warn(const std::string &message)
    {
        // warn always includes lineNo_. It is only called while a line is being parsed, when
        // lineNo_ is at least 1.
        study_.warnings.push_back("line-source file '" + path_ + "' line " + std::to_string(lineNo_) + ": " + message);
    }
    // The number of items must match exactly before any of them is parsed. For example, "receptor
    // 10 20" fails with "found 2 values". Values come back in file order.
    std::vector<double> numbers(const std::vector<std::string> &items, std::size_t count, const char *layout)
    {
        if (items.size() != count)
            fail(std::string("expected ") + layout + " (" + std::to_string(count) + " numbers), found " +
                 std::to_string(items.size()) + " values");
        std::vector<double> values;
        for (const std::string &item : items) {
            double value = 0.0;
            if (!parseNumber(item, value))
                fail("'" + item + "' is not a number");
            values.push_back(value);
        }
        return values;
    }

    void readReceptor(const std::vector<std::string> &items)
    {
        const std::vector<double> v = numbers(items, 3, "receptor X Y Z");
        study_.receptors.push_back({v[0], v[1], v[2]});
    }

    void readLink(const std::vector<std::string> &items)
    {
        const std::vector<double> v = numbers(items, 8, "link X1 Y1 X2 Y2 WIDTH HEIGHT VOLUME EMISSION");
        LineSourceLink link;
        link.trafficWidth = v[4];
        link.volumeVph = v[6];
        link.gramsPerVehicleMile = v[7];
        // Two ends at the same point fail here, before the negative-value checks.
        if (std::hypot(v[2] - v[0], v[3] - v[1]) <= 0.0)
            fail("the link has no length (both ends are the same point)");
        if (link.trafficWidth < 0.0 || link.volumeVph < 0.0 || link.gramsPerVehicleMile < 0.0)
            fail("width, volume and emission factor cannot be negative");
        if (v[5] < 0.0)
            fail("height " + items[5] + " is below ground; depressed links are not modelled");
        // The mixing width is the traffic width plus 3 m on each side. For example, 12 m of
        // traffic gives 18 m. For the rate, 1000 veh/h at 10 g/veh-mile gives 10000 / 1609.344 /
        // 3600 ≈ 0.001726 g per metre and second.
        link.source = {v[0], v[1], v[2], v[3], link.trafficWidth + 2.0 * kMixingZoneMarginM, v[5],
                       runningGramsPerMetreS(link.volumeVph, link.gramsPerVehicleMile)};
        study_.links.push_back(link);
    }

    void readMet(const std::vector<std::string> &items)
    {
        const std::vector<double> v =
            numbers(items, 6, "met SPEED DIRECTION CLASS MIXING-HEIGHT ROUGHNESS-CM AVERAGING-MIN");
        Meteorology &met = study_.met;
        // A negative speed fails. A speed between 0 and kMinimumWindSpeed is raised to it, with a
        // warning.
        if (v[0] < 0.0)
            fail("wind speed cannot be negative");
        met.windSpeed = v[0];
        if (v[0] < kMinimumWindSpeed) {
            warn("wind speed " + fixed(v[0], 2) + " m/s is below 1 m/s; 1 m/s used");
            met.windSpeed = kMinimumWindSpeed;
        }
        // The double fmod maps any angle into [0, 360). For example, -90 becomes 270 and 450
        // becomes 90.
        met.windFromDeg = std::fmod(std::fmod(v[1], 360.0) + 360.0, 360.0);
        // The class must be a whole number from 1 to 6, so 4.5 fails as well as 7.
        if (v[2] != std::floor(v[2]) || v[2] < 1.0 || v[2] > 6.0)
            fail("stability class must be a whole number from 1 to 6");
        met.stabilityClass = static_cast<int>(v[2]);
        if (v[3] <= 0.0 || v[4] <= 0.0 || v[5] <= 0.0)
            fail("mixing height, surface roughness and averaging time must be above 0");
        met.mixingHeight = v[3];
        // Roughness is given in cm and stored in m, so 10 cm becomes 0.10 m. Values above
        // kMaximumRoughnessM only warn and are kept.
        met.roughnessM = v[4] / 100.0;
        if (met.roughnessM > kMaximumRoughnessM)
            warn("surface roughness " + items[4] + " cm is above 400 cm; the spread curves are stretched far");
        met.averagingMin = v[5];
    }

    std::string path_;
    std::size_t lineNo_ = 0;
    LineSourceCase study_;
};

}  // namespace

LineSourceCase readLineSourceFile(const std::string &path) { return LineSourceParser(path).read(); }

std::vector<std::string> lineSourceResults(const LineSourceCase &study, bool byLink)
{
    const Meteorology &met = study.met;
    std::vector<std::string> out;
    // The first output line echoes the weather as actually used, after the wind-speed floor and
    // direction wrapping, with roughness converted back to cm.
    out.push_back("wind " + fixed(met.windSpeed, 2) + " m/s from " + fixed(met.windFromDeg, 1) +
                  " deg, stability class " + std::to_string(met.stabilityClass) + ", mixing height " +
                  fixed(met.mixingHeight, 0) + " m, surface roughness " + fixed(met.roughnessM * 100.0, 1) +
                  " cm, averaging time " + fixed(met.averagingMin, 0) + " min");
    for (std::size_t r = 0; r < study.receptors.size(); ++r) {
        const ReceptorPoint &receptor = study.receptors[r];
        std::vector<double> byLinkPpm;
        double total = 0.0;
        // Links are evaluated in file order. The ppm of each link is kept for the optional
        // per-link lines, and the receptor total is the sum of those per-link values.
        for (const LineSourceLink &link : study.links) {
            byLinkPpm.push_back(coPpmStandard(lineConcentration(link.source, met, receptor)));
            total += byLinkPpm.back();
        }
        // Receptors and links are numbered from 1 in the order they appeared in the file.
        out.push_back("receptor " + std::to_string(r + 1) + " at " + fixed(receptor.x, 1) + " " +
                      fixed(receptor.y, 1) + " " + fixed(receptor.z, 1) + ": " + fixed(total, 1) + " ppm");
        if (byLink) {
            for (std::size_t n = 0; n < byLinkPpm.size(); ++n)
                out.push_back("  link " + std::to_string(n + 1) + ": " + fixed(byLinkPpm[n], 1) + " ppm");
        }
    }
    return out;
}

}  // namespace quarvo_disperse
