// The brightness and sleep schedule dialogs against a virtual card: the
// quiet read at opening, the buttons' reads and writes with their messages.
#include "ConfigFixture.h"
#include "config/Lighteness.h"
#include "config/PowerFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <array>

namespace {

using BrightnessDialog = ConfigCardTest;

TEST_F(BrightnessDialog, OpeningShowsTheCardsLevelQuietly)
{
    VirtualCardState state;
    state.Brightness = 0x3A; // the level is the low four bits
    StartCard(state);
    TLightForm form(prompts);
    form.LoadFromPanel(panel);
    form.show();
    // 0x3A keeps its low four bits, 0xA, so the bar shows 10; the label read at opening carries no
    // percentage.
    EXPECT_EQ(form.TrackBar1->value(), 10);
    EXPECT_EQ(form.Label1->text(), "Lighteness:10");
    EXPECT_TRUE(prompts.Messages.isEmpty());
    // Loading neither prompts nor leaves the card link open.
    EXPECT_FALSE(panel->Link->IsOpen());

    // Level 0 at opening: the bar does not move and the label loses its share.
    state.Brightness = 0;
    card.SetState(state);
    TLightForm zero(prompts);
    zero.LoadFromPanel(panel);
    EXPECT_EQ(zero.Label1->text(), "Lighteness:0");
}

TEST_F(BrightnessDialog, MovingTheBarShowsTheShareAndSendWritesTheLevel)
{
    StartCard();
    TLightForm form(prompts);
    form.LoadFromPanel(panel);
    form.show();
    form.TrackBar1->setFocus();
    QTest::keyClick(form.TrackBar1, Qt::Key_End);
    // The share is the level over 15, truncated: 13 gives 86.67, shown as 86%, and 7 gives 46.67,
    // shown as 46%.
    EXPECT_EQ(form.Label1->text(), "Lighteness:15 [100%]");
    QTest::keyClick(form.TrackBar1, Qt::Key_Left);
    QTest::keyClick(form.TrackBar1, Qt::Key_Left);
    EXPECT_EQ(form.Label1->text(), "Lighteness:13 [86%]");
    EXPECT_EQ(TLightForm::LevelText(7), "Lighteness:7 [46%]");

    form.TrackBar1->setValue(15);
    // The send button writes the bar's level to the card, reports one success with a blank
    // caption, and is enabled again afterwards.
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);
    EXPECT_EQ(card.State().Brightness, 15);
    EXPECT_EQ(prompts.Messages, QStringList{"Send msg success"});
    EXPECT_EQ(prompts.Captions, QStringList{" "});
    EXPECT_TRUE(form.TntButton1->isEnabled());
}

TEST_F(BrightnessDialog, ReadButtonTellsTheOutcome)
{
    VirtualCardState state;
    state.Brightness = 4;
    StartCard(state);
    TLightForm form(prompts);
    form.LoadFromPanel(panel);
    form.show();
    state.Brightness = 12;
    card.SetState(state);

    // The buttons are disabled for the exchange and back afterwards.
    bool disabledDuring = false;
    // The pump runs while the exchange waits. It records whether the read button was ever disabled
    // and keeps processing events.
    UiHooks::SetPump([&] {
        disabledDuring = disabledDuring || !form.TntButton2->isEnabled();
        QCoreApplication::processEvents();
    });
    // The card changed to 12 after opening, so the read moves the bar to 12, and the label again
    // has no percentage.
    QTest::mouseClick(form.TntButton2, Qt::LeftButton);
    EXPECT_TRUE(disabledDuring);
    EXPECT_TRUE(form.TntButton1->isEnabled() && form.TntButton2->isEnabled());
    EXPECT_EQ(form.TrackBar1->value(), 12);
    EXPECT_EQ(form.Label1->text(), "Lighteness:12");
    EXPECT_EQ(prompts.Messages, QStringList{"Send msg success"});

    // A silenced card leaves the bar at 12, and both read and send each add one "Cannot connect
    // control card".
    Silence();
    QTest::mouseClick(form.TntButton2, Qt::LeftButton);
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);
    EXPECT_EQ(form.TrackBar1->value(), 12);
    EXPECT_EQ(prompts.Messages, (QStringList{"Send msg success", "Cannot connect control card",
                                             "Cannot connect control card"}));
}

