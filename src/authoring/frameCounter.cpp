/*
 * Editor page of countdown items. Binding copies the item's template, target day number and digit
 * count into the controls. Each control then writes back into the item and calls RefreshPreview,
 * which redraws the template expanded against today_. Typing is held back by a single-shot timer
 * that every keystroke restarts, so the item takes the text only after a pause. CommitItem and
 * PageLeft store text still pending, and unbinding stops the timer so no timeout reaches a
 * forgotten item.
 */
#include "authoring/frameCounter.h"

#include "authoring/Strings.h"
#include "authoring/TemplatePreview.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNConter.h"
#include "model/DayNumber.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Links the label to its control for keyboard focus and gives the control the caption as its
// accessible name.
QLabel* MakeLabel(const char* name, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    buddy->setAccessibleName(caption);
    return label;
}

} // namespace

TCounterFrame::TCounterFrame(QWidget* parent)
    : TCellEditorFrame(parent), today_([] { return QDate::currentDate(); })
{
    SendMsgPropertyFrame1->ColorLabel->setText(QStringLiteral("颜   色:"));
    SendMsgPropertyFrame1->ColorBox->setAccessibleName(QStringLiteral("颜   色:"));

    FormatEdit = new QLineEdit;
    FormatEdit->setObjectName(QStringLiteral("FormatEdit"));
    FormatEdit->setMaxLength(MaxLength);
    FormatLabel = MakeLabel("FormatLabel", QStringLiteral("Format:"), FormatEdit);
    TargetDate = new QDateEdit;
    TargetDate->setObjectName(QStringLiteral("TargetDate"));
    TargetDate->setCalendarPopup(true);
    TargetDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    TargetLabel = MakeLabel("TargetLabel", QStringLiteral("Target:"), TargetDate);
    MaxBox = new QComboBox;
    MaxBox->setObjectName(QStringLiteral("MaxBox"));
    // Entry i of the list stands for i + 1 digits.
    FillComboFromTable(*MaxBox, Strings::CountdownDigits, Strings::CountdownDigits.Count);
    MaxLabel = MakeLabel("MaxLabel", QStringLiteral("Max:"), MaxBox);
    EditTimer = new QTimer(this);
    EditTimer->setObjectName(QStringLiteral("EditTimer"));
    EditTimer->setInterval(EditDelay);
    // Single-shot, so only the last restart in a burst of typing times out.
    EditTimer->setSingleShot(true);

    auto* grid = new QGridLayout;
    grid->addWidget(FormatLabel, 0, 0);
    grid->addWidget(FormatEdit, 0, 1, 1, 3);
    grid->addWidget(TargetLabel, 1, 0);
    grid->addWidget(TargetDate, 1, 1);
    grid->addWidget(MaxLabel, 1, 2);
    grid->addWidget(MaxBox, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    ContentLayout()->addLayout(grid);
    ContentLayout()->addWidget(UnshownLabel);
    ContentLayout()->addStretch(1);

    connect(FormatEdit, &QLineEdit::textChanged, this, &TCounterFrame::FormatEditChange);
    connect(EditTimer, &QTimer::timeout, this, &TCounterFrame::EditTimerTimer);
    connect(TargetDate, &QDateEdit::dateChanged, this, &TCounterFrame::TargetDateChange);
    connect(MaxBox, &QComboBox::currentIndexChanged, this, &TCounterFrame::MaxBoxChange);
    // Starts unbound, with every control disabled.
    UnbindItem();
}

void TCounterFrame::BindItem(TSGNSendMsg* item, TSGNPanel* panel)
{
    UnbindItem();
    auto* counter = dynamic_cast<TSGNConter*>(item);
    if (!counter || !panel)
        return;
    for (QWidget* control : {static_cast<QWidget*>(FormatEdit), static_cast<QWidget*>(TargetDate),
                             static_cast<QWidget*>(MaxBox)})
        control->setEnabled(true);
    // item_ is still empty here, so the change signals these setters fire write nothing back;
    // item_ is set only once every control is filled.
    FormatEdit->setText(counter->Template);
    const QDate target = DayNumber::ToDate(counter->TargetDate);
    // A day number that gives no valid date shows today in the control, but the item keeps its
    // stored value until a date is picked.
    TargetDate->setDate(target.isValid() ? target : today_());
    // Repaired in the item itself, so the list index Digits - 1 falls in 0..3.
    if (counter->Digits < 1 || counter->Digits > 4)
        counter->Digits = DefaultDigits;
    MaxBox->setCurrentIndex(counter->Digits - 1);
    // DrawPreview needs the zone that BindCells records, so binding comes first.
    BindCells(counter, panel);
    item_ = counter;
    DrawPreview();
    ShowCells();
}

void TCounterFrame::UnbindItem()
{
    // Stopping before item_ is cleared drops any pending text; a caller that needs to keep it
    // calls CommitItem first.
    EditTimer->stop();
    item_ = nullptr;
    UnbindCells();
    for (QWidget* control : {static_cast<QWidget*>(FormatEdit), static_cast<QWidget*>(TargetDate),
                             static_cast<QWidget*>(MaxBox)})
        control->setEnabled(false);
    UnshownLabel->clear();
}

void TCounterFrame::CommitItem()
{
    // Stores only while a store is pending and the text differs. It draws nothing; the next bind
    // or refresh does.
    if (item_ && EditTimer->isActive() && FormatEdit->text() != item_->Template) {
        EditTimer->stop();
        item_->Template = FormatEdit->text();
    }
}

void TCounterFrame::DrawPreview()
{
    // Reached only with an item bound: BindItem calls it after binding, and RefreshPreview returns
    // early while no item is bound.
    DrawTemplate(TemplatePreview::ExpandCountdownTemplate(item_->Template, item_->TargetDate,
                                                          item_->Digits, today_()));
}

QString* TCounterFrame::Template()
{
    return item_ ? &item_->Template : nullptr;
}

void TCounterFrame::FormatEditChange()
{
    // Each change restarts the pause.
    if (item_)
        EditTimer->start();
}

void TCounterFrame::EditTimerTimer()
{
    EditTimer->stop();
    // Typing that ends back at the stored text changes nothing and needs no redraw.
    if (!item_ || FormatEdit->text() == item_->Template)
        return;
    item_->Template = FormatEdit->text();
    RefreshPreview();
}

void TCounterFrame::TargetDateChange(const QDate& date)
{
    if (!item_ || !date.isValid())
        return;
    // A plain date: the count is of whole days.
    item_->TargetDate = DayNumber::FromDate(date);
    RefreshPreview();
}

void TCounterFrame::MaxBoxChange(int index)
{
    if (!item_ || index < 0)
        return;
    // Indexes 0..3 become Digits 1..4.
    item_->Digits = index + 1;
    RefreshPreview();
}

void TCounterFrame::PageLeft()
{
    // Commit first: CommitItem stores only while the timer is still active.
    CommitItem();
    EditTimer->stop();
}
