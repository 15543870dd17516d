// The configuration panes in the main window: the Setup menu runs the
// device pane's actions, a zone node shows the zone page, and the panes let
// go of a deleted panel.
#include "ConfigFixture.h"
#include "app/MainFrm.h"
#include "authoring/frameItemEditor.h"
#include "authoring/framePreview.h"
#include "config/PartitionFrm.h"
#include "config/frameDeviceProperty.h"
#include "config/framePartition.h"
#include "items/SGNText.h"
#include "model/PartitionLayouts.h"
#include "model/SGNPanel.h"
#include "support/ModalDialogs.h"
#include "support/WindowWatch.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

class WindowWiring : public ConfigCardTest
{
protected:
    void SetUp() override
    {
        ConfigCardTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The card runs but nothing is read; the main window builds its own project from a file in
        // the temporary folder.
        StartCard();
        form = std::make_unique<TMainForm>(dir.filePath("Tesslar.sgn"), &prompts);
        window = form.get();
    }
    void TearDown() override
    {
        // The window is destroyed first, while the hooks set by the base SetUp are still in place.
        form.reset();
        ConfigCardTest::TearDown();
    }
    // The window's first panel, not the fixture's panel.
    TSGNPanel* WindowPanel() { return form->Project().Items(0); }
    // The zone dialog, when it opens, is sent the layout chosen there.
    void SendLayoutInDialog(int layout)
    {
        // The layout is captured by value; the handler picks its radio and presses TntButton1 to
        // send it.
        script.Then([layout](QWidget* w) {
            auto* zones = qobject_cast<TPartitionForm*>(w);
            EXPECT_NE(zones, nullptr);
            if (zones) {
                QTest::mouseClick(zones->RadioItems[layout], Qt::LeftButton);
                QTest::mouseClick(zones->TntButton1, Qt::LeftButton);
            }
            return true;
        });
    }
    // Each item's zone number, in item order.
    static QList<int> ItemZones(const TSGNPanel* panel)
    {
        QList<int> zones;
        for (int i = 0; i < panel->Items.Count(); ++i)
            zones << panel->Items.Items(i)->Params.Zone();
        return zones;
    }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    QWidget* window = nullptr;
    TModalScript script;
};

TEST_F(WindowWiring, ZoneSetupFromTheMenuRebuildsTheTreeAndZonePage)
{
    TSGNPanel* p = WindowPanel();
    // Selecting the top node binds the panel to the device pane.
    form->TntTreeView1->setCurrentItem(form->TntTreeView1->topLevelItem(0));
    EXPECT_EQ(form->DevicePropertyPane->BoundPanel(), p);
    EXPECT_EQ(form->PageControl1->widget(TMainForm::DevicePropertyPage), form->DevicePropertyPane);
    EXPECT_EQ(form->PageControl1->tabText(TMainForm::PartitionPage), "分区页");

    SendLayoutInDialog(PartitionLayouts::UDPartition);
    form->ZoneSetup1->trigger();
    EXPECT_EQ(script.Met, QStringList{"PartitionForm"});
    EXPECT_EQ(p->Zones.LayoutType, PartitionLayouts::UDPartition);
    // The up/down layout gives the panel node two zone children, named by zone number.
    EXPECT_EQ(Outline(form->TntTreeView1), (QStringList{p->Name, "  分区:1", "  分区:2"}));

    QTreeWidgetItem* second = form->TntTreeView1->topLevelItem(0)->child(1);
    form->TntTreeView1->setCurrentItem(second);
    // Selecting the second zone node switches to the zone page, bound to the panel, showing zone
    // index 1.
    EXPECT_EQ(form->PageControl1->currentIndex(), TMainForm::PartitionPage);
    EXPECT_EQ(form->PartitionPane->BoundPanel(), p);
    EXPECT_EQ(form->PartitionPane->ShownIndex(), 1);
}

