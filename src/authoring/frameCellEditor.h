#pragma once
// What the editor pages previewed in the card's character grid share (text,
// clock, countdown, temperature): the play-property pane on top, the bound
// item with its panel and zone, and the cell preview image they hand to the
// preview pane.
#include "authoring/frameItemEditor.h"
#include "model/SGNPartition.h"

#include <QImage>

class QComboBox;
class QLabel;
class QVBoxLayout;
class TSendMsgPropertyFrame;

namespace Strings {
struct TStringTable;
}

class TCellEditorFrame : public TItemEditorFrame
{
    Q_OBJECT
public:
    // Characters a template or text takes.
    static constexpr int MaxLength = 256;

    TSGNSendMsg* BoundItem() const override { return cellItem_; }
    // The cell preview of the bound item, one zone-high page after another.
    const QImage& PreviewImage() const { return cellImage_; }
    // Draws the preview again and shows the pages, on the page looked at.
    virtual void RefreshPreview();

    TSendMsgPropertyFrame* SendMsgPropertyFrame1 = nullptr;
    // Names the characters of the template the sign cannot show (the
    // template pages put it under their controls).
    QLabel* UnshownLabel = nullptr;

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
    // Draws the bound item's preview.
    virtual void DrawPreview() = 0;

    // Template pages (clock, countdown, temperature): the bound item's
    // template, or empty.
    virtual QString* Template() { return nullptr; }
    // Draws the template as expanded and names what the sign cannot show.
    void DrawTemplate(const QString& expanded);
    // An editable "Format:" list of presets, at most MaxLength characters.
    static QComboBox* MakeFormatBox(const Strings::TStringTable& presets, QLabel* label);
    // An entry of a format list was chosen: it becomes the template.
    void FormatChosen(const QComboBox* box, int index);

    TSGNPanel* CellPanel() const { return cellPanel_; }

private:
    TSGNSendMsg* cellItem_ = nullptr;
    TSGNPanel* cellPanel_ = nullptr;
    TZoneRect zone_;
    QImage cellImage_;
    QVBoxLayout* content_ = nullptr;
};
