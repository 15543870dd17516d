#include "items/BmpImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <cstdlib>

namespace BmpImage {

QByteArray Encode24(const QImage& picture)
{
    if (picture.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes RGB images without an alpha channel as 24-bit BMP rows.
    QImageWriter writer(&buffer, "BMP");
    writer.write(picture.convertToFormat(QImage::Format_RGB888));
    return bytes;
}

bool DeclaredSize(const QByteArray& bytes, int64_t* width, int64_t* height)
{
    // File header (14 bytes), then the info header, which starts with its
    // own length: 12 for the old core header with 16-bit sides, 40 or more
    // for the headers with 32-bit signed sides.
    if (bytes.size() < 26 || !bytes.startsWith("BM"))
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    auto u16 = [p](int at) { return static_cast<uint32_t>(p[at] | (p[at + 1] << 8)); };
    auto u32 = [&u16](int at) { return u16(at) | (u16(at + 2) << 16); };
    const uint32_t headerSize = u32(14);
    if (headerSize == 12) {
        *width = u16(18);
        *height = u16(20);
        return true;
    }
    if (headerSize < 40)
        return false;
    *width = std::abs(static_cast<int64_t>(static_cast<int32_t>(u32(18))));
    *height = std::abs(static_cast<int64_t>(static_cast<int32_t>(u32(22))));
    return true;
}

QImage Decode(const QByteArray& bytes, QString* error)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return QImage();
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace BmpImage
