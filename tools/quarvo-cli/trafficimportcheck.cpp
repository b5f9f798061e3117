/*
 * check-traffic's work: the file is read as lines and handed to the traffic card reader, whose
 * outcome picks the exit code and the stream, if any, that gets lines. Nothing is stored.
 */
#include "trafficimportcheck.h"
#include "runs/textfile.h"
#include "traffic/import/trafficcardreader.h"
#include "traffic/import/trafficerrorreport.h"

namespace quarvo::cli {

int checkTrafficFile(const QString& path, bool explain, QTextStream& out, QTextStream& err)
{
    QStringList lines;
    QString error;
    if (!textfile::readLines(path, &lines, &error)) {
        // An unreadable file gets the same invalid input message as unreadable content, then a
        // line with the path and the reason.
        err << kInvalidTrafficInputMessage << '\n' << QStringLiteral("cannot read %1: %2").arg(path, error) << '\n';
        err.flush();
        return 2;
    }
    const TrafficImportResult result = readTrafficCards(lines);
    switch (result.outcome) {
    case TrafficImportOutcome::Storable:
        return 0;
    case TrafficImportOutcome::RulesFailed: {
        const QStringList report = explain ? trafficFailureExplanations(result.failures)
                                           : trafficErrorReport(result.errorList(), path);
        for (const QString& line : report)
            out << line << '\n';
        out.flush();
        return 1;
    }
    case TrafficImportOutcome::InvalidInput:
        err << kInvalidTrafficInputMessage << '\n';
        if (explain) {
            if (result.invalidLine > 0)
                err << QStringLiteral("line %1: ").arg(result.invalidLine);
            err << result.invalidReason << '\n';
        }
        err.flush();
        return 2;
    }
    // Reached only by an outcome the switch does not list, which also exits 2.
    return 2;
}

} // namespace quarvo::cli
