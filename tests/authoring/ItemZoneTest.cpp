// Where an item plays on its panel, and the page images built back from the
// bit planes that are sent.
#include "authoring/ItemZone.h"
#include "authoring/RTFDecodeUnit.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "items/SGNText.h"
#include "model/SGNPanel.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// 128 x 32 pixels, colour mode mode.
void SizePanel(TSGNPanel& panel, int mode)
{
    // Sixteen and four give the 128 x 32 pixels named above, at eight pixels per unit. The
    // ProgramJson tests read [16, 2] as 128 x 16 in the same way.
    panel.HardwareParams[0] = 16;
    panel.HardwareParams[1] = 4;
    // The third byte is the colour mode. The tests here use 1 and 3, and LitPlanes takes the same
    // number as its plane count.
    panel.HardwareParams[2] = static_cast<uint8_t>(mode);
}

// Per pixel, which of the first `planes` colours (red, green, blue) are lit.
std::vector<int> LitPlanes(const QImage& image, int planes)
{
    // One entry per pixel, in row order, so two images of equal size compare pixel by pixel.
    std::vector<int> lit;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            const int channels[3] = {qRed(px), qGreen(px), qBlue(px)};
            int bits = 0;
            // Red sets bit 0, green bit 1 and blue bit 2, and only the first `planes` channels
            // count. Example: (255, 0, 200) gives 5 with three planes and 1 with one plane.
            for (int c = 0; c < planes; ++c)
                bits |= channels[c] != 0 ? 1 << c : 0;
            lit.push_back(bits);
        }
    }
    return lit;
}

TEST(ItemZone, ZoneOfAnItemIsAlwaysAZoneOfItsPanel)
{
    TSGNPanel panel;
    SizePanel(panel, 1);
    panel.Zones.Clear();
    // Two zones side by side: the left half and the right half of the panel.
    panel.Zones.AddZone(0, 0, 64, 32);
    panel.Zones.AddZone(64, 0, 128, 32);
    struct Case
    {
        int Layout;
        int Zone;
        int Index;
    };
    // With layout 1, zones 1 and 2 map to indexes 0 and 1. Zone numbers 0, 3 and 15 are outside
    // the two zones and fall back to index 0. With layout 0, even zone 2 gives index 0.
    const Case cases[] = {
        {1, 1, 0}, {1, 2, 1}, {1, 0, 0}, {1, 3, 0}, {1, 15, 0}, {0, 2, 0},
    };
    TSGNText item;
    for (const Case& c : cases) {
        panel.Zones.LayoutType = static_cast<uint8_t>(c.Layout);
        item.Params.SetZone(static_cast<uint8_t>(c.Zone));
        EXPECT_EQ(ItemZone::Index(panel, item), c.Index) << c.Layout << " " << c.Zone;
        // Rect is always the zone at the index that Index chose.
        EXPECT_EQ(ItemZone::Rect(panel, item), *panel.Zones.Zone(c.Index));
    }
    panel.Zones.Clear();
    // A panel with no zones gives the whole 128 x 32 panel as the rect.
    EXPECT_EQ(ItemZone::Rect(panel, item), (TZoneRect{0, 0, 128, 32}));
}

TEST(ItemZone, RichTextPagesAreBuiltFromTheSentPlanes)
{
    for (int layout : {0, 1}) {
        for (int mode : {1, 3}) {
            TSGNPanel panel;
            SizePanel(panel, mode);
            panel.Zones.Clear();
            panel.Zones.AddZone(0, 0, 64, 32);
            TSGNRtf item;
            item.PageLayout = static_cast<uint8_t>(layout);
            // Twenty-point text (fs40) in two colours is too long for one 64 x 32 zone, so it
            // needs more than one page.
            item.RtfStream = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255"
                             "\\blue0;}\\cf1\\fs40 Welcome to the \\cf2 show, friends\\par}";
            TRTFDecodeUnit renderer;
            ASSERT_TRUE(TRTFDecodeUnit::RenderItem(item, panel, renderer));
            ASSERT_GT(item.Pages.size(), 1u);
            // The image is rebuilt only from the stored page planes and the zone, not from the
            // renderer's bitmap.
            const QImage image = ItemZone::RtfPagesImage(item, ItemZone::Rect(panel, item));
            ASSERT_EQ(image.size(), renderer.GetBitmap().size()) << layout << " " << mode;
            // Lit in the colours the panel has where the renderer drew.
            EXPECT_EQ(LitPlanes(image, 3), LitPlanes(renderer.GetBitmap(), mode))
                << layout << " " << mode;
        }
    }
}

TEST(ItemZone, PicturePlanesGiveBackTheReducedPicture)
{
    TSGNPanel panel;
    SizePanel(panel, 3);
    // Twenty is not a multiple of eight, so each stored row ends in padding bits that must not
    // show up as pixels.
    const TZoneRect zone{0, 0, 20, 6}; // rows padded to whole bytes
    QImage source(20, 6, QImage::Format_RGB888);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            source.setPixelColor(x, y, QColor((x * 13) % 256, (y * 50) % 256, (x * y * 9) % 256));
    TSGNImage item;
    item.SetPicture(source);
    item.FitPicture(panel.HardwareParams, TZoneRect{0, 0, 21, 6});
    // The second fit, to the 20-pixel zone, is the one the planes and the size check must reflect.
    item.FitPicture(panel.HardwareParams, zone);
    const QImage image = ItemZone::PicturePlanesImage(item);
    ASSERT_EQ(image.size(), QSize(20, 6));
    // The planes give back the reduced picture exactly. They do not give back the source colours.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB888),
              item.Picture().convertToFormat(QImage::Format_RGB888));

    TSGNImage empty;
    // An item that never got a picture yields a null image.
    EXPECT_TRUE(ItemZone::PicturePlanesImage(empty).isNull());
}

} // namespace
