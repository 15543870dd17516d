#pragma once
// The send progress window: a label and a bar from 0 to 100 that the send
// workflow moves while a program goes to the card. It has no title-bar
// buttons and ignores Escape, so the user cannot close it mid-send; its
// maker shows it without making it modal, hides it before any message and
// destroys it.
#include <QDialog>

class QLabel;
class QProgressBar;

class TSndProgressForm : public QDialog
{
    Q_OBJECT
public:
    // owner: the window the form is centred on and owned by.
    explicit TSndProgressForm(QWidget* owner);

    // Sets the bar; a value above 100 shows a full bar.
    void SetProgress(int value);

    QLabel* Label1;
    QProgressBar* ProgressBar1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
