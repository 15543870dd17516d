/*
 * Builds the preview strip's widgets and keeps an RGB LED image the size of the panel. ShowItem
 * records the item, its panel and a borrowed page image, tints the zones, then goes through
 * ShowPages, which sets the spinner's range, to ShowPage, which copies one zone-sized slice of the
 * page image into the item's zone. Every path that changes the LED image ends in RefreshView,
 * which scales it by the zoom factor onto a label inside a scroll area. ReleaseItem clears the
 * borrowed pointers so that no later call reads them.
 */
#include "authoring/framePreview.h"

#include "authoring/ItemZone.h"
#include "authoring/frameUpDown.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Grey of zone i's tint: 64, 96, 128, 160 for zones 0 to 3, never above 255.
int ZoneGrey(int zone)
{
    // Zone 6 gives 256, the first value that is clamped to 255.
    return std::min(32 * zone + 64, 255);
}

// Pages of length `extent` in `total` pixels, rounded up.
int CeilDiv(int total, int extent)
{
    // For example, 100 pixels in pages of 32 gives (100 + 31) / 32 = 4, the last page partial. An
    // extent of zero gives zero pages rather than dividing by zero.
    return extent > 0 ? (total + extent - 1) / extent : 0;
}

} // namespace

TPreviewFrame::TPreviewFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Preview1"));

    TitleLabel = new QLabel(QStringLiteral("Preview Display Effect"));
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(29);
    TitleLabel->setFont(title);
    TitleLabel->setStyleSheet(QStringLiteral("color: red;"));

    PageLabel = new QLabel(QStringLiteral("Page:"));
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    PageEdit = new QLineEdit(QStringLiteral("1"));
    PageEdit->setObjectName(QStringLiteral("PageEdit"));
    PageEdit->setReadOnly(true);
    PageEdit->setFixedWidth(36);
    PageEdit->setAccessibleName(PageLabel->text());
    PageLabel->setBuddy(PageEdit);
    // The spinner is built with bounds 1 and 120 and drives the read-only page box; ShowPages
    // later sets its maximum to the page count.
    PageSpin = new TUpDown(PageEdit, 1, 120);
    PageSpin->setObjectName(QStringLiteral("PageSpin"));
    PageSpin->setAccessibleName(PageLabel->text());
    TotalLabel = new QLabel(QStringLiteral("节目总页数:0"));
    TotalLabel->setObjectName(QStringLiteral("TotalLabel"));

    ZoomLabel = new QLabel(QStringLiteral("Zoom:"));
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    ZoomBox = new QComboBox;
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    ZoomBox->setAccessibleName(ZoomLabel->text());
    ZoomLabel->setBuddy(ZoomBox);
    // Each entry keeps its factor as item data, which Zoom and SetZoom look up.
    for (int factor : ZoomFactors)
        ZoomBox->addItem(QStringLiteral("%1x").arg(factor), factor);

    LedView = new QLabel;
    LedView->setObjectName(QStringLiteral("LedView"));
    LedView->setAccessibleName(TitleLabel->text());
    LedFrame = new QFrame;
    LedFrame->setObjectName(QStringLiteral("LedFrame"));
    LedFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    LedFrame->setLineWidth(1);
    auto* frameLayout = new QVBoxLayout(LedFrame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(LedView);
    LedScroll = new QScrollArea;
    LedScroll->setObjectName(QStringLiteral("LedScroll"));
    LedScroll->setWidget(LedFrame);
    // The frame keeps the fixed size RefreshView gives it, and the scroll area scrolls when the
    // zoomed panel is bigger than the strip.
    LedScroll->setWidgetResizable(false);
    LedScroll->setFrameStyle(QFrame::NoFrame);

    auto* controls = new QHBoxLayout;
    controls->addWidget(PageLabel);
    controls->addWidget(PageEdit);
    controls->addWidget(PageSpin);
    controls->addSpacing(12);
    controls->addWidget(TotalLabel);
    controls->addStretch(1);
    controls->addWidget(ZoomLabel);
    controls->addWidget(ZoomBox);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(TitleLabel);
    layout->addLayout(controls);
    layout->addWidget(LedScroll, 1);

    connect(PageSpin, &TUpDown::Clicked, this, &TPreviewFrame::PageSpinClick);
    connect(ZoomBox, &QComboBox::currentIndexChanged, this, [this] { RefreshView(); });
    // With a null LED image this shows nothing until the first ShowItem.
    RefreshView();
}

