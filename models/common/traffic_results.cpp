/*
 * Writes and reads traffic results in two forms. The text form has a versioned first line, TITLE,
 * PERIODS and LINKS, one LINK line per link, then for each period a PERIOD line followed by one
 * FLOW line per link in LINK order, and END. TextReader walks these lines in order, skips blank
 * ones and turns each problem into ModelError(kExitBadInput) with its line number. The binary form
 * holds a header, the link records, then for each period a duration and one flow record per link,
 * all little-endian. Both forms keep flows[i] of each period tied to links[i].
 */
#include "traffic_results.h"

#include "model_error.h"
#include "model_files.h"
#include "text_utils.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quarvo_models {

int findLink(const TrafficResults &results, int upstream, int downstream)
{
    // A linear search by the upstream and downstream pair; -1 when no link matches. The text
    // reader uses it to refuse a pair given twice.
    for (std::size_t i = 0; i < results.links.size(); ++i) {
        if (results.links[i].upstream == upstream && results.links[i].downstream == downstream)
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------- text form

void writeTrafficText(const TrafficResults &results, const std::string &path)
{
    std::vector<std::string> lines;
    // readTrafficText accepts only this version number.
    lines.push_back("LU92 TRAFFIC RESULTS VERSION " + std::to_string(kTrafficFormatVersion));
    lines.push_back("TITLE " + results.title);
    lines.push_back("PERIODS " + std::to_string(results.periods.size()));
    lines.push_back("LINKS " + std::to_string(results.links.size()));
    for (const TrafficLink &link : results.links) {
        lines.push_back("LINK " + std::to_string(link.upstream) + " " +
                        std::to_string(link.downstream) + " " + std::to_string(link.kind) + " " +
                        std::to_string(link.lanes) + " " + fixed(link.lengthFt, 1) + " " +
                        fixed(link.freeFlowMph, 1));
    }
    for (std::size_t p = 0; p < results.periods.size(); ++p) {
        const TrafficPeriod &period = results.periods[p];
        // Periods are numbered from 1 here, and the reader demands exactly that sequence.
        lines.push_back("PERIOD " + std::to_string(p + 1) + " " + fixed(period.durationS, 1));
        for (std::size_t i = 0; i < results.links.size(); ++i) {
            // at() throws std::out_of_range, not ModelError, when a period holds fewer flows than
            // there are links.
            const LinkFlow &flow = period.flows.at(i);
            lines.push_back("FLOW " + std::to_string(results.links[i].upstream) + " " +
                            std::to_string(results.links[i].downstream) + " " +
                            fixed(flow.volumeVph, 2) + " " + fixed(flow.speedMph, 2) + " " +
                            fixed(flow.averageQueue, 2) + " " + fixed(flow.maximumQueue, 2));
        }
    }
    lines.push_back("END");
    writeTextLines(path, lines, "traffic result file");
}

namespace {

class TextReader {
public:
    TextReader(const std::string &path, std::vector<std::string> lines)
        : path_(path), lines_(std::move(lines)) {}

    // The items of the next non-empty line, which must begin with the keyword.
    std::vector<std::string> expect(const std::string &keyword, std::size_t itemCount)
    {
        while (next_ < lines_.size() && trim(lines_[next_]).empty())
            ++next_;
        // Reported with the last line's number when the file ends early.
        if (next_ >= lines_.size())
            fail(lines_.size(), "the file ends where a " + keyword + " line is expected");
        lineNo_ = next_ + 1;
        std::vector<std::string> items = splitBlanks(lines_[next_++]);
        if (items.empty() || items[0] != keyword)
            fail(lineNo_, "expected a " + keyword + " line, found '" + trim(lines_[lineNo_ - 1]) + "'");
        if (itemCount != 0 && items.size() != itemCount)
            fail(lineNo_, keyword + " line needs " + std::to_string(itemCount - 1) + " values");
        return items;
    }

    // The text after the keyword (for the title).
    std::string restOf(const std::string &keyword)
    {
        expect(keyword, 0);
        const std::string &line = lines_[lineNo_ - 1];
        // The first non-blank item equals the keyword and only blanks come before it, so find
        // lands on the keyword; the title keeps its inner blanks and loses the outer ones.
        const std::size_t at = line.find(keyword) + keyword.size();
        return trim(line.substr(at));
    }

    double number(const std::string &text, const std::string &what)
    {
        double value = 0.0;
        if (!parseNumber(text, value))
            fail(lineNo_, what + " '" + text + "' is not a number");
        return value;
    }

    long whole(const std::string &text, const std::string &what)
    {
        long value = 0;
        if (!parseWholeNumber(text, value))
            fail(lineNo_, what + " '" + text + "' is not a whole number");
        return value;
    }

    // Never returns, so a caller that calls fail does not go on with bad items.
    [[noreturn]] void fail(std::size_t lineNo, const std::string &message) const
    {
        throw ModelError(kExitBadInput, "traffic result file '" + path_ + "' line " +
                                            std::to_string(lineNo) + ": " + message);
    }

    std::size_t lineNo() const { return lineNo_; }
    bool onlyBlankLinesLeft() const
    {
        // Scans from the first unread line; blank lines after END are allowed.
        for (std::size_t i = next_; i < lines_.size(); ++i) {
            if (!trim(lines_[i]).empty())
                return false;
        }
        return true;
    }

private:
    std::string path_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::size_t lineNo_ = 0;
};

}  // namespace

TrafficResults readTrafficText(const std::string &path)
{
    TextReader reader(path, readTextLines(path, "traffic result file"));
    TrafficResults results;

    // The first line must have exactly five items.
    const std::vector<std::string> head = reader.expect("LU92", 5);
    if (head[1] != "TRAFFIC" || head[2] != "RESULTS" || head[3] != "VERSION")
        reader.fail(1, "first line must read 'LU92 TRAFFIC RESULTS VERSION 1'");
    if (reader.whole(head[4], "version") != static_cast<long>(kTrafficFormatVersion))
        reader.fail(1, "version " + head[4] + " is not supported (expected 1)");

    results.title = reader.restOf("TITLE");
    const long periodCount = reader.whole(reader.expect("PERIODS", 2)[1], "number of periods");
    // whole has already refused fractions such as "2.5"; this sets the allowed range of counts.
    if (periodCount < 1 || periodCount > static_cast<long>(kMaxTrafficCount))
        reader.fail(reader.lineNo(), "number of periods must be between 1 and 100000");
    const long linkCount = reader.whole(reader.expect("LINKS", 2)[1], "number of links");
    if (linkCount < 1 || linkCount > static_cast<long>(kMaxTrafficCount))
        reader.fail(reader.lineNo(), "number of links must be between 1 and 100000");

    for (long i = 0; i < linkCount; ++i) {
        const std::vector<std::string> items = reader.expect("LINK", 7);
        TrafficLink link;
        // The casts keep the value because whole limits it to plus or minus 2e9.
        link.upstream = static_cast<int>(reader.whole(items[1], "upstream node"));
        link.downstream = static_cast<int>(reader.whole(items[2], "downstream node"));
        link.kind = static_cast<int>(reader.whole(items[3], "link kind"));
        link.lanes = static_cast<int>(reader.whole(items[4], "lanes"));
        link.lengthFt = reader.number(items[5], "length");
        link.freeFlowMph = reader.number(items[6], "free-flow speed");
        if (link.kind < kEntryLink || link.kind > kApproachLink)
            reader.fail(reader.lineNo(), "link kind must be 1, 2 or 3");
        // Runs before push_back; afterwards the new link would match itself.
        if (findLink(results, link.upstream, link.downstream) >= 0)
            reader.fail(reader.lineNo(), "link " + items[1] + "-" + items[2] + " is listed twice");
        results.links.push_back(link);
    }

    for (long p = 0; p < periodCount; ++p) {
        const std::vector<std::string> periodHead = reader.expect("PERIOD", 3);
        // Example: the second PERIOD line must carry 2, since p is 1.
        if (reader.whole(periodHead[1], "period number") != p + 1)
            reader.fail(reader.lineNo(), "periods must be numbered 1, 2, ... in order");
        TrafficPeriod period;
        period.durationS = reader.number(periodHead[2], "duration");
        for (long i = 0; i < linkCount; ++i) {
            const std::vector<std::string> items = reader.expect("FLOW", 7);
            const TrafficLink &link = results.links[static_cast<std::size_t>(i)];
            // A FLOW line names its link by the node pair, which must match the LINK line at the
            // same position, because flows are stored by index.
            if (reader.whole(items[1], "upstream node") != link.upstream ||
                reader.whole(items[2], "downstream node") != link.downstream)
                reader.fail(reader.lineNo(), "FLOW lines must follow the order of the LINK lines");
            LinkFlow flow;
            flow.volumeVph = reader.number(items[3], "volume");
            flow.speedMph = reader.number(items[4], "speed");
            flow.averageQueue = reader.number(items[5], "average queue");
            flow.maximumQueue = reader.number(items[6], "maximum queue");
            period.flows.push_back(flow);
        }
        results.periods.push_back(period);
    }
    // END must stand alone on its line.
    reader.expect("END", 1);
    if (!reader.onlyBlankLinesLeft())
        reader.fail(reader.lineNo() + 1, "text after the END line");
    return results;
}

// -------------------------------------------------------------- binary form

namespace {

void putU32(std::string &out, std::uint32_t value)
{
    // Lowest byte first whatever the host order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

// A negative int is stored as its two's complement bits; getI32 turns them back.
void putI32(std::string &out, int value) { putU32(out, static_cast<std::uint32_t>(value)); }

void putF64(std::string &out, double value)
{
    std::uint64_t bits = 0;
    // Copies the bit pattern of the double, so every value, NaN and infinity included, goes out
    // unchanged.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFFu);
}

std::uint32_t getU32(const std::string &in, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

int getI32(const std::string &in, std::size_t at) { return static_cast<int>(getU32(in, at)); }

double getF64(const std::string &in, std::size_t at)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

void writeTrafficBinary(const TrafficResults &results, const std::string &path)
{
    std::string out;
    // The reader takes the version at byte 8, the counts at 12 and 16 and the title at 20, so this
    // order of writing sets those positions.
    out.append(kBinaryMagic, sizeof kBinaryMagic);
    putU32(out, kTrafficFormatVersion);
    putU32(out, static_cast<std::uint32_t>(results.periods.size()));
    putU32(out, static_cast<std::uint32_t>(results.links.size()));
    // Cut one byte short so that at least one NUL ends the field, then padded with NULs; the
    // reader cuts at the first NUL, so a NUL inside a title shortens it.
    std::string title = results.title.substr(0, kBinaryTitleBytes - 1);
    title.resize(kBinaryTitleBytes, '\0');
    out += title;
    for (const TrafficLink &link : results.links) {
        putI32(out, link.upstream);
        putI32(out, link.downstream);
        putI32(out, link.kind);
        putI32(out, link.lanes);
        putF64(out, link.lengthFt);
        putF64(out, link.freeFlowMph);
    }
    for (const TrafficPeriod &period : results.periods) {
        putF64(out, period.durationS);
        for (const LinkFlow &flow : period.flows) {
            putF64(out, flow.volumeVph);
            putF64(out, flow.speedMph);
            putF64(out, flow.averageQueue);
            putF64(out, flow.maximumQueue);
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw ModelError(kExitFile, "cannot create binary traffic file '" + path + "'");
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.flush();
    if (!file)
        throw ModelError(kExitFile, "cannot write binary traffic file '" + path + "'");
}

TrafficResults readTrafficBinary(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ModelError(kExitFile, "cannot open binary traffic file '" + path + "'");
    // The whole file is read into memory before anything is checked.
    const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw ModelError(kExitFile, "cannot read binary traffic file '" + path + "'");

    auto fail = [&path](const std::string &message) {
        throw ModelError(kExitBadInput, "binary traffic file '" + path + "': " + message);
    };
    // Comes before any field is read, so the reads of the header stay inside the data.
    if (in.size() < kBinaryHeaderBytes)
        fail("too short for the 100-byte header (" + std::to_string(in.size()) + " bytes)");
    if (std::memcmp(in.data(), kBinaryMagic, sizeof kBinaryMagic) != 0)
        fail("wrong magic: the file does not start with \"LU92BIN\\0\"");
    const std::uint32_t version = getU32(in, 8);
    if (version != kTrafficFormatVersion)
        fail("version " + std::to_string(version) + " is not supported (expected " +
             std::to_string(kTrafficFormatVersion) + ")");
    const std::uint32_t periodCount = getU32(in, 12);
    const std::uint32_t linkCount = getU32(in, 16);
    // Holding both counts to 1..kMaxTrafficCount keeps the size sum below in check and stops a
    // corrupt count from driving the loops.
    if (periodCount < 1 || periodCount > kMaxTrafficCount || linkCount < 1 ||
        linkCount > kMaxTrafficCount)
        fail("implausible counts: " + std::to_string(periodCount) + " periods, " +
             std::to_string(linkCount) + " links");
    // Header, one record per link, then per period a duration block and one flow record per link;
    // an exact match rejects both short and padded files and keeps every read below in range.
    const std::size_t expected =
        kBinaryHeaderBytes + kBinaryLinkBytes * linkCount +
        static_cast<std::size_t>(periodCount) * (kBinaryPeriodHeadBytes + kBinaryFlowBytes * linkCount);
    if (in.size() != expected)
        fail("size is " + std::to_string(in.size()) + " bytes, the counts give " +
             std::to_string(expected));

    TrafficResults results;
    const std::string title = in.substr(20, kBinaryTitleBytes);
    // Without any NUL in the field, find gives npos and the whole field is the title.
    results.title = title.substr(0, title.find('\0'));
    std::size_t at = kBinaryHeaderBytes;
    for (std::uint32_t i = 0; i < linkCount; ++i, at += kBinaryLinkBytes) {
        TrafficLink link;
        link.upstream = getI32(in, at);
        link.downstream = getI32(in, at + 4);
        link.kind = getI32(in, at + 8);
        link.lanes = getI32(in, at + 12);
        link.lengthFt = getF64(in, at + 16);
        link.freeFlowMph = getF64(in, at + 24);
        // Only the kind is checked for links; lengths, speeds and durations are taken as decoded,
        // while flow values are tested for finiteness below.
        if (link.kind < kEntryLink || link.kind > kApproachLink)
            fail("link " + std::to_string(i + 1) + " has kind " + std::to_string(link.kind));
        results.links.push_back(link);
    }
    for (std::uint32_t p = 0; p < periodCount; ++p) {
        TrafficPeriod period;
        period.durationS = getF64(in, at);
        // at moves past the period's duration before its flow records begin.
        at += kBinaryPeriodHeadBytes;
        for (std::uint32_t i = 0; i < linkCount; ++i, at += kBinaryFlowBytes) {
            LinkFlow flow;
            flow.volumeVph = getF64(in, at);
            flow.speedMph = getF64(in, at + 8);
            flow.averageQueue = getF64(in, at + 16);
            flow.maximumQueue = getF64(in, at + 24);
            if (!std::isfinite(flow.volumeVph) || !std::isfinite(flow.speedMph) ||
                !std::isfinite(flow.averageQueue) || !std::isfinite(flow.maximumQueue))
                fail("period " + std::to_string(p + 1) + " holds a value that is not a number");
            period.flows.push_back(flow);
        }
        results.periods.push_back(period);
    }
    return results;
}

}  // namespace quarvo_models
