// The list rules of the collected cards 10, 11, 21, 35, 36, 50, 170 and 210.

#include "trafficcardchecks.h"

#include <array>

namespace quarvo::trafficimport {

namespace {

using L = QLatin1StringView;

// Node fields are compared exactly as they stand in columns 1-4, right-aligned with spaces. The
// first four entries are the entry nodes, which isControlledNode skips by position.
constexpr std::array<L, 13> kNetworkNodes{L("8011"), L("8021"), L("8031"), L("8041"), L(" 111"), L(" 121"), L(" 131"),
                                          L(" 141"), L("  11"), L("  21"), L("  31"), L("  41"), L("   1")};
constexpr std::array<L, 4> kApproachNodes{L("  11"), L("  21"), L("  31"), L("  41")};
// The whole columns 1-8 of a card 50: the upstream and downstream nodes side by side.
constexpr std::array<L, 4> kEntryLinks{L("8011 111"), L("8021 121"), L("8031 131"), L("8041 141")};

// An exact comparison, so a node padded differently, such as " 11" against "  11", does not match.
template <size_t N>
bool oneOf(QStringView field, const std::array<L, N>& values)
{
    for (L v : values)
        if (field == v)
            return true;
    return false;
}

// Whether a link from `upstream` (a network node) may lead to `downstream`.
bool isAllowedLink(QStringView upstream, QStringView downstream)
{
    // Each upstream node lists up to four downstream nodes; the slots it does not use hold empty
    // views.
    struct Links {
        L upstream;
        std::array<L, 4> downstream;
    };
    static const std::array<Links, 13> links{{
        {L("8011"), {L(" 111")}}, {L("8021"), {L(" 121")}}, {L("8031"), {L(" 131")}}, {L("8041"), {L(" 141")}},
        {L(" 111"), {L("  11")}}, {L(" 121"), {L("  21")}}, {L(" 131"), {L("  31")}}, {L(" 141"), {L("  41")}},
        {L("  11"), {L("   1"), L(" 111")}}, {L("  21"), {L("   1"), L(" 121")}},
        {L("  31"), {L("   1"), L(" 131")}}, {L("  41"), {L("   1"), L(" 141")}},
        {L("   1"), {L("  11"), L("  21"), L("  31"), L("  41")}},
    }};
    for (const Links& l : links) {
        if (upstream != l.upstream)
            continue;
        for (L d : l.downstream)
            if (!d.isEmpty() && downstream == d)
                return true;
        // The first entry for the upstream node decides; for example, "  11" allows "   1" and "
        // 111" only.
        return false;
    }
    // An upstream node missing from the table never gives an allowed link.
    return false;
}

void requireCards(const QList<CardLine>& cards, const char* type)
{
    if (cards.isEmpty())
        throw InvalidInputFile{0, QStringLiteral("the file has no record %1 card").arg(QLatin1StringView(type))};
}

// A non-blank channel code may hold only 0 to 6 and T.
bool passesChannelRule(QStringView code)
{
    for (QChar c : code)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('6')) || c == QLatin1Char('T')))
            return false;
    return true;
}

