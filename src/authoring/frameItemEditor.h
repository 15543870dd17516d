#pragma once
// What the main window asks of every item editor page: bind the selected
// item, store edits still waiting on the page's edit timer before the
// selection leaves, and let go of the item before it is deleted. Each page
// releases only the item it holds itself.
#include <QWidget>

class TPreviewFrame;
class TSGNPanel;
class TSGNSendMsg;
class TUserPrompts;

class TItemEditorFrame : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows item (an item of panel) on the page and hands the page image to
    // the preview. Both are borrowed until UnbindItem.
    virtual void BindItem(TSGNSendMsg* item, TSGNPanel* panel) = 0;
    // Forgets the item and its panel; afterwards no control changes anything.
    // A preview showing the item lets go of it too.
    virtual void UnbindItem() = 0;
    // Stores edits that the page holds back until typing pauses.
    virtual void CommitItem() {}
    // The bound item, or empty.
    virtual TSGNSendMsg* BoundItem() const = 0;

    // The preview pane the page shows its pages in; borrowed, may be empty.
    void SetPreview(TPreviewFrame* preview) { preview_ = preview; }
    // The questions the page asks (file and font choosers, messages);
    // borrowed. Without it the page shows the real dialogs.
    void SetPrompts(TUserPrompts* prompts) { prompts_ = prompts; }

Q_SIGNALS:
    // The item's caption or page count changed: its tree node and the free
    // pages shown in the status bar follow.
    void ItemChanged(TSGNSendMsg* item);

protected:
    // The page stops being shown (another page is chosen): edits waiting on
    // a timer are stored and the page's timers stop, so no timer of a page
    // out of sight reaches its item. Shown again: timers that keep the
    // preview live start again.
    virtual void PageLeft() {}
    virtual void PageShown() {}
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The prompts set, or the real dialogs.
    TUserPrompts& Prompts();
    // Makes the preview forget item when it is showing it (the page's image
    // of the item is about to go).
    void ReleasePreviewOf(const TSGNSendMsg* item);

    TPreviewFrame* preview_ = nullptr;
    TUserPrompts* prompts_ = nullptr;
};
