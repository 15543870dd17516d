// "Hardware Setup" against a virtual card: every control and the byte it
// edits, the scan type and variant with their illustrations, reading the
// card's block, and "Send" with the clear and the zone re-apply.
#include "ConfigFixture.h"
#include "config/PanelMorePropertyFrm.h"
#include "config/ScanIllustrations.h"
#include "items/SGNSendMsg.h"
#include "protocol/CardCommands.h"
#include "protocol/SetHWParam.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

namespace {

// A 128 x 32 one-colour block with every byte the dialog does not show set,
// so that they can be seen to travel unchanged.
VirtualCardState CardWithBlock(uint8_t scan)
{
    // Block bytes as the tests read them: 0 is the width in units of 8 (16 gives 128), 1 the
    // height in units of 8 (4 gives 32), 2 to 4 the three colour and level lists, 6 the scan byte,
    // 7 the RG exchange and 10 the speed entry; 5, 8, 9 and 11 to 15 have no control.
    VirtualCardState state;
    state.HardwareParams = {16,   4,    1, 1,    0,    0xA5, scan, 0,
                            0x11, 0x22, 3, 0x33, 0x44, 0x55, 0x66, 0x77};
    return state;
}

class HardwareSetup : public ConfigCardTest
{
protected:
    // The card is started with the block, the panel reads it and the form is loaded from the
    // panel, so the form starts from what the card holds.
    void Open(uint8_t scan)
    {
        StartCard(CardWithBlock(scan));
        ReadCardIntoPanel();
        form.LoadFromPanel(panel);
        form.show();
    }
    // Chooses entry k of a list as the user does.
    static void Choose(QComboBox* list, int k)
    {
        // setCurrentIndex alone does not emit activated, which Qt emits only for user choices; the
        // form reacts to activated, so the signal is emitted here by hand.
        list->setCurrentIndex(k);
        Q_EMIT list->activated(k);
    }
    std::vector<int> Commands() const { return RequestedCommands(card); }

