/*
 * Converts a traffic output file with an external converter program and copies a binary file into
 * another folder, reporting through the application's Platform messages. usableOriginal guards
 * both conversion routes, and converterRequest builds the one launch used by them: startConversion
 * starts it detached and reports, while convertAndWait blocks until the converter ends and returns
 * an error sentence instead of showing one. moveBinaryFile checks the folder and the source before
 * copying.
 */
#include "trafficoutput.h"
#include "core/appcontext.h"
#include "analysisrun.h"
#include "runs/runfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <memory>

namespace quarvo::analyses {

namespace {

bool usableOriginal(const QString& originalFile)
{
    // The trimmed name must be an existing regular file; a blank name or a folder fails.
    return !originalFile.trimmed().isEmpty() && QFileInfo(originalFile.trimmed()).isFile();
}

} // namespace

// The name is not trimmed: "a.out" gives "a.out.bin", and a trailing space would stay before
// ".bin".
QString binaryNameFor(const QString& originalFile) { return originalFile + QStringLiteral(".bin"); }

LaunchRequest converterRequest(const AppContext& app, const QString& originalFile)
{
    // An absolute path is needed because the converter runs in the application folder, where a
    // relative name would point elsewhere.
    const QString original = QFileInfo(originalFile.trimmed()).absoluteFilePath();
    LaunchRequest request;
    request.program = app.appFile(QString::fromLatin1(runfiles::kConvertProgram));
    // The binary name comes from the absolute path, so the binary file is written beside the
    // original.
    request.arguments = {original, binaryNameFor(original)};
    request.workingFolder = app.appFolder;
    request.style = RunWindowStyle::Hidden;
    request.title = QString::fromLatin1(runfiles::kConvertProgram);
    return request;
}

bool startConversion(AppContext& app, const QString& originalFile)
{
    if (!usableOriginal(originalFile)) {
        app.ui().message(QString::fromLatin1(kInvalidOutputFile));
        return false;
    }
    // The converter runs on while the user goes on working: it is started
    // detached, as no run waits for it.
    const LaunchRequest request = converterRequest(app, originalFile);
    if (!app.ui().startDetached(request)) {
        app.ui().message(QStringLiteral("The program %1 could not be started.").arg(request.program));
        return false;
    }
    app.ui().message(QString::fromLatin1(kConverted));
    return true;
}

QString convertAndWait(AppContext& app, const QString& originalFile)
{
    if (!usableOriginal(originalFile))
        return QString::fromLatin1(kInvalidOutputFile);
    const LaunchRequest request = converterRequest(app, originalFile);
    // Argument 1 is the binary path that converterRequest put there.
    const QString binary = request.arguments.at(1);
    QFile::remove(binary); // an older binary file must not pass for this conversion's
    Platform& ui = app.ui();
    // The scope guard makes endRun follow beginRun on every return below.
    const int run = ui.beginRun();
    const auto endRun = qScopeGuard([&ui, run] { ui.endRun(run); });
    const ProcessOutcome outcome = ui.runAndWait(request);
    // Checked in this order: not started, cancelled, non-zero exit status, then no binary file
    // written.
    if (!outcome.started)
        return QStringLiteral("The program %1 could not be started: %2").arg(request.program, outcome.errorText);
    if (outcome.cancelled)
        return QStringLiteral("The conversion was cancelled.");
    if (outcome.exitCode != 0)
        return QStringLiteral("The program %1 failed with exit status %2.").arg(request.program).arg(outcome.exitCode);
    if (!QFileInfo::exists(binary))
        return QStringLiteral("The program %1 wrote no %2.").arg(request.program, binary);
    // An empty string signals that the binary file was written.
    return {};
}

bool moveBinaryFile(AppContext& app, const QString& binaryFile, const QString& newLocation)
{
    const QString location = newLocation.trimmed();
    // The folder must exist and hold at least one file, hidden files counted, so an empty folder
    // is refused.
    if (location.isEmpty() || !QFileInfo(location).isDir() || QDir(location).entryList(QDir::Files | QDir::Hidden).isEmpty()) {
        app.ui().message(QString::fromLatin1(kInvalidFolder));
        return false;
    }
    const QString binary = binaryFile.trimmed();
    const QFileInfo source(binary);
    // A binary file without a folder, or one that is not there, is a wrong location.
    if (!binary.contains(QLatin1Char('/')) || !source.isFile()) {
        app.ui().message(QString::fromLatin1(kInvalidLocations));
        return false;
    }
    // The copy keeps the source's file name.
    const QString target = QDir(location).absoluteFilePath(source.fileName());
    // When the target is the source itself nothing is copied, and the outcome is still reported as
    // moved.
    if (QFileInfo(target).absoluteFilePath() != source.absoluteFilePath() && !runfiles::copyFile(source.absoluteFilePath(), target)) {
        app.ui().message(QString::fromLatin1(kInvalidLocations));
        return false;
    }
    app.ui().message(QString::fromLatin1(kMoved));
    return true;
}

} // namespace quarvo::analyses
