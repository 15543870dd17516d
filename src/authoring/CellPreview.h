#pragma once
// The preview of text as the card lays it out in its character grid: rows
// of 16-pixel-high cells, 8 pixels wide for a character whose code is below
// 256 and 16 pixels for any other, rows wrapping at the zone width, as many
// rows on a zone-high page as fit. Shared by the text, clock, countdown and
// temperature editors.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace CellPreview {

constexpr int CellHeight = 16;

// Width of the cell of one code unit: 8 or 16 pixels.
int CellWidth(QChar c);

// How text lays out in a zone of w x h pixels.
struct TCellLayout
{
    int Rows = 1;        // rows of cells the text takes
    int RowsPerPage = 1; // h / 16, and 1 in a zone lower than 16 pixels
    int Margin = 0;      // rows start this far below the page top
    int Pages = 1;       // ceil(Rows / RowsPerPage)
};
TCellLayout Layout(const QString& text, int w, int h);

// Makes image w wide and Pages x h high, filled black (a null image for an
// empty zone).
void SizeCellImage(const QString& text, int w, int h, QImage& image);

// Draws text into image (sized by SizeCellImage for the same text and zone)
// in colour, each character clipped to its cell and to its page, in the
// card's look: font 宋体 at 10 points on a 96 dpi grid, without smoothing.
void DrawCellText(const QString& text, int w, int h, const QColor& colour, QImage& image);

// The distinct characters of text the sign cannot show as themselves, in
// the order they first appear.
QStringList UnshownCharacters(const QString& text);

// What an editor says about them: empty when there are none, else for
// example "2 characters the sign cannot show: ☺ €" (control characters are
// named by their code, "U+0009").
QString UnshownNote(const QString& text);

} // namespace CellPreview
