#include "authoring/CellPreview.h"

#include "items/EncodeText.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace CellPreview {

namespace {

// 96 dots per inch, so a preview looks the same on every screen.
constexpr int kDotsPerMetre = 3780;

// Cells per page row start: 0 for the first row of a page.
int RowTop(int row, const TCellLayout& layout, int h)
{
    return (row / layout.RowsPerPage) * h + layout.Margin + (row % layout.RowsPerPage) * CellHeight;
}

} // namespace

int CellWidth(QChar c)
{
    return c.unicode() < 256 ? 8 : 16;
}

TCellLayout Layout(const QString& text, int w, int h)
{
    TCellLayout layout;
    int x = 0;
    for (const QChar c : text) {
        const int cw = CellWidth(c);
        if (x + cw > w) {
            ++layout.Rows;
            x = cw;
        } else {
            x += cw;
        }
    }
    // A zone lower than one cell holds one row a page, cut at its bottom.
    layout.RowsPerPage = std::max(h / CellHeight, 1);
    layout.Margin = h >= CellHeight ? (h % CellHeight) / 2 : 0;
    layout.Pages = (layout.Rows + layout.RowsPerPage - 1) / layout.RowsPerPage;
    return layout;
}

void SizeCellImage(const QString& text, int w, int h, QImage& image)
{
    if (w <= 0 || h <= 0) {
        image = QImage();
        return;
    }
    const TCellLayout layout = Layout(text, w, h);
    image = QImage(w, layout.Pages * h, QImage::Format_RGB888);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    image.fill(Qt::black);
}

void DrawCellText(const QString& text, int w, int h, const QColor& colour, QImage& image)
{
    if (image.isNull() || w <= 0 || h <= 0)
        return;
    const TCellLayout layout = Layout(text, w, h);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(10);
    // Any tinted pixel lights its LED, so glyphs are drawn without smoothing.
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(colour);
    int x = 0;
    int row = 0;
    for (const QChar c : text) {
        const int cw = CellWidth(c);
        if (x + cw > w) {
            x = 0;
            ++row;
        }
        const int y = RowTop(row, layout, h);
        const int pageTop = (row / layout.RowsPerPage) * h;
        const QRect cell = QRect(x, y, cw, CellHeight).intersected(QRect(0, pageTop, w, h));
        if (!cell.isEmpty()) {
            painter.setClipRect(cell);
            painter.drawText(QRect(x, y, cw, CellHeight), Qt::AlignLeft | Qt::AlignTop, QString(c));
        }
        x += cw;
    }
}

QStringList UnshownCharacters(const QString& text)
{
    QStringList unshown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (FontHasGlyph(text[i].unicode()))
            continue;
        // A character beyond the basic plane is two code units, neither of
        // which the font has; it is named whole.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (!unshown.contains(character))
            unshown << character;
    }
    return unshown;
}

QString UnshownNote(const QString& text)
{
    const QStringList unshown = UnshownCharacters(text);
    if (unshown.isEmpty())
        return QString();
    QStringList names;
    for (const QString& c : unshown) {
        if (c.size() == 1 && c[0].unicode() < 0x20)
            names << QStringLiteral("U+%1").arg(c[0].unicode(), 4, 16, QLatin1Char('0'));
        else
            names << c;
    }
    return QStringLiteral("%1 character%2 the sign cannot show: %3")
        .arg(unshown.size())
        .arg(unshown.size() == 1 ? QString() : QStringLiteral("s"))
        .arg(names.join(QLatin1Char(' ')));
}

} // namespace CellPreview
