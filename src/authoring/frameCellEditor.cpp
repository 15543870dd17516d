/*
 * Shared base of the pages previewed in the card's character grid. BindCells records the item, its
 * panel and its zone. A derived page's DrawPreview renders into cellImage_ through DrawCells or
 * DrawTemplate, and ShowCells or ShowCellPages hands that image to the preview. Format boxes from
 * MakeFormatBox write a chosen preset into the page's template through FormatChosen, and
 * RefreshPreview then redraws.
 */
#include "authoring/frameCellEditor.h"

#include "authoring/CellPreview.h"
#include "authoring/ItemZone.h"
#include "authoring/Strings.h"
#include "authoring/framePreview.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNSendMsg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TCellEditorFrame::TCellEditorFrame(QWidget* parent) : TItemEditorFrame(parent)
{
    SendMsgPropertyFrame1 = new TSendMsgPropertyFrame;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SendMsgPropertyFrame1);
    // Created here, but the template pages place it in their own layouts.
    UnshownLabel = new QLabel(this);
    UnshownLabel->setObjectName(QStringLiteral("UnshownLabel"));
    content_ = new QVBoxLayout;
    content_->setContentsMargins(27, 4, 8, 8);
    content_->setSpacing(5);
    layout->addLayout(content_, 1);
}

void TCellEditorFrame::BindCells(TSGNSendMsg* item, TSGNPanel* panel)
{
    SendMsgPropertyFrame1->BindItem(item);
    cellItem_ = item;
    cellPanel_ = panel;
    // The zone is taken once, at bind time, and DrawCells uses it; a later zone change shows only
    // after a new bind.
    zone_ = ItemZone::Rect(*panel, *item);
}

void TCellEditorFrame::UnbindCells()
{
    ReleasePreviewOf(cellItem_);
    cellItem_ = nullptr;
    cellPanel_ = nullptr;
    SendMsgPropertyFrame1->UnbindItem();
}

void TCellEditorFrame::DrawCells(const QString& text)
{
    if (!cellItem_)
        return;
    // The image is sized to the text's layout before it is drawn into.
    CellPreview::SizeCellImage(text, zone_.Width(), zone_.Height(), cellImage_);
    CellPreview::DrawCellText(text, zone_.Width(), zone_.Height(),
                              Strings::DisplayColor(cellItem_->Params.Color), cellImage_);
}

void TCellEditorFrame::ShowCells()
{
    if (preview_ && cellItem_)
        preview_->ShowItem(&cellImage_, cellItem_, cellPanel_);
}

void TCellEditorFrame::ShowCellPages()
{
    // Redraws only while the preview still shows this item, so another item's preview is left
    // alone.
    if (preview_ && cellItem_ && preview_->Item() == cellItem_)
        preview_->ShowPages(false);
}

void TCellEditorFrame::RefreshPreview()
{
    if (!cellItem_)
        return;
    // Drawing comes first so the pages shown are the new ones.
    DrawPreview();
    ShowCellPages();
}

void TCellEditorFrame::DrawTemplate(const QString& expanded)
{
    DrawCells(expanded);
    const QString* templ = Template();
    // Pages without a template get an empty note.
    UnshownLabel->setText(templ ? CellPreview::UnshownNote(*templ) : QString());
}

QComboBox* TCellEditorFrame::MakeFormatBox(const Strings::TStringTable& presets, QLabel* label)
{
    auto* box = new QComboBox;
    box->setObjectName(QStringLiteral("FormatBox"));
    box->setEditable(true);
    // Typed text becomes the template, not a new list entry.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(MaxLength);
    box->setAccessibleName(label->text());
    box->setMinimumWidth(280);
    label->setBuddy(box);
    FillComboFromTable(*box, presets, presets.Count);
    return box;
}

void TCellEditorFrame::FormatChosen(const QComboBox* box, int index)
{
    QString* templ = Template();
    // Index -1 arrives when the box has no current entry and is ignored; pages without a template
    // are ignored too.
    if (!templ || index < 0)
        return;
    *templ = box->itemText(index);
    RefreshPreview();
}
