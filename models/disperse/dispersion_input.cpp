/*
 * Parses the dispersion input file into a DispersionInput. Sections open with a '/NAME/' line and
 * close with '/END NAME/', and each line inside is 'label: value'. InputParser::read walks the
 * lines once and hands labelled lines to readLabelled, which stores most values at once but
 * collects FILES values in single_ and met lines in metLines_. After the pass, read checks the
 * required FILES entries and the counts; finishMet, which needs periodsToRead, then makes one
 * MetPeriod per period to read. Hard errors throw ModelError with kExitBadInput; soft problems
 * become warnings that name the line.
 */
#include "dispersion_input.h"

#include "../common/model_error.h"
#include "../common/model_files.h"
#include "../common/text_utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

using namespace quarvo_models;

namespace quarvo_disperse {

namespace {

// Case-folds byte by byte through unsigned char, so bytes above 127 never reach tolower as
// negative values.
std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool startsWith(const std::string &text, const std::string &prefix)
{
    // A prefix longer than the text compares unequal, so a shorter text never matches.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The met labels in the order of the met block, and whether the writer pads
// their values to five columns (all but the stability class).
struct MetLabel {
    const char *label;
    bool padded;
};
// The position of each entry is the column index finishMet uses: 0 wind speed, 1 direction, 2
// direction spread, 3 stability class, 4 mixing height, 5 ambient concentration, 6 temperature.
const MetLabel kMetLabels[7] = {
    {"amb wind speed (m/s)", true},      {"amb wind direc (deg)", true},
    {"amb stdev direc (deg)", true},     {"stability class (1-6)", false},
    {"mixing height (m)", true},         {"ambient conc. (ppm)", true},
    {"ambient temperature (c)", true},
};
// Every met line except the last is taken to hold at least this many period values, so blank
// places at its end still count as periods.
constexpr std::size_t kMetValuesPerLine = 10;

struct LabelledLine {
    std::size_t lineNo;
    std::string value;
};

class InputParser {
public:
    explicit InputParser(const std::string &path) : path_(path) {}
    DispersionInput read();

private:
    // A lineNo of 0 drops the line part of the message; it is used for problems with the whole
    // file, such as a missing entry.
    [[noreturn]] void fail(std::size_t lineNo, const std::string &message) const
    {
        throw ModelError(kExitBadInput, "dispersion input file '" + path_ + "'" +
                                            (lineNo ? " line " + std::to_string(lineNo) : std::string()) +
                                            ": " + message);
    }
    void warn(std::size_t lineNo, const std::string &message)
    {
        input_.warnings.push_back("line " + std::to_string(lineNo) + ": " + message);
    }
    // Any text parseNumber rejects ends the run; unlike numberOr, there is no default here.
    double number(std::size_t lineNo, const std::string &what, const std::string &text)
    {
        double value = 0.0;
        if (!parseNumber(text, value))
            fail(lineNo, what + " '" + trim(text) + "' is not a number");
        return value;
    }
    // A blank value gives the default, with a warning.
    double numberOr(std::size_t lineNo, const std::string &what, const std::string &text, double fallback)
    {
        // Only a blank value falls back; a non-blank value that is not a number still fails
        // through number.
        if (trim(text).empty()) {
            warn(lineNo, what + " is blank; " + fixed(fallback, 2) + " used");
            return fallback;
        }
        return number(lineNo, what, text);
    }

    void readLabelled(const std::string &section, std::size_t lineNo, const std::string &label,
                      const std::string &value);
    void readReceptor(std::size_t lineNo, const std::string &value);
    void readLink(std::size_t lineNo, const std::string &value);
    void finishMet();
    std::vector<std::string> metValues(const MetLabel &label, std::size_t &lineNo);

    std::string path_;
    DispersionInput input_;
    // A later line with the same FILES label replaces an earlier one.
    std::map<std::string, LabelledLine> single_;                 // label -> its (last) line
    std::map<std::string, std::vector<LabelledLine>> metLines_;  // met label -> its lines
    // -1 means the count line was never seen, so no mismatch against the lines found is reported.
    long receptorCount_ = -1;
    long linkCount_ = -1;
};

DispersionInput InputParser::read()
{
    // Every line is kept, blank ones included, so the report can echo the file with the same line
    // numbers the warnings use.
    input_.lines = readTextLines(path_, "dispersion input file");
    std::string section;
    bool titleRead = false;
    for (std::size_t i = 0; i < input_.lines.size(); ++i) {
        const std::size_t lineNo = i + 1;
        const std::string &line = input_.lines[i];
        const std::string t = trim(line);
        if (t.empty())
            continue;
        // A section marker: '/END MET DATA/' closes the open section (the name after 'END ' must
        // match it or a warning is given), and any other marker opens a section, replacing one
        // still open.
        if (t.size() >= 2 && t.front() == '/' && t.back() == '/') {
            const std::string name = upper(trim(t.substr(1, t.size() - 2)));
            if (startsWith(name, "END ")) {
                if (name.substr(4) != section)
                    warn(lineNo, "'" + t + "' does not close the open section");
                section.clear();
            } else {
                section = name;
                if (section != "TITLE" && section != "FILES" && section != "RECEPTOR DATA" &&
                    section != "DEPOSITION DATA" && section != "LINK DEFINITION" &&
                    section != "MET DATA" && section != "LANE DATA")
                    warn(lineNo, "unknown section '" + t + "'; its lines are ignored");
            }
            continue;
        }
        // Only the first non-blank TITLE line becomes the title; later ones are skipped without a
        // warning.
        if (section == "TITLE") {
            if (!titleRead)
                input_.title = t;
            titleRead = true;
            continue;
        }
        // The label is everything before the first colon, trimmed and lower-cased; the value after
        // it keeps its blanks, because receptor and met values are read by column position.
        const std::size_t colon = line.find(':');
        if (section.empty() || colon == std::string::npos) {
            warn(lineNo, "line outside a section or without a label; ignored");
            continue;
        }
        readLabelled(section, lineNo, lower(trim(line.substr(0, colon))), line.substr(colon + 1));
    }

    // A missing FILES entry and a blank one fail alike, with no line number.
    auto required = [this](const std::string &label, const std::string &where) -> LabelledLine {
        const auto found = single_.find(label);
        if (found == single_.end() || trim(found->second.value).empty())
            fail(0, "no value for '" + label + "' in the " + where + " section");
        return found->second;
    };
    const LabelledLine traffic = required("lu92 filename for ems", "FILES");
    input_.trafficFile = trim(traffic.value);
    const LabelledLine model = required("emission factor model", "FILES");
    const std::string modelName = upper(trim(model.value));
    // Model names match in any case and are stored in one spelling, 'Mobile5' or 'Mobile6'.
    if (modelName != "MOBILE5" && modelName != "MOBILE6")
        fail(model.lineNo, "emission factor model must be Mobile5 or Mobile6, not '" + trim(model.value) + "'");
    input_.emissionModel = modelName == "MOBILE5" ? "Mobile5" : "Mobile6";
    input_.emissionFile = trim(required("emission factor file", "FILES").value);
    const LabelledLine periods = required("# time periods to read", "FILES");
    long periodCount = 0;
    // This count bounds finishMet's loop, so it must be a whole number from 1 to 1000.
    if (!parseWholeNumber(periods.value, periodCount) || periodCount < 1 || periodCount > 1000)
        fail(periods.lineNo, "number of time periods to read must be a whole number from 1 to 1000");
    input_.periodsToRead = static_cast<int>(periodCount);

    if (input_.receptors.empty())
        fail(0, "no receptor lines ('name, x y z loc of recep:') in the RECEPTOR DATA section");
    // A stated receptor or link count that disagrees with the lines found only warns; all the
    // lines found are used.
    if (receptorCount_ >= 0 && static_cast<std::size_t>(receptorCount_) != input_.receptors.size())
        input_.warnings.push_back("number of receptors says " + std::to_string(receptorCount_) + ", " +
                                  std::to_string(input_.receptors.size()) + " receptor lines found; all are used");
    if (input_.links.empty())
        fail(0, "no link lines ('link information link n :') in the LINK DEFINITION section");
    if (linkCount_ >= 0 && static_cast<std::size_t>(linkCount_) != input_.links.size())
        input_.warnings.push_back("number of links says " + std::to_string(linkCount_) + ", " +
                                  std::to_string(input_.links.size()) + " link lines found; all are used");
    // Runs last because it reads periodsToRead, which is set above.
    finishMet();
    return input_;
}

void InputParser::readLabelled(const std::string &section, std::size_t lineNo, const std::string &label,
                               const std::string &value)
{
    // Labels are tested in this order; one that no branch takes falls through to the 'not used'
    // warning at the end.
    if (section == "RECEPTOR DATA" && label == "name, x y z loc of recep") {
        readReceptor(lineNo, value);
        return;
    }
    if (section == "LINK DEFINITION" && startsWith(label, "link information link")) {
        readLink(lineNo, value);
        return;
    }
    if (section == "MET DATA") {
        for (const MetLabel &met : kMetLabels) {
            if (label == met.label) {
                metLines_[label].push_back({lineNo, value});
                return;
            }
        }
    }
    if (section == "LANE DATA") {
        const std::vector<std::string> items = splitBlanks(value);
        if (label == "direction of approaches") {
            input_.linkDirections.clear();
            for (const std::string &item : items)
                input_.linkDirections.push_back(static_cast<int>(number(lineNo, "link direction", item)));
            return;
        }
        // The approach number is the text after the 19 characters of 'number of lanes app', e.g.
        // 'number of lanes app2' gives 2. lanesA grows to that size with 0 entries, and a missing,
        // unreadable or non-positive first value leaves the entry at 0, which runDispersion treats
        // as no lane count.
        if (startsWith(label, "number of lanes app")) {
            long approach = 0;
            if (!parseWholeNumber(label.substr(19), approach) || approach < 1 || approach > 100)
                fail(lineNo, "cannot tell the approach of '" + label + "'");
            if (input_.lanesA.size() < static_cast<std::size_t>(approach))
                input_.lanesA.resize(static_cast<std::size_t>(approach), 0.0);
            double lanes = 0.0;
            if (!items.empty() && parseNumber(items[0], lanes) && lanes > 0.0)
                input_.lanesA[static_cast<std::size_t>(approach - 1)] = lanes;
            return;
        }
        if (label == "lane width in meters") {
            input_.laneWidth = numberOr(lineNo, "lane width", value, 0.0);
            return;
        }
        // A blank time step becomes 900 s and 0 or less fails, since periods are spaced by it; any
        // other positive value is kept with a warning.
        if (label == "time step must be 900") {
            input_.timeStepS = numberOr(lineNo, "time step", value, 900.0);
            if (input_.timeStepS <= 0.0)
                fail(lineNo, "time step must be above 0");
            if (input_.timeStepS != 900.0)
                warn(lineNo, "time step is " + trim(value) + " s, not 900 s");
            return;
        }
        if (label == "number of approaches" || label == "number of seg/approach" ||
            startsWith(label, "segment ends app") || startsWith(label, "width of median app") ||
            startsWith(label, "segment coors app") || label == "segment x offset" ||
            label == "segment y offset" || label == "number of phases" || label == "phase times")
            return;  // echoed in the report only
    }
    if (section == "RECEPTOR DATA" && label == "number of receptors") {
        if (!parseWholeNumber(value, receptorCount_))
            warn(lineNo, "number of receptors '" + trim(value) + "' is not a whole number");
        return;
    }
    if (section == "LINK DEFINITION") {
        // LINK DEFINITION lines with an empty label (a colon first) are skipped without a warning.
        if (label.empty())
            return;  // the two lines of fixed values
        if (label == "number of links") {
            if (!parseWholeNumber(value, linkCount_))
                warn(lineNo, "number of links '" + trim(value) + "' is not a whole number");
            return;
        }
        if (label == "start time (hhmm)") {
            long hhmm = 0;
            // Accepts 0000 to 2359 with minutes up to 59: 1275 and 2400 are both replaced by 0000
            // with a warning.
            if (!parseWholeNumber(value, hhmm) || hhmm < 0 || hhmm > 2359 || hhmm % 100 > 59) {
                warn(lineNo, "start time '" + trim(value) + "' is not a time HHMM; 0000 used");
                hhmm = 0;
            }
            input_.startTimeHhmm = static_cast<int>(hhmm);
            return;
        }
        if (label == "# of 15 min time blocks")
            return;
    }
    if (section == "DEPOSITION DATA") {
        if (label == "surface roughness (m)") { input_.surfaceRoughness = numberOr(lineNo, "surface roughness", value, 0.0); return; }
        if (label == "settling velocity (m/s)") { input_.settlingVelocity = numberOr(lineNo, "settling velocity", value, 0.0); return; }
        if (label == "deposition velocity(m/s)") { input_.depositionVelocity = numberOr(lineNo, "deposition velocity", value, 0.0); return; }
        if (label == "altitude(meters)") { input_.altitudeM = numberOr(lineNo, "altitude", value, 0.0); return; }
    }
    if (section == "MET DATA" && label == "ht of met readings (m)") {
        input_.metHeight = numberOr(lineNo, "height of met readings", value, 10.0);
        return;
    }
    if (section == "FILES") {
        // This label is kept only as text for the report; every other FILES label goes to single_,
        // checked after the pass.
        if (label == "# 15 min tim per to avg")
            input_.periodsToAverage = trim(value);
        else
            single_[label] = {lineNo, value};
        return;
    }
    warn(lineNo, "label '" + label + "' is not used");
}

// The writer puts the name left-justified in 16 columns, then X and Y in 10
// columns and Z in 9. A name of more than 16 characters shifts the rest, so
// such a line is read from its end: the last three items are X, Y and Z.
void InputParser::readReceptor(std::size_t lineNo, const std::string &value)
{
    Receptor receptor;
    // Text past column 45 means the name overflowed its 16 columns or extra text follows, so the
    // line is split at blanks instead.
    const std::string tail = value.size() > 45 ? value.substr(45) : std::string();
    if (trim(tail).empty()) {
        // Fixed columns counted from 1: name 1-16, X 17-26, Y 27-36, Z 37-45; a blank coordinate
        // becomes 0 with a warning.
        receptor.name = trim(columns(value, 1, 16));
        const char *what[3] = {"receptor X", "receptor Y", "receptor Z"};
        const std::string fields[3] = {columns(value, 17, 26), columns(value, 27, 36), columns(value, 37, 45)};
        double *targets[3] = {&receptor.x, &receptor.y, &receptor.z};
        for (int k = 0; k < 3; ++k)
            *targets[k] = numberOr(lineNo, what[k], fields[k], 0.0);
    } else {
        // Read from the end: 'North corner 12.5 -3 1.8' gives Z 1.8, Y -3, X 12.5 and the name
        // 'North corner', its words rejoined with single blanks.
        std::vector<std::string> items = splitBlanks(value);
        if (items.size() < 3)
            fail(lineNo, "receptor line needs a name, X, Y and Z");
        receptor.z = number(lineNo, "receptor Z", items.back());
        items.pop_back();
        receptor.y = number(lineNo, "receptor Y", items.back());
        items.pop_back();
        receptor.x = number(lineNo, "receptor X", items.back());
        items.pop_back();
        for (const std::string &item : items)
            receptor.name += (receptor.name.empty() ? "" : " ") + item;
    }
    // An unnamed receptor is named by its position: the third receptor read becomes R3.
    if (receptor.name.empty()) {
        receptor.name = "R" + std::to_string(input_.receptors.size() + 1);
        warn(lineNo, "receptor without a name is called " + receptor.name);
    }
    input_.receptors.push_back(receptor);
}

void InputParser::readLink(std::size_t lineNo, const std::string &value)
{
    const std::vector<std::string> items = splitBlanks(value);
    // Exactly ten blank-separated values are needed; the serial stays as text and the rest must be
    // numbers.
    if (items.size() != 10)
        fail(lineNo, "link line needs 10 values (serial number, X1, Y1, X2, Y2, blocks, links, "
                     "block length, road height, mixing width), found " + std::to_string(items.size()));
    RoadLink link;
    link.lineNo = lineNo;
    link.serial = items[0];
    link.x1 = number(lineNo, "X1", items[1]);
    link.y1 = number(lineNo, "Y1", items[2]);
    link.x2 = number(lineNo, "X2", items[3]);
    link.y2 = number(lineNo, "Y2", items[4]);
    link.blocks = number(lineNo, "number of blocks", items[5]);
    link.linkCount = number(lineNo, "number of links", items[6]);
    link.blockLength = number(lineNo, "block length", items[7]);
    link.roadHeight = number(lineNo, "road height", items[8]);
    link.mixingWidth = number(lineNo, "mixing width", items[9]);
    // Only these two are range-checked here; runDispersion later replaces narrow mixing widths and
    // negative road heights, with warnings.
    if (link.linkCount < 0.0 || link.mixingWidth < 0.0)
        fail(lineNo, "number of links and mixing width cannot be negative");
    input_.links.push_back(link);
}

// The values of one met column over its lines. Padded values stand in six-
// column places (five for the value, then a blank), so an empty value keeps
// its place; a line that does not fit that pattern is split at blanks.
std::vector<std::string> InputParser::metValues(const MetLabel &label, std::size_t &lineNo)
{
    std::vector<std::string> values;
    const auto found = metLines_.find(label.label);
    if (found == metLines_.end())
        return values;
    const std::vector<LabelledLine> &lines = found->second;
    // Errors in this column are reported at the first line that carries its label.
    lineNo = lines.front().lineNo;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string &text = lines[l].value;
        std::vector<std::string> lineValues;
        bool placed = label.padded;
        // Padded lines are read in six-character places, each value left-justified in the first
        // five with a blank in the sixth. A place that breaks this (sixth character not blank, a
        // blank inside the value, or the value not starting at the place's first character) ends
        // the attempt. The whole line is then split at blanks, losing empty places. Example:
        // '3.0', nine blanks, '2.5' yields '3.0', '', '2.5'.
        for (std::size_t at = 0; placed && at < text.size(); at += 6) {
            const std::string place = text.substr(at, 6);
            const std::string v = trim(place.substr(0, std::min<std::size_t>(5, place.size())));
            if ((place.size() == 6 && place[5] != ' ') || v.find(' ') != std::string::npos ||
                (!v.empty() && place[0] == ' '))
                placed = false;
            else
                lineValues.push_back(v);
        }
        if (placed) {
            // Blank places at the end of the last line are dropped, while earlier lines are
            // widened to at least ten values, so a value on the next line belongs to the eleventh
            // period or later.
            while (!lineValues.empty() && lineValues.back().empty() && l + 1 == lines.size())
                lineValues.pop_back();
            if (l + 1 < lines.size())
                lineValues.resize(std::max(lineValues.size(), kMetValuesPerLine));
        } else {
            lineValues = splitBlanks(text);
        }
        values.insert(values.end(), lineValues.begin(), lineValues.end());
    }
    return values;
}

void InputParser::finishMet()
{
    std::vector<std::vector<std::string>> columnsOfValues;
    std::vector<std::size_t> lineNos;
    for (const MetLabel &label : kMetLabels) {
        std::size_t lineNo = 0;
        columnsOfValues.push_back(metValues(label, lineNo));
        lineNos.push_back(lineNo);
    }
    // Only periodsToRead periods are built; values beyond them are warned about once per column
    // and dropped.
    const std::size_t periods = static_cast<std::size_t>(input_.periodsToRead);
    auto valueOf = [&](std::size_t column, std::size_t p) -> std::string {
        return p < columnsOfValues[column].size() ? columnsOfValues[column][p] : std::string();
    };
    for (std::size_t column = 0; column < columnsOfValues.size(); ++column) {
        std::size_t given = 0;
        // Blank values are not counted, so empty places never trigger the warning.
        for (const std::string &v : columnsOfValues[column])
            given += v.empty() ? 0 : 1;
        if (given > periods)
            input_.warnings.push_back(std::string("'") + kMetLabels[column].label + "' has more values than "
                                      "time periods to read; the extra ones are ignored");
    }
    for (std::size_t p = 0; p < periods; ++p) {
        const std::string period = "time period " + std::to_string(p + 1) + ": ";
        auto requiredValue = [&](std::size_t column) -> double {
            const std::string text = valueOf(column, p);
            if (text.empty())
                fail(lineNos[column], period + kMetLabels[column].label + " is missing");
            return number(lineNos[column], period + kMetLabels[column].label, text);
        };
        auto optionalValue = [&](std::size_t column, double fallback) -> double {
            const std::string text = valueOf(column, p);
            if (text.empty()) {
                input_.warnings.push_back(period + kMetLabels[column].label + " is blank; " +
                                          fixed(fallback, 2) + " used");
                return fallback;
            }
            return number(lineNos[column], period + kMetLabels[column].label, text);
        };
        MetPeriod met;
        met.windSpeed = requiredValue(0);
        met.windDirection = requiredValue(1);
        // Stability is read before the direction spread because that column's default is
        // kDefaultSigmaTheta for the class, indexed from class 1.
        const double stability = requiredValue(3);
        if (stability != std::floor(stability) || stability < 1.0 || stability > 6.0)
            fail(lineNos[3], period + "stability class must be a whole number from 1 to 6");
        met.stabilityClass = static_cast<int>(stability);
        met.sigmaTheta = optionalValue(2, kDefaultSigmaTheta[met.stabilityClass - 1]);
        // A blank mixing height, ambient concentration or temperature defaults to 1000 m, 0 ppm or
        // 20 C, with a warning each.
        met.mixingHeight = optionalValue(4, 1000.0);
        met.ambientPpm = optionalValue(5, 0.0);
        met.temperatureC = optionalValue(6, 20.0);
        // This check reports the wind speed's line whichever of the three values failed.
        if (met.windSpeed < 0.0 || met.mixingHeight <= 0.0 || met.ambientPpm < 0.0)
            fail(lineNos[0], period + "wind speed and ambient concentration cannot be negative, "
                                      "mixing height must be above 0");
        input_.met.push_back(met);
    }
}

}  // namespace

// Each call builds a new parser, so no state carries over between files.
DispersionInput readDispersionInput(const std::string &path) { return InputParser(path).read(); }

}  // namespace quarvo_disperse
