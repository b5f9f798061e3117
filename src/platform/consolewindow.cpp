/*
 * Shows a process's output in a read-only black console pane and closes it when the process ends
 * or cannot start. Call follow once per process; the output is appended as it arrives.
 */
#include "consolewindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QVBoxLayout>

namespace quarvo {

ConsoleWindow::ConsoleWindow(const QString& title, QWidget* parent)
    : QWidget(parent), m_output(new QPlainTextEdit(this))
{
    setWindowTitle(title.isEmpty() ? tr("Console") : title);
    m_output->setReadOnly(true);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_output->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: #d0d0d0; }"));
    m_output->setAccessibleName(QStringLiteral("Console output"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_output);
}

void ConsoleWindow::follow(QProcess* process)
{
    connect(process, &QProcess::readyRead, this, [this, process] {
        // Moving to the end first makes output append even if the user clicked elsewhere in the
        // text.
        m_output->moveCursor(QTextCursor::End);
        m_output->insertPlainText(QString::fromLocal8Bit(process->readAll()));
        m_output->ensureCursorVisible();
    });
    auto closeConsole = [this] {
        // Leave the other windows as they were: not maximised after it.
        if (QWidget* frame = parentWidget()) {
            frame->showNormal();
            frame->close();
        } else {
            close();
        }
    };
    connect(process, &QProcess::finished, this, closeConsole);
    // Only a failed start closes the console here, because Qt emits no finished signal in that
    // case.
    connect(process, &QProcess::errorOccurred, this, [closeConsole](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            closeConsole();
    });
}

} // namespace quarvo
