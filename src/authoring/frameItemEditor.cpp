/*
 * Shared plumbing of the item editor pages: a fallback for the prompts, the release of the
 * preview, and page-change notices. Only hide and show events the application itself causes become
 * PageLeft and PageShown.
 */
#include "authoring/frameItemEditor.h"

#include "app/UserPrompts.h"
#include "authoring/framePreview.h"

#include <QHideEvent>
#include <QShowEvent>

TUserPrompts& TItemEditorFrame::Prompts()
{
    // One default set of prompts, made on first use, serves every page that has none set.
    static TUserPrompts dialogs;
    return prompts_ ? *prompts_ : dialogs;
}

void TItemEditorFrame::ReleasePreviewOf(const TSGNSendMsg* item)
{
    if (preview_ && item && preview_->Item() == item)
        preview_->ReleaseItem();
}

void TItemEditorFrame::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window hides its pages too; only a page change counts.
    if (!event->spontaneous())
        PageLeft();
}

void TItemEditorFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the application causes counts, as with hiding.
    if (!event->spontaneous())
        PageShown();
}
