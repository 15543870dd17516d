/*
 * Builds the send progress dialog as a fixed-size window with a label beside a bar that runs from
 * 0 to 100. showEvent centres it over its owner each time it appears. closeEvent and reject
 * swallow the window manager's close and the Escape key, so only code holding the pointer can hide
 * or destroy it.
 */
#include "app/SendProgressFrm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

TSndProgressForm::TSndProgressForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("SndProgressForm"));
    setWindowTitle(QStringLiteral("发送进度"));
    setFixedSize(445, 82);

    Label1 = new QLabel(QStringLiteral("当前进度:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The bar takes the label's text as its accessible name, so assistive tools announce it by the
    // same words.
    ProgressBar1->setAccessibleName(Label1->text());
    Label1->setBuddy(ProgressBar1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1, 1);
}

void TSndProgressForm::SetProgress(int value)
{
    // Out-of-range totals are pinned to the bar's range: 130 shows a full bar and -5 an empty one.
    ProgressBar1->setValue(std::clamp(value, 0, 100));
}

void TSndProgressForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base showEvent, so the frame geometry used for centring belongs to the shown
    // window; with no parent the position is left alone.
    if (QWidget* owner = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    }
}

void TSndProgressForm::closeEvent(QCloseEvent* event)
{
    // The send ends the window itself; the window manager's close is refused.
    event->ignore();
}

void TSndProgressForm::reject()
{
    // Escape would close the dialog in the middle of a send.
}
