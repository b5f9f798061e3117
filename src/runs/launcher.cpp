#include "launcher.h"
#include "core/appcontext.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <memory>

namespace quarvo {

namespace {

QString singleQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Each line runs as it stands; a status other than 0 is noted so that the
// run can say which program did not start (126 not executable, 127 not
// found) or failed.
QString scriptFor(const QStringList& lines)
{
    QString script;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        script += line + QLatin1Char('\n');
        script += QStringLiteral("quarvo_status=$?; if [ $quarvo_status -ne 0 ]; "
                                 "then printf '%s\\t%s\\n' \"$quarvo_status\" %1 >> \"$QUARVO_RUN_STATUS\"; fi\n")
                      .arg(singleQuoted(line));
    }
    return script;
}

void noteStatus(const QString& statusLine, BatchRunResult& result)
{
    const int status = statusLine.section(QLatin1Char('\t'), 0, 0).toInt();
    const QString program = programOfLine(statusLine.section(QLatin1Char('\t'), 1));
    if (status == 126)
        result.startFailures << QStringLiteral("The program %1 could not be started: it is not executable.").arg(program);
    else if (status == 127)
        result.startFailures << QStringLiteral("The program %1 could not be started: it was not found.").arg(program);
    else if (status > 128)
        result.programFailures << QStringLiteral("The program %1 was ended by signal %2.").arg(program).arg(status - 128);
    else
        result.programFailures << QStringLiteral("The program %1 failed with exit status %2.").arg(program).arg(status);
}

} // namespace

QString programOfLine(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('"')))
        return t.section(QLatin1Char(' '), 0, 0);
    QString program;
    for (int n = 1; n < t.size(); ++n) {
        if (t[n] == QLatin1Char('\\') && n + 1 < t.size()) {
            program += t[++n];
        } else if (t[n] == QLatin1Char('"')) {
            break;
        } else {
            program += t[n];
        }
    }
    return program;
}

QString unusableFolderReason(const QString& appFolder)
{
    if (appFolder.contains(QLatin1Char('\n')) || appFolder.contains(QLatin1Char('\r')))
        return QStringLiteral("The model programs cannot be started from the folder %1: its name holds a line break. "
                              "Please move QUARVO to a folder whose name has none.")
            .arg(appFolder);
    return QString();
}

struct RunFolderLock::Lock {
    explicit Lock(const QString& path) : file(path) {}
    QLockFile file;
    bool held = false;
};

RunFolderLock::RunFolderLock(const QString& appFolder)
    : m_lock(new Lock(QDir(appFolder).filePath(QStringLiteral("quarvo.run.lock")))), m_folder(appFolder)
{
    m_lock->file.setStaleLockTime(0); // a lock left by a run that died is taken over
    m_lock->held = m_lock->file.tryLock(0);
}

RunFolderLock::~RunFolderLock()
{
    if (m_lock->held)
        m_lock->file.unlock();
    delete m_lock;
}

bool RunFolderLock::acquired() const
{
    return m_lock->held;
}

QString RunFolderLock::refusal() const
{
    return QStringLiteral("Another model run is under way in the folder %1. Please wait until it has ended.").arg(m_folder);
}

BatchRunResult launchAndWait(AppContext& app, const QString& batchName, const QStringList& staleOutputs)
{
    BatchRunResult result;
    Platform& ui = app.ui();
    ui.beginRun();
    const std::unique_ptr<Platform, void (*)(Platform*)> endRun(&ui, [](Platform* p) { p->endRun(); });
    ui.processEvents();
    if (!ui.pause(app.launchPauseMs)) {
        result.cancelled = true;
        return result;
    }

    const QString unusable = unusableFolderReason(app.appFolder);
    if (!unusable.isEmpty()) {
        result.startFailures << unusable;
        return result;
    }
    for (const QString& name : staleOutputs)
        QFile::remove(app.appFile(name));

    const QString batchPath = app.appFile(batchName);
    QStringList lines;
    if (!textfile::readLines(batchPath, &lines, nullptr, textfile::Encoding::FileNames)) {
        result.startFailures << QStringLiteral("The batch file %1 could not be started: it was not found.").arg(batchPath);
        return result;
    }
    QTemporaryDir statusDir;
    const QString statusFile = statusDir.filePath(QStringLiteral("status"));

    LaunchRequest request;
    request.program = QStringLiteral("/bin/sh");
    request.arguments = {QStringLiteral("-c"), scriptFor(lines)};
    request.workingFolder = app.appFolder;
    request.style = app.runWindowStyle;
    request.title = batchName;
    request.environment = {QStringLiteral("QUARVO_RUN_STATUS=") + statusFile};
    ui.processEvents();
    const ProcessOutcome outcome = ui.runAndWait(request);
    if (outcome.cancelled && !outcome.started) {
        result.cancelled = true;
        return result;
    }
    if (!outcome.started) {
        result.startFailures << QStringLiteral("The batch file %1 could not be started: %2").arg(batchPath, outcome.errorText);
        return result;
    }
    result.started = true;
    result.cancelled = outcome.cancelled;
    QStringList statusLines;
    if (QFileInfo::exists(statusFile)
        && textfile::readLines(statusFile, &statusLines, nullptr, textfile::Encoding::FileNames))
        for (const QString& statusLine : statusLines)
            noteStatus(statusLine, result);
    return result;
}

} // namespace quarvo
