/*
 * Builds the play-property pane and keeps it in step with one bound item. The constructor creates
 * four labelled lists filled from string tables and a freeze field with a spinner attached, lays
 * them out in a two-row grid, connects each control to a handler, and ends unbound. BindItem
 * clears item_ before setting the controls, so their change signals find no item and store
 * nothing, and sets item_ last. From then on each handler writes its control's value into the
 * item's Params. The freeze field and the spinner write into each other, so settingFreeze_ stops
 * the field's handler from running again while it rewrites the field.
 */
#include "authoring/frameSendMsg.h"

#include "authoring/Strings.h"
#include "authoring/frameUpDown.h"
#include "items/SGNSendMsg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Creates a list holding every entry of table and makes label its buddy and its accessible name,
// so the label's shortcut and screen readers reach the list; the label's text must already be set.
QComboBox* MakeList(const char* name, const Strings::TStringTable& table, QLabel* label)
{
    auto* list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    FillComboFromTable(*list, table, table.Count);
    list->setAccessibleName(label->text());
    label->setBuddy(list);
    return list;
}

QLabel* MakeLabel(const char* name, const QString& caption)
{
    auto* label = new QLabel(caption);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TSendMsgPropertyFrame::TSendMsgPropertyFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SendMsgPropertyFrame1"));
    AnimateLabel = MakeLabel("AnimateLabel", QStringLiteral("Animate:"));
    AnimateBox = MakeList("AnimateBox", Strings::Effects, AnimateLabel);
    AnimateBox->setMaxVisibleItems(15);
    RateLabel = MakeLabel("RateLabel", QStringLiteral("Rate:"));
    RateBox = MakeList("RateBox", Strings::Rates, RateLabel);
    ColorFrmLabel = MakeLabel("ColorFrmLabel", QStringLiteral("ColorFrm:"));
    ColorFrmBox = MakeList("ColorFrmBox", Strings::FrameStyles, ColorFrmLabel);
    ColorLabel = MakeLabel("ColorLabel", QStringLiteral("Color:"));
    ColorBox = MakeList("ColorBox", Strings::Colors, ColorLabel);

    FreezeLabel = MakeLabel("FreezeLabel", QStringLiteral("Freeze:"));
    FreezeEdit = new QLineEdit;
    FreezeEdit->setObjectName(QStringLiteral("FreezeEdit"));
    FreezeEdit->setAccessibleName(FreezeLabel->text());
    FreezeEdit->setFixedWidth(40);
    FreezeLabel->setBuddy(FreezeEdit);
    // The spinner's range of 0 to MaxStayTime fits the uint8_t that the handlers cast its position
    // to. The spinner writes its position into FreezeEdit.
    FreezeSpin = new TUpDown(FreezeEdit, 0, MaxStayTime);
    FreezeSpin->setObjectName(QStringLiteral("FreezeSpin"));
    FreezeSpin->setAccessibleName(FreezeLabel->text());
    // The spinner starts at 2, the field at "0" until an item is bound.
    FreezeSpin->SetPosition(2);
    auto* freeze = new QHBoxLayout;
    freeze->setSpacing(0);
    freeze->addWidget(FreezeEdit);
    freeze->addWidget(FreezeSpin);
    freeze->addStretch(1);

    // Row 0 holds the animate, rate and freeze pairs, and row 1 the colour frame and colour pairs.
    // Column stretches of 2:1:1 give the effect list the most width.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(AnimateLabel, 0, 0);
    grid->addWidget(AnimateBox, 0, 1);
    grid->addWidget(RateLabel, 0, 2);
    grid->addWidget(RateBox, 0, 3);
    grid->addWidget(FreezeLabel, 0, 4);
    grid->addLayout(freeze, 0, 5);
    grid->addWidget(ColorFrmLabel, 1, 0);
    grid->addWidget(ColorFrmBox, 1, 1);
    grid->addWidget(ColorLabel, 1, 2);
    grid->addWidget(ColorBox, 1, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);

    // currentIndexChanged also fires when code calls setCurrentIndex, which is why BindItem and
    // UnbindItem clear item_ before they set the lists.
    connect(AnimateBox, &QComboBox::currentIndexChanged, this,
            &TSendMsgPropertyFrame::AnimateBoxChange);
    connect(RateBox, &QComboBox::currentIndexChanged, this, &TSendMsgPropertyFrame::RateBoxChange);
    connect(ColorFrmBox, &QComboBox::currentIndexChanged, this,
            &TSendMsgPropertyFrame::ColorFrmBoxChange);
    connect(ColorBox, &QComboBox::currentIndexChanged, this,
            &TSendMsgPropertyFrame::ColorBoxChange);
    connect(FreezeEdit, &QLineEdit::textChanged, this, &TSendMsgPropertyFrame::FreezeEditChange);
    connect(FreezeSpin, &TUpDown::Clicked, this, &TSendMsgPropertyFrame::FreezeSpinClick);

    // The pane starts unbound: each list shows its first entry, the field shows "0", and every
    // control is disabled.
    UnbindItem();
}

