#include "coreplatform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QProcessEnvironment>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

namespace quarvo {

void CorePlatform::message(const QString& text, MessageIcon)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

bool CorePlatform::askYesNo(const QString& text)
{
    std::fprintf(stderr, "%s %s\n", qPrintable(text), m_defaultAnswer ? "Yes" : "No");
    return m_defaultAnswer;
}

QString CorePlatform::chooseSaveFile(const FileFilter&) { return {}; }
QString CorePlatform::chooseOpenFile(const FileFilter&) { return {}; }
void CorePlatform::showTextFile(const QString&, bool) {}
void CorePlatform::showHelpTopic(const QString&, const QString&) {}
bool CorePlatform::printImage(const QString&, const QImage&) { return false; }
void CorePlatform::setBusy(bool) {}
void CorePlatform::setStatusText(const QString&) {}

void CorePlatform::processEvents()
{
    QCoreApplication::processEvents();
}

namespace {
volatile sig_atomic_t g_runningGroup = 0;
} // namespace

pid_t runningProcessGroup()
{
    return static_cast<pid_t>(g_runningGroup);
}

void CorePlatform::beginRun()
{
    m_runs.push_back(std::make_shared<RunState>());
}

void CorePlatform::endRun()
{
    if (!m_runs.empty())
        m_runs.pop_back();
}

std::shared_ptr<CorePlatform::RunState> CorePlatform::currentRun()
{
    return m_runs.empty() ? std::make_shared<RunState>() : m_runs.back();
}

bool CorePlatform::pause(int milliseconds)
{
    const std::shared_ptr<RunState> run = currentRun();
    if (milliseconds > 0 && !run->cancelled) {
        QEventLoop loop;
        run->pauseLoop = &loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        run->pauseLoop = nullptr;
    }
    return !run->cancelled;
}

void CorePlatform::watchProcess(QProcess& process, const LaunchRequest&)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
}

ProcessOutcome CorePlatform::runAndWait(const LaunchRequest& request)
{
    ProcessOutcome outcome;
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setWorkingDirectory(request.workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : request.environment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    // A group of its own, so that a cancel ends the programs it started too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    watchProcess(process, request);

    const std::shared_ptr<RunState> run = currentRun();
    if (run->cancelled) {
        outcome.cancelled = true;
        outcome.errorText = QStringLiteral("cancelled before the start");
        return outcome;
    }
    process.start();
    if (!process.waitForStarted(-1)) {
        outcome.errorText = process.errorString();
        return outcome;
    }
    outcome.started = true;
    run->process = &process;
    g_runningGroup = static_cast<sig_atomic_t>(process.processId());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    g_runningGroup = 0;
    run->process = nullptr;

    outcome.cancelled = run->cancelled;
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return outcome;
}

void CorePlatform::cancelRun()
{
    for (const std::shared_ptr<RunState>& run : m_runs) {
        run->cancelled = true;
        if (run->pauseLoop)
            run->pauseLoop->quit();
        if (!run->process)
            continue;
        // The batch file's shell leads a group of its own: the whole group,
        // every program it started, is ended.
        const qint64 pid = run->process->processId();
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        run->process->kill();
    }
}

bool CorePlatform::startDetached(const LaunchRequest& request)
{
    return QProcess::startDetached(request.program, request.arguments, request.workingFolder);
}

QDate CorePlatform::today() const { return QDate::currentDate(); }
QDateTime CorePlatform::now() const { return QDateTime::currentDateTime(); }
quint32 CorePlatform::randomNumber() { return QRandomGenerator::global()->generate(); }

} // namespace quarvo
