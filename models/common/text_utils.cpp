/*
 * Gives the text helpers that the readers and writers share: trimming and splitting on blanks,
 * slicing fixed columns counted from 1, strict reading of numbers, fixed-point output and padding.
 * parseNumber tests the whole shape of the text before handing it to strtod, and parseWholeNumber
 * builds on it.
 */
#include "text_utils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quarvo_models {

namespace {
// A carriage return and a line feed count as blanks, so trim strips a stray CR and splitBlanks
// splits at them as well.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string trim(const std::string &text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> splitBlanks(const std::string &text)
{
    std::vector<std::string> items;
    std::string current;
    for (char c : text) {
        if (isBlank(c)) {
            if (!current.empty())
                items.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        items.push_back(current);
    return items;
}

std::string columns(const std::string &line, int first, int last)
{
    // Example: columns("ABCDEF", 3, 10) gives "CDEF", because substr stops at the end of the line;
    // a first column past the end gives "".
    if (first < 1 || last < first || static_cast<std::size_t>(first) > line.size())
        return std::string();
    std::size_t begin = static_cast<std::size_t>(first - 1);
    std::size_t length = static_cast<std::size_t>(last - first + 1);
    return line.substr(begin, length);
}

bool parseNumber(const std::string &text, double &value)
{
    const std::string t = trim(text);
    if (t.empty())
        return false;
    // Check the shape by hand so that strtod's extras (hex, inf, nan) never pass.
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-')
        ++i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    // Rejects a bare ".", "+" or "-", since digits counts both sides of the point.
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && isDigit(t[i])) {
            ++i;
            ++expDigits;
        }
        // "1e" and "1e+" fail here: an exponent marker needs at least one digit.
        if (expDigits == 0)
            return false;
    }
    if (i != t.size())
        return false;
    const double parsed = std::strtod(t.c_str(), nullptr);
    // A valid shape can still overflow, as in "1e999", where strtod gives infinity; that is
    // refused and value stays untouched.
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool parseWholeNumber(const std::string &text, long &value)
{
    double number = 0.0;
    if (!parseNumber(text, number))
        return false;
    // "12.0" gives 12 and "12.5" fails; the 2e9 limit is below 2^31, so callers that cast the
    // result to int keep its value.
    if (number != std::floor(number) || std::fabs(number) > 2.0e9)
        return false;
    value = static_cast<long>(number);
    return true;
}

std::string fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    // A tiny negative value must not print as "-0.000".
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string padLeft(const std::string &text, std::size_t width)
{
    // A text already wider than the width comes back whole, not cut.
    if (text.size() >= width)
        return text;
    return std::string(width - text.size(), ' ') + text;
}

std::string padRight(const std::string &text, std::size_t width)
{
    if (text.size() >= width)
        return text;
    return text + std::string(width - text.size(), ' ');
}

std::string blanksToUnderscores(const std::string &text)
{
    std::string result = text;
    for (char &c : result) {
        // Carriage returns and line feeds stay as they are; only blanks and tabs are replaced.
        if (c == ' ' || c == '\t')
            c = '_';
    }
    return result;
}

}  // namespace quarvo_models
