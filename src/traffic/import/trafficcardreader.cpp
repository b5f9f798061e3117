/*
 * Sorts each line of a card file by the number in its last columns and sends it where it belongs.
 * Header cards 00 to 05 fill the header values and run their card rules at once. List cards are
 * collected for the list rules that run after the last line, and cards 140 to 142 fill a 21-slot
 * vehicle array. readTrafficCards builds a fresh CardFileReader for each call, so header values,
 * the card 03 count and the collected lists never carry over between files. An InvalidInputFile
 * thrown anywhere inside read discards every partial value and gives an InvalidInput result with
 * the line and the reason.
 */
#include "trafficcardreader.h"
#include "trafficcardchecks.h"
#include "trafficimportrows.h"

#include <array>

namespace quarvo {

using trafficimport::CardLine;
using trafficimport::CollectedCards;
using trafficimport::InvalidInputFile;
using trafficimport::RuleLog;

namespace {

// Other stands for any type text that is not recognised or not well formed; readLine ignores such
// lines without logging a rule failure.
enum class CardType {
    Title, RunIdentification, RunControl, TimePeriods, TimeInterval, Reporting,
    LinkName, LinkCharacteristics, TurningMovements, SignalControl, ControlCodes, EntryVolumes,
    Vehicle140, Vehicle141, Vehicle142, Delimiter170, Coordinates195, EndOfPeriod210,
    Other,
};

// The trimmed cols 78-80: a single digit 0 to 5 stands for 00 to 05; any
// other text is a card type only as it stands ("10", "140"; not "010").
CardType cardTypeOf(QStringView t)
{
    // Text longer than three characters can never name a card type, and rejecting it before the
    // loop also keeps the decimal value small.
    if (t.isEmpty() || t.size() > 3)
        return CardType::Other;
    int value = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return CardType::Other;
        // Builds the decimal value one digit at a time, e.g. "142" gives 1, then 14, then 142.
        value = value * 10 + (c.unicode() - '0');
    }
    // One digit, or two digits with a leading zero, names a header card: "5" and "05" both give
    // Reporting, while "50" falls through to the list-card switch below.
    if (t.size() == 1 || (t.size() == 2 && t[0] == QLatin1Char('0'))) {
        switch (value) {
        case 0: return CardType::Title;
        case 1: return CardType::RunIdentification;
        case 2: return CardType::RunControl;
        case 3: return CardType::TimePeriods;
        case 4: return CardType::TimeInterval;
        case 5: return CardType::Reporting;
        default: return CardType::Other;
        }
    }
    // Two-character texts with a leading zero were handled above, so only three-character texts
    // such as "010" or "050" reach this test, and they are not card types.
    if (t[0] == QLatin1Char('0'))
        return CardType::Other;
    switch (value) {
    case 10: return CardType::LinkName;
    case 11: return CardType::LinkCharacteristics;
    case 21: return CardType::TurningMovements;
    case 35: return CardType::SignalControl;
    case 36: return CardType::ControlCodes;
    case 50: return CardType::EntryVolumes;
    case 140: return CardType::Vehicle140;
    case 141: return CardType::Vehicle141;
    case 142: return CardType::Vehicle142;
    case 170: return CardType::Delimiter170;
    case 195: return CardType::Coordinates195;
    case 210: return CardType::EndOfPeriod210;
    default: return CardType::Other;
    }
}

// The card type of a line; cols 79-80 must hold a number, and one that is 35
// makes a record 35 card whatever col 78 holds ("135" included).
CardType cardTypeOf(const CardLine& card)
{
    // A line whose cols 79-80 hold no number stops the whole read instead of being skipped as
    // Other.
    const auto number = trafficimport::numberOf(card.field(79, 80));
    if (!number)
        throw InvalidInputFile{card.line(), QStringLiteral("cols 79-80 do not hold a card type number")};
    if (*number == 35)
        return CardType::SignalControl;
    // Every other type is decided by the three columns as text, e.g. cols 78-80 reading " 10" give
    // LinkName and "140" gives Vehicle140.
    return cardTypeOf(card.field(78, 80));
}

// The columns of the vehicle values 1 to 21 on cards 140, 141 and 142.
constexpr std::array<int, 3> kCard140Columns{57, 61, 65};
// Card 140 fills slots 0 to 2, card 141 fills slots 3 to 10 and card 142 fills slots 11 to 20, so
// together they fill all 21 slots; each value is four columns wide from the listed start.
constexpr std::array<int, 8> kCard141Columns{1, 5, 9, 13, 29, 33, 37, 41};
constexpr std::array<int, 10> kCard142Columns{1, 5, 9, 13, 17, 21, 25, 29, 33, 37};

class CardFileReader {
public:
    TrafficImportResult read(const QStringList& lines)
    {
        TrafficImportResult result;
        try {
            // Lines are numbered from 1 so that failures name file lines the way a user counts
            // them. Reading must go in file order: card 03 rules use the running count, and card
            // 04 is checked against the periods already seen.
            for (int n = 0; n < lines.size(); ++n)
                readLine(CardLine(lines[n], n + 1));
            // The list rules judge whole card lists, so they can only run once every line has been
            // collected.
            trafficimport::checkCardLists(m_cards, m_log);
            // A failure from either a card rule or a list rule stops the read before any rows are
            // built; the result then carries only the outcome and the failures.
            if (!m_log.empty()) {
                result.outcome = TrafficImportOutcome::RulesFailed;
                result.failures = m_log.failures();
                return result;
            }
            // The vehicle values join the header only here. A later card of the same type 140 to
            // 142 overwrites the slots written by an earlier one.
            m_header.vehicle = m_vehicle;
            trafficimport::buildImportRows(m_header, m_cards, result);
            result.outcome = TrafficImportOutcome::Storable;
        } catch (const InvalidInputFile& invalid) {
            // Resetting the result keeps failures, master values or tables filled before the throw
            // out of an InvalidInput result.
            result = TrafficImportResult{};
            result.outcome = TrafficImportOutcome::InvalidInput;
            result.invalidLine = invalid.line;
            result.invalidReason = invalid.reason;
        }
        return result;
    }

private:
    void readLine(const CardLine& c)
    {
        trafficimport::HeaderValues& h = m_header;
        switch (cardTypeOf(c)) {
        case CardType::Title:
            h.title = c.value(1, 72);
            trafficimport::checkCard00(c, m_log);
            break;
        case CardType::RunIdentification:
            h.userName = c.value(1, 36);
            h.month = c.value(39, 40);
            h.day = c.value(43, 44);
            h.year = c.value(47, 48);
            // The default is set without any rule, because checkCard01 never tests cols 47-48.
            if (h.year.isEmpty())
                h.year = QStringLiteral("02");
            h.agencyName = c.value(49, 71);
            h.runId = c.value(73, 76);
            trafficimport::checkCard01(c, m_log);
            break;
        case CardType::RunControl:
            h.fillTime = c.value(17, 20);
            h.startTime = c.value(53, 56);
            h.randomSeed1 = c.value(61, 68);
            h.randomSeed2 = c.value(69, 76);
            trafficimport::checkCard02(c, m_log);
            break;
        case CardType::TimePeriods:
            // The count includes this card, so the seventh card 03 is the first one to fail
            // E03-003.
            ++m_record03Count;
            trafficimport::checkCard03(c, m_record03Count, m_log);
            // Reads nineteen four-column fields starting at cols 1, 5, ... 73. Only fields that
            // read as numbers are kept, in both lists at the same position, so text and value stay
            // paired.
            for (int first = 1; first <= 73; first += 4) {
                const QStringView field = c.field(first, first + 3);
                if (const auto v = trafficimport::numberOf(field)) {
                    h.timePeriods << field.toString();
                    m_timePeriodNumbers << *v;
                }
            }
            break;
        case CardType::TimeInterval:
            h.timeStep = c.value(17, 20);
            // This is the same default that checkCard04 assumes for a blank time step.
            if (h.timeStep.isEmpty())
                h.timeStep = QStringLiteral("60");
            h.hasTimeInterval = true;
            // Gets only the periods of the cards 03 read so far; a card 04 that comes before any
            // period value ends the read as invalid input.
            trafficimport::checkCard04(c, m_timePeriodNumbers, m_log);
            break;
        case CardType::Reporting:
            trafficimport::checkCard05(c, m_log);
            break;
        case CardType::LinkName: m_cards.record10 << c; break;
        case CardType::LinkCharacteristics: m_cards.record11 << c; break;
        case CardType::TurningMovements: m_cards.record21 << c; break;
        case CardType::SignalControl: m_cards.record35 << c; break;
        case CardType::ControlCodes: m_cards.record36 << c; break;
        case CardType::EntryVolumes: m_cards.record50 << c; break;
        case CardType::Delimiter170: m_cards.record170 << c; break;
        case CardType::Coordinates195: m_cards.record195 << c; break;
        case CardType::EndOfPeriod210: m_cards.record210 << c; break;
        case CardType::Vehicle140: takeVehicleValues(c, kCard140Columns, 0); break;
        case CardType::Vehicle141: takeVehicleValues(c, kCard141Columns, 3); break;
        case CardType::Vehicle142: takeVehicleValues(c, kCard142Columns, 11); break;
        case CardType::Other: break;
        }
    }

