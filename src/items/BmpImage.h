#pragma once
// BMP file images as the project file stores pictures.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

namespace BmpImage {

// A complete BMP file image (file header, info header, rows) of the picture
// at 24 bits per pixel. Empty for a null picture.
QByteArray Encode24(const QImage& picture);

// The width and height a BMP file image declares in its headers (a top-down
// image's negative height as its magnitude), read without decoding a pixel;
// false when the bytes hold no BMP header to read them from.
bool DeclaredSize(const QByteArray& bytes, int64_t* width, int64_t* height);

// Decodes a BMP file image (1, 4, 8, 24 or 32 bits per pixel, bottom-up or
// top-down) into a 24-bit picture; a null image and the reason in *error when
// the bytes are not a valid BMP.
QImage Decode(const QByteArray& bytes, QString* error);

} // namespace BmpImage
