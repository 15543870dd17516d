#pragma once
// The diagnostic log window: one text box whose lines are only ever
// appended to (serial port listings, the serial link's diagnostic lines,
// where a project dump went and why a command failed). Made hidden at
// start and kept for the whole run.
#include <QWidget>

class QPlainTextEdit;

class TRecodeForm : public QWidget
{
    Q_OBJECT
public:
    // owner: the window the log is first shown over (borrowed, may be
    // empty); the log is a window of its own, not a child of it.
    explicit TRecodeForm(QWidget* owner);
    ~TRecodeForm() override;

    // Appends one line at the end.
    void AddLine(const QString& line);
    // Every line, oldest first.
    QStringList Lines() const;

    QPlainTextEdit* Memo1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* owner_;
    bool placed_ = false;
};
