#pragma once
// A multi-line text box that takes at most MaxLength characters from the
// keyboard and the clipboard, counting each line break as two (carriage
// return and line feed, as the card's text counts it). Text set from code
// is shown whole, however long.
#include <QPlainTextEdit>

class TLimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TLimitedTextEdit(int maxLength, QWidget* parent = nullptr);

    int MaxLength() const { return maxLength_; }
    // Characters of text with two for every line break.
    static int CountedLength(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Room left for typing once the selection is replaced.
    int Room() const;

    int maxLength_;
};
