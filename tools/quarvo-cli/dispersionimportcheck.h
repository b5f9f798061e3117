#pragma once
// check-dispersion: whether a dispersion input file would be stored by an
// import, and when not, why.

#include <QString>

class QTextStream;

namespace quarvo::cli {

// Reads the file and runs every rule on it. Exit 0 with nothing printed when
// the file would be stored; exit 1 with the lines quarvo.err would hold on
// `out` (with `explain`, one "line N: CODE: message" per failed rule
// instead); exit 2 with a message on `err` when the file cannot be read or is
// not read through.
int checkDispersionFile(const QString& path, bool explain, QTextStream& out, QTextStream& err);

} // namespace quarvo::cli