void TPreviewFrame::ShowItem(QImage* pageImage, TSGNSendMsg* item, TSGNPanel* panel)
{
    pageImage_ = pageImage;
    item_ = item;
    panel_ = panel;
    bound_ = item && panel;
    if (!bound_) {
        ReleaseItem();
        return;
    }
    // The item's zone number may name no zone of the panel (0 on a zoned
    // panel, or beyond the list in a damaged file): it is then shown in the
    // zone it plays in, never outside the zones.
    currentZone_ = ItemZone::Index(*panel, *item);
    zone_ = ItemZone::Rect(*panel, *item);
    // Negative sizes are clamped to zero, and a zero side leaves the LED image null, which
    // ShowPage and ShadeZone then skip.
    const int w = std::max(panel->Width(), 0);
    const int h = std::max(panel->Height(), 0);
    ledImage_ = (w > 0 && h > 0) ? QImage(w, h, QImage::Format_RGB888) : QImage();
    ledImage_.fill(Qt::black);
    ShadeZones();
    ShowPages(true);
}

void TPreviewFrame::ShowPages(bool reset)
{
    if (!bound_)
        return;
    const int total = PageCount();
    // The page looked at is read before the new maximum could pull the
    // spinner back onto the last page: a page that is gone shows the first.
    int page = reset ? 1 : PageSpin->Position();
    if (page > total)
        page = 1;
    PageSpin->SetMaximum(std::max(total, 1));
    TotalLabel->setText(QStringLiteral("Total:%1").arg(total));
    PageSpin->SetPosition(page);
    ShowPage(page);
}

void TPreviewFrame::ShowPage(int page)
{
    if (!pageImage_ || pageImage_->isNull() || ledImage_.isNull()) {
        RefreshView();
        return;
    }
    // Pages below 1 count as page 1; k is the 0-based slice index.
    const int k = std::max(page, 1) - 1;
    const int w = zone_.Width();
    const int h = zone_.Height();
    if (w <= 0 || h <= 0)
        return;
    // A page image wider than the zone holds its pages side by side, so slice k starts at column
    // k*w; otherwise they are stacked and it starts at row k*h. For example, with a 64x16 zone and
    // a 192x16 image, page 2 is columns 64 to 127.
    const QRect slice = w < pageImage_->width() ? QRect(k * w, 0, w, h) : QRect(0, k * h, w, h);
    // Where the page image ends inside the slice the zone shows black.
    QPainter painter(&ledImage_);
    // Source mode copies the pixels as they are, so the zone is replaced rather than blended over
    // its earlier content.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(zone_.Left, zone_.Top, w, h), Qt::black);
    const QRect available = slice.intersected(pageImage_->rect());
    if (!available.isEmpty()) {
        // The clipped part lands at the same offset inside the zone that it has inside the slice.
        painter.drawImage(
            QPoint(zone_.Left + available.x() - slice.x(), zone_.Top + available.y() - slice.y()),
            *pageImage_, available);
    }
    painter.end();
    RefreshView();
}

int TPreviewFrame::PageCount() const
{
    if (!pageImage_ || pageImage_->isNull())
        return 0;
    const int w = zone_.Width();
    const int h = zone_.Height();
    // This uses the same width test as ShowPage, so the count matches the slicing. A
    // 192-pixel-wide image on a 64-pixel zone gives 3 pages.
    const int pages = w < pageImage_->width() ? CeilDiv(pageImage_->width(), w)
                                              : CeilDiv(pageImage_->height(), h);
    return std::min(pages, MaxPages);
}

