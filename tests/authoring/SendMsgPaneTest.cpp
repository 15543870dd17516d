// The play-property pane driven with keys and clicks: every list and the
// freeze field write into the bound item, and nothing is written unbound.
#include "authoring/frameSendMsg.h"
#include "authoring/frameUpDown.h"
#include "items/SGNText.h"
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class PropertyPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        item.Params.Effect = 3;
        item.Params.Speed = 7;
        item.Params.StayTime = 9;
        item.Params.FrameFlash = 0x25; // frame style 2, flash mode 5
        item.Params.Color = 2;
        pane.show();
        beforeBind = item.Params.ToBytes();
        pane.BindItem(&item);
    }

    // Replaces the freeze field's text by typing, as a user does.
    void TypeFreeze(const QString& text)
    {
        pane.FreezeEdit->setFocus();
        pane.FreezeEdit->selectAll();
        QTest::keyClick(pane.FreezeEdit, Qt::Key_Backspace);
        QTest::keyClicks(pane.FreezeEdit, text);
    }

    TSGNText item;
    TSendMsgPropertyFrame pane;
    std::array<uint8_t, TItemParams::Size> beforeBind{};
};

TEST_F(PropertyPane, BindingShowsTheItemAndStoresNothing)
{
    EXPECT_EQ(pane.AnimateBox->currentText(), QStringLiteral("Move To Top"));
    EXPECT_EQ(pane.RateBox->currentText(), QStringLiteral("7"));
    EXPECT_EQ(pane.FreezeEdit->text(), QStringLiteral("9"));
    EXPECT_EQ(pane.FreezeSpin->Position(), 9);
    EXPECT_EQ(pane.ColorFrmBox->currentText(), QStringLiteral("4 Pixels Of Gre"));
    EXPECT_EQ(pane.ColorBox->currentText(), QStringLiteral("Green"));
    EXPECT_EQ(item.Params.ToBytes(), beforeBind);
    EXPECT_EQ(pane.AnimateBox->maxVisibleItems(), 15);
    EXPECT_EQ(pane.AnimateBox->accessibleName(), QStringLiteral("Animate:"));
    EXPECT_EQ(pane.FreezeEdit->accessibleName(), QStringLiteral("Freeze:"));
}

TEST_F(PropertyPane, ListsStoreTheirValuesInTheItem)
{
    QSignalSpy colour(&pane, &TSendMsgPropertyFrame::ColorChanged);
    ASSERT_TRUE(ChooseEntry(pane.AnimateBox, "Random"));
    EXPECT_EQ(item.Params.Effect, 18);
    ASSERT_TRUE(ChooseEntry(pane.RateBox, "15(Fast)"));
    EXPECT_EQ(item.Params.Speed, 15);
    ASSERT_TRUE(ChooseEntry(pane.ColorFrmBox, "Two Yel   Lines Rol"));
    EXPECT_EQ(item.Params.FrameStyle(), 15);
    EXPECT_EQ(item.Params.FlashMode(), 5);
    EXPECT_EQ(colour.count(), 0);
    ASSERT_TRUE(ChooseEntry(pane.ColorBox, "Yellow"));
    EXPECT_EQ(item.Params.Color, 3);
    // The host page learns of the colour once it is stored.
    EXPECT_GE(colour.count(), 1);
}

TEST_F(PropertyPane, FreezeSpinnerStepsWithinItsRangeWithoutWrapping)
{
    QTest::mouseClick(pane.FreezeSpin->UpButton, Qt::LeftButton);
    EXPECT_EQ(item.Params.StayTime, 10);
    EXPECT_EQ(pane.FreezeEdit->text(), QStringLiteral("10"));

    TypeFreeze("254");
    EXPECT_EQ(item.Params.StayTime, 254);
    QTest::mouseClick(pane.FreezeSpin->UpButton, Qt::LeftButton);
    QTest::mouseClick(pane.FreezeSpin->UpButton, Qt::LeftButton);
    EXPECT_EQ(item.Params.StayTime, 255);
    EXPECT_EQ(pane.FreezeEdit->text(), QStringLiteral("255"));

    TypeFreeze("0");
    QTest::mouseClick(pane.FreezeSpin->DownButton, Qt::LeftButton);
    EXPECT_EQ(item.Params.StayTime, 0);
}

TEST_F(PropertyPane, FreezeFieldTakesWholeNumbersAndRestoresAnythingElse)
{
    TypeFreeze("42");
    EXPECT_EQ(item.Params.StayTime, 42);
    EXPECT_EQ(pane.FreezeSpin->Position(), 42);

    // A letter is not a number: the field gets the spinner's value back,
    // selected, so the next digit replaces it.
    QTest::keyClick(pane.FreezeEdit, Qt::Key_X);
    EXPECT_EQ(pane.FreezeEdit->text(), QStringLiteral("42"));
    EXPECT_EQ(pane.FreezeEdit->selectedText(), QStringLiteral("42"));
    EXPECT_EQ(item.Params.StayTime, 42);
    QTest::keyClick(pane.FreezeEdit, Qt::Key_7);
    EXPECT_EQ(item.Params.StayTime, 7);

    // Beyond the range the spinner stops at 255 and the field says so.
    TypeFreeze("300");
    EXPECT_EQ(item.Params.StayTime, 255);
    EXPECT_EQ(pane.FreezeEdit->text(), QStringLiteral("255"));
}

TEST_F(PropertyPane, UnboundPaneShowsFirstEntriesAndChangesNothing)
{
    pane.UnbindItem();
    const auto before = item.Params.ToBytes();
    for (QComboBox* list : {pane.AnimateBox, pane.RateBox, pane.ColorFrmBox, pane.ColorBox}) {
        EXPECT_EQ(list->currentIndex(), 0) << list->objectName().toStdString();
        EXPECT_FALSE(list->isEnabled());
    }
    EXPECT_EQ(pane.FreezeEdit->text(), QStringLiteral("0"));
    EXPECT_FALSE(pane.FreezeEdit->isEnabled());
    EXPECT_FALSE(pane.FreezeSpin->isEnabled());

    // Even set from code, no control reaches the item.
    pane.ColorBox->setCurrentIndex(2);
    pane.AnimateBox->setCurrentIndex(5);
    pane.FreezeEdit->setText(QStringLiteral("77"));
    EXPECT_EQ(item.Params.ToBytes(), before);
    EXPECT_EQ(pane.BoundItem(), nullptr);
}

} // namespace
