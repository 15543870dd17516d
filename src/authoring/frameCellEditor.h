#pragma once
// What the editor pages previewed in the card's character grid share (text,
// clock, countdown, temperature): the play-property pane on top, the bound
// item with its panel and zone, and the cell preview image they hand to the
// preview pane.
#include "authoring/frameItemEditor.h"
#include "model/SGNPartition.h"

#include <QImage>

class QVBoxLayout;
class TSendMsgPropertyFrame;

class TCellEditorFrame : public TItemEditorFrame
{
    Q_OBJECT
public:
    TSGNSendMsg* BoundItem() const override { return cellItem_; }
    // The cell preview of the bound item, one zone-high page after another.
    const QImage& PreviewImage() const { return cellImage_; }

    TSendMsgPropertyFrame* SendMsgPropertyFrame1 = nullptr;

protected:
    explicit TCellEditorFrame(QWidget* parent = nullptr);

    // The layout under the pane the page puts its own controls in.
    QVBoxLayout* ContentLayout() const { return content_; }
    // Binds the pane to item, then remembers item, panel and the item's zone.
    void BindCells(TSGNSendMsg* item, TSGNPanel* panel);
    // Lets the preview and the pane go of the item and forgets it.
    void UnbindCells();
    // Lays text out in the item's zone and draws it in the item's colour.
    void DrawCells(const QString& text);
    // Hands the cell image to the preview as the item's page image.
    void ShowCells();
    // Shows the pages again after a redraw, on the page looked at.
    void ShowCellPages();

    TSGNPanel* CellPanel() const { return cellPanel_; }

private:
    TSGNSendMsg* cellItem_ = nullptr;
    TSGNPanel* cellPanel_ = nullptr;
    TZoneRect zone_;
    QImage cellImage_;
    QVBoxLayout* content_ = nullptr;
};
