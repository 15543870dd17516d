#pragma once
// Where an item plays on its panel, and the page image of the items whose
// pages are bit planes (rich text, pictures), built from the very planes
// that are sent so that a preview shows what the sign shows.
#include "model/SGNPartition.h"

#include <QImage>

class TSGNImage;
class TSGNPanel;
class TSGNRtf;
class TSGNSendMsg;

namespace ItemZone {

// 0-based index of the zone item plays in: its Zone - 1, or 0 on a panel
// whose layout has no zones (LayoutType 0). An item whose zone number names
// no zone of the panel (Zone 0 on a zoned panel, or beyond the list) plays in
// zone 0, so the index is always a zone of the panel when it has any.
int Index(const TSGNPanel& panel, const TSGNSendMsg& item);

// The rectangle of that zone in panel pixels; the whole panel when the
// panel holds no zone at all.
TZoneRect Rect(const TSGNPanel& panel, const TSGNSendMsg& item);

// The rich-text item's rendered pages for a zone of zone's size: side by
// side when laid out "Horizontal", stacked when "Vertical". Null without
// pages.
QImage RtfPagesImage(const TSGNRtf& item, const TZoneRect& zone);

// The picture item's packed planes as a picture of the picture's size. Null
// without planes.
QImage PicturePlanesImage(const TSGNImage& item);

} // namespace ItemZone
