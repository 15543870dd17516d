// The preview strip: pages cut from an editor's page image onto the item's
// zone, the grey tint of the other zones, the page spinner and the zoom.
#include "authoring/framePreview.h"
#include "authoring/frameUpDown.h"
#include "items/SGNText.h"
#include "model/SGNPanel.h"
#include "support/TestPanels.h"
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A 128 x 32 panel split into two 64-pixel zones side by side, and a text
// item in zone 2.
class Preview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeSideBySidePanel(panel, 1);
        item.Params.SetZone(2);
        preview.show();
    }

    // A page image of `pages` slices for a 64 x 32 zone; page p is filled
    // with the colour (p + 1) * 20 in red, so each page is recognisable.
    static QImage Pages(int pages, bool sideBySide)
    {
        QImage image(sideBySide ? 64 * pages : 64, sideBySide ? 32 : 32 * pages,
                     QImage::Format_RGB888);
        for (int p = 0; p < pages; ++p) {
            const QRect r = sideBySide ? QRect(64 * p, 0, 64, 32) : QRect(0, 32 * p, 64, 32);
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    image.setPixelColor(x, y, QColor((p + 1) * 20, 0, 0));
        }
        return image;
    }

    QColor Led(int x, int y) const { return preview.LedImage().pixelColor(x, y); }

    void ClickUp() { QTest::mouseClick(preview.PageSpin->UpButton, Qt::LeftButton); }

    TSGNPanel panel;
    TSGNText item;
    TPreviewFrame preview;
};

