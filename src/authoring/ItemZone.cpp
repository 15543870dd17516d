/*
 * Resolves an item's zone number against its panel's partition and renders bit-plane content into
 * QImages through PlaneImage. Rect builds on Index and falls back to the whole panel when no zone
 * rectangle exists. RtfPagesImage paints each stored page into its own zone-sized slot of one
 * black image.
 */
#include "authoring/ItemZone.h"

#include "items/PlaneImage.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "model/SGNPanel.h"

namespace ItemZone {

int Index(const TSGNPanel& panel, const TSGNSendMsg& item)
{
    if (panel.Zones.LayoutType == 0)
        return 0;
    // Zone numbers are 1-based. For example, Zone 3 gives index 2, which is kept only when the
    // panel has at least three zones.
    const int index = item.Params.Zone() - 1;
    if (index < 0 || index >= panel.Zones.ZoneCount())
        return 0;
    return index;
}

TZoneRect Rect(const TSGNPanel& panel, const TSGNSendMsg& item)
{
    if (auto zone = panel.Zones.Zone(Index(panel, item)))
        return *zone;
    return TZoneRect{0, 0, panel.Width(), panel.Height()};
}

QImage RtfPagesImage(const TSGNRtf& item, const TZoneRect& zone)
{
    const int w = zone.Width();
    const int h = zone.Height();
    const int pages = static_cast<int>(item.Pages.size());
    if (pages == 0 || w <= 0 || h <= 0)
        return QImage();
    const bool vertical = item.PageLayout != 0;
    // Example: three pages in a 64 x 16 zone give a 192 x 16 image when horizontal and a 64 x 48
    // image when vertical.
    QImage image(vertical ? w : w * pages, vertical ? h * pages : h, QImage::Format_RGB888);
    // An image Qt cannot allocate comes back null and is passed on as null.
    if (image.isNull())
        return QImage();
    image.fill(Qt::black);
    for (int page = 0; page < pages; ++page) {
        const QPoint at = vertical ? QPoint(0, page * h) : QPoint(page * w, 0);
        PlaneImage::Paint(item.Pages[static_cast<size_t>(page)], w, h, image, at);
    }
    return image;
}

QImage PicturePlanesImage(const TSGNImage& item)
{
    const QImage& picture = item.Picture();
    if (item.ImageData.isEmpty() || picture.isNull())
        return QImage();
    return PlaneImage::ToImage(item.ImageData, picture.width(), picture.height());
}

} // namespace ItemZone