TEST_F(BrightnessDialog, AbsentCardAtOpeningLeavesLevelZero)
{
    // With no card, the silent read at opening changes nothing, and the label keeps its default
    // text with a 0% share.
    NoCard();
    TLightForm form(prompts);
    form.LoadFromPanel(panel);
    form.show();
    EXPECT_EQ(form.TrackBar1->value(), 0);
    EXPECT_EQ(form.Label1->text(), "Lighteness:0 [0%]");
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

using SleepDialog = ConfigCardTest;

// One snapshot of the dialog. Lists holds the current indices in the order wake hour, wake minute,
// sleep hour, sleep minute, and ListsEnabled is judged by the wake hour list alone.
struct ShownSchedule
{
    bool Auto;
    bool ListsEnabled;
    std::array<int, 4> Lists;
};

ShownSchedule Shown(const TPowerForm& form)
{
    return {form.AutoSleep->isChecked(),
            form.WakeHourList->isEnabled(),
            {form.WakeHourList->currentIndex(), form.WakeMinuteList->currentIndex(),
             form.SleepHourList->currentIndex(), form.SleepMinuteList->currentIndex()}};
}

// Only the sleep fields are set, each narrowed to uint8_t; the rest of the state keeps its
// defaults.
VirtualCardState Schedule(int mode, int wh, int wm, int sh, int sm)
{
    VirtualCardState state;
    state.SleepMode = static_cast<uint8_t>(mode);
    state.WakeHour = static_cast<uint8_t>(wh);
    state.WakeMinute = static_cast<uint8_t>(wm);
    state.SleepHour = static_cast<uint8_t>(sh);
    state.SleepMinute = static_cast<uint8_t>(sm);
    return state;
}

TEST_F(SleepDialog, OpeningShowsTheCardsScheduleWithRangesReplaced)
{
    struct Case
    {
        const char* Name;
        VirtualCardState State;
        int Mode;
        ShownSchedule Expected;
    };
    // An out-of-range wake hour of 25 opens showing 9, and mode 2 opens as the "never" choice, so
    // Values() reports mode 0.
    const Case cases[] = {
        {"auto 06:30 to 23:15", Schedule(1, 6, 30, 23, 15), 1, {true, true, {6, 30, 23, 15}}},
        {"wake hour 25 shows 9", Schedule(1, 25, 0, 22, 0), 1, {true, true, {9, 0, 22, 0}}},
        {"mode 2 ends as never", Schedule(2, 7, 0, 22, 0), 0, {false, false, {7, 0, 22, 0}}},
    };
    // A single card is started, and each case swaps its state before building a new form.
    StartCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        card.SetState(c.State);
        TPowerForm form(prompts);
        form.LoadFromPanel(panel);
        form.show();
        const ShownSchedule shown = Shown(form);
        EXPECT_EQ(shown.Auto, c.Expected.Auto);
        EXPECT_EQ(shown.ListsEnabled, c.Expected.ListsEnabled);
        EXPECT_EQ(shown.Lists, c.Expected.Lists);
        EXPECT_EQ(form.Values().Mode, c.Mode);
    }
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST_F(SleepDialog, SwitchedOffCardShowsTheDefaultsQuietly)
{
    // A silent card never answers, so the dialog keeps its defaults of 09:00 and 21:00 with the
    // lists disabled.
    StartCard({}, [] {
        VirtualCardOptions o;
        o.Silent = true;
        return o;
    }());
    TPowerForm form(prompts);
    form.LoadFromPanel(panel);
    form.show();
    const ShownSchedule shown = Shown(form);
    EXPECT_TRUE(form.DontSleep->isChecked());
    EXPECT_FALSE(shown.ListsEnabled);
    EXPECT_EQ(shown.Lists, (std::array<int, 4>{9, 0, 21, 0}));
    EXPECT_TRUE(prompts.Messages.isEmpty());
    EXPECT_FALSE(panel->Link->IsOpen());

    QTest::mouseClick(form.TntButton2, Qt::LeftButton);
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);
    EXPECT_EQ(prompts.Messages,
              (QStringList{"Cannot connect control card", "Cannot connect control card"}));
}

TEST_F(SleepDialog, ReadButtonTakesTheValuesAsTheyAreAndSendGivesThemBack)
{
    StartCard(Schedule(0, 8, 0, 20, 0));
    TPowerForm form(prompts);
    form.LoadFromPanel(panel);
    form.show();
    ASSERT_TRUE(form.DontSleep->isChecked());

    // The read button keeps raw values: mode 2 stays in Values(), and hour 25 has no list entry,
    // so the index is -1; sending then writes 2, 25, 10 and 45 back over the zeroed card.
    card.SetState(Schedule(2, 25, 10, 22, 45));
    QTest::mouseClick(form.TntButton2, Qt::LeftButton);
    EXPECT_EQ(prompts.Messages, QStringList{"Send msg success"});
    EXPECT_EQ(form.Values().Mode, 2) << "\"Don't Sleep\" was already selected";
    EXPECT_EQ(form.WakeHourList->currentIndex(), -1);

    card.SetState(Schedule(0, 0, 0, 0, 0));
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);
    const VirtualCardState sent = card.State();
    EXPECT_EQ(sent.SleepMode, 2);
    EXPECT_EQ(sent.WakeHour, 25);
    EXPECT_EQ(sent.WakeMinute, 10);
    EXPECT_EQ(sent.SleepMinute, 45);
}

TEST_F(SleepDialog, DontSleepSendsModeZeroWithTheTimesShown)
{
    StartCard(Schedule(1, 6, 30, 23, 15));
    TPowerForm form(prompts);
    form.LoadFromPanel(panel);
    form.show();
    // Setting the index and emitting activated stands for a user choice of minute 5; "Don't Sleep"
    // disables the lists, yet send still writes mode 0 with 06:30 and 23:05.
    form.SleepMinuteList->setCurrentIndex(5);
    Q_EMIT form.SleepMinuteList->activated(5);
    QTest::mouseClick(form.DontSleep, Qt::LeftButton);
    EXPECT_FALSE(form.WakeHourList->isEnabled());
    QTest::mouseClick(form.TntButton1, Qt::LeftButton);
    const VirtualCardState sent = card.State();
    EXPECT_EQ(sent.SleepMode, 0);
    EXPECT_EQ(sent.WakeHour, 6);
    EXPECT_EQ(sent.WakeMinute, 30);
    EXPECT_EQ(sent.SleepHour, 23);
    EXPECT_EQ(sent.SleepMinute, 5);
    EXPECT_EQ(prompts.Messages, QStringList{"Send msg success"});
}

} // namespace
