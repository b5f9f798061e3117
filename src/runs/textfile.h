#pragma once
// Text files as the model programs read them: single-byte, each line ended
// by carriage return and line feed, an existing file replaced whole.

#include <QString>
#include <QStringList>

namespace quarvo::textfile {

// Writes the lines through a temporary file that replaces the target only
// when everything was written, so a failed write leaves the old file as it was.
bool writeLines(const QString& path, const QStringList& lines, QString* error);

// Reads a file's lines, without their line ends; false when it cannot be read.
bool readLines(const QString& path, QStringList* lines, QString* error);

} // namespace quarvo::textfile
