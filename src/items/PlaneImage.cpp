/*
 * Turns packed colour planes back into pixels. PlaneBytes gives the size of one plane and
 * PlaneCount how many whole planes a buffer holds. Paint sets each pixel's channels directly in
 * the target's scan lines. ToImage paints onto a black picture of the page's size.
 */
#include "items/PlaneImage.h"

#include <algorithm>

namespace PlaneImage {

int PlaneBytes(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Rows are rounded up to whole bytes: a 12 x 4 page has 2 bytes a row and 8 bytes a plane.
    return (width + 7) / 8 * height;
}

int PlaneCount(const QByteArray& planes, int width, int height)
{
    const int size = PlaneBytes(width, height);
    if (size == 0)
        return 0;
    // A trailing partial plane is ignored: 20 bytes of 8-byte planes count as 2.
    return static_cast<int>(std::min<qsizetype>(planes.size() / size, 3));
}

void Paint(const QByteArray& planes, int width, int height, QImage& target, QPoint at)
{
    const int count = PlaneCount(planes, width, height);
    if (count == 0 || target.isNull())
        return;
    const QImage::Format format = target.format();
    // Other formats are converted first, because the writes below assume 3 or 4 bytes a pixel.
    if (format != QImage::Format_RGB888 && format != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_RGB888);
    const bool packed = target.format() == QImage::Format_RGB888;
    const int rowBytes = (width + 7) / 8;
    const int planeSize = PlaneBytes(width, height);
    const auto* bits = reinterpret_cast<const uchar*>(planes.constData());
    for (int y = 0; y < height; ++y) {
        const int ty = at.y() + y;
        if (ty < 0 || ty >= target.height())
            continue;
        uchar* line = target.scanLine(ty);
        for (int x = 0; x < width; ++x) {
            const int tx = at.x() + x;
            if (tx < 0 || tx >= target.width())
                continue;
            const int byte = y * rowBytes + x / 8;
            const uchar mask = static_cast<uchar>(0x80 >> (x % 8));
            for (int plane = 0; plane < 3; ++plane) {
                // Planes the buffer lacks read as unlit, so a one-plane page paints red only.
                const bool lit = plane < count && (bits[plane * planeSize + byte] & mask) != 0;
                // RGB888 keeps red first; RGB32 keeps blue first in memory.
                const int channel = packed ? tx * 3 + plane : tx * 4 + (2 - plane);
                line[channel] = lit ? 255 : 0;
            }
        }
    }
}

QImage ToImage(const QByteArray& planes, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::black);
    Paint(planes, width, height, image, QPoint(0, 0));
    return image;
}

} // namespace PlaneImage
