#pragma once
// Field rules shared by every writer, reader and check: padding of fixed-width
// fields, the number masks, what counts as numeric, and 16/32-bit reading.

#include <QString>
#include <QVariant>
#include <optional>

namespace quarvo::fields {

// Blanks before the text up to n characters; a longer text is kept whole.
QString right(const QString& text, int n);
// Blanks after the text up to n characters; a longer text is kept whole.
QString left(const QString& text, int n);

// A trimmed text that reads as a number (sign, decimals, exponent); empty is not.
bool isNumeric(const QString& text);
std::optional<double> toNumber(const QString& text);

// Half-to-even rounding of a number, as the 16- and 32-bit readings use it.
double roundHalfEven(double value);

// The text read as a number and rounded half to even into 16 or 32 bits;
// nothing when it is not numeric or does not fit.
std::optional<qint16> toInt16(const QString& text);
std::optional<qint32> toInt32(const QString& text);
std::optional<qint16> toInt16(double value);

// Whole part (towards zero) of a numeric text.
std::optional<double> wholePart(const QString& text);

// A number through a mask such as "#.0", "#.000", "0.0" or "0000.0": the
// count of '0' before the point is the least number of whole digits ('#' alone
// writes none for a zero whole part), the count after it the decimals; halves
// round away from zero.
QString formatMask(double value, const QString& mask);

// The number as its decimal text (15 significant digits, no trailing zeros).
QString decimalText(double value);

// A computed number turned into its decimal text, cut to its first ten
// characters and read back.
double cutToTen(double value);

// Stored value as its text, unchanged; a null gives an empty text.
inline QString storedText(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

// Stored value as trimmed text; a null gives an empty text.
QString trimmedText(const QVariant& value);

} // namespace quarvo::fields
