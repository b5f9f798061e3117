#pragma once
// One line of a traffic card file seen as fixed columns: columns are counted
// from 1 and a range past the end of the line is short or empty, never an
// error. Values are trimmed of blanks (spaces) before they are tested.

#include "db/fieldrules.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <optional>

namespace quarvo::trafficimport {

inline QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// A trimmed text read as a number with the project's numeric rule; plain
// digits, by far the most common field, are read without building a string.
inline std::optional<double> numberOf(QStringView trimmed)
{
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.size() <= 9) {
        qint32 value = 0;
        bool digits = true;
        for (QChar c : trimmed) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                digits = false;
                break;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        if (digits)
            return double(value);
    }
    return fields::toNumber(trimmed.toString());
}

class CardLine {
public:
    CardLine(QStringView text, int line) : m_text(text), m_line(line) {}

    int line() const { return m_line; }
    QStringView text() const { return m_text; }

    // Columns first..last as they stand.
    QStringView cols(int first, int last) const
    {
        const qsizetype from = first - 1;
        if (from >= m_text.size())
            return {};
        return m_text.mid(from, qMin<qsizetype>(last - first + 1, m_text.size() - from));
    }
    QStringView field(int first, int last) const { return trimBlanks(cols(first, last)); }
    QString value(int first, int last) const { return field(first, last).toString(); }

    bool blank(int first, int last) const { return field(first, last).isEmpty(); }
    // The columns exactly as they stand, blanks included.
    bool is(int first, int last, QLatin1StringView exact) const { return cols(first, last) == exact; }
    // The trimmed field equals the text.
    bool equals(int first, int last, QLatin1StringView text) const { return field(first, last) == text; }

    std::optional<double> number(int first, int last) const { return numberOf(field(first, last)); }
    bool numeric(int first, int last) const { return number(first, last).has_value(); }
    // Numeric and within lo..hi, both included; an empty field fails.
    bool inRange(int first, int last, double lo, double hi) const
    {
        const auto v = number(first, last);
        return v && *v >= lo && *v <= hi;
    }
    bool blankOrInRange(int first, int last, double lo, double hi) const
    {
        return blank(first, last) || inRange(first, last, lo, hi);
    }

private:
    QStringView m_text;
    int m_line;
};

} // namespace quarvo::trafficimport
