#pragma once
// The rules a traffic card file must pass before it is stored: the card rules
// of cards 00 to 05, applied as each card is read, and the list rules of the
// collected cards 10, 11, 21, 35, 36, 50, 170 and 210, applied after the last
// line. A failed rule only adds its code; no rule stops the checking.

#include "trafficcardline.h"
#include "trafficimportresult.h"

#include <QList>

namespace quarvo::trafficimport {

// Thrown where the file cannot be read through (the run-time failure path):
// nothing is reported and nothing is stored.
struct InvalidInputFile {
    int line = 0;
    QString reason;
};

// A file that fails this many rules is no card file; the rules whose count
// grows with two card lists at once (time periods against time steps, signal
// intervals against control code cards) must not run it out of memory.
inline constexpr int kMaxRuleFailures = 100000;

class RuleLog {
public:
    void fail(const char* code, int line)
    {
        if (m_failures.size() >= kMaxRuleFailures)
            throw InvalidInputFile{line, QStringLiteral("the file fails more than %1 rules").arg(kMaxRuleFailures)};
        m_failures.append({QString::fromLatin1(code), line});
    }
    const QList<TrafficRuleFailure>& failures() const { return m_failures; }
    bool empty() const { return m_failures.isEmpty(); }

private:
    QList<TrafficRuleFailure> m_failures;
};

// The thirteen nodes of the network as the four-column fields of the cards,
// and the nine nodes that carry a signal or sign control card.
bool isNetworkNode(QStringView field);
bool isControlledNode(QStringView field);
inline constexpr QLatin1StringView kIntersectionNode("   1");

void checkCard00(const CardLine& card, RuleLog& log);
void checkCard01(const CardLine& card, RuleLog& log);
void checkCard02(const CardLine& card, RuleLog& log);
// `count` is the number of record 03 cards so far, this one included.
void checkCard03(const CardLine& card, int count, RuleLog& log);
// `timePeriods` holds the numeric time period values read so far. Throws
// InvalidInputFile when a numeric time step meets no time period value, or
// rounds to 0.
void checkCard04(const CardLine& card, const QList<double>& timePeriods, RuleLog& log);
void checkCard05(const CardLine& card, RuleLog& log);

// The cards collected by type, each list in file order.
struct CollectedCards {
    QList<CardLine> record10, record11, record21, record35, record36, record50, record170, record195, record210;
};

// What the record 35 rules learn about the intersection's signal intervals,
// which the record 36 rules use.
struct SignalIntervalCount {
    int count = 0;           // over all intersection cards 35
    bool firstGiven = false; // of the last intersection card 35
};

// The list rules in their order. Throws InvalidInputFile when a list of a
// required type is missing or fewer than seven record 10 cards are there.
void checkCardLists(const CollectedCards& cards, RuleLog& log);

// The single list rules, in the order checkCardLists runs them.
void checkRecord10(const QList<CardLine>& cards, RuleLog& log);
void checkRecord11Count(const QList<CardLine>& cards, RuleLog& log);
void checkRecord11Nodes(const QList<CardLine>& cards, RuleLog& log);
void checkRecord11Fields(const QList<CardLine>& cards, RuleLog& log);
void checkLinkPairs(const QList<CardLine>& cards, RuleLog& log);
void checkRecord21Fields(const QList<CardLine>& cards, RuleLog& log);
SignalIntervalCount checkRecord35(const QList<CardLine>& cards, RuleLog& log);
void checkRecord36(const QList<CardLine>& cards, const SignalIntervalCount& intervals, RuleLog& log);
void checkRecord50(const QList<CardLine>& cards, RuleLog& log);
void checkRecord170(const QList<CardLine>& cards, RuleLog& log);
void checkRecord210(const QList<CardLine>& cards, RuleLog& log);

} // namespace quarvo::trafficimport
