/*
 * check-dispersion's work: a dispersion input file is screened for a blank path, existence, being
 * a folder and size, read as lines, then passed to the dispersion file reader, whose status picks
 * the exit code. Output goes only to the streams passed in, each flushed after its lines, so the
 * caller chooses where they land.
 */
#include "dispersionimportcheck.h"
#include "dispersion/import/dispersionfilereader.h"
#include "runs/textfile.h"

#include <QFileInfo>
#include <QTextStream>

namespace quarvo::cli {

namespace {

// A dispersion input file is a few kilobytes; anything this large is not one.
constexpr qint64 kLargestInputFile = 64 * 1024 * 1024;

void printLines(QTextStream& stream, const QStringList& lines)
{
    for (const QString& line : lines)
        stream << line << '\n';
    stream.flush();
}

// Every read problem gives one line on err naming the path and the reason, and exit 2.
int cannotRead(QTextStream& err, const QString& path, const QString& reason)
{
    printLines(err, {QStringLiteral("cannot read the dispersion input file %1: %2").arg(path, reason)});
    return 2;
}

} // namespace

int checkDispersionFile(const QString& path, bool explain, QTextStream& out, QTextStream& err)
{
    // A path of only spaces counts as no file named.
    if (path.trimmed().isEmpty())
        return cannotRead(err, path, QStringLiteral("no file named"));
    const QFileInfo info(path);
    if (!info.exists())
        return cannotRead(err, path, QStringLiteral("no such file"));
    if (info.isDir())
        return cannotRead(err, path, QStringLiteral("it is a folder"));
    // The size is checked before reading so an oversized file is never loaded; the limit is
    // 67108864 bytes, and the message shows that number.
    if (info.size() > kLargestInputFile)
        return cannotRead(err, path, QStringLiteral("it is larger than %1 bytes").arg(kLargestInputFile));
    QStringList lines;
    QString error;
    if (!textfile::readLines(path, &lines, &error))
        return cannotRead(err, path, error);

    const dispersion::FileImport result = dispersion::readInputFile(lines);
    switch (result.status) {
    case dispersion::FileImport::Status::Accepted:
        return 0;
    case dispersion::FileImport::Status::RulesFailed:
        printLines(out, explain ? dispersion::explainLines(result.failures)
                                : dispersion::errorReportLines(result.failures, path));
        return 1;
    // NotReadThrough leaves the switch for the message below.
    case dispersion::FileImport::Status::NotReadThrough:
        break;
    }
    QStringList message{result.failureMessage};
    if (explain)
        message << (result.breakdown.line > 0 ? QStringLiteral("line %1: %2").arg(result.breakdown.line).arg(result.breakdown.detail)
                                              : result.breakdown.detail);
    printLines(err, message);
    return 2;
}

} // namespace quarvo::cli