    // N sets how many slots are written; for the three column tables, firstPosition plus N is at
    // most 21.
    template <size_t N>
    void takeVehicleValues(const CardLine& c, const std::array<int, N>& columns, int firstPosition)
    {
        for (size_t n = 0; n < N; ++n)
            m_vehicle[firstPosition + int(n)] = c.value(columns[n], columns[n] + 3);
    }

    trafficimport::HeaderValues m_header;
    // Vehicle values 1 to 21 in slots 0 to 20; a slot that no card writes stays a
    // default-constructed QString.
    std::array<QString, 21> m_vehicle;
    QList<double> m_timePeriodNumbers;
    // The number of cards 03 seen so far, passed to checkCard03 for the limit rule.
    int m_record03Count = 0;
    CollectedCards m_cards;
    RuleLog m_log;
};

} // namespace

TrafficImportResult readTrafficCards(const QStringList& lines)
{
    return CardFileReader().read(lines);
}

QString trafficInputFileName(const QString& fileBox)
{
    // Takes the later of the last backslash and the last slash, so either separator works, e.g.
    // "C:\runs/a.dat" gives "a.dat". With neither separator, both searches return -1 and mid(0)
    // gives the whole text.
    const qsizetype separator = qMax(fileBox.lastIndexOf(QLatin1Char('\\')), fileBox.lastIndexOf(QLatin1Char('/')));
    return fileBox.mid(separator + 1);
}

} // namespace quarvo
