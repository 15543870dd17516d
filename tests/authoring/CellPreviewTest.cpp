// The character-cell preview: how text lays out in the card's grid of
// 16-pixel rows, and where its ink lands.
#include "authoring/CellPreview.h"

#include <gtest/gtest.h>

namespace {

// The box of lit pixels of image inside area.
QRect InkBox(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage Draw(const QString& text, int w, int h)
{
    QImage image;
    CellPreview::SizeCellImage(text, w, h, image);
    CellPreview::DrawCellText(text, w, h, QColor(255, 255, 0), image);
    return image;
}

TEST(CellPreview, LayoutOfTextInTheCardsGrid)
{
    struct Case
    {
        QString Text;
        int W, H;
        int Rows, RowsPerPage, Margin, Pages;
    };
    const Case cases[] = {
        {"abc", 64, 16, 1, 1, 0, 1},
        {"中文字", 40, 32, 2, 2, 0, 1},    // the third 16-pixel cell wraps
        {"abcdefghi", 64, 24, 2, 1, 4, 2}, // 24 high: one row a page, 4 margin
        {"abcdefgh", 64, 16, 1, 1, 0, 1},  // exactly one row
        {"a中", 16, 16, 2, 1, 0, 2},
        {"", 64, 32, 1, 2, 0, 1},
        {"abcdefghij", 32, 8, 3, 1, 0, 3}, // lower than a cell: one row a page
        {"中", 8, 16, 2, 1, 0, 2},         // a cell wider than the zone
    };
    for (const Case& c : cases) {
        const auto layout = CellPreview::Layout(c.Text, c.W, c.H);
        EXPECT_EQ(layout.Rows, c.Rows) << c.Text.toStdString();
        EXPECT_EQ(layout.RowsPerPage, c.RowsPerPage) << c.Text.toStdString();
        EXPECT_EQ(layout.Margin, c.Margin) << c.Text.toStdString();
        EXPECT_EQ(layout.Pages, c.Pages) << c.Text.toStdString();
        QImage image;
        CellPreview::SizeCellImage(c.Text, c.W, c.H, image);
        EXPECT_EQ(image.size(), QSize(c.W, c.Pages * c.H)) << c.Text.toStdString();
    }
}

TEST(CellPreview, ThreeLatinLettersTakeThreeNarrowCellsOnRowZero)
{
    const QImage image = Draw("abc", 64, 16);
    const QRect ink = InkBox(image, image.rect());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.right(), 24);
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_FALSE(InkBox(image, QRect(cell * 8, 0, 8, 16)).isEmpty()) << cell;
    // Drawn in the colour asked for, without smoothing.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y) & 0xFFFFFF;
            EXPECT_TRUE(px == 0 || px == 0xFFFF00) << x << "," << y;
        }
}

TEST(CellPreview, WideCharactersWrapAtTheZoneWidth)
{
    const QImage image = Draw("中文字", 40, 32);
    EXPECT_FALSE(InkBox(image, QRect(0, 0, 16, 16)).isEmpty());
    EXPECT_FALSE(InkBox(image, QRect(16, 0, 16, 16)).isEmpty());
    EXPECT_TRUE(InkBox(image, QRect(32, 0, 8, 32)).isEmpty());
    EXPECT_FALSE(InkBox(image, QRect(0, 16, 16, 16)).isEmpty()) << "third character on row 1";
}

TEST(CellPreview, RowsStartBelowTheMarginOfTheirPage)
{
    // Nine letters in a 64 x 24 zone: row 0 on page 0 at y 4, row 1 on
    // page 1 at y 24 + 4.
    const QImage image = Draw("abcdefghi", 64, 24);
    ASSERT_EQ(image.height(), 48);
    const QRect first = InkBox(image, QRect(0, 0, 64, 24));
    const QRect second = InkBox(image, QRect(0, 24, 64, 24));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_GE(first.top(), 4);
    EXPECT_LT(first.bottom(), 20);
    EXPECT_GE(second.top(), 28);
    EXPECT_LT(second.right(), 8) << "the ninth letter alone on its row";
}

TEST(CellPreview, ZoneLowerThanACellShowsOneClippedRowAPage)
{
    const QImage image = Draw("abcdefghij", 32, 8);
    ASSERT_EQ(image.size(), QSize(32, 24));
    // Each page shows the top of its row, nothing of the next.
    for (int page = 0; page < 3; ++page)
        EXPECT_FALSE(InkBox(image, QRect(0, page * 8, 32, 8)).isEmpty()) << page;
}

TEST(CellPreview, CharactersTheSignCannotShowAreNamed)
{
    EXPECT_EQ(CellPreview::UnshownNote(QStringLiteral("Hello 中文 ℃ Ä")), QString());
    EXPECT_EQ(CellPreview::UnshownNote(QStringLiteral("Ωa\tΩ😀")),
              QStringLiteral("3 characters the sign cannot show: Ω U+0009 😀"));
    EXPECT_EQ(CellPreview::UnshownNote(QStringLiteral("Ω")),
              QStringLiteral("1 character the sign cannot show: Ω"));
}

} // namespace
