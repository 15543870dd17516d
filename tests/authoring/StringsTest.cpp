// The option tables: which text stands for which stored value, and filling
// a list control from a table.
#include "authoring/Strings.h"
#include "items/SGNTemperature.h"
#include "items/SGNTimer.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

// Each case checks a table's declared Count, that Entries() has exactly that many items, and that
// At(Index) returns Text; texts are compared exactly, so inner and trailing spaces such as in
// "Horizontal   " are part of the stored entry.
TEST(OptionTables, EachTableHoldsItsEntriesAtTheIndexOfTheirValue)
{
    struct Case
    {
        const Strings::TStringTable* Table;
        int Count;
        int Index;
        QString Text;
    };
    const Case cases[] = {
        {&Strings::Effects, 20, 0, "Static"},
        {&Strings::Effects, 20, 10, "Block by Block"},
        {&Strings::Effects, 20, 19, "Blink"},
        {&Strings::Rates, 16, 14, "14"},
        {&Strings::Rates, 16, 15, "15(Fast)"},
        {&Strings::FrameStyles, 16, 11, "One Gre  Line Rol"},
        {&Strings::FrameStyles, 16, 15, "Two Yel   Lines Rol"},
        {&Strings::Colors, 3, 2, "Yellow"},
        {&Strings::PageLayouts, 2, 0, "Horizontal   "},
        {&Strings::CountdownDigits, 4, 3, "9999 Days"},
        {&Strings::ClockFormats, 2, 1, "20{N}-{Y}-{R} {S}:{F}:{M} {W}"},
        {&Strings::TemperatureFormats, 3, 2, QString::fromUtf8("humidity\uFF1A{S}%")},
        {&Strings::WeekdayNames, 8, 7, "日"},
        {&Strings::ScanModes16, 1, 0, "16.0:No warp,1 data = 16 row.(16-P16)"},
        {&Strings::ScanModes8, 3, 1, "8.1:warp to up,1 data = 16 row(08-P16-08)"},
        {&Strings::ScanModes4, 9, 7, "4.7:warp to down,1 data = 8 row, No OE.(04-P08-16)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Table->Count, c.Count) << c.Text.toStdString();
        EXPECT_EQ(c.Table->Entries().size(), c.Count) << c.Text.toStdString();
        EXPECT_EQ(c.Table->At(c.Index), c.Text);
    }
    // At gives an empty QString rather than failing for an index one past the end (20 in the
    // 20-entry Effects table) or below zero.
    EXPECT_EQ(Strings::Effects.At(20), QString());
    EXPECT_EQ(Strings::Effects.At(-1), QString());
}

TEST(OptionTables, FirstPresetsAreTheTemplatesOfNewItems)
{
    // The first clock and temperature presets must equal the Template of a default-constructed
    // timer and temperature item, so a new item matches the first entry of its list.
    EXPECT_EQ(Strings::ClockFormats.At(0), TSGNTimer().Template);
    EXPECT_EQ(Strings::TemperatureFormats.At(0), TSGNTemperature().Template);
    // "℃" is one character.
    EXPECT_EQ(Strings::TemperatureFormats.At(1), QStringLiteral("temperature\uFF1A{W}\u2103"));
}

TEST(OptionTables, FillingAListReplacesWhatItHeld)
{
    QComboBox list;
    list.addItems({"old 1", "old 2", "old 3", "old 4"});
    // Filling with the table's full Count drops the four old entries and leaves exactly the three
    // ScanModes8 texts, in table order.
    FillComboFromTable(list, Strings::ScanModes8, Strings::ScanModes8.Count);
    ASSERT_EQ(list.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.itemText(i), Strings::ScanModes8.At(i));
    // A count beyond the table stops at its end.
    FillComboFromTable(list, Strings::Colors, 10);
    // Three, not six, also shows the ScanModes8 entries were replaced rather than appended to.
    EXPECT_EQ(list.count(), 3);
}

TEST(OptionTables, DisplayColoursByColourValue)
{
    // Colour values 1, 2, 3 and 7 map to red, green, yellow and white; 0 and an out-of-range value
    // such as 200 both give black.
    EXPECT_EQ(Strings::DisplayColor(1), QColor(255, 0, 0));
    EXPECT_EQ(Strings::DisplayColor(2), QColor(0, 255, 0));
    EXPECT_EQ(Strings::DisplayColor(3), QColor(255, 255, 0));
    EXPECT_EQ(Strings::DisplayColor(7), QColor(255, 255, 255));
    EXPECT_EQ(Strings::DisplayColor(0), QColor(0, 0, 0));
    EXPECT_EQ(Strings::DisplayColor(200), QColor(0, 0, 0));
}

} // namespace
