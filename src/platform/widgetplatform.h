#pragma once
// The platform with windows: message boxes, questions, file dialogs, the
// busy pointer, the status bar text, the text and help windows, and a
// console window for batch files run in the visible style.

#include "childwindowhost.h"
#include "coreplatform.h"

#include <QPointer>
#include <functional>

class QMdiArea;
class QWidget;

namespace quarvo {

class WidgetPlatform : public CorePlatform, public ChildWindowHost {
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

    // Child windows open in this area once the main window exists.
    void setMdiArea(QMdiArea* area) { m_mdiArea = area; }
    void setStatusSink(std::function<void(const QString&)> sink) { m_statusSink = std::move(sink); }
    void showChild(QWidget* window, bool maximised = false) override;
    // Told when a run of the model programs starts and ends, so that the
    // frame can offer its Cancel for as long as the run lasts.
    void setRunningSink(std::function<void(bool)> sink) { m_runningSink = std::move(sink); }
    int beginRun() override;
    void endRun(int run) override;

protected:
    void watchProcess(QProcess& process, const LaunchRequest& request) override;

private:
    QWidget* dialogParent() const;

    QPointer<QMdiArea> m_mdiArea;
    std::function<void(const QString&)> m_statusSink;
    std::function<void(bool)> m_runningSink;
    QString m_lastDirectory;
};

} // namespace quarvo
