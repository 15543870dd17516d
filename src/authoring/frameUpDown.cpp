/*
 * Implements the spinner: two auto-repeating arrow buttons step position_ by one within minimum_
 * to maximum_, and each new position is written into the buddy field as decimal text. The
 * constructor raises a maximum below the minimum to the minimum and starts the position at the
 * minimum without writing the field.
 */
#include "authoring/frameUpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TUpDown::TUpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(std::max(minimum, maximum)),
      position_(minimum)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    UpButton = new QToolButton;
    UpButton->setArrowType(Qt::UpArrow);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setAccessibleName(QStringLiteral("Up"));
    DownButton = new QToolButton;
    DownButton->setArrowType(Qt::DownArrow);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setAccessibleName(QStringLiteral("Down"));
    for (QToolButton* button : {UpButton, DownButton}) {
        button->setFixedSize(16, 11);
        button->setAutoRepeat(true);
        layout->addWidget(button);
    }
    // Each click, including each auto-repeat, steps the position by exactly one.
    connect(UpButton, &QToolButton::clicked, this, [this] { Step(1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetPosition(int position)
{
    // With a range of 0 to 255, 300 becomes 255 and -5 becomes 0. Setting the field's text raises
    // its textChanged.
    position_ = std::clamp(position, minimum_, maximum_);
    if (buddy_)
        buddy_->setText(QString::number(position_));
}

void TUpDown::SetMaximum(int maximum)
{
    // With a minimum of 0, SetMaximum(-3) gives a maximum of 0, and any higher position drops to
    // 0.
    maximum_ = std::max(minimum_, maximum);
    if (position_ > maximum_)
        SetPosition(maximum_);
}

void TUpDown::Step(int delta)
{
    SetPosition(position_ + delta);
    // Emitted after the field is written, even when clamping left the position unchanged.
    Q_EMIT Clicked();
}