TEST_F(Preview, StartsWithoutPagesAndItsTitle)
{
    EXPECT_EQ(preview.TotalLabel->text(), QStringLiteral("节目总页数:0"));
    EXPECT_EQ(preview.PageEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(preview.TitleLabel->text(), QStringLiteral("Preview Display Effect"));
    EXPECT_EQ(preview.Zoom(), 1);
    // Before any item ShowPages does nothing.
    preview.ShowPages(true);
    EXPECT_EQ(preview.TotalLabel->text(), QStringLiteral("节目总页数:0"));
}

TEST_F(Preview, WideImageIsCutIntoColumnSlicesAndOtherZonesAreTinted)
{
    QImage pages = Pages(3, true);
    preview.ShowItem(&pages, &item, &panel);
    EXPECT_EQ(preview.LedImage().size(), QSize(128, 32));
    EXPECT_EQ(preview.TotalLabel->text(), QStringLiteral("Total:3"));
    EXPECT_EQ(preview.CurrentZone(), 1);
    EXPECT_EQ(Led(64, 0), QColor(20, 0, 0));
    EXPECT_EQ(Led(127, 31), QColor(20, 0, 0));
    // Zone 1 (index 0) is tinted with grey 64 over black.
    EXPECT_EQ(Led(0, 0), QColor(64, 64, 64));
    EXPECT_EQ(Led(63, 31), QColor(64, 64, 64));

    ClickUp();
    ClickUp();
    EXPECT_EQ(preview.PageEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(Led(100, 10), QColor(60, 0, 0));
    // The spinner stops at the last page.
    ClickUp();
    EXPECT_EQ(preview.PageSpin->Position(), 3);
}

TEST_F(Preview, ImageAsWideAsTheZoneIsCutIntoRowSlices)
{
    QImage pages = Pages(2, false);
    preview.ShowItem(&pages, &item, &panel);
    EXPECT_EQ(preview.TotalLabel->text(), QStringLiteral("Total:2"));
    ClickUp();
    EXPECT_EQ(Led(64, 0), QColor(40, 0, 0));
    EXPECT_EQ(Led(127, 31), QColor(40, 0, 0));
}

TEST_F(Preview, AtMostThirtyPagesAreCounted)
{
    QImage pages = Pages(34, true);
    preview.ShowItem(&pages, &item, &panel);
    EXPECT_EQ(preview.TotalLabel->text(), QStringLiteral("Total:30"));
    EXPECT_EQ(preview.PageSpin->Maximum(), 30);
}

TEST_F(Preview, RefreshKeepsThePageUnlessItIsGone)
{
    QImage pages = Pages(3, true);
    preview.ShowItem(&pages, &item, &panel);
    ClickUp();
    pages = Pages(3, true);
    preview.ShowPages(false);
    EXPECT_EQ(preview.PageSpin->Position(), 2);
    ClickUp();
    // Text deleted: two pages remain, and page 3 is gone.
    pages = Pages(2, true);
    preview.ShowPages(false);
    EXPECT_EQ(preview.PageSpin->Position(), 1);
    EXPECT_EQ(preview.TotalLabel->text(), QStringLiteral("Total:2"));
    EXPECT_EQ(Led(64, 0), QColor(20, 0, 0));
}

TEST_F(Preview, ForcedTintPaintsOverTheShownZone)
{
    QImage pages = Pages(1, true);
    TSGNText first;
    first.Params.SetZone(1);
    preview.ShowItem(&pages, &first, &panel);
    EXPECT_EQ(Led(0, 0), QColor(20, 0, 0));
    // The second zone, index 1, is tinted with grey 96.
    EXPECT_EQ(Led(64, 0), QColor(96, 96, 96));

    // The item's own zone is tinted only when forced (the item was dragged
    // away from it).
    preview.ShadeZone(0, false);
    EXPECT_EQ(Led(0, 0), QColor(20, 0, 0));
    preview.ShadeZone(0, true);
    EXPECT_EQ(Led(0, 0), QColor(64, 64, 64));
    EXPECT_EQ(Led(63, 31), QColor(64, 64, 64));
    // A zone number the panel does not have changes nothing.
    preview.ShadeZone(7, true);
    EXPECT_EQ(Led(64, 0), QColor(96, 96, 96));
}

TEST_F(Preview, PanelWithoutZonesShowsTheWholePanelUntinted)
{
    panel.Zones.Clear();
    panel.Zones.AddZone(0, 0, 128, 32);
    panel.Zones.LayoutType = 0;
    QImage pages(128, 32, QImage::Format_RGB888);
    pages.fill(QColor(0, 0, 255));
    preview.ShowItem(&pages, &item, &panel);
    EXPECT_EQ(preview.CurrentZone(), 0);
    EXPECT_EQ(Led(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(Led(127, 31), QColor(0, 0, 255));
}

TEST_F(Preview, ZoneNumbersOutsideTheLayoutStayInsideTheZones)
{
    QImage pages = Pages(1, true);
    for (uint8_t zone : {0, 3, 15}) {
        item.Params.SetZone(zone);
        preview.ShowItem(&pages, &item, &panel);
        EXPECT_EQ(preview.CurrentZone(), 0) << int(zone);
        EXPECT_EQ(Led(0, 0), QColor(20, 0, 0)) << int(zone);
        EXPECT_EQ(Led(64, 0), QColor(96, 96, 96)) << int(zone);
    }
}

TEST_F(Preview, ClearAndReleaseBlackenTheImages)
{
    QImage pages = Pages(2, true);
    preview.ShowItem(&pages, &item, &panel);
    preview.ClearPreview();
    EXPECT_EQ(pages.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(Led(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(Led(64, 0), QColor(0, 0, 0));

    preview.ShowItem(&pages, &item, &panel);
    preview.ReleaseItem();
    EXPECT_EQ(preview.Item(), nullptr);
    EXPECT_EQ(preview.Panel(), nullptr);
    // Nothing of the released item is reached any more.
    ClickUp();
    preview.ShowPages(false);
    EXPECT_EQ(Led(0, 0), QColor(0, 0, 0));
}

TEST_F(Preview, ZoomEnlargesEveryLedIntoASharpSquare)
{
    QImage pages = Pages(1, true);
    pages.setPixelColor(0, 0, QColor(255, 255, 255));
    preview.ShowItem(&pages, &item, &panel);
    EXPECT_EQ(preview.LedView->size(), QSize(128, 32));
    EXPECT_EQ(preview.LedFrame->size(), QSize(130, 34));

    ASSERT_TRUE(ChooseEntry(preview.ZoomBox, "4x"));
    EXPECT_EQ(preview.Zoom(), 4);
    EXPECT_EQ(preview.LedView->size(), QSize(512, 128));
    const QImage shown = preview.LedView->pixmap().toImage();
    // The LED at (64, 0) covers screen pixels 256..259 by 0..3, no blending.
    for (int x = 256; x < 260; ++x)
        EXPECT_EQ(shown.pixelColor(x, 3), QColor(255, 255, 255)) << x;
    EXPECT_EQ(shown.pixelColor(260, 0), QColor(20, 0, 0));
    // The LED image itself stays at one pixel per LED.
    EXPECT_EQ(preview.LedImage().size(), QSize(128, 32));
}

} // namespace
