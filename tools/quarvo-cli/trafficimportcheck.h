#pragma once
// check-traffic --file F [--explain]: reads and checks a traffic card file as
// Get From File does, and stores nothing.

#include <QString>
#include <QTextStream>

namespace quarvo::cli {

inline constexpr const char* kCheckTrafficUsage = "check-traffic --file F [--explain]";

// 0 and no output when the file would be stored; 1 with the lines of the
// error report on `out` (its first line naming `path` as given), or with
// --explain one "line N: CODE: message" per failed rule; 2 with the invalid
// input message on `err` when the file cannot be read or read through.
int checkTrafficFile(const QString& path, bool explain, QTextStream& out, QTextStream& err);

} // namespace quarvo::cli
