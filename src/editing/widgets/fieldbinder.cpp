/*
 * Reads and writes the text of line boxes and plain text boxes, and turns a watched box's text
 * changes and focus losses into calls to the subclass's typed and left, passing the field number
 * the box was watched with.
 */
#include "fieldbinder.h"
#include "platform/platform.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quarvo::editing {

QString FieldBinding::textOf(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    // Any other widget reads as an empty text.
    return {};
}

void FieldBinding::setTextOf(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        if (line->text() != text) {
            const int cursor = line->cursorPosition();
            line->setText(text);
            // The cursor is clamped to the new text: at 8 in a text replaced by 5 characters, it
            // goes to 5.
            line->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        if (plain->toPlainText() != text) {
            plain->setPlainText(text);
            plain->moveCursor(QTextCursor::End);
        }
    }
}

void FieldBinding::watch(QWidget* box, int field)
{
    // Both the filter and the lambdas carry the field number, so a box watched twice reports its
    // latest field on focus loss.
    m_fieldOfBox.insert(box, field);
    box->installEventFilter(this);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        connect(line, &QLineEdit::textChanged, this, [this, field] { typed(field); });
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        connect(plain, &QPlainTextEdit::textChanged, this, [this, field] { typed(field); });
}

bool FieldBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_fieldOfBox.contains(watched)) {
        // A message box or another program taking the focus is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only focus reasons other than window activation and popups count as leaving, so left
        // runs only for those.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            left(m_fieldOfBox.value(watched));
    }
    return QObject::eventFilter(watched, event);
}

void showLeavingMessage(Platform& platform, const LeavingText& replacement)
{
    // An empty message shows nothing.
    if (!replacement.message.isEmpty())
        platform.message(replacement.message);
}

} // namespace quarvo::editing
