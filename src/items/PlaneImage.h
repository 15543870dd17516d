#pragma once
// The picture a card shows for packed colour planes: the planes of a page
// as the items send them (red, then green, then blue; rows top to bottom,
// each row padded to whole bytes, leftmost LED in the most significant bit)
// turned back into pixels, each colour fully on or off.
#include <QByteArray>
#include <QImage>
#include <QPoint>

namespace PlaneImage {

// Bytes of one plane of a width x height page.
int PlaneBytes(int width, int height);

// Number of whole planes (at most 3) that planes holds for such a page.
int PlaneCount(const QByteArray& planes, int width, int height);

// Draws the page's lit LEDs onto target (24- or 32-bit) with its top left
// corner at `at`: a channel is 255 where its plane has a 1, 0 elsewhere.
// Pixels outside target are skipped.
void Paint(const QByteArray& planes, int width, int height, QImage& target, QPoint at);

// The page as a width x height 24-bit picture.
QImage ToImage(const QByteArray& planes, int width, int height);

} // namespace PlaneImage
