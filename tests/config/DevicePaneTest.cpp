// The device pane against a virtual card: the type text, the access gate's
// code sequences with the real prompt, the brightness and zone buttons, and
// letting go of a panel.
#include "ConfigFixture.h"
#include "app/InuptPwdFrm.h"
#include "config/Lighteness.h"
#include "config/PanelMorePropertyFrm.h"
#include "config/PartitionFrm.h"
#include "config/frameDeviceProperty.h"
#include "config/frameDeviceWell.h"
#include "support/ModalDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Types the code into the prompt and presses Return ("Enter") or Escape.
std::function<bool(QWidget*)> Answer(const QString& code, bool enter = true)
{
    // The code and the key choice are captured by value, so the handler still has them when the
    // script runs it later, once the prompt is open.
    return [code, enter](QWidget* w) {
        auto* prompt = qobject_cast<TInputPasswordForm*>(w);
        // A dialog other than the prompt fails the test, but the handler still returns at once, so
        // no keys are typed into the wrong window.
        EXPECT_NE(prompt, nullptr)
            << "expected the access code prompt, met " << w->objectName().toStdString();
        if (!prompt)
            return true;
        // The keys go through QTest as real key events, so the prompt is confirmed or cancelled by
        // its own key handling, as the PasswordPrompt test checks.
        QTest::keyClicks(prompt->MaskEdit1, code);
        QTest::keyClick(prompt->MaskEdit1, enter ? Qt::Key_Return : Qt::Key_Escape);
        return true;
    };
}

class DevicePane : public ConfigCardTest
{
protected:
    // Every test here starts with the card running and its version, block and zones already read,
    // so the pane has a described panel to bind.
    void SetUp() override
    {
        ConfigCardTest::SetUp();
        StartCard();
        ReadCardIntoPanel();
        // The panel is shown only after the reads, so the type caption can use the version the
        // card reported.
        pane.ShowPanel(panel);
    }
    // Notes whether the hardware dialog opened with advanced access, and
    // closes it.
    std::function<bool(QWidget*)> SeeHardware()
    {
        // The hardware dialog enables TntComboBox5 only with advanced access (see the hardware
        // tests), so its state tells which access level the gate granted.
        return [this](QWidget* w) {
            auto* form = qobject_cast<TPanelMoreForm*>(w);
            EXPECT_NE(form, nullptr) << "met " << w->objectName().toStdString();
            if (form) {
                Opened << (form->TntComboBox5->isEnabled() ? "advanced" : "basic");
                // Rejecting closes the dialog without sending anything to the card.
                form->reject();
            }
            return true;
        };
    }
    void Hardware()
    {
        QTest::mouseClick(pane.TntBitBtn1, Qt::LeftButton);
        // No handler may be left in the script: a prompt or dialog that was queued but never
        // opened fails here.
        EXPECT_EQ(script.Pending(), 0);
    }

    TDevicePropertyFrame pane{prompts};
    TModalScript script;
    QStringList Opened;
};

TEST_F(DevicePane, TypeTextFollowsThePanel)
{
    TDevicePropertyFrame fresh(prompts);
    // A pane with no panel bound shows the fallback caption; the bound pane shows the version read
    // in SetUp.
    EXPECT_EQ(fresh.TypeCaption->text(), "TYPE : Unkown");
    EXPECT_EQ(pane.TypeCaption->text(), "TYPE : KIVO-12 V1 .A .0");
    EXPECT_EQ(pane.TntBitBtn8->text(), "Zone Setup");
    EXPECT_EQ(pane.TntBitBtn1->iconSize(), QSize(48, 48));
    EXPECT_EQ(pane.TntBitBtn2->size(), QSize(165, 53));
    TDeviceWellFrame well;
    EXPECT_EQ(well.Label1->text(), "Device Well......");
}

TEST_F(DevicePane, BasicCodeIsAskedOnce)
{
    // Only one prompt is queued for two opens: after a correct basic code the second open goes
    // straight to the dialog.
    script.Then(Answer("739"));
    script.Then(SeeHardware());
    Hardware();
    script.Then(SeeHardware());
    Hardware();
    EXPECT_EQ(Opened, (QStringList{"basic", "basic"}));
    // Met holds the object names of the modal windows in the order they were met.
    EXPECT_EQ(script.Met, (QStringList{"InputPasswordForm", "PanelMoreForm", "PanelMoreForm"}));
}

TEST_F(DevicePane, AdvancedCodeIsAskedEveryTimeAndCancelKeepsIt)
{
    script.Then(Answer("739739"));
    script.Then(SeeHardware());
    Hardware();
    // Escape on the second prompt still opens the dialog with advanced access, because the earlier
    // advanced code stays in force.
    script.Then(Answer("", false));
    script.Then(SeeHardware());
    Hardware();
    // Confirming the basic code drops to basic access for the rest of the run.
    script.Then(Answer("739"));
    script.Then(SeeHardware());
    Hardware();
    script.Then(SeeHardware());
    Hardware();
    EXPECT_EQ(Opened, (QStringList{"advanced", "advanced", "basic", "basic"}));
    EXPECT_EQ(script.Unexpected, 0);
}