    TPanelMoreForm form{prompts};
};

TEST_F(HardwareSetup, ControlsShowTheBlock)
{
    Open(0x43);
    // The entry shows "1" and is disabled, so it cannot be edited.
    EXPECT_EQ(form.TntEdit1->text(), "1");
    EXPECT_FALSE(form.TntEdit1->isEnabled());
    // Width 16 × 8 = 128, height 4 × 8 = 32.
    EXPECT_EQ(form.TntEdit3->text(), "128");
    EXPECT_EQ(form.TntEdit2->text(), "32");
    EXPECT_TRUE(form.TntEdit3->isReadOnly());
    EXPECT_EQ(form.TntComboBox3->currentText(), "R");
    EXPECT_EQ(form.TntComboBox2->currentText(), "H");
    EXPECT_EQ(form.TntComboBox1->currentText(), "L");
    // Byte 10 is 3, so the speed list shows entry 3.
    EXPECT_EQ(form.TntComboBox7->currentIndex(), 3);
    EXPECT_EQ(form.TntComboBox7->itemText(15), "15(Fast)");
    EXPECT_EQ(form.WorkingCopy(), panel->HardwareParams);
    EXPECT_EQ(form.Image1->size(), QSize(414, 138));
}

TEST_F(HardwareSetup, ScanTypeAndVariant)
{
    Open(0x43);
    // Scan byte 0x43: the high part 0x40 picks "1/4" and the low 3 picks variant 3, shown as
    // BMP_ST_4_3.
    EXPECT_TRUE(form.ScanRadios[2]->isChecked()); // "1/4"
    EXPECT_EQ(form.TntComboBox9->count(), 9);
    EXPECT_EQ(form.TntComboBox9->currentIndex(), 3);
    EXPECT_EQ(form.ShownIllustration(), "BMP_ST_4_3");
    EXPECT_TRUE(form.ScanGroup->isEnabled());

    QTest::mouseClick(form.ScanRadios[1], Qt::LeftButton); // "1/8"
    // Choosing "1/8" writes 0x80, variant 0, and the list shrinks to the three "1/8" variants.
    EXPECT_EQ(form.WorkingCopy()[6], 0x80);
    EXPECT_EQ(form.TntComboBox9->count(), 3);
    EXPECT_EQ(form.TntComboBox9->currentIndex(), 0);
    EXPECT_EQ(form.ShownIllustration(), "BMP_ST_8_0");

    Choose(form.TntComboBox9, 2);
    // Variant 2 under "1/8" gives 0x80 + 2 = 0x82.
    EXPECT_EQ(form.WorkingCopy()[6], 0x82);
    EXPECT_EQ(form.ShownIllustration(), "BMP_ST_8_2");

    QTest::mouseClick(form.ScanRadios[2], Qt::LeftButton); // "1/4" from anywhere
    // Going back to "1/4" does not keep the old variant: it writes 0x41, variant 1.
    EXPECT_EQ(form.WorkingCopy()[6], 0x41);
    EXPECT_EQ(form.TntComboBox9->currentIndex(), 1);
    EXPECT_EQ(form.ShownIllustration(), "BMP_ST_4_1");

    QTest::mouseClick(form.ScanRadios[0], Qt::LeftButton); // "1/16"
    // "1/16" has no variants, so the byte is 0x00 and the variant group is disabled.
    EXPECT_EQ(form.WorkingCopy()[6], 0x00);
    EXPECT_FALSE(form.ScanGroup->isEnabled());
    EXPECT_EQ(form.ShownIllustration(), "BMP_ST_16_0");

    // "1/2" and "Static" have no scan byte: shown, not choosable.
    EXPECT_FALSE(form.ScanRadios[3]->isEnabled());
    EXPECT_FALSE(form.ScanRadios[4]->isEnabled());
    EXPECT_EQ(panel->HardwareParams[6], 0x43) << "nothing reaches the panel before Send";
}

TEST_F(HardwareSetup, UnknownScanTypeIsShownAsNothingAndKept)
{
    // 0x25 matches no scan type: no radio is checked, the variant list is empty, the 1/16 picture
    // is shown, and the byte stays as read.
    Open(0x25);
    for (QRadioButton* radio : form.ScanRadios)
        EXPECT_FALSE(radio->isChecked());
    EXPECT_EQ(form.TntComboBox9->count(), 0);
    EXPECT_EQ(form.ShownIllustration(), "BMP_ST_16_0");
    EXPECT_EQ(form.WorkingCopy()[6], 0x25);
}

TEST_F(HardwareSetup, EditsReachOnlyTheWorkingCopy)
{
    Open(0x00);
    // 2040 / 8 = 255 goes into byte 0 and 256 / 8 = 32 into byte 1.
    form.TntUpDown3->setValue(2040);
    form.TntUpDown2->setValue(256);
    Choose(form.TntComboBox3, 2); // RGB
    Choose(form.TntComboBox2, 0);
    Choose(form.TntComboBox1, 1);
    Choose(form.TntComboBox7, 15);
    const auto& w = form.WorkingCopy();
    EXPECT_EQ(w[0], 255);
    EXPECT_EQ(w[1], 32);
    EXPECT_EQ(w[2], 3);
    EXPECT_EQ(w[3], 0);
    EXPECT_EQ(w[4], 1);
    EXPECT_EQ(w[10], 15);
    // RG exchange is on or off, whichever level is chosen.
    const std::pair<int, int> levels[] = {{0, 0}, {1, 1}, {9, 1}, {15, 1}};
    for (const auto& [entry, stored] : levels) {
        Choose(form.TntComboBox5, entry);
        EXPECT_EQ(form.WorkingCopy()[7], stored) << "entry " << entry;
    }
    // The panel still holds the 16 it read; only the form's copy changed.
    EXPECT_EQ(panel->HardwareParams[0], 16);
}

TEST_F(HardwareSetup, AdvancedAccessEnablesTheThreeLists)
{
    Open(0x00);
    EXPECT_FALSE(form.TntComboBox5->isEnabled());
    EXPECT_FALSE(form.TntComboBox7->isEnabled());
    EXPECT_FALSE(form.ComboBox1->isEnabled());
    // The three lists and the RG label stay disabled until advanced access is set.
    form.SetAdvancedAccess(true);
    EXPECT_TRUE(form.TntComboBox5->isEnabled() && form.TntComboBox7->isEnabled() &&
                form.ComboBox1->isEnabled() && form.RGExchLabel->isEnabled());
}

TEST_F(HardwareSetup, ReadReplacesTheEditsWithTheCardsBlock)
{
    Open(0x00);
    form.TntUpDown3->setValue(64);
    VirtualCardState state = CardWithBlock(0x81);
    state.HardwareParams[0] = 20;
    card.SetState(state);
    // Reading replaces the edited 64 with the card's 20 × 8 = 160, and the new scan byte 0x81
    // shows BMP_ST_8_1.
    QTest::mouseClick(form.TntButton2, Qt::LeftButton);
    EXPECT_EQ(prompts.Messages, QStringList{"OK!"});
    EXPECT_EQ(form.TntEdit3->text(), "160");
    EXPECT_EQ(form.WorkingCopy()[0], 20);
    EXPECT_EQ(form.ShownIllustration(), "BMP_ST_8_1");
    EXPECT_FALSE(form.Busy());
    EXPECT_TRUE(form.TntButton1->isEnabled());

    // A silent card makes the read fail; the edited 96 stays as 96 / 8 = 12.
    Silence();
    form.TntUpDown3->setValue(96);
    QTest::mouseClick(form.TntButton2, Qt::LeftButton);
    EXPECT_EQ(prompts.Messages, (QStringList{"OK!", "Fail!"}));
    EXPECT_EQ(form.WorkingCopy()[0], 12) << "a failed read keeps the edits";
}

TEST_F(HardwareSetup, SendWritesTheBlockClearsAndReappliesTheZones)
{
    Open(0x43);
    form.TntUpDown3->setValue(64);
    auto sent = panel->HardwareParams; // as read from the card
    sent[0] = 8;
    // Requests from the fixture's reads are dropped, so Commands lists only what Send caused.
    card.ClearRequests();
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);

