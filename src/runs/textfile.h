#pragma once
// Text files as the model programs read them: single-byte, each line ended
// by carriage return and line feed, an existing file replaced whole.

#include <QString>
#include <QStringList>

namespace quarvo::textfile {

// Model input files are single-byte text; control and batch files hold file
// names, written as the file system spells them.
enum class Encoding { SingleByte, FileNames };

// Writes the lines through a temporary file that replaces the target only
// when everything was written, so a failed write leaves the old file as it
// was. A destination that exists and is not a regular file is refused.
bool writeLines(const QString& path, const QStringList& lines, QString* error,
                Encoding encoding = Encoding::SingleByte);

// Reads a file's lines, without their line ends; false when it cannot be read.
bool readLines(const QString& path, QStringList* lines, QString* error,
               Encoding encoding = Encoding::SingleByte);

} // namespace quarvo::textfile
