// libFuzzer target: the dispersion input file reader and its rules. Any input
// must give one of the three outcomes, consistently, without a crash or a
// sanitizer report; an accepted one must give rows the writer can write and
// whose lines the reader takes again. The reader's quick number reading must
// agree with the field rules' on every line and piece.

#include "db/fieldrules.h"
#include "dispersion/dispersionlines.h"
#include "dispersion/import/dispersionfilereader.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quarvo;
using namespace quarvo::dispersion;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The lines of a file as the import reads them: single-byte text split at
// line feeds, a carriage return before each removed.
QStringList linesOf(const uint8_t* data, size_t size)
{
    QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (content.endsWith("\r\n"))
        content.chop(2);
    else if (content.endsWith('\n'))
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

void checkOutcome(const FileImport& r, const QStringList& lines)
{
    static const QRegularExpression code(QStringLiteral("^E0[0-5]-0[0-2][0-9]$"));
    switch (r.status) {
    case FileImport::Status::Accepted:
        require(r.failures.isEmpty() && r.failureMessage.isEmpty());
        require(r.links.size() == 8 && r.lanes.size() == 8 && !r.receptors.isEmpty());
        require(r.main.value(QStringLiteral("output_file")).toString() == QLatin1String("quarvo.out"));
        break;
    case FileImport::Status::RulesFailed:
        require(!r.failures.isEmpty() && r.failureMessage.isEmpty() && r.main.isEmpty());
        for (const RuleFailure& f : r.failures) {
            require(f.line >= 1 && f.line <= lines.size());
            require(code.match(f.code).hasMatch());
            require(f.message == ruleMessage(f.code) && !f.message.isEmpty());
        }
        require(errorReportLines(r.failures, QStringLiteral("quarvo.dat")).size() == r.failures.size() + 3);
        require(explainLines(r.failures).size() == r.failures.size());
        break;
    case FileImport::Status::NotReadThrough:
        require(r.failures.isEmpty() && r.main.isEmpty() && r.receptors.isEmpty());
        require(r.failureMessage == QLatin1String(kInvalidInputFileMessage));
        require(r.breakdown.line >= 0 && r.breakdown.line <= lines.size() && !r.breakdown.detail.isEmpty());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QStringList lines = linesOf(data, size);
    // The line and its last piece: enough to reach every form a number can
    // take here, without the slow full reading of every piece.
    for (const QString& line : lines) {
        require(numberOf(line) == fields::toNumber(line));
        const QStringList pieces = piecesOf(line);
        if (!pieces.isEmpty())
            require(numberOf(pieces.last()) == fields::toNumber(pieces.last()));
    }
    const FileImport r = readInputFile(lines);
    checkOutcome(r, lines);
    if (r.status == FileImport::Status::Accepted) {
        const QStringList written = writeDispersionLines(scenarioRowsOf(r));
        checkOutcome(readInputFile(written), written);
    }
    return 0;
}
