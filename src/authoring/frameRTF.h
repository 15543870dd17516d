#pragma once
// The editor page of rich-text items: a rich-text box on the item's
// document, font and colour commands, the page layout, saving and loading
// .rtf files. The main window's renderer lays the text out for the item's
// zone after every change, and the preview shows the planes that are sent.
// The send and the export render each rich-text item through this page
// (RenderForSend), so they send what the editor shows.
#include "authoring/frameItemEditor.h"
#include "model/SGNPartition.h"

#include <QFont>
#include <QImage>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;
class TRTFDecodeUnit;
class TSGNRtf;
class TSendMsgPropertyFrame;

class TRTFFrame : public TItemEditorFrame
{
    Q_OBJECT
public:
    static constexpr int EditDelay = 300;
    static const QString RtfFilter;
    // Largest rich text a project file holds for one item, in bytes.
    static constexpr int MaxRtfBytes = 0xFFFF;

    // renderer: the main window's one renderer, borrowed for the page's life.
    explicit TRTFFrame(TRTFDecodeUnit* renderer, QWidget* parent = nullptr);

    // item must be a rich-text item; anything else leaves the page unbound.
    // Loads the box from the item's stored rich text and renders its pages
    // for its zone and its panel's colours.
    void BindItem(TSGNSendMsg* item, TSGNPanel* panel) override;
    void UnbindItem() override;
    // Stores the box's rich text in the item and renders its pages again.
    void CommitItem() override;
    TSGNSendMsg* BoundItem() const override;

    // For the send and the export: stores what is being typed into the
    // bound item, then binds item and renders its pages (kept in the item)
    // for its zone and the panel's colour mode as they are now. The item
    // stays bound. False when its zone holds no page.
    bool RenderForSend(TSGNRtf* item, TSGNPanel* panel);

    // Renders and shows the pages, names the item after its first line.
    void RefreshPages();
    // Stores, renders and tells the window the page count may have changed.
    void ApplyEdits();

    // Enables the box's context menu entries for the selection and the
    // clipboard.
    void PopupMenu1Popup();
    void FontButtonClick();
    void SaveButtonClick();
    void LoadButtonClick();

    // The preview image: the sent planes of every page, side by side or
    // stacked as the layout cuts them.
    const QImage& PreviewImage() const { return pageImage_; }

    TSendMsgPropertyFrame* SendMsgPropertyFrame1 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QPushButton* FontButton = nullptr;
    QLabel* SpliteLabel = nullptr;
    QComboBox* SpliteBox = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* LoadButton = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* CopyItem = nullptr;
    QAction* CutItem = nullptr;
    QAction* PasteItem = nullptr;
    QTimer* EditTimer = nullptr;

private:
    // Loads the box from the item's stored rich text.
    void LoadBox();
    // Lays the box out for the item's zone into the item's pages.
    void Render();
    // Shows what Render made: preview, caption, the window's tree and free
    // pages.
    void ShowRendered();
    void RichEditChange();
    void SpliteBoxClick(int index);
    void ColorChange();
    void EditTimerTimer();
    // Stores what is still waiting on the edit timer.
    void CommitPending();
    void PageLeft() override;

    TRTFDecodeUnit* renderer_;
    TSGNRtf* item_ = nullptr;
    TSGNPanel* panel_ = nullptr;
    TZoneRect zone_;
    QImage pageImage_;
    // The font last chosen in the font dialog.
    QFont lastFont_;
    // The renderer's fit changes sizes in the box; that is not an edit.
    bool rendering_ = false;
};
