#pragma once
// An item editor page that shows the play-property pane alone, for item
// kinds whose own editor controls are not on the page yet. The preview
// shows the item's sent planes for rich text and pictures.
#include "authoring/frameItemEditor.h"

#include <QImage>

class TSendMsgPropertyFrame;

class TItemPropertyFrame : public TItemEditorFrame
{
    Q_OBJECT
public:
    explicit TItemPropertyFrame(QWidget* parent = nullptr);

    void BindItem(TSGNSendMsg* item, TSGNPanel* panel) override;
    void UnbindItem() override;
    TSGNSendMsg* BoundItem() const override { return item_; }

    TSendMsgPropertyFrame* SendMsgPropertyFrame1 = nullptr;

private:
    TSGNSendMsg* item_ = nullptr;
    TSGNPanel* panel_ = nullptr;
    // The page image handed to the preview; lives as long as the page.
    QImage pageImage_;
};
