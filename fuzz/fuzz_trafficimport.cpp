// Feeds any bytes to the traffic card file reader as the file's lines and
// holds its result to what each outcome promises.

#include "traffic/import/trafficcardreader.h"
#include "traffic/import/trafficerrorreport.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

using namespace quarvo;

namespace {

// The lines as the file is read: single-byte text, split at line feeds, a
// carriage return before one dropped, a last line end not opening a line.
QStringList linesOf(const uint8_t* data, size_t size)
{
    QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (content.endsWith('\n'))
        content.chop(1);
    QStringList lines;
    if (content.isEmpty() && size == 0)
        return lines;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromLatin1(line);
    }
    return lines;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = linesOf(data, size);
    const TrafficImportResult r = readTrafficCards(lines);
    switch (r.outcome) {
    case TrafficImportOutcome::Storable:
        require(r.failures.isEmpty() && r.tables.size() == 10 && !r.master.isEmpty());
        require(r.rows("SIGNAL_INTERVALS").size() == 10 && r.rows("VEHICLE_INFO").size() == 1);
        require(!r.rows("DURATION_DETAILS").isEmpty() && r.rows("DURATION_DETAILS").size() <= 114);
        break;
    case TrafficImportOutcome::RulesFailed: {
        require(!r.failures.isEmpty() && r.tables.isEmpty());
        for (const TrafficRuleFailure& f : r.failures)
            require(f.line >= 1 && f.line <= lines.size() && !f.code.isEmpty());
        require(trafficErrorReport(r.errorList(), QStringLiteral("netsim.trf")).size() == 3 + r.failures.size());
        require(trafficFailureExplanations(r.failures).size() == r.failures.size());
        break;
    }
    case TrafficImportOutcome::InvalidInput:
        require(!r.invalidReason.isEmpty() && r.failures.isEmpty() && r.tables.isEmpty());
        require(r.invalidLine >= 0 && r.invalidLine <= lines.size());
        break;
    }
    return 0;
}
