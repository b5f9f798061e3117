#pragma once
// The seam between the system and its surroundings: every message box,
// question, file dialog, text window, help topic, process start, pause, clock
// and random number goes through here, so that core code runs without
// widgets and tests answer the questions themselves.

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QProcess;

namespace quarvo {

enum class MessageIcon { None, Information, Warning, Critical };

// A file dialog filter in the two-part form "traffic Input Files (*.trf)|*.trf".
struct FileFilter {
    QString text;
    QString description() const { return text.section(QLatin1Char('|'), 0, 0); }
    QString pattern() const { return text.section(QLatin1Char('|'), 1, 1); }
};

// How a batch file is shown while it runs: hidden, or in a maximised console
// window that follows its output.
enum class RunWindowStyle { Hidden = 0, Console = 3 };

struct LaunchRequest {
    QString program;
    QStringList arguments;
    QString workingFolder;
    RunWindowStyle style = RunWindowStyle::Hidden;
    QString title;
    QStringList environment; // extra "NAME=value" entries
};

struct ProcessOutcome {
    bool started = false;  // false: the program could not be started at all
    bool cancelled = false;
    int exitCode = -1;
    QString errorText;
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual void message(const QString& text, MessageIcon icon = MessageIcon::None) = 0;
    // Yes/No question; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // Empty text when cancelled.
    virtual QString chooseSaveFile(const FileFilter& filter) = 0;
    virtual QString chooseOpenFile(const FileFilter& filter) = 0;
    // Shows a text file in a monospace window; not waited for.
    virtual void showTextFile(const QString& path, bool editable) = 0;
    // Opens a topic of the help folder in the help browser; not waited for.
    virtual void showHelpTopic(const QString& helpFolder, const QString& topic) = 0;
    // The print dialog with the given title, then the image printed; false
    // when cancelled or when no printer can be had.
    virtual bool printImage(const QString& dialogTitle, const QImage& image) = 0;
    // Busy pointer and the first status bar panel.
    virtual void setBusy(bool busy) = 0;
    virtual void setStatusText(const QString& text) = 0;

    // Lets pending window events run once.
    virtual void processEvents() = 0;
    // A run of the model programs lasts from beginRun() to endRun();
    // cancelRun() cancels every run that has begun and not ended.
    // beginRun() gives the run's number, which endRun() takes: runs may end
    // in another order than they began.
    virtual int beginRun() = 0;
    virtual void endRun(int run) = 0;
    // Whether the run begun last has been cancelled.
    virtual bool runCancelled() = 0;
    // Starts a program and waits for its end while windows keep painting;
    // cancelRun() ends it early (a run cancelled before does not start it).
    virtual ProcessOutcome runAndWait(const LaunchRequest& request) = 0;
    virtual void cancelRun() = 0;
    // Starts a program of the run begun last without waiting for it, in a
    // process group of its own, shown in the request's window style; the
    // process belongs to `owner`. Null, with `error` set, when it could not
    // be started.
    virtual QProcess* startProcess(const LaunchRequest& request, QObject* owner, QString* error) = 0;
    // Calls `onCancel` when the run begun last is cancelled (at once when it
    // already is), for as long as `context` lives.
    virtual void watchCancel(QObject* context, std::function<void()> onCancel) = 0;
    // Starts a program that runs on by itself; nothing waits for it. False
    // when it could not be started.
    virtual bool startDetached(const LaunchRequest& request) = 0;

    virtual QDate today() const = 0;
    virtual QDateTime now() const = 0;
    virtual quint32 randomNumber() = 0;
};

} // namespace quarvo
