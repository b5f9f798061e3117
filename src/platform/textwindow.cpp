/*
 * Loads a file as Latin-1 text into a fixed-width editor. When the window is editable, Save writes
 * the text back as Latin-1 with CRLF line ends through a save file, and failures reach the
 * caller's report function.
 */
#include "textwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace quarvo {

TextWindow::TextWindow(const QString& path, bool editable, std::function<void(const QString&)> report,
                       QWidget* parent)
    : QWidget(parent), m_path(path), m_editor(new QPlainTextEdit(this)), m_report(std::move(report))
{
    setWindowTitle(QFileInfo(path).fileName());
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setReadOnly(!editable);
    m_editor->setAccessibleName(QStringLiteral("File text"));

    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Latin-1 maps each byte to one character, so any file loads; CRLF becomes LF here, and
        // save turns every LF back into CRLF.
        QString content = QString::fromLatin1(file.readAll());
        content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_editor->setPlainText(content);
    } else {
        m_editor->setPlainText(tr("The file %1 cannot be opened: it does not exist or is not readable.")
                                   .arg(QDir::toNativeSeparators(path)));
        // An unreadable file gets no Save button, so the error text cannot overwrite it.
        m_editor->setReadOnly(true);
        editable = false;
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    if (editable) {
        auto* buttons = new QHBoxLayout;
        auto* saveButton = new QPushButton(tr("&Save"), this);
        saveButton->setAccessibleName(QStringLiteral("Save"));
        buttons->addStretch();
        buttons->addWidget(saveButton);
        layout->addLayout(buttons);
        connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    }
}

QString TextWindow::text() const
{
    return m_editor->toPlainText();
}

bool TextWindow::save()
{
    QSaveFile file(m_path);
    QString content = m_editor->toPlainText();
    content.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // QSaveFile writes aside and commit replaces the file, so a failed write leaves the old file
    // in place; characters outside Latin-1 become '?' in toLatin1.
    if (!file.open(QIODevice::WriteOnly) || file.write(content.toLatin1()) < 0 || !file.commit()) {
        if (m_report)
            m_report(tr("The file %1 cannot be saved.").arg(m_path));
        return false;
    }
    // Marks the text as matching the file.
    m_editor->document()->setModified(false);
    return true;
}

} // namespace quarvo