TEST_F(DevicePane, WrongCodeOpensNothingAndAsksAgain)
{
    // A wrong code gets no dialog and no message box, and no handler is queued for one.
    script.Then(Answer("1234"));
    Hardware();
    script.Then(Answer("", false)); // Cancel with no valid code: nothing
    Hardware();
    script.Then(Answer("739"));
    script.Then(SeeHardware());
    Hardware();
    EXPECT_EQ(Opened, QStringList{"basic"});
    EXPECT_TRUE(prompts.Messages.isEmpty());
    EXPECT_EQ(script.Unexpected, 0);
}

TEST_F(DevicePane, ButtonsDoNothingWithoutAPanel)
{
    TDevicePropertyFrame fresh(prompts);
    // A pane with no panel bound ignores all three buttons.
    QTest::mouseClick(fresh.TntBitBtn1, Qt::LeftButton);
    QTest::mouseClick(fresh.TntBitBtn2, Qt::LeftButton);
    QTest::mouseClick(fresh.TntBitBtn8, Qt::LeftButton);
    // The short wait lets any dialog that a click had queued appear before the check.
    QTest::qWait(50);
    EXPECT_TRUE(script.Met.isEmpty());
    // The three requests are the version, block and zone reads made by ReadCardIntoPanel in SetUp,
    // so the clicks sent nothing.
    EXPECT_TRUE(RequestedCommands(card).size() == 3u) << "only the fixture's own reads";
}

TEST_F(DevicePane, BrightnessOpensOnTheCardsLevel)
{
    VirtualCardState state = card.State();
    state.Brightness = 11;
    // The level is changed on the card after SetUp's reads, so the 11 seen in the dialog shows it
    // is read from the card when the button is clicked.
    card.SetState(state);
    script.Then([&](QWidget* w) {
        auto* form = qobject_cast<TLightForm*>(w);
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_EQ(form->TrackBar1->value(), 11);
            // Checked inside the handler, while the dialog is still open.
            EXPECT_FALSE(pane.TntBitBtn8->isEnabled()) << "buttons off while it is open";
            form->reject();
        }
        return true;
    });
    QTest::mouseClick(pane.TntBitBtn2, Qt::LeftButton);
    EXPECT_EQ(script.Met, QStringList{"LightForm"});
    EXPECT_TRUE(pane.TntBitBtn8->isEnabled());
}

TEST_F(DevicePane, ZoneSetupCancelIsOffOnlyForTheHardwareTag)
{
    QSignalSpy changed(&pane, &TDevicePropertyFrame::ZonesChanged);
    QList<bool> cancelEnabled;
    auto see = [&](QWidget* w) {
        auto* form = qobject_cast<TPartitionForm*>(w);
        EXPECT_NE(form, nullptr);
        if (form) {
            cancelEnabled << form->TntButton2->isEnabled();
            form->reject();
        }
        return true;
    };
    QObject menuEntry;
    menuEntry.setProperty("tag", 0);
    QObject hardwareTag;
    hardwareTag.setProperty("tag", 1);
    // The invokers are tried in this order: the button itself, a tag of 0, no invoker, and a tag
    // of 1; only the last has Cancel disabled.
    for (QObject* invoker : {static_cast<QObject*>(pane.TntBitBtn8), &menuEntry,
                             static_cast<QObject*>(nullptr), &hardwareTag}) {
        script.Then(see);
        pane.TntBitBtn8Click(invoker);
    }
    EXPECT_EQ(cancelEnabled, (QList<bool>{true, true, true, false}));
    // ZonesChanged is emitted once per opening, even though every dialog was rejected.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST_F(DevicePane, ZoneSetupWithTheCardAbsentStillOpens)
{
    // With no port listed the pane reports the missing card and still opens the zone dialog.
    NoCard();
    script.Then([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "PartitionForm");
        static_cast<QDialog*>(w)->reject();
        return true;
    });
    QTest::mouseClick(pane.TntBitBtn8, Qt::LeftButton);
    EXPECT_EQ(prompts.Messages, QStringList{"Cannot connect control card"});
    EXPECT_EQ(script.Met, QStringList{"PartitionForm"});
}

TEST_F(DevicePane, ForgottenPanelIsNeverUsed)
{
    // After ForgetPanel the pane holds no panel, shows the fallback caption and ignores its
    // buttons.
    pane.ForgetPanel(panel);
    EXPECT_EQ(pane.BoundPanel(), nullptr);
    EXPECT_EQ(pane.TypeCaption->text(), "TYPE : Unkown");
    QTest::mouseClick(pane.TntBitBtn8, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(script.Met.isEmpty());
}

TEST(PasswordPrompt, ReturnConfirmsAndEscapeCancels)
{
    TInputPasswordForm prompt;
    EXPECT_EQ(prompt.windowTitle(), "PassWord");
    EXPECT_EQ(prompt.size(), QSize(289, 117));
    EXPECT_EQ(prompt.MaskEdit1->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(prompt.Accepted());
    TModalScript script;
    script.Then(Answer("739"));
    // exec blocks until the queued handler types the code and presses Return.
    prompt.exec();
    EXPECT_TRUE(prompt.Accepted());
    EXPECT_EQ(prompt.Text(), "739");

    TInputPasswordForm cancelled;
    // The same script serves the second prompt; Escape leaves it unaccepted even with a valid code
    // typed.
    script.Then(Answer("739", false));
    cancelled.exec();
    EXPECT_FALSE(cancelled.Accepted());
}

} // namespace
