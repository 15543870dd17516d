// Picture files: JPEG through libjpeg and BMP through the stretching
// decoder, read from a file as a picture item reads them, and stored BMP
// images as the project loader decodes them.
#include "FuzzSupport.h"
#include "items/BmpImage.h"
#include "items/PictureFile.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Byte 0: the decoder (bit 0) and the zone the picture is stretched over.
    const uint8_t choice = data[0];
    const QByteArray bytes = FuzzSupport::Bytes(data + 1, size - 1);
    const bool jpeg = (choice & 1) == 0;
    const QString path =
        FuzzSupport::ScratchPath(jpeg ? QStringLiteral("in.jpg") : QStringLiteral("in.bmp"));
    if (!FuzzSupport::WriteFile(path, bytes))
        return 0;
    const int width = 8 * (1 + ((choice >> 1) & 0x0F));
    const int height = 8 * (1 + (choice >> 5));
    QString why;
    const QImage stretched = PictureFile::LoadStretched(path, width, height, &why);
    if (!stretched.isNull() && stretched.size() != QSize(width, height))
        std::abort(); // a picture is always stretched over the whole zone
    if (!jpeg) {
        int64_t w = 0, h = 0;
        if (BmpImage::DeclaredSize(bytes, &w, &h) && w <= 256 && h <= 256) {
            QString error;
            (void)BmpImage::Decode(bytes, &error);
        }
    }
    return 0;
}
