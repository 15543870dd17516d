#pragma once
// The preview strip: the whole panel of the shown item at one pixel per LED
// (or zoomed 2x, 4x, 8x), the item's zone showing one page of the editor's
// page image, the other zones tinted grey, and a spinner stepping through
// the pages. Still pages only; entry effects are not animated.
#include "model/SGNPartition.h"

#include <QImage>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollArea;
class TSGNPanel;
class TSGNSendMsg;
class TUpDown;

class TPreviewFrame : public QWidget
{
    Q_OBJECT
public:
    // Pages a preview steps through at most.
    static constexpr int MaxPages = 30;
    // Zoom factors offered, screen pixels per LED.
    static constexpr int ZoomFactors[] = {1, 2, 4, 8};

    explicit TPreviewFrame(QWidget* parent = nullptr);

    // Shows item of panel with its pages cut from pageImage (the editor's
    // image; borrowed, must outlive the display, may be empty): sizes the
    // LED image to the panel, tints the other zones and shows the first page.
    void ShowItem(QImage* pageImage, TSGNSendMsg* item, TSGNPanel* panel);
    // Shows the pages again after the page image changed: the first page
    // with reset, else the page the spinner is on (the first when that page
    // is gone). Does nothing before the first ShowItem.
    void ShowPages(bool reset);
    // Copies page (from 1; 0 counts as 1) of the page image onto the zone.
    void ShowPage(int page);
    // Pages the page image holds for the zone: column slices when it is
    // wider than the zone, else row slices; at most MaxPages.
    int PageCount() const;
    // Tints every zone but the item's (OR with grey, earlier content stays
    // visible); ShadeZone(i, true) paints zone i grey whatever it showed.
    void ShadeZones();
    void ShadeZone(int zone, bool forced);
    // Blackens the page image and the LED image (after a zone layout edit).
    void ClearPreview();
    // Forgets the item, its panel and the page image (before the item or
    // panel is freed, or when the editor lets go of its image); the LED
    // image goes black and nothing is shown until the next ShowItem.
    void ReleaseItem();

    TSGNSendMsg* Item() const { return item_; }
    TSGNPanel* Panel() const { return panel_; }
    // 0-based zone index of the shown item; always a zone of the panel.
    int CurrentZone() const { return currentZone_; }
    const TZoneRect& ZoneRect() const { return zone_; }
    // The panel as shown, one pixel per LED.
    const QImage& LedImage() const { return ledImage_; }
    // Screen pixels per LED (1, 2, 4 or 8).
    int Zoom() const;
    void SetZoom(int factor);

    QLabel* TitleLabel = nullptr;
    QLabel* PageLabel = nullptr;
    QLineEdit* PageEdit = nullptr;
    TUpDown* PageSpin = nullptr;
    QLabel* TotalLabel = nullptr;
    QLabel* ZoomLabel = nullptr;
    QComboBox* ZoomBox = nullptr;
    QScrollArea* LedScroll = nullptr;
    QFrame* LedFrame = nullptr;
    QLabel* LedView = nullptr;

private:
    void PageSpinClick();
    // Puts the LED image on screen at the chosen zoom.
    void RefreshView();

    QImage* pageImage_ = nullptr;
    TSGNSendMsg* item_ = nullptr;
    TSGNPanel* panel_ = nullptr;
    int currentZone_ = 0;
    TZoneRect zone_;
    bool bound_ = false;
    QImage ledImage_;
};
