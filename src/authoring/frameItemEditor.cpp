#include "authoring/frameItemEditor.h"

#include "app/UserPrompts.h"
#include "authoring/framePreview.h"

TUserPrompts& TItemEditorFrame::Prompts()
{
    static TUserPrompts dialogs;
    return prompts_ ? *prompts_ : dialogs;
}

void TItemEditorFrame::ReleasePreviewOf(const TSGNSendMsg* item)
{
    if (preview_ && item && preview_->Item() == item)
        preview_->ReleaseItem();
}
