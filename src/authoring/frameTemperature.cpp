/*
 * Runs the temperature item's editor page: the text of a format box becomes the item's template
 * after a typing pause, and the preview is drawn from that template. BindItem unbinds first, then
 * fills the box, binds the cells and sets item_ before drawing. Each edit restarts the single-shot
 * EditTimer, whose timeout stores the text and refreshes the preview. CommitItem and PageLeft
 * store an edit still waiting on the timer at once, so it is not lost when the page or the
 * selection changes.
 */
#include "authoring/frameTemperature.h"

#include "authoring/Strings.h"
#include "authoring/TemplatePreview.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNTemperature.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

TTemperatureFrame::TTemperatureFrame(QWidget* parent) : TCellEditorFrame(parent)
{
    FormatLabel = new QLabel(QStringLiteral("Format:"));
    FormatLabel->setObjectName(QStringLiteral("FormatLabel"));
    FormatBox = MakeFormatBox(Strings::TemperatureFormats, FormatLabel);
    DescriptionLabel = new QLabel(QStringLiteral(
        "Description: {W} {S} to represent temperature, humidity; only 30 card support this "
        "function."));
    DescriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
    DescriptionLabel->setWordWrap(true);
    TipLabel = new QLabel(QStringLiteral(
        "Tip: only the sensor to the correct installation,this function is available."));
    TipLabel->setObjectName(QStringLiteral("TipLabel"));
    TipLabel->setWordWrap(true);
    // Single-shot, and restarted by every keystroke, so the template is stored only once the
    // typing has paused for EditDelay (1000 ms).
    EditTimer = new QTimer(this);
    EditTimer->setObjectName(QStringLiteral("EditTimer"));
    EditTimer->setInterval(EditDelay);
    EditTimer->setSingleShot(true);

    auto* format = new QHBoxLayout;
    format->addWidget(FormatLabel);
    format->addWidget(FormatBox, 1);
    ContentLayout()->addLayout(format);
    ContentLayout()->addWidget(UnshownLabel);
    ContentLayout()->addWidget(DescriptionLabel);
    ContentLayout()->addWidget(TipLabel);
    ContentLayout()->addStretch(1);

    // textEdited fires only on the user's typing, not on setEditText, so loading a template in
    // BindItem does not start the timer.
    connect(FormatBox->lineEdit(), &QLineEdit::textEdited, this,
            &TTemperatureFrame::FormatBoxEdited);
    connect(FormatBox, &QComboBox::activated, this,
            [this](int index) { FormatChosen(FormatBox, index); });
    connect(EditTimer, &QTimer::timeout, this, &TTemperatureFrame::EditTimerTimer);
    connect(SendMsgPropertyFrame1, &TSendMsgPropertyFrame::ColorChanged, this,
            &TTemperatureFrame::RefreshPreview);
    UnbindItem();
}

void TTemperatureFrame::BindItem(TSGNSendMsg* item, TSGNPanel* panel)
{
    // Unbinding first means a wrong item type or a missing panel leaves the page cleared and the
    // format box disabled.
    UnbindItem();
    auto* temperature = dynamic_cast<TSGNTemperature*>(item);
    if (!temperature || !panel)
        return;
    FormatBox->setEnabled(true);
    FormatBox->setEditText(temperature->Template);
    BindCells(temperature, panel);
    item_ = temperature;
    DrawPreview();
    ShowCells();
    // Started once at bind; its timeout stores nothing unless the text differs, and it refreshes
    // the preview one pause after binding.
    EditTimer->start();
    // The list shows "Static" for a read-out; the item keeps its effect.
    QComboBox* effects = SendMsgPropertyFrame1->AnimateBox;
    // The blocker lasts only until the function returns, so only this one setCurrentIndex is kept
    // from reaching the property pane's handler.
    const QSignalBlocker quiet(effects);
    effects->setCurrentIndex(0);
}

void TTemperatureFrame::UnbindItem()
{
    EditTimer->stop();
    item_ = nullptr;
    UnbindCells();
    FormatBox->setEnabled(false);
    UnshownLabel->clear();
}

void TTemperatureFrame::CommitItem()
{
    // While the timer is active an edit is still pending; once it has fired, the text is already
    // stored and nothing is written here.
    if (item_ && EditTimer->isActive() && FormatBox->currentText() != item_->Template) {
        EditTimer->stop();
        item_->Template = FormatBox->currentText();
    }
}

void TTemperatureFrame::DrawPreview()
{
    // Reads item_ without a check, so it must run only while an item is bound, as it does in
    // BindItem after item_ is set.
    DrawTemplate(TemplatePreview::ExpandTemperatureTemplate(item_->Template));
}

QString* TTemperatureFrame::Template()
{
    // Gives a pointer into the bound item, so a write through it changes the item's template
    // directly; it is null when nothing is bound.
    return item_ ? &item_->Template : nullptr;
}

void TTemperatureFrame::FormatBoxEdited()
{
    if (item_)
        EditTimer->start();
}

void TTemperatureFrame::EditTimerTimer()
{
    EditTimer->stop();
    if (!item_)
        return;
    // Writes only when the text differs, so an unchanged template is left untouched.
    if (FormatBox->currentText() != item_->Template)
        item_->Template = FormatBox->currentText();
    RefreshPreview();
}

void TTemperatureFrame::PageLeft()
{
    // Must run before the stop, because CommitItem stores only while the timer is still active.
    CommitItem();
    EditTimer->stop();
}