void checkRecord11Card(const CardLine& c, RuleLog& log)
{
    const int line = c.line();
    // Each lambda logs its code at the card's line. A card can log one code more than once; for
    // example, E11-015 is tested at columns 49-52 and at 53-56.
    auto blank = [&](int first, int last, const char* code) {
        if (!c.blank(first, last))
            log.fail(code, line);
    };
    auto range = [&](int first, int last, double lo, double hi, const char* code) {
        if (!c.inRange(first, last, lo, hi))
            log.fail(code, line);
    };
    auto blankOrRange = [&](int first, int last, double lo, double hi, const char* code) {
        if (!c.blankOrInRange(first, last, lo, hi))
            log.fail(code, line);
    };

    // An entry link, whose upstream node starts with "80", must leave length, pockets and speed
    // blank. Every other link needs a length of 0-9999 and a speed of 9-66.
    if (c.cols(1, 4).startsWith(L("80"))) {
        blank(9, 20, "E11-002");
        blank(65, 68, "E11-016");
    } else {
        range(9, 12, 0, 9999, "E11-002");
        range(65, 68, 9, 66, "E11-017");
    }
    // Links that do not end at the intersection must leave the approach-only fields blank. Links
    // that do end there also need a length of 50-4000, which is tested on top of E11-002.
    if (!c.is(5, 8, kIntersectionNode)) {
        blank(17, 20, "E11-005");
        blank(24, 24, "E11-007");
        blank(26, 26, "E11-008");
        blank(37, 40, "E11-012");
        blank(45, 48, "E11-014");
        blank(53, 56, "E11-015");
        blank(70, 70, "E11-018");
        blank(71, 71, "E11-019");
    } else {
        range(9, 12, 50, 4000, "E11-003");
        range(13, 16, 20, 1000, "E11-004");
        blankOrRange(17, 20, 20, 1000, "E11-005");
        blankOrRange(24, 24, 0, 3, "E11-007");
        blankOrRange(26, 26, 0, 3, "E11-008");
        range(37, 40, 10, 42, "E11-012");
        range(45, 48, 10, 42, "E11-014");
        range(53, 56, 10, 42, "E11-015");
        range(70, 70, 0, 1, "E11-018");
        range(71, 71, 0, 3, "E11-019");
    }
    blank(21, 21, "REC11-COL21");
    range(22, 22, 0, 8, "E11-006");
    blank(23, 23, "REC11-COL23");
    blank(25, 25, "REC11-COL25");
    blank(27, 28, "E11-009");
    blank(29, 29, "E11-010");
    if (!passesChannelRule(c.field(30, 36)))
        log.fail("E11-011", line);
    range(41, 44, 0, 9999, "E11-013");
    blank(49, 52, "E11-015");
    blank(57, 64, "REC11-COL57");
    blank(72, 72, "E11-019");
    blank(73, 73, "E11-020");
    blank(74, 77, "REC11-COL74");
}

void checkRecord21Card(const CardLine& c, RuleLog& log)
{
    const int line = c.line();
    // A link that does not lead to the intersection may only leave its percentages blank or give
    // 0, 100 and 0.
    if (!c.is(5, 8, kIntersectionNode)) {
        if (!(c.blank(9, 12) || c.equals(9, 12, L("0"))))
            log.fail("E21-000", line);
        if (!(c.blank(13, 16) || c.equals(13, 16, L("100"))))
            log.fail("E21-000", line);
        if (!(c.blank(17, 20) || c.equals(17, 20, L("0"))))
            log.fail("E21-000", line);
    } else {
        bool allNumeric = true;
        double sum = 0;
        for (int first : {9, 13, 17}) {
            if (!c.blankOrInRange(first, first + 3, 0, 100))
                log.fail("E21-002", line);
            const auto v = c.number(first, first + 3);
            allNumeric = allNumeric && v.has_value();
            if (v)
                sum += fields::roundHalfEven(*v);
        }
        // The sum test is made only when all three fields give a number, so a blank field, for
        // which number gives no value, turns the test off.
        if (allNumeric && sum != 100)
            log.fail("E00-004", line);
    }
    if (!c.blank(21, 24))
        log.fail("E21-003", line);
    if (!c.blankOrInRange(25, 25, 0, 1))
        log.fail("E21-004", line);
    if (!c.blankOrInRange(26, 26, 0, 1))
        log.fail("E21-005", line);
    if (!c.blankOrInRange(27, 27, 0, 1))
        log.fail("E21-006", line);
    if (!c.blank(28, 28))
        log.fail("E21-007", line);
    if (!c.blank(29, 32))
        log.fail("E21-008", line);
    if (!c.blank(33, 78))
        log.fail("REC21-COL33", line);
}

// Cols 5-16 of the card 35 of each node other than the intersection; empty
// for any other node.
L expectedApproaches(QStringView node)
{
    struct Expected {
        L node;
        L approaches;
    };
    static const std::array<Expected, 8> expected{{
        {L("  11"), L("     111   1")}, {L("  21"), L("     121   1")}, {L("  31"), L("     131   1")},
        {L("  41"), L("     141   1")}, {L(" 111"), L("    8011  11")}, {L(" 121"), L("    8021  21")},
        {L(" 131"), L("    8031  31")}, {L(" 141"), L("    8041  41")},
    }};
    for (const Expected& e : expected)
        if (node == e.node)
            return e.approaches;
    return L();
}

} // namespace

bool isNetworkNode(QStringView field) { return oneOf(field, kNetworkNodes); }

// Starts at index 4 of kNetworkNodes, which relies on the entry nodes being listed first.
bool isControlledNode(QStringView field)
{
    // The last nine of the network nodes: every node but the entry nodes.
    for (size_t n = 4; n < kNetworkNodes.size(); ++n)
        if (field == kNetworkNodes[n])
            return true;
    return false;
}

