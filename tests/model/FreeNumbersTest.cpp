// Free start pages and panel Ids: the smallest unused number, kept right
// while items and panels are loaded, added, renumbered and deleted.
#include "model/FreeNumbers.h"
#include "items/SGNText.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <gtest/gtest.h>

namespace {

TEST(FreeNumbers, SmallestUnusedNumberOfTheRange)
{
    struct Case
    {
        const char* What;
        std::vector<int64_t> Added;
        std::vector<int64_t> Removed;
        std::optional<int> Expected;
    };
    std::vector<int64_t> firstWord;
    for (int page = 16; page <= 64 * 16; page += 16)
        firstWord.push_back(page);
    std::vector<int64_t> all;
    for (int page = 16; page <= 65520; page += 16)
        all.push_back(page);
    const Case cases[] = {
        {"empty", {}, {}, 16},
        {"off the grid or out of range", {0, 8, 17, 65535, -16, 65536}, {}, 16},
        {"a gap", {16, 32, 64}, {}, 48},
        {"a word of 64 full", firstWord, {}, 65 * 16},
        {"a shared page stays taken", {16, 16, 32}, {16}, 48},
        {"last holder gone", {16, 16, 32}, {16, 16}, 16},
        {"every page taken", all, {}, std::nullopt},
        {"the last page freed", all, {65520}, 65520},
        {"a page in the middle freed", all, {32784}, 32784},
        {"removing what was never added", {16}, {32, 48}, 32},
    };
    for (const Case& c : cases) {
        TFreeNumbers pages(16, 65534, 16);
        for (int64_t v : c.Added)
            pages.Add(v);
        for (int64_t v : c.Removed)
            pages.Remove(v);
        EXPECT_EQ(pages.SmallestFree(), c.Expected) << c.What;
    }

    // Ids span several words of the upper bitmap level.
    TFreeNumbers ids(1, 65534, 1);
    for (int id = 1; id <= 65534; ++id)
        ids.Add(id);
    EXPECT_EQ(ids.SmallestFree(), std::nullopt);
    for (int id : {65534, 40000, 4097}) {
        ids.Remove(id);
        EXPECT_EQ(ids.SmallestFree(), id);
    }
    ids.Add(4097);
    EXPECT_EQ(ids.SmallestFree(), 40000);
}

QByteArray Saved(const TSGNPanels& project)
{
    QByteArray bytes;
    EXPECT_FALSE(project.SaveToFile(&bytes).has_value());
    return bytes;
}

// A panel of 5,000 text items (more than the 4,095 start pages there are)
// saved and loaded again.
class LoadedLargePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSGNPanels source;
        TSGNPanel* panel = source.AddPanel();
        for (int i = 0; i < 5000; ++i)
            panel->Items.AddItem(KindCodes::Text);
        ASSERT_FALSE(project.LoadFromFile(Saved(source)).has_value());
        items = &project.Items(0)->Items;
        ASSERT_EQ(items->Count(), 5000);
    }

    TSGNPanels project;
    TSGNUnits* items = nullptr;
};

TEST_F(LoadedLargePanel, StartPagesAfterLoadingAndEditing)
{
    const std::pair<int, int> loaded[] = {{0, 16},       {1, 32},       {255, 4096},
                                          {4094, 65520}, {4095, 65535}, {4999, 65535}};
    for (auto [index, page] : loaded)
        EXPECT_EQ(items->Items(index)->StartPage, page) << "item " << index;
    EXPECT_EQ(items->NextFreeStartPage(), 65535);

    // Deleting frees its page for the next item, wherever it is inserted.
    ASSERT_TRUE(items->DeleteAt(100)); // page 1616
    ASSERT_TRUE(items->DeleteAt(9));   // page 160
    EXPECT_EQ(items->NextFreeStartPage(), 160);
    EXPECT_EQ(items->InsertItem(0, KindCodes::Text)->StartPage, 160);
    EXPECT_EQ(items->AddItem(KindCodes::Timer)->StartPage, 1616);
    EXPECT_EQ(items->AddItem(KindCodes::Text)->StartPage, 65535);

    // A send numbers the items 0, 1, 2, ... by their pages: 5,001 items with
    // one page each take every multiple of 16 up to 4992.
    EXPECT_EQ(project.Items(0)->AssignStartPages(), 5001);
    EXPECT_EQ(items->NextFreeStartPage(), 5008);
    items->Items(4999)->StartPage = 5008;
    EXPECT_EQ(items->NextFreeStartPage(), 5024);
    items->Items(32)->StartPage = 7; // frees 32
    EXPECT_EQ(items->NextFreeStartPage(), 32);
    items->Clear();
    EXPECT_EQ(items->NextFreeStartPage(), 16);
}

TEST(FreeIds, IdsAfterLoadingAndEditing)
{
    TSGNPanels source;
    for (int i = 0; i < 6; ++i)
        source.AddPanel();
    source.Items(2)->Id = 40; // a card readdressed in the device pane
    TSGNPanels project;
    ASSERT_FALSE(project.LoadFromFile(Saved(source)).has_value());
    // Loading keeps the stored Ids.
    const int loaded[] = {1, 2, 40, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(project.Items(i)->Id, loaded[i]);
    EXPECT_EQ(project.NextFreeId(), 3);
    EXPECT_EQ(project.AddPanel()->Id, 3);
    EXPECT_EQ(project.NextFreeId(), 7);
    project.Items(0)->Id = 5; // two panels on Id 5; Id 1 is free again
    EXPECT_EQ(project.AddPanel()->Id, 1);
    ASSERT_TRUE(project.DeletePanel(4)); // one of the two Id 5 panels
    EXPECT_EQ(project.NextFreeId(), 7);
    ASSERT_TRUE(project.DeletePanel(0)); // the other one
    EXPECT_EQ(project.AddPanel()->Id, 5);
    project.Clear();
    EXPECT_EQ(project.NextFreeId(), 1);

    // A failed load leaves the Ids as they were.
    project.AddPanel();
    EXPECT_TRUE(project.LoadFromFile(QByteArray("\x02\x00", 2)).has_value());
    EXPECT_EQ(project.NextFreeId(), 2);
}

} // namespace
