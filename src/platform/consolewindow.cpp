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
        m_output->moveCursor(QTextCursor::End);
        m_output->insertPlainText(QString::fromLocal8Bit(process->readAll()));
        m_output->ensureCursorVisible();
    });
    connect(process, &QProcess::finished, this, [this] {
        if (QWidget* frame = parentWidget())
            frame->close();
        else
            close();
    });
}

} // namespace quarvo
