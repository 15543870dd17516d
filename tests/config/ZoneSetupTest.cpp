// The zone layout editor and the zone page: support rules with the red
// label, defaults, spinners, splitter drags on the preview, "Send" with the
// item moves and the card's zone table, and the drawing of the zone page.
#include "ConfigFixture.h"
#include "config/PartitionFrm.h"
#include "config/framePartition.h"
#include "items/SGNSendMsg.h"
#include "model/PartitionLayouts.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>

namespace {

namespace PL = PartitionLayouts;

// Builds on ConfigCardTest, whose panel, prompts and card the tests use; `form` is built once per
// test with those prompts but sees no panel until LoadFromPanel is called, so tests that need a
// dialog's state before loading construct their own TPartitionForm.
class ZoneSetup : public ConfigCardTest
{
protected:
    // Gives the panel w8 x h8 units of 8 pixels and resets it to one zone covering the whole panel
    // with layout type 0, so each test starts unpartitioned; SizePanel(16, 4) gives one zone from
    // 0,0 to 128,32. Both arguments must fit in a byte.
    void SizePanel(int w8, int h8)
    {
        panel->HardwareParams[0] = static_cast<uint8_t>(w8);
        panel->HardwareParams[1] = static_cast<uint8_t>(h8);
        panel->Zones.Clear();
        panel->Zones.AddZone(0, 0, w8 * 8, h8 * 8);
        panel->Zones.LayoutType = 0;
    }
    // Lists each item's zone number in list order, so the moves a Send makes can be compared in
    // one expectation.
    std::vector<int> ItemZones() const
    {
        std::vector<int> out;
        for (int i = 0; i < panel->Items.Count(); ++i)
            out.push_back(panel->Items.Items(i)->Params.Zone());
        return out;
    }
    // Drags handle `handle` of the splitter by dx, dy pixels, as a mouse does.
    static void Drag(QSplitter* splitter, int handle, int dx, int dy)
    {
        // Press, move and release go straight to the handle with sendEvent; the move carries
        // LeftButton in its buttons, which QSplitterHandle needs to treat it as a drag, and each
        // position is local to the handle with its global point mapped from it.
        QSplitterHandle* h = splitter->handle(handle);
        const QPoint start = h->rect().center();
        const QPoint end = start + QPoint(dx, dy);
        QMouseEvent press(QEvent::MouseButtonPress, start, h->mapToGlobal(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h, &press);
        QMouseEvent move(QEvent::MouseMove, end, h->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(h, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, h->mapToGlobal(end), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(h, &release);
    }

    // Shared dialog for the tests that need only one.
    TPartitionForm form{prompts};
};

TEST_F(ZoneSetup, SupportTablesWithTheRedLabel)
{
    struct Case
    {
        int W8, H8;
        std::array<bool, 9> Supported;
    };
    // Each row tells, for layout types 0 to 8, whether a panel of W8 x H8 units takes that type:
    // 16 x 16 takes only type 0, while 64 x 32 takes all but type 4.
    const Case cases[] = {
        {2, 2, {true, false, false, false, false, false, false, false, false}},
        {8, 4, {true, true, true, true, false, true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Traces the width in pixels, 16 or 64, so a failure shows which row it came from.
        SCOPED_TRACE(c.W8 * 8);
        SizePanel(c.W8, c.H8);
        TPartitionForm dialog(prompts);
        // Before LoadFromPanel the type choice is disabled, so no layout can be picked without a
        // panel size.
        EXPECT_FALSE(dialog.ParatitionType->isEnabled());
        dialog.LoadFromPanel(panel);
        EXPECT_TRUE(dialog.ParatitionType->isEnabled());
        // Type 0 is left out of the page checks; both rows support it.
        for (int t = 1; t < PL::LayoutCount; ++t) {
            const auto& page = dialog.Pages[t];
            EXPECT_EQ(dialog.IsSupported(t), c.Supported[t]) << t;
            // isVisibleTo(page.Page) tests visibility relative to the page, so it holds even
            // though this dialog is never shown.
            EXPECT_EQ(page.Unsupported->isVisibleTo(page.Page), !c.Supported[t]) << t;
            EXPECT_EQ(page.PreviewArea->isVisibleTo(page.Page), c.Supported[t]) << t;
            EXPECT_EQ(page.Spinners[0]->isVisibleTo(page.Page), c.Supported[t]) << t;
        }
    }
    // The shared form was never loaded, so the red label's text is already set when the dialog is
    // constructed.
    EXPECT_EQ(form.Pages[4].Unsupported->text(),
              "The panel size does not support this type of division");
}

TEST_F(ZoneSetup, UnsupportedLayoutIsSentAsOneZone)
{
    // The card must be running before Send so that the zone table and the success message come
    // back.
    StartCard();
    SizePanel(2, 2);
    form.LoadFromPanel(panel);
    form.show();
    // On a 16 x 16 panel LRPartition can still be clicked and shows its page; only Send turns the
    // choice into one zone.
    QTest::mouseClick(form.RadioItems[PL::LRPartition], Qt::LeftButton);
    EXPECT_EQ(form.PageControl1->currentIndex(), PL::LRPartition);
    // TntButton1 sends: the unsupported choice is stored as one zone from 0,0 to 16,16 with layout
    // 0, and the radio buttons fall back to NoPartition.
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);
    ASSERT_EQ(panel->Zones.ZoneCount(), 1);
    EXPECT_EQ(*panel->Zones.Zone(0), (TZoneRect{0, 0, 16, 16}));
    EXPECT_EQ(panel->Zones.LayoutType, 0);
    EXPECT_TRUE(form.RadioItems[PL::NoPartition]->isChecked());
    const auto table = card.State().ZoneTable;
    // Only the first five bytes of the card's zone table are compared.
    EXPECT_EQ((std::vector<uint8_t>(table.begin(), table.begin() + 5)),
              (std::vector<uint8_t>{1, 0, 0, 2, 2}));
    EXPECT_EQ(prompts.Messages, QStringList{"Send msg success"});
    // Send still accepts the dialog although the chosen layout was replaced.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(ZoneSetup, DefaultsSpinnersAndStoredValues)
{
    SizePanel(16, 4); // 128 x 32
    form.LoadFromPanel(panel);
    form.show();
    const auto& lmr = form.Pages[PL::LMRPartition];
    // For 128 x 32 the LMRPartition page opens on 48, 32, 48, and each part label shows a zone as
    // width x height, so the middle zone reads 32x32.
    EXPECT_EQ(lmr.Spinners[0]->value(), 48);
    EXPECT_EQ(lmr.Spinners[1]->value(), 32);
    EXPECT_EQ(lmr.Spinners[0]->maximum(), 112);
    EXPECT_EQ(lmr.Parts[1]->text(), "32x32");
    EXPECT_EQ(lmr.Captions[2]->text(), "WidthOfArea3:");

    // Zone 3 trades with zone 2; zone 2 may not drop below 16.
    form.SelectType(PL::LMRPartition);
    // The first step takes zone 3 from 48 to 64 and zone 2 from 32 to 16; the second would leave
    // zone 2 under 16, so it is refused and zone 3 stays at 64.
    lmr.Spinners[2]->stepUp();
    EXPECT_EQ(form.ValuesOf(PL::LMRPartition), (PL::Values{48, 16, 64}));
    lmr.Spinners[2]->stepUp();
    EXPECT_EQ(lmr.Spinners[2]->value(), 64);
    EXPECT_EQ(lmr.Parts[2]->text(), "64x32");

    // A stored layout 9 opens on ThreePartition04 with its defaults.
    panel->Zones.LayoutType = 9;
    // A fresh dialog is needed because LoadFromPanel reads the stored layout type; this page gets
    // the layout's defaults for 128 x 32, not values taken from the stored single zone.
    TPartitionForm nine(prompts);
    nine.LoadFromPanel(panel);
    EXPECT_TRUE(nine.RadioItems[PL::ThreePartition04]->isChecked());
    EXPECT_EQ(nine.ValuesOf(PL::ThreePartition04), PL::Defaults(PL::ThreePartition04, 128, 32));

    // A stored LRPartition starts from its zones.
    panel->Zones.Clear();
    panel->Zones.AddZone(0, 0, 80, 32);
    panel->Zones.AddZone(80, 0, 128, 32);
    panel->Zones.LayoutType = 1;
    TPartitionForm stored(prompts);
    stored.LoadFromPanel(panel);
    // The spinners take the stored widths: 80 for the left zone and 128 - 80 = 48 for the right.
    EXPECT_EQ(stored.Pages[1].Spinners[0]->value(), 80);
    EXPECT_EQ(stored.Pages[1].Spinners[1]->value(), 48);
}

TEST_F(ZoneSetup, SplitterDragsSnapToSixteen)
{
    SizePanel(16, 4);
    form.LoadFromPanel(panel);
    form.SelectType(PL::LRPartition);
    form.show();
    // Waits for the window to be exposed so the splitter is laid out before handle positions are
    // read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto& lr = form.Pages[PL::LRPartition];
    struct Case
    {
        int Target;
        int Snapped;
    };
    // 40 has a remainder of exactly 8 and snaps down to 32, 41 snaps up to 48, and 8 is raised to
    // the 16 minimum; the second spinner always takes the rest of the 128 pixels.
    for (const Case c : {Case{40, 32}, Case{41, 48}, Case{8, 16}}) {
        // The handle's grip may reach a pixel or two past the 3-pixel gap:
        // measure from where it is, so the part proposes exactly Target.
        const int from = lr.Splitters[0]->handle(1)->x();
        Drag(lr.Splitters[0], 1, c.Target - from, 0);
        // The cases run in order on the same splitter, each measured from where the previous drag
        // left the handle.
        EXPECT_EQ(lr.Splitters[0]->sizes()[0], c.Snapped) << c.Target;
        EXPECT_EQ(lr.Spinners[0]->value(), c.Snapped) << c.Target;
        EXPECT_EQ(lr.Spinners[1]->value(), 128 - c.Snapped) << c.Target;
    }
    // After the last case zone 1 is 16 wide on the 32-pixel-high panel.
    EXPECT_EQ(lr.Parts[0]->text(), "16x32");
}

TEST_F(ZoneSetup, ItemsOfAVanishedZoneMove)
{
    StartCard();
    SizePanel(16, 4);
    panel->Zones.Clear();
    panel->Zones.AddZone(0, 0, 48, 32);
    panel->Zones.AddZone(48, 0, 80, 32);
    panel->Zones.AddZone(80, 0, 128, 32);
    panel->Zones.LayoutType = 3;
    // Items sit in zones 3, 1, 2, 3 under a three-zone layout; switching to LRPartition leaves
    // only zones 1 and 2.
    for (int zone : {3, 1, 2, 3})
        panel->Items.AddItem(0x8001)->Params.SetZone(static_cast<uint8_t>(zone));
    form.LoadFromPanel(panel);
    form.show();
    EXPECT_TRUE(form.RadioItems[PL::LMRPartition]->isChecked());
    QTest::mouseClick(form.RadioItems[PL::LRPartition], Qt::LeftButton);
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);
    // Zone 3 goes to the highest zone an earlier item was in.
    EXPECT_EQ(ItemZones(), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(panel->Zones.LayoutType, 1);
    EXPECT_EQ(panel->Zones.ZoneCount(), 2);
    EXPECT_EQ(card.State().ZoneTable[8], 1);
    EXPECT_EQ(card.State().ZoneTable[16], 0);
}

TEST_F(ZoneSetup, CancelLeavesThePanelAlone)
{
    SizePanel(16, 4);
    form.LoadFromPanel(panel);
    form.show();
    QTest::mouseClick(form.RadioItems[PL::UDPartition], Qt::LeftButton);
    // TntButton2 rejects the dialog: the UDPartition choice is dropped, the panel keeps its single
    // zone and no prompt appears.
    QTest::mouseClick(form.TntButton2, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(panel->Zones.ZoneCount(), 1);
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST_F(ZoneSetup, SendToASilentOrAbsentCardStillChangesTheProject)
{
    SizePanel(16, 4);
    // NoCard leaves no card to answer, so Send reports that it cannot connect, yet the project
    // still takes the UDPartition layout.
    NoCard();
    form.LoadFromPanel(panel);
    form.show();
    QTest::mouseClick(form.RadioItems[PL::UDPartition], Qt::LeftButton);
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);
    EXPECT_EQ(prompts.Messages, QStringList{"Cannot connect control card"});
    EXPECT_EQ(panel->Zones.LayoutType, 2);
    // With the defaults on a 128 x 32 panel, the lower zone runs from y 16 to y 32.
    EXPECT_EQ(*panel->Zones.Zone(1), (TZoneRect{0, 16, 128, 32}));
}

TEST(ZonePage, ShownZoneIsRedAndNumbered)
{
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    panel->HardwareParams[0] = 8;
    panel->HardwareParams[1] = 4;
    PL::ApplyToPanel(*panel, PL::LRPartition, {32, 32, 0});
    TPartitionFrame frame;
    // Before any panel is shown the image is 1024 x 1024; ShowZone resizes it to the panel's 64 x
    // 32 pixels.
    EXPECT_EQ(frame.Image().size(), QSize(1024, 1024));
    // Zone index 1 is the second zone, so the label reads Area:2.
    frame.ShowZone(panel, 1);
    EXPECT_EQ(frame.Label1->text(), "Area:2");
    const QImage& image = frame.Image();
    ASSERT_EQ(image.size(), QSize(64, 32));
    // Pixel 40,4 lies in the shown zone (x 32 to 64) and is red, while 8,4 in the other zone stays
    // white; the outline is white at the shown zone's right edge and grey at x 31, the edge of the
    // other zone.
    EXPECT_EQ(image.pixelColor(40, 4), QColor(208, 32, 32));
    EXPECT_EQ(image.pixelColor(63 - 0, 16), QColor(Qt::white)) << "white outline";
    EXPECT_EQ(image.pixelColor(8, 4), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(31, 16), QColor(128, 128, 128)) << "grey outline";
    // The numbers are drawn in blue somewhere in each zone.
    auto hasBlue = [&](int x0, int x1) {
        for (int y = 0; y < 32; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixelColor(x, y).blue() > 200 && image.pixelColor(x, y).red() < 100)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasBlue(1, 31));
    EXPECT_TRUE(hasBlue(33, 63));

    // ForgetPanel unbinds the frame from a panel that is going away, leaving BoundPanel null.
    frame.ForgetPanel(panel);
    EXPECT_EQ(frame.BoundPanel(), nullptr);
}

} // namespace
