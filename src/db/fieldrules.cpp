/*
 * Converts between the text held in form boxes and numbers. Parsing is always done in the C
 * locale, integers round half to even, masked output rounds half away from zero, and text is
 * padded to fixed widths. toNumber underlies the integer and whole-part conversions, and
 * formatMask takes its digits from roundedDigits.
 */
#include "fieldrules.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace quarvo::fields {

QString right(const QString& text, int n)
{
    // Pads with spaces on the left to width n. Text already n or longer is returned whole, never
    // cut.
    return text.size() >= n ? text : QString(n - text.size(), QLatin1Char(' ')) + text;
}

QString left(const QString& text, int n)
{
    return text.size() >= n ? text : text + QString(n - text.size(), QLatin1Char(' '));
}

std::optional<double> toNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The C locale applies whatever the user's settings: "1.5" parses and "1,5" fails. Infinity
    // and NaN are refused as well.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isNumeric(const QString& text)
{
    return toNumber(text).has_value();
}

double roundHalfEven(double value)
{
    const double floorValue = std::floor(value);
    const double diff = value - floorValue;
    if (diff > 0.5)
        return floorValue + 1.0;
    if (diff < 0.5)
        return floorValue;
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, which
    // is odd) gives -2.
    return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

std::optional<qint16> toInt16(double value)
{
    const double r = roundHalfEven(value);
    // The range is checked after rounding. 32767.4 gives 32767, but 32767.5 rounds to the even
    // 32768 and yields no value.
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(r);
}

std::optional<qint16> toInt16(const QString& text)
{
    const auto v = toNumber(text);
    if (!v)
        return std::nullopt;
    return toInt16(*v);
}

std::optional<qint32> toInt32(const QString& text)
{
    const auto v = toNumber(text);
    if (!v)
        return std::nullopt;
    const double r = roundHalfEven(*v);
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(r);
}

std::optional<double> wholePart(const QString& text)
{
    const auto v = toNumber(text);
    if (!v)
        return std::nullopt;
    // Truncates toward zero, so "-2.7" gives -2 and "2.7" gives 2.
    return std::trunc(*v);
}

namespace {

// Decimal digits of |value| rounded half away from zero to `decimals`
// places, taken from its 15-significant-digit form so that binary noise
// (6.665 stored as 6.66499999...) does not decide a half.
QString roundedDigits(double value, int decimals, bool* negative)
{
    *negative = value < 0;
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±x
    const int ePos = sci.indexOf(QLatin1Char('e'));
    QString mantissa = sci.left(ePos);
    mantissa.remove(QLatin1Char('.'));
    const int exponent = sci.mid(ePos + 1).toInt();
    // digits of the number with the point after position (exponent + 1)
    int pointPos = exponent + 1;
    QString digits = mantissa;
    if (pointPos <= 0) {
        digits = QString(1 - pointPos, QLatin1Char('0')) + digits;
        pointPos = 1;
    }
    while (digits.size() < pointPos + decimals + 1)
        digits += QLatin1Char('0');
    const int keep = pointPos + decimals;
    // Worked case: 9.96 with one decimal has the digits "996..." with the point after the first
    // digit. The digit after the kept "99" is 6, so the carry turns "99" into "00", and the
    // prepended 1 moves the point, giving "10.0".
    const bool roundUp = digits.at(keep).digitValue() >= 5;
    QString kept = digits.left(keep);
    if (roundUp) {
        int i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            ++pointPos;
        }
    }
    QString whole = kept.left(pointPos);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const QString fraction = kept.mid(pointPos);
    return whole + QLatin1Char('.') + fraction;
}

} // namespace

QString formatMask(double value, const QString& mask)
{
    const int point = mask.indexOf(QLatin1Char('.'));
    const QString wholeMask = point < 0 ? mask : mask.left(point);
    const int decimals = point < 0 ? 0 : mask.size() - point - 1;
    const int minWholeDigits = wholeMask.count(QLatin1Char('0'));

    bool negative = false;
    const QString digits = roundedDigits(value, decimals, &negative);
    const int dot = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(dot);
    const QString fraction = digits.mid(dot + 1);
    // A lone zero whole part is dropped so that the mask decides it: 0.5 gives ".50" with "#.00"
    // and "0.50" with "0.00". Only '0' characters in the mask set a minimum digit count.
    if (whole == QLatin1String("0"))
        whole.clear();
    while (whole.size() < minWholeDigits)
        whole.prepend(QLatin1Char('0'));
    const bool isZero = !(whole + fraction).contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString out = whole;
    if (decimals > 0)
        out += QLatin1Char('.') + fraction;
    // No minus sign goes on a result that rounds to zero: -0.04 with "0.0" gives "0.0", not
    // "-0.0".
    if (negative && !isZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString decimalText(double value)
{
    // -0.0 also compares equal here and so prints as "0". Other values print with up to 15
    // significant digits, so 0.1 + 0.2 shows as "0.3".
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

double cutToTen(double value)
{
    // Keeps the first ten characters of that text: 3.14159265358979 becomes "3.14159265" and then
    // 3.14159265.
    return decimalText(value).left(10).toDouble();
}

QString trimmedText(const QVariant& value)
{
    return storedText(value).trimmed();
}

} // namespace quarvo::fields
