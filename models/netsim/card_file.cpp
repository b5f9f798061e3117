/*
 * Parses a fixed-column card file, in which every line is an 80-column card whose type stands in
 * its last three columns. CardParser::read stores every accepted card for echoing and dispatches
 * each by type to a reader that validates named column ranges and fills one CardFile. Cards 210
 * close time periods. After the first period only volumes and period ends are applied, and cards
 * after the final 210 are dropped. Duration cards and signal codes are held back until every card
 * has been read, because they depend on the time step, the period count and the signal card,
 * wherever those stand. Errors throw ModelError with file, line and card type. Soft problems
 * collect in CardFile::warnings.
 */
#include "card_file.h"

#include "../common/model_error.h"
#include "../common/model_files.h"
#include "../common/text_utils.h"
#include "../common/traffic_results.h"

#include <cmath>
#include <optional>

using namespace quarvo_models;

namespace quarvo_netsim {

namespace {

// Card 3 holds up to 19 four-column duration fields, columns 1 to 76 of its body. The
// field-by-field pass in readDurations reads no further than that.
constexpr int kDurationsPerCard = 19;
// Card 35 carries ten interval durations and card 36 carries ten interval codes. A parsed signal
// always gets exactly this many intervals.
constexpr int kSignalIntervalFields = 10;

class CardParser {
public:
    explicit CardParser(const std::string &path) : path_(path) {}

    CardFile read();

private:
    // Every input error names the file, line and card type, and throws with kExitBadInput, so
    // parsing stops at the first bad field.
    [[noreturn]] void fail(const CardLine &card, const std::string &message) const
    {
        throw ModelError(kExitBadInput, "card file '" + path_ + "' line " +
                                            std::to_string(card.lineNo) + " (card " +
                                            std::to_string(card.type) + "): " + message);
    }

    // Unlike fail, warnings omit the path. They are collected in file order, mixed with the
    // file-level warnings that read adds directly.
    void warn(const CardLine &card, const std::string &message)
    {
        file_.warnings.push_back("line " + std::to_string(card.lineNo) + " (card " +
                                 std::to_string(card.type) + "): " + message);
    }

    // The card's fields: everything before the three card-type columns.
    static std::string body(const CardLine &card) { return card.text.substr(0, card.text.size() - 3); }

    // Columns count from 1 within the body and include both ends, matching the ranges quoted in
    // the messages. Surrounding blanks are trimmed, so an all-blank field comes back empty.
    static std::string field(const CardLine &card, int first, int last)
    {
        return trim(columns(body(card), first, last));
    }

    // A blank optional node gives 0. A required blank, a negative value or a value that is not a
    // whole number fails. For example, "  12" in columns 1 to 4 gives 12.
    int node(const CardLine &card, int first, int last, const std::string &what, bool required)
    {
        const std::string text = field(card, first, last);
        if (text.empty()) {
            if (required)
                fail(card, what + " (columns " + std::to_string(first) + "-" +
                               std::to_string(last) + ") is blank");
            return 0;
        }
        long value = 0;
        if (!parseWholeNumber(text, value) || value < 0)
            fail(card, what + " '" + text + "' (columns " + std::to_string(first) + "-" +
                           std::to_string(last) + ") is not a node number");
        return static_cast<int>(value);
    }

    // A blank field gives blankValue; anything else must be a number >= 0.
    double amount(const CardLine &card, int first, int last, const std::string &what,
                  double blankValue)
    {
        const std::string text = field(card, first, last);
        if (text.empty())
            return blankValue;
        double value = 0.0;
        if (!parseNumber(text, value))
            fail(card, what + " '" + text + "' (columns " + std::to_string(first) + "-" +
                           std::to_string(last) + ") is not a number");
        if (value < 0.0)
            fail(card, what + " " + text + " is negative");
        return value;
    }

    double requiredAmount(const CardLine &card, int first, int last, const std::string &what)
    {
        // Blank is checked first because amount would otherwise turn a blank into blankValue and
        // let it pass without an error.
        if (field(card, first, last).empty())
            fail(card, what + " (columns " + std::to_string(first) + "-" + std::to_string(last) +
                           ") is blank");
        return amount(card, first, last, what, 0.0);
    }