TEST_F(WindowWiring, AfterAZoneSetupThePreviewAndPagesFollowTheNewZones)
{
    TSGNPanel* p = WindowPanel();
    TSGNSendMsg* items[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* text = static_cast<TSGNText*>(p->Items.AddItem(KindCodes::Text));
        text->Lines = QStringList{QStringLiteral("LINE%1").arg(i + 1)};
        items[i] = text;
    }
    const auto textPage = [&] {
        return qobject_cast<TItemEditorFrame*>(form->PageControl1->widget(TMainForm::TextPage));
    };
    // The menu entry and a yes to the start-up question must both lead to the same rebuilt tree,
    // pages and preview.
    const struct
    {
        const char* Name;
        std::function<void()> SetZones;
    } cases[] = {
        {"Zone Setup from the menu", [&] { form->ZoneSetup1->trigger(); }},
        {"Yes to the start-up zone question",
         [&] {
             // ZonesConfigured is cleared so AskZoneSetup asks, and Yes is reset afterwards so
             // later questions are answered no.
             p->ZonesConfigured = false;
             prompts.Yes = true;
             form->AskZoneSetup(p);
             prompts.Yes = false;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // One zone; the second item is shown, cut for the whole panel.
        PartitionLayouts::ApplyToPanel(*p, PartitionLayouts::NoPartition, {});
        form->RefreshTree();
        form->TntTreeView1->setCurrentItem(form->TntTreeView1->topLevelItem(0)->child(1));
        ASSERT_EQ(textPage()->BoundItem(), items[1]);
        ASSERT_EQ(form->Preview1->Item(), items[1]);

        SendLayoutInDialog(PartitionLayouts::UDPartition);
        c.SetZones();
        ASSERT_EQ(p->Zones.LayoutType, PartitionLayouts::UDPartition);
        // After the split both items are in zone 1, the upper zone.
        ASSERT_EQ(ItemZones(p), (QList<int>{1, 1}));
        // The first item of the upper zone was drawn again in that zone;
        // nothing still holds the second item cut for the old single zone.
        EXPECT_EQ(textPage()->BoundItem(), items[0]);
        EXPECT_EQ(form->Preview1->Item(), items[0]);
        const TZoneRect upper = *p->Zones.Zone(0);
        // The preview's area must equal the upper zone's, not the old whole-panel area.
        const TZoneRect shown = form->Preview1->ZoneRect();
        EXPECT_EQ(QRect(shown.Left, shown.Top, shown.Width(), shown.Height()),
                  QRect(upper.Left, upper.Top, upper.Width(), upper.Height()));
        // The panel node is selected again, with the panel's free pages.
        EXPECT_EQ(form->PageControl1->currentIndex(), TMainForm::DevicePropertyPage);
        EXPECT_TRUE(form->StatusPanel->text().startsWith(QLatin1String("FreeSpace:")));
    }
}

TEST_F(WindowWiring, PowerAndBrightnessOpenForThePanel)
{
    form->TntTreeView1->setCurrentItem(form->TntTreeView1->topLevelItem(0));
    auto close = [](QWidget* w) {
        // The dialogs are closed by name through the meta-object, without casting them to their
        // types.
        QMetaObject::invokeMethod(w, "reject");
        return true;
    };
    script.Then(close);
    form->Power1->trigger();
    script.Then(close);
    form->Brightness1->trigger();
    EXPECT_EQ(script.Met, (QStringList{"PowerForm", "LightForm"}));
}

TEST_F(WindowWiring, DeletedPanelLeavesNoPaneHoldingIt)
{
    form->TntTreeView1->setCurrentItem(form->TntTreeView1->topLevelItem(0));
    ASSERT_NE(form->DevicePropertyPane->BoundPanel(), nullptr);
    // Deleting the panel unbinds it from both the device and zone panes.
    form->DeletePanel1Click();
    EXPECT_EQ(form->DevicePropertyPane->BoundPanel(), nullptr);
    EXPECT_EQ(form->PartitionPane->BoundPanel(), nullptr);
    // The menu entries then do nothing.
    form->Hardware1->trigger();
    form->ZoneSetup1->trigger();
    // The wait lets any dialog the menu entries might open appear; none does.
    QTest::qWait(50);
    EXPECT_TRUE(script.Met.isEmpty());
}

} // namespace
