// The configuration panes in the main window: the Setup menu runs the
// device pane's actions, a zone node shows the zone page, and the panes let
// go of a deleted panel.
#include "ConfigFixture.h"
#include "app/MainFrm.h"
#include "config/PartitionFrm.h"
#include "config/frameDeviceProperty.h"
#include "config/framePartition.h"
#include "model/PartitionLayouts.h"
#include "support/ModalDialogs.h"
#include "support/WindowWatch.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class WindowWiring : public ConfigCardTest
{
protected:
    void SetUp() override
    {
        ConfigCardTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        StartCard();
        form = std::make_unique<TMainForm>(dir.filePath("Tesslar.sgn"), &prompts);
        window = form.get();
    }
    void TearDown() override
    {
        form.reset();
        ConfigCardTest::TearDown();
    }
    TSGNPanel* WindowPanel() { return form->Project().Items(0); }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    QWidget* window = nullptr;
    TModalScript script;
};

TEST_F(WindowWiring, ZoneSetupFromTheMenuRebuildsTheTreeAndZonePage)
{
    TSGNPanel* p = WindowPanel();
    form->TntTreeView1->setCurrentItem(form->TntTreeView1->topLevelItem(0));
    EXPECT_EQ(form->DevicePropertyPane->BoundPanel(), p);
    EXPECT_EQ(form->PageControl1->widget(TMainForm::DevicePropertyPage), form->DevicePropertyPane);
    EXPECT_EQ(form->PageControl1->tabText(TMainForm::PartitionPage), "分区页");

    script.Then([](QWidget* w) {
        auto* zones = qobject_cast<TPartitionForm*>(w);
        EXPECT_NE(zones, nullptr);
        if (zones) {
            QTest::mouseClick(zones->RadioItems[PartitionLayouts::UDPartition], Qt::LeftButton);
            QTest::mouseClick(zones->TntButton1, Qt::LeftButton);
        }
        return true;
    });
    form->ZoneSetup1->trigger();
    EXPECT_EQ(script.Met, QStringList{"PartitionForm"});
    EXPECT_EQ(p->Zones.LayoutType, PartitionLayouts::UDPartition);
    EXPECT_EQ(Outline(form->TntTreeView1), (QStringList{p->Name, "  分区:1", "  分区:2"}));

    QTreeWidgetItem* second = form->TntTreeView1->topLevelItem(0)->child(1);
    form->TntTreeView1->setCurrentItem(second);
    EXPECT_EQ(form->PageControl1->currentIndex(), TMainForm::PartitionPage);
    EXPECT_EQ(form->PartitionPane->BoundPanel(), p);
    EXPECT_EQ(form->PartitionPane->ShownIndex(), 1);
}

TEST_F(WindowWiring, PowerAndBrightnessOpenForThePanel)
{
    form->TntTreeView1->setCurrentItem(form->TntTreeView1->topLevelItem(0));
    auto close = [](QWidget* w) {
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
    form->DeletePanel1Click();
    EXPECT_EQ(form->DevicePropertyPane->BoundPanel(), nullptr);
    EXPECT_EQ(form->PartitionPane->BoundPanel(), nullptr);
    // The menu entries then do nothing.
    form->Hardware1->trigger();
    form->ZoneSetup1->trigger();
    QTest::qWait(50);
    EXPECT_TRUE(script.Met.isEmpty());
}

} // namespace