void checkRecord10(const QList<CardLine>& cards, RuleLog& log)
{
    requireCards(cards, "10");
    const int firstLine = cards.first().line();
    // Any count other than eight logs E00-007. Fewer than seven cards also throws, so with seven
    // the loop reports the eighth card as missing.
    if (cards.size() != 8)
        log.fail("E00-007", firstLine);
    if (cards.size() < 7)
        throw InvalidInputFile{firstLine, QStringLiteral("the file has %1 record 10 cards, fewer than seven").arg(cards.size())};
    // Cards after the eighth are not tested by this loop.
    for (int n = 0; n < 8; ++n) {
        if (n >= cards.size()) {
            log.fail("E10-001", firstLine); // the missing eighth card
            continue;
        }
        const CardLine& c = cards[n];
        // A card from the intersection must lead to one of the four approach nodes. Any other card
        // must lead to the intersection.
        const bool passes = c.is(1, 4, kIntersectionNode) ? oneOf(c.cols(5, 8), kApproachNodes)
                                                           : c.is(5, 8, kIntersectionNode);
        if (!passes)
            log.fail("E10-001", c.line());
    }
}

void checkRecord11Count(const QList<CardLine>& cards, RuleLog& log)
{
    requireCards(cards, "11");
    if (cards.size() != 20)
        log.fail("E00-008", cards.first().line());
}

void checkRecord11Nodes(const QList<CardLine>& cards, RuleLog& log)
{
    requireCards(cards, "11");
    for (int n = 0; n < cards.size(); ++n) {
        const CardLine& c = cards[n];
        // Positions 1-4 must be entry links and positions 17 and later must end at the
        // intersection. The upstream node and the link pair can both log E11-001 for one card.
        const int position = n + 1;
        if (position <= 4 && !c.cols(1, 4).startsWith(L("80")))
            log.fail("E11-021", c.line());
        if (position >= 17 && !c.is(5, 8, kIntersectionNode))
            log.fail("E11-022", c.line());
        if (!isNetworkNode(c.cols(1, 4)))
            log.fail("E11-001", c.line());
    }
    checkLinkPairs(cards, log);
}

void checkRecord11Fields(const QList<CardLine>& cards, RuleLog& log)
{
    requireCards(cards, "11");
    for (const CardLine& c : cards)
        checkRecord11Card(c, log);
}

// An upstream node that is not a network node is not tested here. checkRecord11Nodes reports it
// for cards 11, but nothing does for cards 21.
void checkLinkPairs(const QList<CardLine>& cards, RuleLog& log)
{
    for (const CardLine& c : cards) {
        const QStringView upstream = c.cols(1, 4);
        if (isNetworkNode(upstream) && !isAllowedLink(upstream, c.cols(5, 8)))
            log.fail("E11-001", c.line());
    }
}

void checkRecord21Fields(const QList<CardLine>& cards, RuleLog& log)
{
    requireCards(cards, "21");
    for (const CardLine& c : cards)
        checkRecord21Card(c, log);
}

SignalIntervalCount checkRecord35(const QList<CardLine>& cards, RuleLog& log)
{
    requireCards(cards, "35");
    // A node outside the controlled nodes logs E35-001 and is otherwise checked only for its blank
    // columns 17-77.
    for (const CardLine& c : cards)
        if (!isControlledNode(c.cols(1, 4)))
            log.fail("E35-001", c.line());

    SignalIntervalCount intervals;
    for (const CardLine& c : cards) {
        const int line = c.line();
        const QStringView node = c.cols(1, 4);
        if (node != kIntersectionNode) {
            const L expected = expectedApproaches(node);
            if (!expected.isEmpty() && c.cols(5, 16) != expected)
                log.fail("E35-001", line);
            if (!c.blank(17, 77))
                log.fail("REC35-COL", line);
            continue;
        }
        if (!c.is(9, 24, L("  11  21  31  41")))
            log.fail("E11-001", line);
        if (!c.blankOrInRange(5, 8, 0, 9999))
            log.fail("REC35-COL05", line);
        if (!c.blank(25, 28))
            log.fail("E35-002", line);

        // The first interval (cols 30-32) is not tested; once given, every
        // later interval must be given too.
        const bool firstGiven = !c.blank(30, 32);
        if (firstGiven)
            ++intervals.count;
        // The last intersection card sets firstGiven, while count adds up over every intersection
        // card.
        intervals.firstGiven = firstGiven;
        for (int k = 1; k <= 9; ++k) {
            // k = 1 tests separator column 33 and field 34-36; k = 9 tests column 65 and field
            // 66-68.
            const int separator = 29 + 4 * k;
            if (!c.blank(separator, separator))
                log.fail("E35-002", line);
            const QStringView field = c.field(separator + 1, separator + 3);
            if (!field.isEmpty()) {
                if (numberOf(field))
                    ++intervals.count;
                else
                    log.fail("E35-003", line);
            } else if (firstGiven) {
                log.fail("E35-003", line);
            }
        }
        if (!c.blank(69, 69))
            log.fail("E35-002", line);
        if (!c.blank(73, 73))
            log.fail("E35-002", line);
        // Columns 77-78 hold the main street green that addMaster reads.
        if (!c.blankOrInRange(77, 78, 0, 99))
            log.fail("E35-004", line);
    }
    return intervals;
}

