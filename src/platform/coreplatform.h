#pragma once
// The platform without windows: processes, pauses, clock and random numbers
// for real; messages go to standard error and questions get a fixed answer.
// The command-line companion uses it as it is; the application and the tests
// override the window side.

#include "platform.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace quarvo {

class CorePlatform : public Platform {
public:
    void message(const QString& text, MessageIcon icon = MessageIcon::None) override;
    bool askYesNo(const QString& text) override;
    QString chooseSaveFile(const FileFilter& filter) override;
    QString chooseOpenFile(const FileFilter& filter) override;
    void showTextFile(const QString& path, bool editable) override;
    void showHelpTopic(const QString& helpFolder, const QString& topic) override;
    bool printImage(const QString& dialogTitle, const QImage& image) override;
    void setBusy(bool busy) override;
    void setStatusText(const QString& text) override;

    void processEvents() override;
    int beginRun() override;
    void endRun(int run) override;
    bool runCancelled() override;
    ProcessOutcome runAndWait(const LaunchRequest& request) override;
    void cancelRun() override;
    QProcess* startProcess(const LaunchRequest& request, QObject* owner, QString* error) override;
    void watchCancel(QObject* context, std::function<void()> onCancel) override;
    bool startDetached(const LaunchRequest& request) override;

    QDate today() const override;
    QDateTime now() const override;
    quint32 randomNumber() override;

    void setDefaultAnswer(bool yes) { m_defaultAnswer = yes; }
    // Whether a run begun with beginRun() has not ended yet.
    bool runActive() const { return !m_runs.empty(); }

protected:
    // Called with the started process before the wait, so that a console
    // window can follow its output.
    virtual void watchProcess(QProcess& process, const LaunchRequest& request);

private:
    // Each run has its own cancel: a run cancelled during its pause stays
    // cancelled even when another run begins and ends before its pause does.
    struct CancelWatch {
        QPointer<QObject> context;
        std::function<void()> onCancel;
    };
    struct RunState {
        int number = 0;
        bool cancelled = false;
        std::vector<CancelWatch> watches;
    };
    std::shared_ptr<RunState> currentRun();

    bool m_defaultAnswer = false;
    std::vector<std::shared_ptr<RunState>> m_runs;
    int m_lastRunNumber = 0;
};

// Ends the process groups of every program started by startProcess() that
// has not ended yet. Safe to call from a signal handler.
void killRunningProcessGroups();

// Ends a started program and every program it started in turn.
void endProcessGroup(QProcess& process);

} // namespace quarvo
