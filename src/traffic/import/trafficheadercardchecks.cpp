// The card rules of the single-occurrence cards 00 to 05.

#include "trafficcardchecks.h"

#include <cmath>

namespace quarvo::trafficimport {

namespace {

// Not empty, and ending in 1, 3, 7 or 9 (a single character too).
bool passesSeedTest(QStringView seed)
{
    if (seed.isEmpty())
        return false;
    // Only the last character is tested and the rest may be anything, e.g. "ab7" passes and
    // "12345678" fails.
    const QChar last = seed.back();
    return last == QLatin1Char('1') || last == QLatin1Char('3') || last == QLatin1Char('7') || last == QLatin1Char('9');
}

} // namespace

// Only cols 73-77 are ruled; the title text in cols 1-72 is taken as it is.
void checkCard00(const CardLine& c, RuleLog& log)
{
    if (!c.blank(73, 77))
        log.fail("REC00-COL73", c.line());
}

void checkCard01(const CardLine& c, RuleLog& log)
{
    const int line = c.line();
    if (!c.blank(37, 38))
        log.fail("REC01-COL37", line);
    if (!c.inRange(39, 40, 1, 12))
        log.fail("E01-001", line);
    if (!c.blank(41, 42))
        log.fail("REC01-COL41", line);
    if (!c.inRange(43, 44, 1, 31))
        log.fail("E01-002", line);
    if (!c.blank(45, 46))
        log.fail("REC01-COL45", line);
    if (!c.inRange(73, 76, 0, 9999))
        log.fail("E01-003", line);
}

// A column with a fixed value logs its numbered code when it differs. A column that must be blank
// logs its own REC02 location code, except cols 31-32, 36 and 60, which carry numbered codes.
// E02-006 is tested for both col 46 and col 48, so it can be logged twice for one card.
void checkCard02(const CardLine& c, RuleLog& log)
{
    const int line = c.line();
    auto blank = [&](int first, int last, const char* code) {
        if (!c.blank(first, last))
            log.fail(code, line);
    };
    auto equals = [&](int first, int last, const char* text, const char* code) {
        if (!c.equals(first, last, QLatin1StringView(text)))
            log.fail(code, line);
    };
    // Columns 16 and 30 are not tested.
    blank(1, 3, "REC02-COL01");
    equals(4, 4, "0", "E02-001");
    blank(5, 6, "REC02-COL05");
    equals(7, 8, "1", "E02-002");
    blank(9, 15, "REC02-COL09");
    // Fill time here and start time at cols 53-56 both use the generic E00-000 code.
    if (!c.inRange(17, 20, 0, 9999))
        log.fail("E00-000", line);
    blank(21, 29, "REC02-COL21");
    blank(31, 32, "E02-003");
    blank(33, 35, "REC02-COL33");
    blank(36, 36, "E02-004");
    equals(37, 40, "1", "E02-005");
    blank(41, 45, "REC02-COL41");
    equals(46, 46, "0", "E02-006");
    blank(47, 47, "REC02-COL47");
    equals(48, 48, "0", "E02-006");
    blank(49, 51, "REC02-COL49");
    equals(52, 52, "3", "E02-007");
    if (!c.inRange(53, 56, 0, 9999))
        log.fail("E00-000", line);
    blank(57, 59, "REC02-COL57");
    blank(60, 60, "E02-008");
    if (!passesSeedTest(c.field(61, 68)))
        log.fail("E02-009", line);
    if (!passesSeedTest(c.field(69, 76)))
        log.fail("E02-009", line);
    blank(77, 78, "REC02-COL77");
}

void checkCard03(const CardLine& c, int count, RuleLog& log)
{
    if (count >= 7)
        log.fail("E03-003", c.line());
    // Tests the same nineteen fields the reader takes. An empty field is a gap, not a failure, but
    // each field that is not a number logs E03-001, so one card can log it several times.
    for (int first = 1; first <= 73; first += 4) {
        const QStringView f = c.field(first, first + 3);
        if (!f.isEmpty() && !numberOf(f))
            log.fail("E03-001", c.line());
    }
}

void checkCard04(const CardLine& c, const QList<double>& timePeriods, RuleLog& log)
{
    const int line = c.line();
    if (!c.blank(1, 16))
        log.fail("REC04-COL01", line);
    if (!c.blankOrInRange(17, 20, 50, 200))
        log.fail("E04-001", line);

    // The multiple rule; a blank time step stands for 60.
    const QStringView stepText = c.field(17, 20);
    const auto step = stepText.isEmpty() ? std::optional<double>(60) : numberOf(stepText);
    // A step that is not a number logs E04-002 and skips the multiple test, since there is no
    // value to divide by.
    if (!step) {
        log.fail("E04-002", line);
        return;
    }
    // Having no periods means the cards are out of order, so the whole read stops rather than the
    // rule passing with nothing to test.
    if (timePeriods.isEmpty())
        throw InvalidInputFile{line, QStringLiteral("the record 04 card comes before any time period value of a record 03 card")};
    // Both the step and each period are rounded half to even before fmod; e.g. a step of 60.5
    // rounds to 60, so a period of 120 passes.
    const double wholeStep = fields::roundHalfEven(*step);
    // A step such as 0.4 rounds to 0, and fmod by 0 gives NaN, which would never compare equal to
    // 0, so the read stops here instead.
    if (wholeStep == 0)
        throw InvalidInputFile{line, QStringLiteral("the time step %1 rounds to 0").arg(stepText.toString())};
    // Each period that is not a multiple logs its own E04-002, e.g. a step of 60 with periods 120
    // and 90 logs once, for 90.
    for (double period : timePeriods)
        if (std::fmod(fields::roundHalfEven(period), wholeStep) != 0)
            log.fail("E04-002", line);
}

void checkCard05(const CardLine& c, RuleLog& log)
{
    const int line = c.line();
    if (!c.blank(1, 44))
        log.fail("E05-001", line);
    if (!c.blank(45, 47))
        log.fail("REC05-COL45", line);
    // Col 48 must be exactly "1" and col 52 exactly "0"; cols 53-58 are not tested.
    if (!c.equals(48, 48, QLatin1StringView("1")))
        log.fail("E05-002", line);
    if (!c.blank(49, 51))
        log.fail("REC05-COL49", line);
    if (!c.equals(52, 52, QLatin1StringView("0")))
        log.fail("E05-003", line);
    if (!c.blank(59, 78))
        log.fail("REC05-COL59", line);
}

} // namespace quarvo::trafficimport