    int count(const CardLine &card, int first, int last, const std::string &what, bool required)
    {
        // Lane counts go through amount, so "2.0" is accepted as 2, while 2.5, negative values and
        // anything above 99 fail. An optional blank gives 0.
        if (required && field(card, first, last).empty())
            fail(card, what + " (columns " + std::to_string(first) + "-" + std::to_string(last) +
                           ") is blank");
        const double value = amount(card, first, last, what, 0.0);
        if (value != std::floor(value) || value > 99.0)
            fail(card, what + " must be a whole number of lanes");
        return static_cast<int>(value);
    }

    void readTitle(const CardLine &card) { file_.title = trim(body(card)); }
    void readTimeStep(const CardLine &card);
    void readLinkName(const CardLine &card);
    void readLink(const CardLine &card);
    void readTurn(const CardLine &card);
    void readSignal(const CardLine &card);
    void readSignalCodes(const CardLine &card);
    void readVolume(const CardLine &card, std::size_t period);
    void readVehicles(const CardLine &card);
    void readCoordinates(const CardLine &card);
    void readDurations(std::size_t periodCount);

    std::string path_;
    CardFile file_;
    // Cards 3 are held back and parsed only after all cards are read, once the time step from card
    // 4 and the number of periods are known.
    std::vector<CardLine> durationCards_;
    // Holds the codes of the most recent card 36 for the signal node. They are applied to the
    // intervals after the loop, so card 36 may stand before or after card 35.
    std::vector<std::string> signalCodes_;
};

CardFile CardParser::read()
{
    const std::vector<std::string> lines = readTextLines(path_, "card file");
    std::size_t period = 0;        // index of the time period being read
    bool finished = false;         // a card 210 with 1 has been read
    bool endAnnounced = false;     // the last card 210 read was a final one
    // Counts the cards 210 read. This count is the number of time periods, and it sizes
    // periodVolumes and durationsS.
    std::size_t periodEnds = 0;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        CardLine card;
        card.lineNo = i + 1;
        card.text = lines[i];
        // Blank lines are warned about and skipped before the length check, so they never count as
        // cards.
        if (trim(card.text).empty()) {
            file_.warnings.push_back("line " + std::to_string(card.lineNo) + ": blank line skipped");
            continue;
        }
        // The length check also runs after the final card 210, so a short line there still stops
        // the read.
        if (card.text.size() < 80)
            throw ModelError(kExitBadInput,
                             "card file '" + path_ + "' line " + std::to_string(card.lineNo) +
                                 ": shorter than 80 columns (" + std::to_string(card.text.size()) +
                                 "); the card type belongs in columns 78-80");
        // The type is read from the last three characters. These are columns 78 to 80 only on an
        // exactly 80-column line; longer lines are warned about below.
        const std::string typeText = trim(card.text.substr(card.text.size() - 3));
        long type = 0;
        if (!parseWholeNumber(typeText, type) || type < 0)
            throw ModelError(kExitBadInput, "card file '" + path_ + "' line " +
                                                std::to_string(card.lineNo) + ": card type '" +
                                                typeText + "' in columns 78-80 is not a number");
        card.type = static_cast<int>(type);
        // Cards after the final 210 are neither stored nor parsed, but each one is warned about.
        if (finished) {
            warn(card, "card after the final card 210 is ignored");
            continue;
        }
        if (card.text.size() > 80)
            warn(card, "longer than 80 columns; the card type is taken from its last three columns");
        // Each card that gets this far is stored in file order, including cards ignored below, so
        // the whole input can be echoed. stored refers into file_.cards and is used only before
        // the next push_back.
        file_.cards.push_back(card);
        const CardLine &stored = file_.cards.back();

        // From the second period on, only cards 50, 170 and 210 are acted on. Any other card is
        // stored but not applied.
        if (period > 0 && card.type != 50 && card.type != 170 && card.type != 210) {
            warn(stored, "only cards 50, 170 and 210 are used after the first time period");
            continue;
        }
        switch (card.type) {
        case 0: readTitle(stored); break;
        case 1: case 2: case 5: case 140: case 142: case 170: break;  // echoed only
        case 3: durationCards_.push_back(stored); break;
        case 4: readTimeStep(stored); break;
        case 10: readLinkName(stored); break;
        case 11: readLink(stored); break;
        case 21: readTurn(stored); break;
        case 35: readSignal(stored); break;
        case 36: readSignalCodes(stored); break;
        case 50: readVolume(stored, period); break;
        case 141: readVehicles(stored); break;
        case 195: readCoordinates(stored); break;
        case 210: {
            // The flag must read exactly "0" or "1" after trimming. Other spellings such as "00"
            // fail.
            const std::string flag = field(stored, 1, 4);
            if (flag != "0" && flag != "1")
                fail(stored, "columns 1-4 must hold 0 (another time period follows) or 1 (last)");
            ++periodEnds;
            ++period;
            // endAnnounced keeps the flag of the last 210 read, so a file that ends after a 0 only
            // warns, while finished makes later cards be ignored.
            endAnnounced = flag == "1";
            finished = endAnnounced;
            break;
        }
        default: warn(stored, "card type not used by this model"); break;
        }
    }