void TPreviewFrame::ShadeZones()
{
    if (!panel_)
        return;
    for (int i = 0; i < panel_->Zones.ZoneCount(); ++i)
        ShadeZone(i, false);
}

void TPreviewFrame::ShadeZone(int zone, bool forced)
{
    // The item's own zone is tinted only when forced.
    if (!panel_ || ledImage_.isNull() || (zone == currentZone_ && !forced))
        return;
    // On a panel without zones the whole panel is the item's zone.
    if (panel_->Zones.LayoutType == 0 && !forced)
        return;
    const std::optional<TZoneRect> rect = panel_->Zones.Zone(zone);
    if (!rect)
        return;
    // Clipping to the LED image keeps a zone that reaches past the panel from writing outside its
    // scan lines.
    const QRect area =
        QRect(rect->Left, rect->Top, rect->Width(), rect->Height()).intersected(ledImage_.rect());
    if (area.isEmpty())
        return;
    const auto g = static_cast<uchar>(ZoneGrey(zone));
    // Forced: the zone becomes plain grey; otherwise the grey is ORed in and
    // what the zone showed stays visible, lightened.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Format_RGB888 uses three bytes per pixel, so column x starts at byte 3*x, and a row of
        // the area is width*3 bytes. For example, ORing grey 64 into red (255, 0, 0) gives (255,
        // 64, 64).
        uchar* px = ledImage_.scanLine(y) + area.left() * 3;
        for (int n = area.width() * 3; n > 0; --n, ++px)
            *px = forced ? g : static_cast<uchar>(*px | g);
    }
    RefreshView();
}

void TPreviewFrame::ClearPreview()
{
    // The page image belongs to the editor, so blackening it here changes the editor's image too.
    if (pageImage_)
        pageImage_->fill(Qt::black);
    ledImage_.fill(Qt::black);
    RefreshView();
}

void TPreviewFrame::ReleaseItem()
{
    pageImage_ = nullptr;
    item_ = nullptr;
    panel_ = nullptr;
    bound_ = false;
    currentZone_ = 0;
    zone_ = TZoneRect();
    ledImage_.fill(Qt::black);
    RefreshView();
}

int TPreviewFrame::Zoom() const
{
    // Clamping to at least 1 means an entry without a number (toInt gives 0) never scales the
    // image to nothing.
    return std::max(ZoomBox->currentData().toInt(), 1);
}

void TPreviewFrame::SetZoom(int factor)
{
    // A factor that is not in ZoomFactors finds no entry and leaves the zoom as it was.
    const int index = ZoomBox->findData(factor);
    if (index >= 0)
        ZoomBox->setCurrentIndex(index);
}

void TPreviewFrame::PageSpinClick()
{
    // When no page image is bound, before ShowItem or after ReleaseItem, the spinner changes
    // nothing.
    if (pageImage_)
        ShowPage(PageSpin->Position());
}

void TPreviewFrame::RefreshView()
{
    const int zoom = Zoom();
    if (ledImage_.isNull()) {
        LedView->setPixmap(QPixmap());
        LedView->setFixedSize(0, 0);
    } else {
        // Nearest neighbour: every LED stays a sharp square.
        const QImage shown = zoom == 1
                                 ? ledImage_
                                 : ledImage_.scaled(ledImage_.size() * zoom, Qt::IgnoreAspectRatio,
                                                    Qt::FastTransformation);
        LedView->setPixmap(QPixmap::fromImage(shown));
        LedView->setFixedSize(shown.size());
    }
    // The frame is sized to the view plus 2 each way, so the scroll area's content follows the
    // zoom.
    LedFrame->setFixedSize(LedView->width() + 2, LedView->height() + 2);
}
