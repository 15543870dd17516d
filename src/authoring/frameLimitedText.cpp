/*
 * Caps user input at the two places text enters the box: keystrokes and clipboard inserts. Both
 * compare CountedLength of the new text with Room, which is what is left once the current
 * selection would be replaced.
 */
#include "authoring/frameLimitedText.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

TLimitedTextEdit::TLimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength)
{
}

int TLimitedTextEdit::CountedLength(const QString& text)
{
    // For example, "ab\ncd" has size 5 and one '\n', so it counts 6.
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
}

int TLimitedTextEdit::Room() const
{
    // Selected text reports its line breaks as paragraph separators; turning them back into '\n'
    // makes them count two, like the box's text.
    const QString selected =
        textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return maxLength_ - CountedLength(toPlainText()) + CountedLength(selected);
}

void TLimitedTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = lineBreak ? QStringLiteral("\n") : event->text();
    const bool inserts = lineBreak || (!typed.isEmpty() && typed.at(0).isPrint());
    // Keys held with Ctrl are never refused here. A refused key is accepted so that it goes no
    // further.
    if (inserts && !(event->modifiers() & Qt::ControlModifier) && CountedLength(typed) > Room()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TLimitedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    // Collapsing CRLF pairs matters because CountedLength("\r\n") is 3, not 2.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // What fits of the pasted text, never half a line break.
    const int room = Room();
    QString fitting;
    for (const QChar c : text) {
        if (CountedLength(fitting + c) > room)
            break;
        fitting += c;
    }
    if (!fitting.isEmpty())
        textCursor().insertText(fitting);
}