    const std::vector<int> commands = Commands();
    ASSERT_GE(commands.size(), 4u);
    EXPECT_NE(std::find(commands.begin(), commands.end(), TSetHWParam::CommandCode),
              commands.end());
    // The zone layout write comes last, after the block has been written.
    EXPECT_EQ(commands.back(), CardCommands::WriteZoneLayout);
    const VirtualCardState after = card.State();
    EXPECT_EQ(sent[5], 0xA5);
    EXPECT_EQ(sent[11], 0x33);
    // Only byte 0 changed (64 / 8 = 8); bytes 5 and 11, which have no control, reach the card as
    // they were read.
    EXPECT_EQ(after.HardwareParams, sent) << "the unseen bytes go back as read";
    EXPECT_EQ(panel->HardwareParams, sent);
    EXPECT_EQ(after.Clears, 2) << "the block's clear and the zone write's";
    // Clear, then the zone send's own messages.
    EXPECT_EQ(prompts.Messages, (QStringList{"Send msg success", "Send msg success"}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(panel->Zones.ZoneCount(), 1);
    // The single zone is re-applied at the new width, 64 × 32.
    EXPECT_EQ(*panel->Zones.Zone(0), (TZoneRect{0, 0, 64, 32}));
}

TEST_F(HardwareSetup, RefusedBlockIsReportedAndTheZonesStillFollow)
{
    Open(0x00);
    VirtualCardOptions refuse;
    // The card refuses the block, so the core's notice carries error code 0x04 and the dialog
    // shows the connect message, yet the zone send still follows and succeeds.
    refuse.RefuseParams = true;
    card.SetOptions(refuse);
    form.TntUpDown2->setValue(16);
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);
    EXPECT_EQ(Notices, QStringList{"Send msg fail。error code (0x04)"});
    EXPECT_EQ(prompts.Messages, (QStringList{"Cannot connect control card", "Send msg success"}));
    // 16 / 8 = 2 is kept in the panel although the card still holds 4.
    EXPECT_EQ(panel->HardwareParams[1], 2) << "the panel keeps the edited block";
    EXPECT_EQ(card.State().HardwareParams[1], 4);
    EXPECT_FALSE(panel->Link->IsOpen());
}

TEST_F(HardwareSetup, SilentOrAbsentCardTellsTwiceAndCloses)
{
    // The silent pass runs first so the card is started once; the absent pass then replaces the
    // listed ports with none.
    for (bool absent : {false, true}) {
        SCOPED_TRACE(absent ? "absent" : "silent");
        TPanelMoreForm dialog(prompts);
        // Each pass gets its own dialog and an empty message list, so the two expected messages
        // belong to that pass only.
        prompts.Messages.clear();
        if (absent) {
            NoCard();
        } else {
            StartCard();
            ReadCardIntoPanel();
            Silence();
        }
        dialog.LoadFromPanel(panel);
        dialog.show();
        dialog.TntUpDown3->setValue(96);
        QTest::mouseClick(dialog.TntButton1, Qt::LeftButton);
        EXPECT_EQ(prompts.Messages,
                  (QStringList{"Cannot connect control card", "Cannot connect control card"}));
        // The panel takes the edit (96 / 8 = 12) and the dialog closes as accepted even though
        // nothing reached the card.
        EXPECT_EQ(panel->HardwareParams[0], 12);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(panel->Link->IsOpen());
    }
}

TEST_F(HardwareSetup, ShrinkingThePanelKeepsEveryZoneInsideIt)
{
    // 128 x 32 with two zones side by side, 96 and 32 wide, and an item in
    // the second one.
    VirtualCardState state = CardWithBlock(0x00);
    state.ZoneTable = {1, 0, 0, 12, 4, 0, 0, 0, 1, 12, 0, 4, 4};
    StartCard(state);
    ReadCardIntoPanel();
    // The table gives a layout of type 1 with two zones of 96 and 32 columns.
    ASSERT_EQ(panel->Zones.LayoutType, 1);
    panel->Items.AddItem(0x8001)->Params.SetZone(2);
    form.LoadFromPanel(panel);
    form.show();
    form.TntUpDown3->setValue(64);
    // Shrinking 128 to 64 halves each zone: 96 becomes 48 and the second zone runs from 48 to 64.
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);

