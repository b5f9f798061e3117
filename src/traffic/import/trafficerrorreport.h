#pragma once
// The error report of a traffic card file that failed its rules (netsim.err)
// and the per-line explanation of the same failures.

#include "trafficimportresult.h"

#include <QStringList>

namespace quarvo {

inline constexpr const char* kTrafficErrorReportName = "netsim.err";

// The report's message for a code of the error list. A location code (it
// begins with "R") and any code the report does not know get "Invalid data
// in the record. Please enter valid data in " followed by the code.
QString trafficErrorMessage(const QString& code);

// The lines of the report: the heading naming the input file as typed, a
// rule, an empty line, then one "CODE: message" line per piece of the error
// list (location codes under "E000-00"), in list order.
QStringList trafficErrorReport(const QString& errorList, const QString& inputFile);

// One "line N: CODE: message" per failed rule, in the order they failed; a
// location code is shown as itself.
QStringList trafficFailureExplanations(const QList<TrafficRuleFailure>& failures);

} // namespace quarvo
