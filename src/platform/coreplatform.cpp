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

void CorePlatform::beginRun()
{
    m_cancelRequested = false;
}

void CorePlatform::endRun() {}

bool CorePlatform::pause(int milliseconds)
{
    if (milliseconds > 0 && !m_cancelRequested) {
        QEventLoop loop;
        m_pauseLoop = &loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        m_pauseLoop = nullptr;
    }
    return !m_cancelRequested;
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

    if (m_cancelRequested) {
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
    m_running = &process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    m_running = nullptr;

    outcome.cancelled = m_cancelRequested;
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return outcome;
}

void CorePlatform::cancelRun()
{
    m_cancelRequested = true;
    if (m_pauseLoop)
        m_pauseLoop->quit();
    if (!m_running)
        return;
    const qint64 pid = m_running->processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    m_running->kill();
}

QDate CorePlatform::today() const { return QDate::currentDate(); }
QDateTime CorePlatform::now() const { return QDateTime::currentDateTime(); }
quint32 CorePlatform::randomNumber() { return QRandomGenerator::global()->generate(); }

} // namespace quarvo