void TSendMsgPropertyFrame::BindItem(TSGNSendMsg* item)
{
    // Cleared before the controls are set, so the change signals these calls raise reach handlers
    // that see no item and write nothing back.
    item_ = nullptr;
    SetControlsEnabled(item != nullptr);
    if (!item)
        return;
    const TItemParams& p = item->Params;
    // Clamped to the last entry, so an out-of-range stored value still selects something. With a
    // 10-entry list, Effect 12 shows entry 9, and the item keeps 12 until the user picks an entry.
    AnimateBox->setCurrentIndex(std::min<int>(p.Effect, AnimateBox->count() - 1));
    RateBox->setCurrentIndex(std::min<int>(p.Speed, RateBox->count() - 1));
    FreezeEdit->setText(QString::number(p.StayTime));
    // Set after the field. SetPosition writes the position back into the field, and a uint8_t
    // StayTime always lies within 0 to 255.
    FreezeSpin->SetPosition(p.StayTime);
    ColorFrmBox->setCurrentIndex(p.FrameStyle());
    // A colour outside the list (0 from an old file) shows no entry rather
    // than a wrong one; choosing one stores it.
    ColorBox->setCurrentIndex(p.Color >= 1 && p.Color <= ColorBox->count() ? p.Color - 1 : -1);
    // Bound only after every control shows the item, so the user's edits from here on are stored.
    item_ = item;
}

void TSendMsgPropertyFrame::UnbindItem()
{
    // Cleared first so that the resets below store nothing into the item being left.
    item_ = nullptr;
    AnimateBox->setCurrentIndex(0);
    RateBox->setCurrentIndex(0);
    ColorFrmBox->setCurrentIndex(0);
    ColorBox->setCurrentIndex(0);
    FreezeEdit->setText(QStringLiteral("0"));
    SetControlsEnabled(false);
}

// Only the value controls are switched; the labels stay enabled.
void TSendMsgPropertyFrame::SetControlsEnabled(bool enabled)
{
    for (QWidget* control : {static_cast<QWidget*>(AnimateBox), static_cast<QWidget*>(RateBox),
                             static_cast<QWidget*>(ColorFrmBox), static_cast<QWidget*>(ColorBox),
                             static_cast<QWidget*>(FreezeEdit), static_cast<QWidget*>(FreezeSpin)})
        control->setEnabled(enabled);
}

// An index of -1 (no selection) is ignored, as it is in the other list handlers.
void TSendMsgPropertyFrame::AnimateBoxChange(int index)
{
    if (item_ && index >= 0)
        item_->Params.Effect = static_cast<uint8_t>(index);
}

void TSendMsgPropertyFrame::RateBoxChange(int index)
{
    if (item_ && index >= 0)
        item_->Params.Speed = static_cast<uint8_t>(index);
}

void TSendMsgPropertyFrame::ColorFrmBoxChange(int index)
{
    if (item_ && index >= 0)
        item_->Params.SetFrameStyle(static_cast<uint8_t>(index));
}

// Color is stored one above the list index (entry 0 stores 1), which matches the Color - 1 that
// BindItem selects. ColorChanged is emitted only after a value is stored.
void TSendMsgPropertyFrame::ColorBoxChange(int index)
{
    if (!item_ || index < 0)
        return;
    item_->Params.Color = static_cast<uint8_t>(index + 1);
    Q_EMIT ColorChanged();
}

void TSendMsgPropertyFrame::FreezeEditChange(const QString& text)
{
    // The spinner writes into the field, which calls here again.
    if (!item_ || settingFreeze_)
        return;
    // The field is rewritten below, and each rewrite raises textChanged and re-enters this
    // handler; with the flag set, that call returns at once. The guard resets the flag when the
    // function returns.
    const QScopedValueRollback<bool> guard(settingFreeze_, true);
    // The field holds whole decimal numbers only: anything else gives the
    // spinner's position back, selected so the next key replaces it.
    bool number = false;
    // Examples: " 300 " parses to 300, which the spinner clamps to 255, so the field is rewritten
    // as "255". "abc" or an empty field fails to parse, so the spinner's current position is put
    // back.
    const int value = text.trimmed().toInt(&number, 10);
    if (number) {
        FreezeSpin->SetPosition(value);
        // A number beyond the range is shown as the value actually stored.
        if (FreezeEdit->text() != QString::number(FreezeSpin->Position()))
            FreezeEdit->setText(QString::number(FreezeSpin->Position()));
    } else {
        FreezeEdit->setText(QString::number(FreezeSpin->Position()));
        FreezeEdit->selectAll();
    }
    // Stored from the spinner rather than from the text, so the value is always within 0 to 255.
    item_->Params.StayTime = static_cast<uint8_t>(FreezeSpin->Position());
}

// An arrow's SetPosition already stored the value through the field's textChanged. This handler
// still covers a click at the end of the range, where the text does not change and no textChanged
// fires.
void TSendMsgPropertyFrame::FreezeSpinClick()
{
    if (item_)
        item_->Params.StayTime = static_cast<uint8_t>(FreezeSpin->Position());
}
