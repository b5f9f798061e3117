/*
 * Builds the lines of the control and batch files for the traffic and dispersion models and writes
 * them into the application folder. The full form uses shell-quoted full paths. The bare form
 * names files relative to the folder the batch runs in. Each writer writes the control file first
 * and the batch file only if that succeeded. Earlier outputs are removed, and given files are
 * copied over the run's fixed names.
 */
#include "runfiles.h"
#include "core/appcontext.h"
#include "textfile.h"

#include <QFile>
#include <QRegularExpression>

namespace quarvo::runfiles {

namespace {
QString app(const AppContext& state, const char* name) { return state.appFile(QString::fromLatin1(name)); }
QString word(const AppContext& state, const char* name) { return shellWord(app(state, name)); }
} // namespace

QString shellWord(const QString& path)
{
    // A path made only of these characters needs no quoting for /bin/sh; for example
    // /home/u/app/netsim.exe is returned unchanged. An empty path fails the match and becomes "".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@%=-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    // Inside double quotes the shell still reads backslash, double quote, dollar and backtick, so
    // each one is escaped; for example /my app/$x becomes "/my app/\$x". Backslash comes first in
    // the list so that the backslashes added later are not escaped again.
    QString quoted = path;
    for (const char* special : {"\\", "\"", "$", "`"})
        quoted.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList trafficControlFull(const AppContext& state)
{
    // The trailing empty string gives the file its final empty line.
    return {app(state, kNetsimInput), app(state, kNetsimReport), QString()};
}

QStringList dispersionControlFull(const AppContext& state)
{
    return {app(state, kDispersionInput), app(state, kDispersionReport), QString()};
}

QStringList trafficControlBare()
{
    return {QString::fromLatin1(kNetsimInput), QString::fromLatin1(kNetsimReport)};
}

QStringList dispersionControlBare()
{
    return {QString::fromLatin1(kDispersionInput), QString::fromLatin1(kDispersionReport)};
}

namespace {
QString netsimLine(const AppContext& s) { return word(s, kNetsimProgram) + QStringLiteral(" < ") + word(s, kNetsimControl); }
QString convertLine(const AppContext& s)
{
    // convert.exe gets the literal traffic result name lu92 and the quoted path of the binary
    // result as its arguments.
    return word(s, kConvertProgram) + QStringLiteral(" lu92 ") + word(s, kTrafficResultBinary);
}
QString disperseLine(const AppContext& s)
{
    return word(s, kDisperseProgram) + QStringLiteral(" < ") + word(s, kDispersionControl);
}
} // namespace

QStringList trafficBatchFull(const AppContext& s) { return {netsimLine(s), convertLine(s), QString()}; }
QStringList dispersionBatchFull(const AppContext& s) { return {disperseLine(s), QString()}; }
QStringList modelRunBatch(const AppContext& s) { return {netsimLine(s), convertLine(s), disperseLine(s), QString()}; }

QStringList trafficBatchBare(const AppContext& s)
{
    // Only convert.exe keeps a full, quoted path here; netsim and its files are named relative to
    // the working folder.
    return {QStringLiteral("./netsim.exe < netsim.in"), word(s, kConvertProgram) + QStringLiteral(" lu92 lu92.bin")};
}

QStringList dispersionBatchBare()
{
    return {QStringLiteral("./disperse.exe < quarvo.in")};
}

namespace {
bool writePair(const AppContext& s, const char* control, const QStringList& controlLines, const char* batch,
               const QStringList& batchLines, QString* error)
{
    // The && stops after a failed control file, so the batch file is not written and error holds
    // the first failure.
    return textfile::writeLines(app(s, control), controlLines, error, textfile::Encoding::FileNames)
           && textfile::writeLines(app(s, batch), batchLines, error, textfile::Encoding::FileNames);
}
} // namespace

bool writeTrafficRunFiles(const AppContext& s, QString* error)
{
    return writePair(s, kNetsimControl, trafficControlFull(s), kNetsimBatch, trafficBatchFull(s), error);
}

bool writeDispersionRunFiles(const AppContext& s, QString* error)
{
    return writePair(s, kDispersionControl, dispersionControlFull(s), kDispersionBatch, dispersionBatchFull(s), error);
}

bool writeTrafficRunFilesBare(const AppContext& s, QString* error)
{
    return writePair(s, kNetsimControl, trafficControlBare(), kNetsimBatch, trafficBatchBare(s), error);
}

bool writeDispersionRunFilesBare(const AppContext& s, QString* error)
{
    return writePair(s, kDispersionControl, dispersionControlBare(), kDispersionBatch, dispersionBatchBare(), error);
}

void removeStaleOutputs(const AppContext& s, const QStringList& names)
{
    // A failed removal, such as that of a file that does not exist, is ignored.
    for (const QString& name : names)
        QFile::remove(s.appFile(name));
}

bool copyFile(const QString& source, const QString& destination, QString* error)
{
    // Returning here keeps the removal below from deleting the source itself.
    if (source == destination)
        return true;
    if (QFile::exists(destination)) {
        // The owner write bit is added first so that a read-only destination can still be removed.
        QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::WriteOwner);
        if (!QFile::remove(destination)) {
            if (error)
                *error = QStringLiteral("%1 cannot be replaced").arg(destination);
            return false;
        }
    }
    if (!QFile::exists(source))
        return true;
    QFile file(source);
    // QFile::copy does not overwrite an existing target, which is why the destination was removed
    // above.
    if (!file.copy(destination)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace quarvo::runfiles
