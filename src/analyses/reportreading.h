#pragma once
// Finding the concentrations in a dispersion report copy: only the lines
// after the first " For time period" line past the report's first 100 lines
// count, and of each such line the third blank-separated item.

#include <QString>
#include <QStringList>
#include <optional>

namespace quarvo::analyses {

// The highest numeric third item of the counted lines (any sign); nothing
// when no counted line holds a number there.
std::optional<double> highestConcentration(const QStringList& reportLines);

// The same for a file; nothing, with `opened` false, when it cannot be read.
std::optional<double> highestConcentrationInFile(const QString& path, bool* opened = nullptr);

} // namespace quarvo::analyses
