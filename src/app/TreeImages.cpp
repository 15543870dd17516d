/*
 * Draws the tree's icons with QPainter. ImageOfKind maps an object's kind code to an image index,
 * and Icon paints the drawing for that index onto a transparent square pixmap of the requested
 * size. Every Draw function uses the same 16-unit coordinates, and Icon scales the painter so they
 * fill any size. Indexes without a drawing of their own, and kind codes without a case, fall back
 * to the panel drawing.
 */
#include "app/TreeImages.h"

#include "model/SGNObject.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace TreeImages {

namespace {

// Every picture is drawn on a 16 x 16 grid and scaled to the size asked for.
constexpr qreal Grid = 16.0;

void DrawPanel(QPainter& p)
{
    // A dark sign board on two legs, lit with rows of amber LEDs.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55, 0x55, 0x55));
    // The legs are drawn before the board, which ends at y 12.5, so the board covers their tops.
    p.drawRect(QRectF(3, 12, 1.5, 3.5));
    p.drawRect(QRectF(11.5, 12, 1.5, 3.5));
    p.setBrush(QColor(0x21, 0x21, 0x21));
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 11), 1.5, 1.5);
    p.setBrush(QColor(0xff, 0xa0, 0x00));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 6; ++col) {
            // The test picks row 0 column 4, row 1 column 3 and row 2 column 2, so 15 of the 18
            // LEDs are lit.
            if ((row + col) % 5 == 4)
                continue; // a few dark LEDs make it read as a sign
            // Columns start at x 2, 4.1 and so on up to 12.5, so the last LED ends at 14.1, inside
            // the board that ends at 15.5; the rows sit at y 3.4, 6.0 and 8.6.
            p.drawEllipse(QRectF(2 + col * 2.1, 3.4 + row * 2.6, 1.6, 1.6));
        }
    }
}

// The shared page for the rich-text and text drawings: a white 12 x 15 sheet with a thin grey
// edge.
void DrawPage(QPainter& p)
{
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2, 0.5, 12, 15));
}

void DrawRtf(QPainter& p)
{
    // A page of styled text: a large red letter and lines in colours.
    DrawPage(p);
    // Pixel sizes are in grid units and scale with the painter. If the named family is missing, Qt
    // substitutes another font.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(10);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(0xc6, 0x28, 0x28));
    p.drawText(QRectF(2.5, 0.5, 7, 9), Qt::AlignCenter, QStringLiteral("A"));
    p.setPen(QPen(QColor(0x15, 0x65, 0xc0), 1.2));
    p.drawLine(QPointF(9.5, 4), QPointF(12.5, 4));
    p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 1.2));
    p.drawLine(QPointF(9.5, 7), QPointF(12.5, 7));
    p.setPen(QPen(QColor(0x6a, 0x1b, 0x9a), 1.2));
    p.drawLine(QPointF(4, 10.5), QPointF(12.5, 10.5));
    p.setPen(QPen(QColor(0xef, 0x6c, 0x00), 1.2));
    p.drawLine(QPointF(4, 13), QPointF(10, 13));
}

void DrawPicture(QPainter& p)
{
    // A framed landscape: sky, sun and a green hill.
    p.setPen(QPen(QColor(0x45, 0x5a, 0x64), 1));
    p.setBrush(QColor(0x81, 0xd4, 0xfa));
    p.drawRect(QRectF(0.5, 2.5, 15, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd6, 0x00));
    p.drawEllipse(QRectF(10, 4, 3.5, 3.5));
    QPainterPath hill;
    hill.moveTo(1, 13);
    hill.lineTo(6, 6.5);
    hill.lineTo(9, 10);
    hill.lineTo(11, 8.5);
    hill.lineTo(15, 13);
    hill.closeSubpath();
    p.setBrush(QColor(0x38, 0x8e, 0x3c));
    p.drawPath(hill);
}

void DrawCounter(QPainter& p)
{
    // An hourglass with amber sand running down.
    p.setPen(QPen(QColor(0x5d, 0x40, 0x37), 1.4));
    p.drawLine(QPointF(3, 1), QPointF(13, 1));
    p.drawLine(QPointF(3, 15), QPointF(13, 15));
    QPainterPath glass;
    glass.moveTo(4, 1.5);
    glass.lineTo(12, 1.5);
    glass.lineTo(8.8, 8);
    glass.lineTo(12, 14.5);
    glass.lineTo(4, 14.5);
    glass.lineTo(7.2, 8);
    glass.closeSubpath();
    p.setPen(QPen(QColor(0x60, 0x7d, 0x8b), 0.9));
    p.setBrush(QColor(0xe3, 0xf2, 0xfd));
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0x8f, 0x00));
    QPainterPath top;
    top.moveTo(5.8, 4.5);
    top.lineTo(10.2, 4.5);
    top.lineTo(8, 8);
    top.closeSubpath();
    p.drawPath(top);
    QPainterPath bottom;
    bottom.moveTo(4.8, 14.2);
    bottom.lineTo(11.2, 14.2);
    bottom.lineTo(8, 10.5);
    bottom.closeSubpath();
    // The top and bottom triangles are joined by the thin stream drawn next, through the waist at
    // y 8.
    p.drawPath(bottom);
    p.drawRect(QRectF(7.6, 8, 0.8, 3));
}

