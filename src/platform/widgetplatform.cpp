/*
 * Gives the platform real windows. Dialogs take the main window as parent. Child windows open as
 * MDI sub-windows once an area is set, and as top-level windows before that. The help browser
 * follows a modal dialog when one is open. beginRun and endRun also tell the running sink, and
 * console-style requests get a console window.
 */
#include "widgetplatform.h"
#include "textwindow.h"
#include "helpbrowser.h"
#include "consolewindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace quarvo {


QWidget* WidgetPlatform::dialogParent() const
{
    // Uses the main window when an area is set, else the active window, which may be null.
    if (m_mdiArea)
        return m_mdiArea->window();
    return QApplication::activeWindow();
}

void WidgetPlatform::message(const QString& text, MessageIcon icon)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(QStringLiteral("QUARVO"));
    box.setText(text);
    switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool WidgetPlatform::askYesNo(const QString& text)
{
    return QMessageBox::question(dialogParent(), QStringLiteral("QUARVO"), text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

namespace {
QString qtFilter(const FileFilter& filter)
{
    // Only the description goes to Qt, which takes the patterns from its parentheses, e.g.
    // "traffic Input Files (*.trf);;All files (*)".
    return QStringLiteral("%1;;All files (*)").arg(filter.description());
}
} // namespace

QString WidgetPlatform::chooseSaveFile(const FileFilter& filter)
{
    const QString name = QFileDialog::getSaveFileName(dialogParent(), QStringLiteral("Save As"), m_lastDirectory,
                                                      qtFilter(filter));
    // A cancelled dialog returns empty and keeps the folder; open and save share the remembered
    // folder.
    if (!name.isEmpty())
        m_lastDirectory = QFileInfo(name).absolutePath();
    return name;
}

QString WidgetPlatform::chooseOpenFile(const FileFilter& filter)
{
    const QString name =
        QFileDialog::getOpenFileName(dialogParent(), QStringLiteral("Open"), m_lastDirectory, qtFilter(filter));
    if (!name.isEmpty())
        m_lastDirectory = QFileInfo(name).absolutePath();
    return name;
}

void WidgetPlatform::showChild(QWidget* window, bool maximised)
{
    if (m_mdiArea) {
        QMdiSubWindow* sub = m_mdiArea->addSubWindow(window);
        // Closing the sub-window deletes it and the child widget with it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // These flags give the frame only a title, system menu and close button, with no minimise
        // or maximise.
        if (window->property(kFixedBorder).toBool())
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        if (maximised)
            sub->showMaximized();
        else
            sub->show();
        m_mdiArea->setActiveSubWindow(sub);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (maximised)
            window->showMaximized();
        else
            window->show();
    }
    window->setFocus();
}

void WidgetPlatform::showTextFile(const QString& path, bool editable)
{
    // Save failures in the window appear as message boxes.
    auto* window = new TextWindow(path, editable, [this](const QString& t) { message(t); });
    showChild(window, false);
}

namespace {
// Whether `widget` is `owner` or one of its windows' descendants (a window of
// its own included, which isAncestorOf does not count).
bool belongsTo(const QWidget* widget, const QWidget* owner)
{
    for (; widget; widget = widget->parentWidget())
        if (widget == owner)
            return true;
    return false;
}
} // namespace

void WidgetPlatform::showHelpTopic(const QString& helpFolder, const QString& topic)
{
    // Asked from a modal dialog, the browser is a window of that dialog, so
    // that it can be read while the dialog is open.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A help window opened before the dialog would take no input while
        // the dialog is open: it moves to the dialog, on the same page.
        if (HelpBrowser* open = HelpBrowser::current(); open && !belongsTo(open, modal)) {
            // The frame is taken before setParent, after which parentWidget is the dialog; the
            // then empty MDI frame is deleted so that it does not linger.
            QWidget* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget());
            open->setParent(modal, Qt::Window);
            open->setAttribute(Qt::WA_DeleteOnClose);
            delete frame;
            // setParent hides a widget, so it is shown again here.
            open->show();
        }
        HelpBrowser::showTopic(helpFolder, topic, [modal](QWidget* w) {
            w->setParent(modal, Qt::Window);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
        });
        return;
    }
    HelpBrowser::showTopic(helpFolder, topic, [this](QWidget* w) { showChild(w, false); });
}

bool WidgetPlatform::printImage(const QString& dialogTitle, const QImage& image)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, dialogParent());
    dialog.setWindowTitle(dialogTitle);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        message(QStringLiteral("The printer cannot be used."));
        return false;
    }
    // Fits the image to the page and keeps its aspect: 800x600 on a 4800x6400 viewport becomes
    // 4800x3600, and the window in image coordinates maps onto it.
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
    // The result of end tells whether the printing finished.
    return painter.end();
}

int WidgetPlatform::beginRun()
{
    const int run = CorePlatform::beginRun();
    if (m_runningSink)
        m_runningSink(true);
    return run;
}

void WidgetPlatform::endRun(int run)
{
    CorePlatform::endRun(run);
    // Tells whether any run is still open: with runs 1 and 2 open, ending 1 still reports true.
    if (m_runningSink)
        m_runningSink(runActive());
}

void WidgetPlatform::setBusy(bool busy)
{
    // Override cursors stack, so each setBusy(true) needs its own setBusy(false).
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void WidgetPlatform::setStatusText(const QString& text)
{
    if (m_statusSink)
        m_statusSink(text);
}

void WidgetPlatform::watchProcess(QProcess& process, const LaunchRequest& request)
{
    // Only console-style requests get a window; the others discard their output as in
    // CorePlatform.
    if (request.style != RunWindowStyle::Console) {
        CorePlatform::watchProcess(process, request);
        return;
    }
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The console is made without a parent and shown maximised; showChild sets it to delete on
    // close.
    auto* console = new ConsoleWindow(request.title);
    console->follow(&process);
    showChild(console, true);
}

} // namespace quarvo
