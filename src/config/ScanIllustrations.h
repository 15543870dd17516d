#pragma once
// The pictures of the hardware dialog's scan wirings: for each scan type and
// variant, a 414 x 138 diagram of the rows of an LED module that one data
// line feeds, how they are grouped by scan address and in which direction
// the data folds from one row group to the next, so that an installer can
// match the picture to the module in hand. Drawn in code.
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ScanIllustrations {

constexpr int Width = 414;
constexpr int Height = 138;

// The thirteen picture names: BMP_ST_16_0, BMP_ST_8_0..2, BMP_ST_4_0..8.
QStringList Names();
// The picture for a scan mode byte: high nibble 0x8 the 1/8 picture of its
// variant, 0x4 the 1/4 picture, anything else the 1/16 picture. A variant
// the type does not have (above 2, above 8) shows variant 1, the entry the
// variant list selects for it, so the picture matches the list.
QString NameForScanByte(uint8_t scanByte);
// The named diagram; a null image for an unknown name.
QImage Draw(const QString& name);

} // namespace ScanIllustrations
