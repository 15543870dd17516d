#include "authoring/frameCellEditor.h"

#include "authoring/CellPreview.h"
#include "authoring/ItemZone.h"
#include "authoring/Strings.h"
#include "authoring/framePreview.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNSendMsg.h"

#include <QVBoxLayout>

TCellEditorFrame::TCellEditorFrame(QWidget* parent) : TItemEditorFrame(parent)
{
    SendMsgPropertyFrame1 = new TSendMsgPropertyFrame;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SendMsgPropertyFrame1);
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
    if (preview_ && cellItem_ && preview_->Item() == cellItem_)
        preview_->ShowPages(false);
}