void checkRecord36(const QList<CardLine>& cards, const SignalIntervalCount& intervals, RuleLog& log)
{
    requireCards(cards, "36");
    for (const CardLine& c : cards)
        if (!isControlledNode(c.cols(1, 4)))
            log.fail("E36-001", c.line());

    for (const CardLine& c : cards) {
        const int line = c.line();
        if (!c.is(1, 4, kIntersectionNode)) {
            if (!c.is(5, 7, L(" 11")))
                log.fail("E36-002", line);
            if (!c.blank(8, 77))
                log.fail("REC36-COL", line);
        } else if (intervals.firstGiven) {
            // Control codes are required only when the first interval was given. There is one
            // five-column field per counted interval: k = 1 is columns 6-10 and k = 2 is columns
            // 11-15.
            for (int k = 1; k <= intervals.count; ++k) {
                const int first = 6 + 5 * (k - 1);
                if (c.blank(first, first + 4))
                    log.fail("E36-002", line);
            }
        }
    }
}

void checkRecord50(const QList<CardLine>& cards, RuleLog& log)
{
    requireCards(cards, "50");
    for (const CardLine& c : cards) {
        const int line = c.line();
        // Columns 1-8 must equal one of the four entry links exactly.
        if (!oneOf(c.cols(1, 8), kEntryLinks))
            log.fail("E50-001", line);
        // The flow rate in columns 9-12 must be given and be within 0-9999.
        if (!c.inRange(9, 12, 0, 9999))
            log.fail("REC50-COL8", line);
        if (!c.blankOrInRange(13, 16, 0, 100))
            log.fail("E50-002", line);
        if (!c.blankOrInRange(17, 20, 0, 100))
            log.fail("E50-003", line);
        if (!c.blank(22, 78))
            log.fail("REC50-COL22", line);
    }
}

void checkRecord170(const QList<CardLine>& cards, RuleLog& log)
{
    requireCards(cards, "170");
    for (const CardLine& c : cards) {
        if (!c.equals(1, 4, L("0")))
            log.fail("E170-01", c.line());
        if (!c.blank(5, 76))
            log.fail("REC170-COL5", c.line());
    }
}

void checkRecord210(const QList<CardLine>& cards, RuleLog& log)
{
    requireCards(cards, "210");
    for (const CardLine& c : cards) {
        // Columns 1-4 must hold a value from 0 to 1, and columns 5-8 must be blank or "3".
        if (!c.inRange(1, 4, 0, 1))
            log.fail("E210-01", c.line());
        if (!(c.blank(5, 8) || c.equals(5, 8, L("3"))))
            log.fail("REC210-COL5", c.line());
        if (!c.blank(9, 77))
            log.fail("REC210-COL9", c.line());
    }
}

// The card types are checked in a fixed order. A throw from requireCards or checkRecord10 stops
// all the later checks, while logged failures add up.
void checkCardLists(const CollectedCards& cards, RuleLog& log)
{
    checkRecord10(cards.record10, log);
    checkRecord11Count(cards.record11, log);
    checkRecord11Nodes(cards.record11, log);
    checkRecord11Fields(cards.record11, log);
    // checkLinkPairs does not call requireCards itself, so the cards 21 are required here first.
    requireCards(cards.record21, "21");
    checkLinkPairs(cards.record21, log);
    checkRecord21Fields(cards.record21, log);
    // The intervals that the cards 35 give decide how many control codes checkRecord36 requires.
    const SignalIntervalCount intervals = checkRecord35(cards.record35, log);
    checkRecord36(cards.record36, intervals, log);
    checkRecord50(cards.record50, log);
    checkRecord170(cards.record170, log);
    checkRecord210(cards.record210, log);
}

} // namespace quarvo::trafficimport