    ASSERT_EQ(panel->Zones.ZoneCount(), 2);
    EXPECT_EQ(*panel->Zones.Zone(0), (TZoneRect{0, 0, 48, 32}));
    EXPECT_EQ(*panel->Zones.Zone(1), (TZoneRect{48, 0, 64, 32}));
    // The item keeps its zone number 2 while that zone is resized.
    EXPECT_EQ(panel->Items.Items(0)->Params.Zone(), 2);
    const auto table = card.State().ZoneTable;
    // Entry 9 of the card's table is 6, that is 48 / 8.
    EXPECT_EQ(table[8 + 1], 6) << "the card's second zone starts at 48";
}

TEST(ScanIllustrations, ThirteenDistinctPicturesOfTheFixedSize)
{
    const QStringList names = ScanIllustrations::Names();
    // Thirteen pictures, each 414 × 138 and unlike every picture before it; BMP_ST_2_0 has no
    // picture.
    ASSERT_EQ(names.size(), 13);
    std::vector<QImage> drawn;
    for (const QString& name : names) {
        const QImage image = ScanIllustrations::Draw(name);
        ASSERT_EQ(image.size(), QSize(414, 138)) << name.toStdString();
        for (const QImage& other : drawn)
            EXPECT_NE(image, other) << name.toStdString();
        drawn.push_back(image);
    }
    EXPECT_TRUE(ScanIllustrations::Draw("BMP_ST_2_0").isNull());

    // A variant past the list's end (0x85, 0x4C) falls back to variant 1, and a scan type with no
    // match (0x21) falls back to the 1/16 picture.
    const std::pair<uint8_t, const char*> picks[] = {
        {0x00, "BMP_ST_16_0"}, {0x82, "BMP_ST_8_2"}, {0x85, "BMP_ST_8_1"},
        {0x48, "BMP_ST_4_8"},  {0x4C, "BMP_ST_4_1"}, {0x21, "BMP_ST_16_0"},
    };
    for (const auto& [scan, name] : picks)
        EXPECT_EQ(ScanIllustrations::NameForScanByte(scan), name) << int(scan);
}

} // namespace
