/*
 * Fallback editor page with only the play-property pane. On bind it lends the preview a page
 * image: rich-text pages for rich text items, sent planes for picture items, and an empty image
 * for any other kind.
 */
#include "authoring/frameItemProperty.h"

#include "authoring/ItemZone.h"
#include "authoring/framePreview.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "model/SGNPanel.h"

#include <QVBoxLayout>

TItemPropertyFrame::TItemPropertyFrame(QWidget* parent) : TItemEditorFrame(parent)
{
    SendMsgPropertyFrame1 = new TSendMsgPropertyFrame;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SendMsgPropertyFrame1);
    layout->addStretch(1);
}

void TItemPropertyFrame::BindItem(TSGNSendMsg* item, TSGNPanel* panel)
{
    UnbindItem();
    if (!item || !panel)
        return;
    SendMsgPropertyFrame1->BindItem(item);
    item_ = item;
    panel_ = panel;
    // Cleared first so that an item of another kind never shows the previous item's image.
    pageImage_ = QImage();
    if (auto* rtf = dynamic_cast<TSGNRtf*>(item))
        pageImage_ = ItemZone::RtfPagesImage(*rtf, ItemZone::Rect(*panel, *item));
    else if (auto* picture = dynamic_cast<TSGNImage*>(item))
        pageImage_ = ItemZone::PicturePlanesImage(*picture);
    if (preview_)
        preview_->ShowItem(&pageImage_, item, panel);
}

void TItemPropertyFrame::UnbindItem()
{
    // The preview shows this page's image of the item: it lets go too.
    if (preview_ && item_ && preview_->Item() == item_)
        preview_->ReleaseItem();
    // Cleared after the release above, which compares the preview's item with item_.
    item_ = nullptr;
    panel_ = nullptr;
    SendMsgPropertyFrame1->UnbindItem();
}
