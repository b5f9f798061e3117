/*
 * Runs a batch file's lines through /bin/sh after an optional pause, as one cancellable BatchRun.
 * launch writes a script that records each failed line's status in a temporary file, and
 * startProcess runs that script in its own process group. When the program ends, readStatus turns
 * those records into start and program failures before finished is emitted once. Cancel attaches
 * through the platform's watchCancel, and waitForBatchRun blocks in an event loop until finished.
 */
#include "batchrun.h"
#include "textfile.h"
#include "platform/coreplatform.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace quarvo {

namespace {

// The program a batch file line starts: its first word, unquoted.
QString programOfLine(const QString& line)
{
    const QString t = line.trimmed();
    // Unquoted: the text up to the first space. Quoted: the text up to the next unescaped quote,
    // where a backslash takes the next character as is, so the line "my prog" -x gives my prog.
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

// Why the model programs cannot be started from a folder (a name that no
// batch file line can hold); empty when they can.
QString unusableFolderReason(const QString& folder)
{
    if (folder.contains(QLatin1Char('\n')) || folder.contains(QLatin1Char('\r')))
        return QStringLiteral("The model programs cannot be started from the folder %1: its name holds a line break. "
                              "Please move QUARVO to a folder whose name has none.")
            .arg(folder);
    return QString();
}

QString singleQuoted(const QString& text)
{
    QString quoted = text;
    // Each quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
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
        // $? is read right after the line; the shell unquotes the quoted line, so the status file
        // holds the line as written.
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

BatchRun::BatchRun(Platform& platform, BatchRunRequest request, QObject* parent)
    : QObject(parent), m_platform(platform), m_request(std::move(request))
{
}

BatchRun::~BatchRun()
{
    // A running program is ended with its group and given up to a second to finish before the
    // QProcess is destroyed with this object.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        endProcessGroup(*m_process);
        m_process->waitForFinished(1000);
    }
}

void BatchRun::start()
{
    // Registered first: a run already cancelled calls cancel at once, which finishes before any
    // pause or launch.
    m_platform.watchCancel(this, [this] { cancel(); });
    if (m_finished)
        return;
    if (m_request.pauseMs <= 0) {
        launch();
        return;
    }
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    connect(m_pause, &QTimer::timeout, this, &BatchRun::launch);
    m_pause->start(m_request.pauseMs);
}

void BatchRun::cancel()
{
    if (m_finished)
        return;
    m_result.cancelled = true;
    if (m_process) {
        endProcessGroup(*m_process); // finish() follows the process's end
        return;
    }
    // Cancelled during the pause: the timer is stopped so that launch never runs.
    if (m_pause)
        m_pause->stop();
    finish();
}

void BatchRun::launch()
{
    const QString unusable = unusableFolderReason(m_request.folder);
    if (!unusable.isEmpty()) {
        m_result.startFailures << unusable;
        finish();
        return;
    }
    const QDir folder(m_request.folder);
    // Old outputs are removed first, so results from a previous run are not taken for this one's.
    for (const QString& name : m_request.staleOutputs)
        QFile::remove(folder.filePath(name));

    const QString batchPath = folder.filePath(m_request.batchName);
    QStringList lines;
    if (!textfile::readLines(batchPath, &lines, nullptr, textfile::Encoding::FileNames)) {
        m_result.startFailures << QStringLiteral("The batch file %1 could not be started: it was not found.").arg(batchPath);
        finish();
        return;
    }
    // A fresh temporary folder for each run, removed with this object, keeps the status lines of
    // separate runs apart.
    m_statusDir = std::make_unique<QTemporaryDir>();

    LaunchRequest request;
    request.program = QStringLiteral("/bin/sh");
    request.arguments = {QStringLiteral("-c"), scriptFor(lines)};
    request.workingFolder = m_request.folder;
    request.style = m_request.style;
    request.title = m_request.batchName;
    request.environment = {QStringLiteral("QUARVO_RUN_STATUS=") + m_statusDir->filePath(QStringLiteral("status"))};
    QString error;
    m_process = m_platform.startProcess(request, this, &error);
    if (!m_process) {
        m_result.startFailures << QStringLiteral("The batch file %1 could not be started: %2").arg(batchPath, error);
        finish();
        return;
    }
    m_result.started = true;
    // Status is read before finished is emitted, so listeners see the full result.
    connect(m_process, &QProcess::finished, this, [this] {
        readStatus();
        finish();
    });
}

void BatchRun::readStatus()
{
    const QString statusFile = m_statusDir->filePath(QStringLiteral("status"));
    QStringList statusLines;
    // No status file means every line ended with status 0.
    if (QFileInfo::exists(statusFile)
        && textfile::readLines(statusFile, &statusLines, nullptr, textfile::Encoding::FileNames))
        for (const QString& statusLine : statusLines)
            noteStatus(statusLine, m_result);
}

void BatchRun::finish()
{
    // Cancel and the process end can both reach here; finished is emitted once.
    if (m_finished)
        return;
    m_finished = true;
    emit finished();
}

const BatchRunResult& waitForBatchRun(BatchRun& run)
{
    QEventLoop loop;
    // Connected before start, because start can finish at once, e.g. when the run is already
    // cancelled, or when launch fails without a pause.
    QObject::connect(&run, &BatchRun::finished, &loop, &QEventLoop::quit);
    run.start();
    if (!run.isFinished())
        loop.exec();
    // The reference stays valid as long as run lives.
    return run.result();
}

} // namespace quarvo
