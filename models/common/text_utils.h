// Small text helpers for fixed-column cards, labelled lines and reports.
#pragma once

#include <string>
#include <vector>

namespace quarvo_models {

// Removes blanks, tabs, carriage returns and line feeds at both ends.
std::string trim(const std::string &text);

// Splits at runs of blanks and tabs; no empty items.
std::vector<std::string> splitBlanks(const std::string &text);

// Columns first..last of a card, counted from 1, both included. Columns past
// the end of the line are empty; the result is not trimmed.
std::string columns(const std::string &line, int first, int last);

// A trimmed text that is a plain decimal number: optional sign, digits with
// an optional decimal point ("00.", ".5"), optional exponent. No hex, no
// inf/nan, nothing after the number.
bool parseNumber(const std::string &text, double &value);

// A trimmed text that is a number without a fractional part ("12", "12.0").
bool parseWholeNumber(const std::string &text, long &value);

// Fixed-point text with the given number of decimals ("-0.000" becomes "0.000").
std::string fixed(double value, int decimals);

std::string padLeft(const std::string &text, std::size_t width);
std::string padRight(const std::string &text, std::size_t width);

// Replaces every blank and tab inside a name by '_'.
std::string blanksToUnderscores(const std::string &text);

}  // namespace quarvo_models
