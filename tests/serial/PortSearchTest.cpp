// The port search over listed ports: a silent line first, the virtual card
// second; the texts and progress positions it shows, in the core and in the
// "Auto Search" dialog.
#include "serial/PortSearch.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "serial/PortList.h"
#include "serial/SearchFrm.h"
#include "serial/UiHooks.h"
#include "support/CardPorts.h"
#include "support/WindowWatch.h"
#include "vcard/VirtualCard.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class PortSearch : public ::testing::Test
{
protected:
    // The silent card never answers, so a search must pass over a port that opens but stays quiet.
    // PortNumber starts at 9, which no listed port has, so tests can see whether the search
    // changes it or restores it.
    void SetUp() override
    {
        VirtualCardOptions silent;
        silent.Silent = true;
        mute = std::make_unique<VirtualCard>(silent);
        ASSERT_TRUE(mute->Start());
        ASSERT_TRUE(card.Start());
        panel = project.AddPanel();
        project.PortNumber = 9;
    }
    // The dialog test installs an event pump; clearing it here keeps it out of later tests.
    void TearDown() override { UiHooks::SetPump(nullptr); }

    // Port 3 is the silent card and port 5 the answering one, joined with a colon into one port
    // list.
    QString Ports() const { return PortEntry(3, *mute) + QLatin1Char(':') + PortEntry(5, card); }

    // Runs the search in the core, noting the texts and positions it shows.
    bool Search()
    {
        // The view's hooks only record, so the search runs without widgets and its texts and
        // positions can be compared whole.
        TPortSearchView view;
        view.Label = [this](const QString& t) { labels << t; };
        view.Progress = [this](int v) { progress.push_back(v); };
        return RunPortSearch(panel, view);
    }

    QStringList labels;
    std::vector<int> progress;
    std::unique_ptr<VirtualCard> mute;
    VirtualCard card;
    TSGNPanels project;
    TSGNPanel* panel = nullptr;
};

} // namespace

TEST_F(PortSearch, FindsTheCardOnTheSecondPort)
{
    ListedPorts listed(Ports());
    EXPECT_TRUE(Search());
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Test COM3 @ 57600"), QStringLiteral("Test COM5 @ 57600"),
                           QStringLiteral("Found KIVO-12 V1 .A .0 COM5 @ 57600")}));
    // The bar starts at 0 and ends at 100, with steps in between while the two ports are tried.
    EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 100}));
    EXPECT_EQ(project.PortNumber, 5);
    EXPECT_FALSE(panel->Link->IsOpen());
    EXPECT_EQ(panel->Width(), 128); // the card's block was read
    EXPECT_EQ(panel->LastAnswer, TSGNPanel::CardAnswer::Answered);
    EXPECT_EQ(panel->LastAnswerPort, 5);
}

TEST_F(PortSearch, WithoutACardThePortIsRestored)
{
    // Port 4 names a path with no device, so neither listed port answers.
    ListedPorts listed(PortEntry(3, *mute) + QStringLiteral(":COM4=/nonexistent/tty"));
    EXPECT_FALSE(Search());
    EXPECT_EQ(labels.last(), QStringLiteral("Not Found Panel"));
    // Two texts come before the failure text, one for each listed port.
    EXPECT_EQ(labels.size(), 3);
    EXPECT_EQ(progress, (std::vector<int>{0, 100}));
    // The port set in SetUp is back, and the last answer is recorded as none on that port.
    EXPECT_EQ(project.PortNumber, 9);
    EXPECT_FALSE(panel->Link->IsOpen());
    EXPECT_EQ(panel->LastAnswer, TSGNPanel::CardAnswer::NoAnswer);
    EXPECT_EQ(panel->LastAnswerPort, 9);
}

TEST_F(PortSearch, NoPortListed)
{
    // With an empty list the search fails without trying any port.
    ListedPorts listed{QString()};
    EXPECT_FALSE(Search());
    EXPECT_EQ(labels, QStringList{QStringLiteral("Not Found Panel")});
    EXPECT_EQ(progress, (std::vector<int>{0, 100}));
    EXPECT_EQ(project.PortNumber, 9);
}

TEST_F(PortSearch, DialogSearchesByItselfAndShowsTheCard)
{
    ListedPorts listed(Ports());
    // The form starts its search by itself, so events must be processed while it waits on the
    // card.
    UiHooks::SetPump([] { QCoreApplication::processEvents(); });
    TSearchForm form(nullptr, panel);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Auto Search"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Test:"));
    // Before it is shown, the bar already stands at 100.
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_EQ(form.TntButton1->text(), QStringLiteral("Search"));
    EXPECT_EQ(form.TntButton2->text(), QStringLiteral("Custom"));
    EXPECT_FALSE(form.TntButton2->isEnabled()) << "Custom has no command";
    EXPECT_EQ(form.TntButton3->text(), QStringLiteral("Close"));

    // Watch the label and the buttons while the search runs.
    bool disabledWhileSearching = false;
    // Each progress step records the label shown at that moment and whether Search was disabled.
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, [&](int) {
        labels << form.Label1->text();
        if (!form.TntButton1->isEnabled())
            disabledWhileSearching = true;
    });
    form.show();
    // Processes events for up to 10 s until the Found text appears.
    PumpUntil([&] { return form.Label1->text().startsWith(QLatin1String("Found")); }, 10000);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Found KIVO-12 V1 .A .0 COM5 @ 57600"));
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_TRUE(disabledWhileSearching);
    EXPECT_TRUE(form.TntButton1->isEnabled());
    EXPECT_FALSE(form.TntButton2->isEnabled());
    EXPECT_EQ(project.PortNumber, 5);
    EXPECT_TRUE(labels.contains(QStringLiteral("Test COM5 @ 57600")));

    // Close hides the form.
    form.TntButton3->click();
    EXPECT_FALSE(form.isVisible());
}