    if (file_.cards.empty())
        throw ModelError(kExitBadInput, "card file '" + path_ + "' holds no cards");
    if (periodEnds == 0)
        throw ModelError(kExitBadInput, "card file '" + path_ +
                                            "' has no card 210 (end of time period): the file is incomplete");
    if (!endAnnounced)
        file_.warnings.push_back("the last card 210 announces another time period, but the file ends");
    if (file_.links.empty())
        throw ModelError(kExitBadInput, "card file '" + path_ + "' has no link cards (card 11)");
    // readVolume grows periodVolumes on demand, so this resize sets it to exactly one entry per
    // card 210. It adds empty entries for periods with no card 50 and drops any volumes read after
    // the last 210.
    file_.periodVolumes.resize(periodEnds);
    // Durations are read only here, after every card, so their time-step check uses card 4
    // wherever card 4 stood in the file.
    readDurations(periodEnds);

    if (!signalCodes_.empty()) {
        if (!file_.signal.present)
            file_.warnings.push_back("card 36 of node 1 without a card 35 of node 1: codes ignored");
        // Codes are matched to intervals by position. Only as many as both lists hold are
        // assigned.
        for (std::size_t k = 0; k < file_.signal.intervals.size() && k < signalCodes_.size(); ++k)
            file_.signal.intervals[k].code = signalCodes_[k];
    }
    return file_;
}

void CardParser::readTimeStep(const CardLine &card)
{
    // The whole body is one number. A blank uses kDefaultTimeStepS with a warning; zero, a
    // negative value or non-numeric text fails.
    const std::string text = trim(body(card));
    if (text.empty()) {
        warn(card, "time step is blank; 60 s used");
        file_.timeStepS = kDefaultTimeStepS;
        return;
    }
    double value = 0.0;
    if (!parseNumber(text, value) || value <= 0.0)
        fail(card, "time step '" + text + "' is not a positive number");
    file_.timeStepS = value;
}

void CardParser::readLinkName(const CardLine &card)
{
    LinkName name;
    name.upstream = node(card, 1, 4, "upstream node", true);
    name.downstream = node(card, 5, 8, "downstream node", true);
    // The name is whatever follows column 8 of the body, trimmed. A body of eight columns or fewer
    // gives an empty name.
    name.name = trim(body(card).size() > 8 ? body(card).substr(8) : std::string());
    file_.linkNames.push_back(name);
}

void CardParser::readLink(const CardLine &card)
{
    LinkCard link;
    link.lineNo = card.lineNo;
    link.upstream = node(card, 1, 4, "upstream node", true);
    link.downstream = node(card, 5, 8, "downstream node", true);
    const std::string upstreamText = field(card, 1, 4);
    // An upstream field whose text starts with "80", such as 8001, marks an entry link. node()
    // above has already checked that it is a whole number. Entry links carry lanes and a receiving
    // node but no length or speed.
    if (upstreamText.rfind("80", 0) == 0) {
        link.kind = kEntryLink;
        link.throughLanes = count(card, 9, 22, "number of lanes", true);
        link.channelCode = field(card, 30, 36);
        link.throughNode = node(card, 37, 44, "through receiving node", true);
    } else if (link.downstream == kSignalNode) {
        link.kind = kApproachLink;
        link.lengthFt = requiredAmount(card, 9, 12, "link length");
        link.leftPocketFt = amount(card, 13, 16, "left pocket length", 0.0);
        link.rightPocketFt = amount(card, 17, 20, "right pocket length", 0.0);
        link.throughLanes = count(card, 21, 22, "number of lanes", true);
        link.leftPocketLanes = count(card, 23, 24, "left pocket lanes", false);
        link.rightPocketLanes = count(card, 25, 26, "right pocket lanes", false);
        link.channelCode = field(card, 30, 36);
        link.leftNode = node(card, 37, 40, "left receiving node", false);
        link.throughNode = node(card, 41, 44, "through receiving node", false);
        link.rightNode = node(card, 45, 48, "right receiving node", false);
        link.opposingNode = node(card, 49, 56, "opposing node", false);
        link.freeFlowMph = requiredAmount(card, 57, 68, "free-flow speed");
    } else {
        // Any other link has one lane count spanning columns 13 to 22, a single required receiving
        // node, and its speed anywhere in columns 45 to 68.
        link.kind = kPlainLink;
        link.lengthFt = requiredAmount(card, 9, 12, "link length");
        link.throughLanes = count(card, 13, 22, "number of lanes", true);
        link.channelCode = field(card, 30, 36);
        link.throughNode = node(card, 37, 44, "through receiving node", true);
        link.freeFlowMph = requiredAmount(card, 45, 68, "free-flow speed");
    }
    // Entry links are exempt because they have no length or speed field. Both values must be above
    // 0 for every other kind.
    if (link.kind != kEntryLink && (link.lengthFt <= 0.0 || link.freeFlowMph <= 0.0))
        fail(card, "link length and free-flow speed must be above 0");
    // Each new link is compared with every earlier one, and a repeated ordered pair of nodes
    // fails. Links 1-2 and 2-1 are different.
    for (const LinkCard &other : file_.links) {
        if (other.upstream == link.upstream && other.downstream == link.downstream)
            fail(card, "link " + std::to_string(link.upstream) + "-" +
                           std::to_string(link.downstream) + " is described twice (first on line " +
                           std::to_string(other.lineNo) + ")");
    }
    file_.links.push_back(link);
}

void CardParser::readTurn(const CardLine &card)
{
    TurnCard turn;
    turn.lineNo = card.lineNo;
    turn.upstream = node(card, 1, 4, "upstream node", true);
    turn.downstream = node(card, 5, 8, "downstream node", true);
    // Blank percentages give 0. Each must lie between 0 and 100, but their sum is not checked.
    turn.left = amount(card, 9, 12, "left-turn percentage", 0.0);
    turn.through = amount(card, 13, 16, "through percentage", 0.0);
    turn.right = amount(card, 17, 20, "right-turn percentage", 0.0);
    if (turn.left > 100.0 || turn.through > 100.0 || turn.right > 100.0)
        fail(card, "a turning percentage is above 100");
    file_.turns.push_back(turn);
}

void CardParser::readSignal(const CardLine &card)
{
    // Cards 35 of other nodes are stored for echoing only, after their node field has been
    // validated.
    if (node(card, 1, 4, "node", true) != kSignalNode)
        return;  // a node outside the signal: echoed only
    if (file_.signal.present)
        warn(card, "a second card 35 of node 1 replaces the first");
    SignalCards signal;
    signal.present = true;
    signal.referenceOffsetS = amount(card, 5, 8, "reference offset", 0.0);
    // The four approach nodes sit in consecutive four-column fields, columns 9 to 12 up to 21 to
    // 24, and all are required.
    for (int a = 0; a < 4; ++a)
        signal.approachNodes[a] = node(card, 9 + 4 * a, 12 + 4 * a, "approach node", true);
    for (int k = 0; k < kSignalIntervalFields; ++k) {
        SignalInterval interval;
        // Interval k sits in columns 29+4k to 32+4k, so the tenth interval is in columns 65 to 68.
        // A blank duration gives 0.
        interval.durationS =
            amount(card, 29 + 4 * k, 32 + 4 * k, "duration of interval " + std::to_string(k + 1), 0.0);
        signal.intervals.push_back(interval);
    }
    // The whole signal is replaced, so a second card 35 discards every interval of the first.
    file_.signal = signal;
}

void CardParser::readSignalCodes(const CardLine &card)
{
    if (node(card, 1, 4, "node", true) != kSignalNode)
        return;
    // A later card 36 replaces earlier codes. Code k sits in columns 5+5k to 9+5k, so the tenth is
    // in columns 50 to 54, and is kept as trimmed text.
    signalCodes_.clear();
    for (int k = 0; k < kSignalIntervalFields; ++k)
        signalCodes_.push_back(field(card, 5 + 5 * k, 9 + 5 * k));
}

void CardParser::readVolume(const CardLine &card, std::size_t period)
{
    EntryVolume volume;
    volume.lineNo = card.lineNo;
    volume.upstream = node(card, 1, 4, "entry node", true);
    volume.downstream = node(card, 5, 8, "downstream node", true);
    if (field(card, 9, 12).empty())
        warn(card, "entry volume is blank; 0 vehicles per hour used");
    volume.volumeVph = amount(card, 9, 12, "entry volume", 0.0);
    // Volumes are filed under the current period. The vector grows on demand because the number of
    // periods is known only once reading ends.
    if (file_.periodVolumes.size() <= period)
        file_.periodVolumes.resize(period + 1);
    file_.periodVolumes[period].push_back(volume);
}

void CardParser::readVehicles(const CardLine &card)
{
    const double length = amount(card, 29, 32, "effective length of an auto", 0.0);
    // Only a positive length replaces vehicleLengthFt. A blank or 0 keeps the previous value.
    if (length > 0.0)
        file_.vehicleLengthFt = length;
}

void CardParser::readCoordinates(const CardLine &card)
{
    NodeCoordinate coordinate;
    coordinate.node = node(card, 1, 4, "node", true);
    // Coordinates stay as trimmed text. Only the node number is validated.
    coordinate.x = field(card, 9, 12);
    coordinate.y = field(card, 17, 20);
    file_.nodes.push_back(coordinate);
}

// Durations stand on cards 3 as " " + value, so values of up to three digits
// fill four-column fields and an emptied duration is a blank field. A card
// whose four-column fields all read cleanly is taken field by field (blank
// fields then keep their place); any other card (for instance with a
// four-digit duration, which shifts the rest of the card) is split at blanks.
void CardParser::readDurations(std::size_t periodCount)
{
    // Holds one entry per duration, across all cards 3 in file order. An empty optional marks a
    // blank field that kept its place.
    std::vector<std::optional<double>> values;
    for (const CardLine &card : durationCards_) {
        // In the field-by-field pass, each four-column field must be blank, or a blank followed by
        // a number with no inner blank. For example, " 900" is clean, but "1200" and " 9 0" are
        // not.
        const std::string text = columns(body(card), 1, 4 * kDurationsPerCard);
        bool clean = true;
        std::vector<std::optional<double>> fields;
        for (int k = 0; k < kDurationsPerCard && clean; ++k) {
            const std::string f = columns(text, 4 * k + 1, 4 * k + 4);
            double value = 0.0;
            if (trim(f).empty())
                fields.push_back(std::nullopt);
            else if (f[0] == ' ' && trim(f).find(' ') == std::string::npos && parseNumber(f, value))
                fields.push_back(value);
            else
                clean = false;
        }
        const std::string rest = body(card).size() > text.size() ? body(card).substr(text.size()) : "";
        // Anything beyond column 76 of the body must also be blank for the field-by-field reading
        // to be used. Otherwise the fields gathered so far are discarded.
        if (clean && trim(rest).empty()) {
            values.insert(values.end(), fields.begin(), fields.end());
            continue;
        }
        // In the fallback, the whole body is split at blanks, so blank fields lose their places
        // and any non-number fails. For example, "1200 600" gives 1200 then 600.
        for (const std::string &item : splitBlanks(body(card))) {
            double value = 0.0;
            if (!parseNumber(item, value))
                fail(card, "duration '" + item + "' is not a number");
            values.push_back(value);
        }
    }
    for (std::size_t p = 0; p < periodCount; ++p) {
        double duration = kDefaultDurationS;
        // Period p takes the p-th entry overall. A missing entry, a blank entry or a value of 0
        // uses kDefaultDurationS with a warning.
        if (p < values.size() && values[p] && *values[p] > 0.0) {
            duration = *values[p];
        } else {
            file_.warnings.push_back("duration of time period " + std::to_string(p + 1) +
                                     " is blank or 0; 900 s used");
        }
        // For example, 900 s with a 60 s step gives 15 steps and passes. 950 s gives about 15.83
        // steps and a warning, but the duration is still kept.
        const double steps = duration / file_.timeStepS;
        if (std::fabs(steps - std::round(steps)) > 1e-9)
            file_.warnings.push_back("duration of time period " + std::to_string(p + 1) + " (" +
                                     fixed(duration, 0) + " s) is not a multiple of the time step (" +
                                     fixed(file_.timeStepS, 0) + " s)");
        file_.durationsS.push_back(duration);
    }
    std::size_t given = 0;
    // Only non-blank entries are counted, so blank fields alone never raise the extra-durations
    // warning.
    for (const auto &value : values) {
        if (value)
            ++given;
    }
    if (given > periodCount)
        file_.warnings.push_back(std::to_string(given) + " durations given for " +
                                 std::to_string(periodCount) + " time periods; the extra ones are ignored");
}

}  // namespace

// Each call uses a fresh parser, so no state carries over between files.
CardFile readCardFile(const std::string &path) { return CardParser(path).read(); }

}  // namespace quarvo_netsim
