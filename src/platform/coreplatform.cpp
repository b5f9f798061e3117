/*
 * Runs programs for real without windows: each started program leads a process group of its own,
 * noted in a fixed table a signal handler can read. Runs are shared states opened by beginRun and
 * closed by endRun in any order. watchCancel and runAndWait attach to the run begun last, and
 * cancelRun marks every open run and fires its watches. Questions take the fixed default answer.
 */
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
#include <utility>

namespace quarvo {

void CorePlatform::message(const QString& text, MessageIcon)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

bool CorePlatform::askYesNo(const QString& text)
{
    // Prints the question with the answer given, which stays false until setDefaultAnswer changes
    // it.
    std::fprintf(stderr, "%s %s\n", qPrintable(text), m_defaultAnswer ? "Yes" : "No");
    return m_defaultAnswer;
}

// Without windows every dialog acts as cancelled: file choices give empty names and printing gives
// false.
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

// The groups of the programs running now, for a signal handler to end.
constexpr int kGroupSlots = 64;
volatile sig_atomic_t g_runningGroups[kGroupSlots] = {};

void noteGroup(pid_t group)
{
    for (volatile sig_atomic_t& slot : g_runningGroups)
        if (slot == 0) {
            slot = static_cast<sig_atomic_t>(group);
            return;
        }
}

void forgetGroup(pid_t group)
{
    for (volatile sig_atomic_t& slot : g_runningGroups)
        if (slot == static_cast<sig_atomic_t>(group))
            slot = 0;
}

} // namespace

void killRunningProcessGroups()
{
    for (const volatile sig_atomic_t& slot : g_runningGroups)
        if (const pid_t group = static_cast<pid_t>(slot); group > 0)
            ::kill(-group, SIGKILL);
}

void endProcessGroup(QProcess& process)
{
    // The batch file's shell leads a group of its own: the whole group,
    // every program it started, is ended.
    if (const qint64 pid = process.processId(); pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
}

int CorePlatform::beginRun()
{
    auto run = std::make_shared<RunState>();
    run->number = ++m_lastRunNumber;
    m_runs.push_back(run);
    return run->number;
}

void CorePlatform::endRun(int run)
{
    // An unknown number removes nothing; runAndWait keeps its own pointer and still reads the
    // state after removal.
    std::erase_if(m_runs, [run](const std::shared_ptr<RunState>& state) { return state->number == run; });
}

std::shared_ptr<CorePlatform::RunState> CorePlatform::currentRun()
{
    // With no open run, a fresh state that nothing stores is returned, so a watch added to it
    // never fires.
    return m_runs.empty() ? std::make_shared<RunState>() : m_runs.back();
}

void CorePlatform::watchCancel(QObject* context, std::function<void()> onCancel)
{
    const std::shared_ptr<RunState> run = currentRun();
    if (run->cancelled) {
        onCancel();
        return;
    }
    // Drops watches whose context has been destroyed, so the list does not grow across processes.
    std::erase_if(run->watches, [](const CancelWatch& watch) { return watch.context.isNull(); });
    run->watches.push_back({context, std::move(onCancel)});
}

bool CorePlatform::runCancelled()
{
    return currentRun()->cancelled;
}

void CorePlatform::watchProcess(QProcess& process, const LaunchRequest&)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
}

QProcess* CorePlatform::startProcess(const LaunchRequest& request, QObject* owner, QString* error)
{
    auto* process = new QProcess(owner);
    process->setProgram(request.program);
    process->setArguments(request.arguments);
    process->setWorkingDirectory(request.workingFolder);
    process->setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : request.environment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(environment);
    // A group of its own, so that a cancel ends the programs it started too.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    watchProcess(*process, request);
    process->start();
    if (!process->waitForStarted(-1)) {
        if (error)
            *error = process->errorString();
        delete process;
        return nullptr;
    }
    const auto group = static_cast<pid_t>(process->processId());
    noteGroup(group);
    QObject::connect(process, &QProcess::finished, [group] { forgetGroup(group); });
    QObject::connect(process, &QObject::destroyed, [group] { forgetGroup(group); });
    return process;
}

ProcessOutcome CorePlatform::runAndWait(const LaunchRequest& request)
{
    ProcessOutcome outcome;
    const std::shared_ptr<RunState> run = currentRun();
    if (run->cancelled) {
        outcome.cancelled = true;
        outcome.errorText = QStringLiteral("cancelled before the start");
        return outcome;
    }
    QEventLoop loop;
    // The local loop owns the process: it is deleted on return, and its cancel watch then drops
    // out.
    QProcess* process = startProcess(request, &loop, &outcome.errorText);
    if (!process)
        return outcome;
    outcome.started = true;
    watchCancel(process, [process] { endProcessGroup(*process); });
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Waits only while the program runs, so the loop is not entered for a program that has already
    // ended.
    if (process->state() != QProcess::NotRunning)
        loop.exec();
    outcome.cancelled = run->cancelled;
    outcome.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    return outcome;
}

void CorePlatform::cancelRun()
{
    // Loops over a copy because a callback may begin or end runs; cancelled is set first, so a
    // watch added by a callback fires at once.
    for (const std::shared_ptr<RunState>& run : std::vector(m_runs)) {
        run->cancelled = true;
        // The watches are taken out so that a second cancelRun does not call them again.
        const std::vector<CancelWatch> watches = std::exchange(run->watches, {});
        for (const CancelWatch& watch : watches)
            if (watch.context)
                watch.onCancel();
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
