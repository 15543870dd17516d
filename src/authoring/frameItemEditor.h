#pragma once
// What the main window asks of every item editor page: bind the selected
// item, store edits still waiting on the page's edit timer before the
// selection leaves, and let go of the item before it is deleted. Each page
// releases only the item it holds itself.
#include <QWidget>

class TPreviewFrame;
class TSGNPanel;
class TSGNSendMsg;

class TItemEditorFrame : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows item (an item of panel) on the page and hands the page image to
    // the preview. Both are borrowed until UnbindItem.
    virtual void BindItem(TSGNSendMsg* item, TSGNPanel* panel) = 0;
    // Forgets the item and its panel; afterwards no control changes anything.
    virtual void UnbindItem() = 0;
    // Stores edits that the page holds back until typing pauses.
    virtual void CommitItem() {}
    // The bound item, or empty.
    virtual TSGNSendMsg* BoundItem() const = 0;

    // The preview pane the page shows its pages in; borrowed, may be empty.
    void SetPreview(TPreviewFrame* preview) { preview_ = preview; }

Q_SIGNALS:
    // The item's caption or page count changed: its tree node and the free
    // pages shown in the status bar follow.
    void ItemChanged(TSGNSendMsg* item);

protected:
    TPreviewFrame* preview_ = nullptr;
};
