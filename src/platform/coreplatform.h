#pragma once
// The platform without windows: processes, pauses, clock and random numbers
// for real; messages go to standard error and questions get a fixed answer.
// The command-line companion uses it as it is; the application and the tests
// override the window side.

#include "platform.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>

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
    void beginRun() override;
    void endRun() override;
    bool pause(int milliseconds) override;
    ProcessOutcome runAndWait(const LaunchRequest& request) override;
    void cancelRun() override;

    QDate today() const override;
    QDateTime now() const override;
    quint32 randomNumber() override;

    void setDefaultAnswer(bool yes) { m_defaultAnswer = yes; }

protected:
    // Called with the started process before the wait, so that a console
    // window can follow its output.
    virtual void watchProcess(QProcess& process, const LaunchRequest& request);

private:
    bool m_defaultAnswer = false;
    QPointer<QProcess> m_running;
    QPointer<QEventLoop> m_pauseLoop;
    bool m_cancelRequested = false;
};

} // namespace quarvo
