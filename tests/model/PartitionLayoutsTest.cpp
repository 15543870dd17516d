// The zone editor's rules: which panel sizes take which layout, defaults,
// the zones a layout gives, spinners, splitter snapping and item moves.
#include "model/PartitionLayouts.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <gtest/gtest.h>

namespace {

namespace PL = PartitionLayouts;

std::vector<bool> SupportRow(int w8, int h8)
{
    std::vector<bool> row;
    for (int t = 0; t < PL::LayoutCount; ++t)
        row.push_back(PL::Supported(t, w8, h8));
    return row;
}

TEST(PartitionLayouts, SupportDependsOnPanelSize)
{
    // 16 x 16 takes only NoPartition; 64 x 32 takes all but UMDPartition.
    EXPECT_EQ(SupportRow(2, 2),
              (std::vector<bool>{true, false, false, false, false, false, false, false, false}));
    EXPECT_EQ(SupportRow(8, 4),
              (std::vector<bool>{true, true, true, true, false, true, true, true, true}));
    // The edges: four units for two zones, six for three in a row.
    EXPECT_EQ(SupportRow(6, 3),
              (std::vector<bool>{true, true, false, true, false, false, false, false, false}));
    EXPECT_FALSE(PL::Supported(PL::CardDefined, 255, 32));
}

TEST(PartitionLayouts, NamesRoundTrip)
{
    for (int t = 0; t < PL::LayoutCount; ++t)
        EXPECT_EQ(PL::TypeFromName(PL::Name(t)), t);
    EXPECT_EQ(PL::Name(PL::ThreePartition04), "ThreePartition04");
    EXPECT_FALSE(PL::TypeFromName("LRpartition").has_value());
    EXPECT_TRUE(PL::Name(PL::CardDefined).isEmpty());
}

TEST(PartitionLayouts, DefaultsFollowPanelSize)
{
    struct Case
    {
        int type, W, H;
        PL::Values expected;
    };
    const Case cases[] = {
        {PL::LRPartition, 80, 32, {48, 32, 0}}, // half 40 rounded up to 48
        {PL::LRPartition, 64, 32, {32, 32, 0}},
        {PL::UDPartition, 64, 40, {16, 24, 0}}, // half of 5 units is 2 units
        {PL::LMRPartition, 128, 32, {48, 32, 48}},
        {PL::UMDPartition, 64, 48, {16, 16, 16}},
        {PL::ThreePartition02, 64, 32, {16, 32, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PL::Defaults(c.type, c.W, c.H), c.expected) << PL::Name(c.type).toStdString();
}

TEST(PartitionLayouts, ZoneRectanglesOfEachLayout)
{
    using Z = std::vector<TZoneRect>;
    EXPECT_EQ(PL::ZoneRects(PL::NoPartition, {}, 64, 32), (Z{{0, 0, 64, 32}}));
    EXPECT_EQ(PL::ZoneRects(PL::LRPartition, {48, 16, 0}, 64, 32),
              (Z{{0, 0, 48, 32}, {48, 0, 64, 32}}));
    EXPECT_EQ(PL::ZoneRects(PL::UMDPartition, {16, 16, 32}, 64, 64),
              (Z{{0, 0, 64, 16}, {0, 16, 64, 32}, {0, 32, 64, 64}}));
    // r = 16, c = 48 on a 64 x 32 panel.
    EXPECT_EQ(PL::ZoneRects(PL::ThreePartition01, {16, 48, 0}, 64, 32),
              (Z{{0, 0, 48, 16}, {48, 0, 64, 16}, {0, 16, 64, 32}}));
    EXPECT_EQ(PL::ZoneRects(PL::ThreePartition02, {16, 48, 0}, 64, 32),
              (Z{{0, 0, 64, 16}, {0, 16, 48, 32}, {48, 16, 64, 32}}));
    EXPECT_EQ(PL::ZoneRects(PL::ThreePartition03, {16, 48, 0}, 64, 32),
              (Z{{0, 0, 48, 16}, {0, 16, 48, 32}, {48, 0, 64, 32}}));
    EXPECT_EQ(PL::ZoneRects(PL::ThreePartition04, {16, 48, 0}, 64, 32),
              (Z{{0, 0, 16, 32}, {16, 0, 64, 16}, {16, 16, 64, 32}}));
    EXPECT_TRUE(PL::ZoneRects(PL::CardDefined, {}, 64, 32).empty());
}

TEST(PartitionLayouts, SplitterSnapsToSixteen)
{
    EXPECT_EQ(PL::SnapSize(40), 32); // a remainder of exactly 8 rounds down
    EXPECT_EQ(PL::SnapSize(41), 48);
    EXPECT_EQ(PL::SnapSize(8), 16); // never below 16
    EXPECT_EQ(PL::SnapSize(0), 16);

    // Bounded by the dimension less 16, the other zone follows.
    const PL::Drag lr = PL::SplitterDrag(PL::LRPartition, 0, 60, {32, 32, 0}, 64, 32);
    EXPECT_EQ(lr.Size, 48);
    EXPECT_EQ(lr.Sizes, (PL::Values{48, 16, 0}));
    // An outer zone of a strip stops 16 short of the other outer zone.
    const PL::Drag lmr = PL::SplitterDrag(PL::LMRPartition, 0, 100, {48, 32, 48}, 128, 32);
    EXPECT_EQ(lmr.Size, 64);
    EXPECT_EQ(lmr.Sizes, (PL::Values{64, 16, 48}));
    // Zone 1 of ThreePartition02 lies above the bottom row: r = H - size.
    const PL::Drag t2 = PL::SplitterDrag(PL::ThreePartition02, 0, 41, {32, 32, 0}, 64, 64);
    EXPECT_EQ(t2.Size, 48);
    EXPECT_EQ(t2.Sizes, (PL::Values{16, 32, 0}));
}

TEST(PartitionLayouts, SpinnersTradeWithTheirNeighbours)
{
    EXPECT_EQ(PL::SetSpinner(PL::LRPartition, {32, 32, 0}, 1, 48, 64, 32), (PL::Values{16, 48, 0}));
    // Zone 3 trades with zone 2; a value leaving zone 2 under 16 stops there.
    EXPECT_EQ(PL::SetSpinner(PL::LMRPartition, {48, 32, 48}, 2, 64, 128, 32),
              (PL::Values{48, 16, 64}));
    EXPECT_EQ(PL::SetSpinner(PL::LMRPartition, {48, 32, 48}, 2, 80, 128, 32),
              (PL::Values{48, 16, 64}));
    // "HeigthOfArea3:" of ThreePartition01 sets the top row to H - value.
    EXPECT_EQ(PL::SetSpinner(PL::ThreePartition01, {16, 32, 0}, 2, 24, 64, 64),
              (PL::Values{40, 32, 0}));
    EXPECT_EQ(PL::SpinnerPositions(PL::ThreePartition01, {16, 32, 0}, 64, 64),
              (std::vector<int>{32, 32, 48}));
}

TEST(PartitionLayouts, ZonesOfALargerPanelFallBackToDefaults)
{
    TSGNPartition zones;
    zones.AddZone(0, 0, 96, 32);
    zones.AddZone(96, 0, 128, 32);
    EXPECT_EQ(PL::LoadValues(PL::LRPartition, zones, 128, 32), (PL::Values{96, 32, 0}));
    // After the panel shrank to 64 wide the first zone is limited to 48.
    EXPECT_EQ(PL::LoadValues(PL::LRPartition, zones, 64, 32), (PL::Values{48, 16, 0}));

    // Limited outer zones of a strip would leave no middle zone.
    TSGNPartition three;
    three.AddZone(0, 0, 96, 32);
    three.AddZone(96, 0, 112, 32);
    three.AddZone(112, 0, 128, 32);
    EXPECT_FALSE(PL::Fits(PL::LMRPartition, {48, 0, 16}, 64, 32));
    EXPECT_EQ(PL::LoadValues(PL::LMRPartition, three, 64, 32), (PL::Values{16, 32, 16}));
}

TEST(PartitionLayouts, ValuesFromSizes)
{
    EXPECT_EQ(PL::ValuesFromSizes(PL::LRPartition, {64}, 128, 32), (PL::Values{64, 64, 0}));
    EXPECT_EQ(PL::ValuesFromSizes(PL::LMRPartition, {32, 64}, 128, 32), (PL::Values{32, 64, 32}));
    EXPECT_FALSE(PL::ValuesFromSizes(PL::LRPartition, {128}, 128, 32).has_value());
    EXPECT_FALSE(PL::ValuesFromSizes(PL::UDPartition, {16, 8}, 128, 32).has_value());
    EXPECT_FALSE(PL::ValuesFromSizes(PL::ThreePartition01, {16}, 128, 32).has_value());
}

class ApplyToPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = project.AddPanel();
        panel->HardwareParams[0] = 8; // 64 x 32
        panel->HardwareParams[1] = 4;
    }
    void AddItems(std::initializer_list<int> zones)
    {
        for (int z : zones)
            panel->Items.AddItem(0x8001)->Params.SetZone(static_cast<uint8_t>(z));
    }
    std::vector<int> ItemZones() const
    {
        std::vector<int> out;
        for (int i = 0; i < panel->Items.Count(); ++i)
            out.push_back(panel->Items.Items(i)->Params.Zone());
        return out;
    }
    TSGNPanels project;
    TSGNPanel* panel = nullptr;
};

TEST_F(ApplyToPanelTest, ItemsOfAVanishedZoneMoveToTheLastZoneBeforeThem)
{
    AddItems({1, 3, 2, 3, 0});
    EXPECT_EQ(PL::ApplyToPanel(*panel, PL::LRPartition, {32, 32, 0}), PL::LRPartition);
    EXPECT_EQ(ItemZones(), (std::vector<int>{1, 1, 2, 2, 2}));
    EXPECT_EQ(panel->Zones.LayoutType, PL::LRPartition);
    ASSERT_EQ(panel->Zones.ZoneCount(), 2);
    EXPECT_EQ(*panel->Zones.Zone(1), (TZoneRect{32, 0, 64, 32}));
}

TEST_F(ApplyToPanelTest, UnsupportedLayoutBecomesOneZoneAndOversizedValuesDefaults)
{
    AddItems({2});
    EXPECT_EQ(PL::ApplyToPanel(*panel, PL::UMDPartition, {16, 16, 16}), PL::NoPartition);
    EXPECT_EQ(*panel->Zones.Zone(0), (TZoneRect{0, 0, 64, 32}));
    EXPECT_EQ(ItemZones(), (std::vector<int>{1}));

    PL::ApplyToPanel(*panel, PL::ThreePartition01, {64, 96, 0});
    for (int i = 0; i < panel->Zones.ZoneCount(); ++i) {
        const TZoneRect z = *panel->Zones.Zone(i);
        EXPECT_TRUE(z.Right <= 64 && z.Bottom <= 32 && z.Width() > 0 && z.Height() > 0);
    }
}

} // namespace