void DrawZone(QPainter& p)
{
    // A sign split into two zones of different colours.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4f, 0xc3, 0xf7));
    p.drawRect(QRectF(1, 3, 7, 10));
    p.setBrush(QColor(0xae, 0xd5, 0x81));
    p.drawRect(QRectF(8, 3, 7, 10));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x26, 0x32, 0x38), 1.2));
    p.drawRect(QRectF(1, 3, 14, 10));
    // The dashed line marks the border between the two coloured halves.
    p.setPen(QPen(QColor(0x26, 0x32, 0x38), 1.2, Qt::DashLine));
    p.drawLine(QPointF(8, 3), QPointF(8, 13));
}

void DrawText(QPainter& p)
{
    // A plain page with a black capital T and ruled lines.
    DrawPage(p);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(2, 0.5, 12, 10), Qt::AlignCenter, QStringLiteral("T"));
    p.setPen(QPen(QColor(0x75, 0x75, 0x75), 1));
    p.drawLine(QPointF(4, 11.5), QPointF(12, 11.5));
    p.drawLine(QPointF(4, 13.5), QPointF(10, 13.5));
}

void DrawClock(QPainter& p)
{
    // A round clock face showing ten past ten.
    p.setPen(QPen(QColor(0x1a, 0x23, 0x7e), 1.4));
    p.setBrush(QColor(0xff, 0xf8, 0xe1));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(QColor(0x1a, 0x23, 0x7e), 1));
    // h takes 0, 3, 6 and 9, so four marks are drawn at 0, 90, 180 and 270 degrees, each 5 to 6
    // units from the centre.
    for (int h = 0; h < 12; h += 3) {
        p.save();
        p.translate(8, 8);
        p.rotate(h * 30);
        p.drawLine(QPointF(0, -6), QPointF(0, -5));
        p.restore();
    }
    p.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap));
    // The short black hand points up and left and the longer red hand up and right, both from the
    // centre at (8, 8).
    p.drawLine(QPointF(8, 8), QPointF(5, 5.5));
    p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(11.5, 4));
}

void DrawTemperature(QPainter& p)
{
    // A thermometer with a red bulb and a scale.
    p.setPen(QPen(QColor(0x45, 0x5a, 0x64), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6, 0.5, 4, 11), 2, 2);
    p.setBrush(QColor(0xd3, 0x2f, 0x2f));
    p.drawEllipse(QRectF(4.5, 9.5, 7, 6));
    p.setPen(Qt::NoPen);
    // The column inside the tube reuses the bulb's red brush without an outline, so it reads as
    // one piece with the bulb.
    p.drawRect(QRectF(7.2, 4, 1.6, 7));
    p.setPen(QPen(QColor(0x45, 0x5a, 0x64), 0.8));
    // Four scale marks to the right of the tube, at y 2.5, 4.5, 6.5 and 8.5.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(10.5, 2.5 + i * 2), QPointF(12.5, 2.5 + i * 2));
}

} // namespace

// Any kind without a case, panels included, gets PanelImage.
int ImageOfKind(uint16_t kind)
{
    switch (kind) {
    case KindCodes::Partition:
        return ZoneImage;
    case KindCodes::Text:
        return TextImage;
    case KindCodes::Rtf:
        return RtfImage;
    case KindCodes::Image:
        return PictureImage;
    case KindCodes::Timer:
        return ClockImage;
    case KindCodes::Temperature:
        return TemperatureImage;
    case KindCodes::Counter:
        return CounterImage;
    default:
        return PanelImage;
    }
}

QIcon Icon(int index, int size)
{
    QPixmap pixmap(size, size);
    // The fill makes every pixel the drawing does not cover transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A size of 24 gives a factor of 1.5, so the grid centre (8, 8) lands at (12, 12).
    painter.scale(size / Grid, size / Grid);
    switch (index) {
    case RtfImage:
        DrawRtf(painter);
        break;
    case PictureImage:
        DrawPicture(painter);
        break;
    case CounterImage:
        DrawCounter(painter);
        break;
    case ZoneImage:
        DrawZone(painter);
        break;
    case TextImage:
        DrawText(painter);
        break;
    case ClockImage:
        DrawClock(painter);
        break;
    case TemperatureImage:
        DrawTemperature(painter);
        break;
    default:
        DrawPanel(painter);
        break;
    }
    // The painter is ended before the pixmap is handed to QIcon, so all drawing is finished first.
    painter.end();
    return QIcon(pixmap);
}

} // namespace TreeImages
