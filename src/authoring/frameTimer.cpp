/*
 * Runs the clock item's editor page. Mode radios choose a text or a dial clock, a format box holds
 * the text clock's template, and a repeating ClockTimer redraws the live preview every ClockStep
 * and stores the box's text. clock_ supplies the moment the preview expands the template at, and
 * SetClock swaps it. BindItem unbinds first, loads the template and mode, sets item_, draws and
 * starts the timer. PageLeft stores the text and stops the timer, and PageShown restarts it while
 * an item is bound.
 */
#include "authoring/frameTimer.h"

#include "authoring/Strings.h"
#include "authoring/TemplatePreview.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNTimer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

// By default the clock reads the local current time on every call.
TTimerFrame::TTimerFrame(QWidget* parent)
    : TCellEditorFrame(parent), clock_([] { return QDateTime::currentDateTime(); })
{
    StringRadio = new QRadioButton(QStringLiteral("String"));
    StringRadio->setObjectName(QStringLiteral("StringRadio"));
    DialRadio = new QRadioButton(QStringLiteral("Dial"));
    DialRadio->setObjectName(QStringLiteral("DialRadio"));
    FormatLabel = new QLabel(QStringLiteral("Format:"));
    FormatLabel->setObjectName(QStringLiteral("FormatLabel"));
    FormatBox = MakeFormatBox(Strings::ClockFormats, FormatLabel);
    ClockTimer = new QTimer(this);
    ClockTimer->setObjectName(QStringLiteral("ClockTimer"));
    // Not single-shot, so while running it fires every ClockStep (1000 ms).
    ClockTimer->setInterval(ClockStep);

    auto* modes = new QHBoxLayout;
    modes->addWidget(StringRadio);
    modes->addWidget(DialRadio);
    modes->addStretch(1);
    auto* format = new QHBoxLayout;
    format->addWidget(FormatLabel);
    format->addWidget(FormatBox, 1);
    ContentLayout()->addLayout(modes);
    ContentLayout()->addLayout(format);
    ContentLayout()->addWidget(UnshownLabel);
    ContentLayout()->addStretch(1);

    connect(FormatBox->lineEdit(), &QLineEdit::textEdited, this, &TTimerFrame::FormatBoxEdited);
    connect(FormatBox, &QComboBox::activated, this,
            [this](int index) { FormatChosen(FormatBox, index); });
    connect(ClockTimer, &QTimer::timeout, this, &TTimerFrame::ClockTimerTimer);
    connect(StringRadio, &QRadioButton::clicked, this, &TTimerFrame::ModeClick);
    connect(DialRadio, &QRadioButton::clicked, this, &TTimerFrame::ModeClick);
    connect(SendMsgPropertyFrame1, &TSendMsgPropertyFrame::ColorChanged, this,
            &TTimerFrame::RefreshPreview);
    UnbindItem();
    // setChecked raises no clicked signal, so ModeClick does not run here and no item is changed.
    StringRadio->setChecked(true);
}

void TTimerFrame::BindItem(TSGNSendMsg* item, TSGNPanel* panel)
{
    UnbindItem();
    auto* clock = dynamic_cast<TSGNTimer*>(item);
    if (!clock || !panel)
        return;
    FormatBox->setEnabled(true);
    FormatBox->setEditText(clock->Template);
    BindCells(clock, panel);
    item_ = clock;
    (clock->IsDialMode() ? DialRadio : StringRadio)->setChecked(true);
    // A dial clock uses no template, so the box is disabled in dial mode.
    FormatBox->setEnabled(!clock->IsDialMode());
    DrawPreview();
    ShowCells();
    // From here on each tick stores any changed text and redraws the preview at the new moment.
    ClockTimer->start();
    // The card plays a clock without an entry effect; the list says so but
    // the item keeps the effect it has.
    QComboBox* effects = SendMsgPropertyFrame1->AnimateBox;
    const QSignalBlocker quiet(effects);
    effects->setCurrentIndex(0);
    effects->setEnabled(false);
}

void TTimerFrame::UnbindItem()
{
    ClockTimer->stop();
    item_ = nullptr;
    UnbindCells();
    FormatBox->setEnabled(false);
    UnshownLabel->clear();
}

void TTimerFrame::CommitItem()
{
    // Unlike the temperature page, this stores whenever the text differs, with no pending-edit
    // check, because the clock timer runs the whole time an item is bound.
    if (item_ && FormatBox->currentText() != item_->Template)
        item_->Template = FormatBox->currentText();
}

void TTimerFrame::DrawPreview()
{
    // clock_ is called on each draw, so every tick expands the template at a fresh moment.
    DrawTemplate(TemplatePreview::ExpandClockTemplate(item_->Template, clock_()));
}

QString* TTimerFrame::Template()
{
    return item_ ? &item_->Template : nullptr;
}

void TTimerFrame::FormatBoxEdited()
{
    // Storing waits for a pause of one clock step in the typing.
    if (item_)
        ClockTimer->start();
}

void TTimerFrame::ClockTimerTimer()
{
    if (!item_)
        return;
    // The text is stored before the refresh, so the preview shows the template just typed.
    CommitItem();
    RefreshPreview();
}

void TTimerFrame::ModeClick()
{
    if (!item_)
        return;
    // Read after the click, when the clicked radio is already the checked one.
    const bool text = StringRadio->isChecked();
    FormatBox->setEnabled(text);
    item_->SetDialMode(!text);
}

void TTimerFrame::PageLeft()
{
    // The text is stored before the timer stops, so no redraws run while the page is hidden.
    CommitItem();
    ClockTimer->stop();
}

void TTimerFrame::PageShown()
{
    // Restarted only while an item is bound, so an unbound page has no timer ticking.
    if (item_)
        ClockTimer->start();
}
