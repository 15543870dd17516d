// The item editor pages of the main window: one page per item kind at its
// place in PageControl1, bound through the page contract, editing the item
// and showing it in the preview strip.
#include "app/MainFrm.h"
#include "authoring/frameItemEditor.h"
#include "authoring/framePreview.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "support/CardPorts.h"
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class EditorPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TMainForm>(dir.filePath(QStringLiteral("Tesslar.sgn")));
        panel = form->Project().Items(0);
        ASSERT_NE(panel, nullptr);
    }

    TItemEditorFrame* Page(int index) const
    {
        return qobject_cast<TItemEditorFrame*>(form->PageControl1->widget(index));
    }

    ListedPorts noPorts{QString()};
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    TSGNPanel* panel = nullptr;
};

TEST_F(EditorPages, EveryItemKindHasItsEditorPage)
{
    struct Case
    {
        int Page;
        uint16_t Kind;
        const char* Name;
    };
    const Case cases[] = {
        {TMainForm::TextPage, KindCodes::Text, "TextFrame1"},
        {TMainForm::RtfPage, KindCodes::Rtf, "RTFFrame1"},
        {TMainForm::BitmapPage, KindCodes::Image, "BitmapFrame1"},
        {TMainForm::TimerPage, KindCodes::Timer, "TimerFrame1"},
        {TMainForm::TemperaturePage, KindCodes::Temperature, "TemperatureFrame1"},
        {TMainForm::CounterPage, KindCodes::Counter, "CounterFrame1"},
    };
    ASSERT_NE(form->Preview1, nullptr);
    EXPECT_EQ(form->Preview1->parentWidget(), form->PreviewStrip);
    for (const Case& c : cases) {
        TItemEditorFrame* page = Page(c.Page);
        ASSERT_NE(page, nullptr) << c.Name;
        EXPECT_EQ(page->objectName(), QLatin1String(c.Name));
        TSGNSendMsg* item = panel->Items.AddItem(c.Kind);
        item->Params.Color = 1;
        form->PageControl1->setCurrentIndex(c.Page);
        page->BindItem(item, panel);
        EXPECT_EQ(page->BoundItem(), item) << c.Name;
        EXPECT_EQ(form->Preview1->Item(), item) << c.Name;

        auto* pane = page->findChild<TSendMsgPropertyFrame*>();
        ASSERT_NE(pane, nullptr) << c.Name;
        ASSERT_TRUE(ChooseEntry(pane->ColorBox, "Green"));
        EXPECT_EQ(item->Params.Color, 2) << c.Name;

        // Let go before the item is deleted: no pane or preview keeps it.
        page->UnbindItem();
        EXPECT_EQ(page->BoundItem(), nullptr);
        EXPECT_EQ(form->Preview1->Item(), nullptr) << c.Name;
        EXPECT_EQ(pane->BoundItem(), nullptr);
        panel->Items.DeleteItem(item);
    }
    for (int other : {int(TMainForm::ClockPage), int(TMainForm::DevicePropertyPage),
                      int(TMainForm::DeviceWellPage), int(TMainForm::PartitionPage)})
        EXPECT_EQ(Page(other), nullptr) << other;
}

} // namespace
