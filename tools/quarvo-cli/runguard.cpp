/*
 * RunGuard turns signals and an optional time limit into a cancelled run. On a first signal the
 * handler only counts it and writes the signal number as one byte into a pipe. A QSocketNotifier
 * on the pipe's read end then calls end() from the event loop, which keeps the first reason and
 * asks the platform to cancel. The timer calls end() the same way, and the destructor restores
 * default signal handling and closes the pipe.
 */
#include "runguard.h"
#include "clicommon.h"
#include "platform/coreplatform.h"

#include <QFileInfo>

#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quarvo::cli {

namespace {

int g_signalPipe[2] = {-1, -1};
volatile sig_atomic_t g_signalsSeen = 0;

void onSignal(int signal)
{
    // The count gives a second signal the quick path: the first only wakes the event loop, a
    // second ends the programs and the process at once, with 128 plus the signal, so 130 for
    // SIGINT (2).
    const sig_atomic_t seen = g_signalsSeen;
    g_signalsSeen = seen + 1;
    if (seen > 0) {
        // Asked twice: end the programs' group and the command at once.
        killRunningProcessGroups();
        ::_exit(128 + signal);
    }
    const char byte = static_cast<char>(signal);
    // The write end is non-blocking, so a full pipe drops the byte instead of hanging the handler;
    // the result is ignored.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

RunGuard::RunGuard(Platform& platform, int timeoutSeconds) : m_platform(platform)
{
    // If pipe() fails, no notifier or handlers are installed and only the timer, if any, can end
    // the run.
    if (::pipe(g_signalPipe) == 0) {
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char byte = 0;
            // The byte read back is the signal number, cast to int for the message.
            if (::read(g_signalPipe[0], &byte, 1) == 1)
                end(QStringLiteral("The run was interrupted (signal %1) and its programs were ended.").arg(int(byte)));
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (int s : kSignals)
            ::sigaction(s, &action, nullptr);
    }
    if (timeoutSeconds > 0) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this, timeoutSeconds] {
            end(QStringLiteral("The run took longer than %1 seconds and was ended.").arg(timeoutSeconds));
        });
        // For the commands here the timeout is at most 604800 seconds, so the interval is at most
        // 604800000 ms, within int.
        m_timer->start(timeoutSeconds * 1000);
    }
}

RunGuard::~RunGuard()
{
    for (int s : kSignals)
        ::signal(s, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int& fd : g_signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void RunGuard::end(const QString& reason)
{
    // Only the first reason is kept, so a timer firing after a signal, or another signal byte,
    // neither changes the message nor cancels again.
    if (!m_reason.isEmpty())
        return;
    m_reason = reason;
    m_platform.cancelRun();
}

int finishRunCommand(const RunGuard& guard, bool completed, const QStringList& programFailures,
                     const QString& reportPath, const QString& modelName)
{
    // A guard's reason comes first: a run it ended exits 1 with that reason alone, and no program
    // failures are printed.
    if (!guard.reason().isEmpty()) {
        printError(guard.reason());
        return Refused;
    }
    for (const QString& failure : programFailures)
        printError(failure);
    if (!completed || !programFailures.isEmpty())
        return Refused;
    // Even a completed run without failures is refused if the report file does not exist.
    if (!QFileInfo::exists(reportPath)) {
        printError(QStringLiteral("The %1 wrote no report %2.").arg(modelName, reportPath));
        return Refused;
    }
    printLine(reportPath);
    return Ok;
}

} // namespace quarvo::cli
