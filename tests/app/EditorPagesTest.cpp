// The item editor pages of the main window: one page per item kind at its
// place in PageControl1, bound through the page contract, editing the item
// and showing it in the preview strip.
#include "app/MainFrm.h"
#include "authoring/frameItemEditor.h"
#include "authoring/framePreview.h"
#include "authoring/frameRTF.h"
#include "authoring/frameSendMsg.h"
#include "items/PlaneImage.h"
#include "items/SGNRtf.h"
#include "items/SGNSendMsg.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "support/CardPorts.h"
#include "support/ProgramRun.h"
#include "support/TestPanels.h"
#include "support/WidgetInput.h"
#include "support/WindowWatch.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Fixture giving each test a main window whose project path lies in a new temporary directory, so
// the window starts from its own initial project. SetUp then requires that project to hold a panel
// at index 0.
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

    // Returns the page at that index of PageControl1 only when it is an item editor frame.
    // qobject_cast yields nullptr for any other kind of page, and QTabWidget::widget does the same
    // for an index out of range.
    TItemEditorFrame* Page(int index) const
    {
        return qobject_cast<TItemEditorFrame*>(form->PageControl1->widget(index));
    }

    // Members are destroyed in reverse order. The window goes first, before the temporary
    // directory and before the empty port listing it was built under.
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
    // Each row pairs an editor page index with the item kind it edits and the object name that
    // page must carry.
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
        // A new item is made for each row and deleted at the end of that row, so every row starts
        // from the same panel.
        TSGNSendMsg* item = panel->Items.AddItem(c.Kind);
        // Starts the colour at 1, so that choosing Green through the pane can be seen to change it
        // to 2.
        item->Params.Color = 1;
        form->PageControl1->setCurrentIndex(c.Page);
        page->BindItem(item, panel);
        EXPECT_EQ(page->BoundItem(), item) << c.Name;
        // Binding a page also points the window's single preview at the item, so one preview strip
        // serves every kind.
        EXPECT_EQ(form->Preview1->Item(), item) << c.Name;

        // Every editor page holds a send-message property pane, and its colour box writes into the
        // bound item's parameters.
        auto* pane = page->findChild<TSendMsgPropertyFrame*>();
        ASSERT_NE(pane, nullptr) << c.Name;
        ASSERT_TRUE(ChooseEntry(pane->ColorBox, "Green"));
        EXPECT_EQ(item->Params.Color, 2) << c.Name;

        // Let go before the item is deleted: no pane or preview keeps it.
        page->UnbindItem();
        EXPECT_EQ(page->BoundItem(), nullptr);
        EXPECT_EQ(form->Preview1->Item(), nullptr) << c.Name;
        EXPECT_EQ(pane->BoundItem(), nullptr);
        // The item is deleted only after the page, the preview and the pane have all let go of it.
        panel->Items.DeleteItem(item);
    }
    // These four pages are not item editor frames, so Page yields nullptr for each of them.
    for (int other : {int(TMainForm::ClockPage), int(TMainForm::DevicePropertyPage),
                      int(TMainForm::DeviceWellPage), int(TMainForm::PartitionPage)})
        EXPECT_EQ(Page(other), nullptr) << other;
}

TEST_F(EditorPages, RichTextEditedInTheWindowRendersAsTheCommandLineDoes)
{
    // A two-colour 128 x 32 panel whose item plays in the right zone.
    MakeSideBySidePanel(*panel, 2);
    // Added to zone 2, the right zone of the side-by-side panel, so its pages are 64 x 32 rather
    // than the panel's full 128 x 32.
    auto* item = static_cast<TSGNRtf*>(panel->Items.AddItemToZone(2, KindCodes::Rtf));
    TRTFFrame* page = form->RTFFrame1;
    ASSERT_EQ(Page(TMainForm::RtfPage), page);
    form->PageControl1->setCurrentIndex(TMainForm::RtfPage);
    page->BindItem(item, panel);

    // Moves the cursor to the end, so the typed text is appended to what the editor already holds.
    page->RichEdit1->moveCursor(QTextCursor::End);
    TypeText(page->RichEdit1, QStringLiteral(" 欢迎光临 and welcome back"));
    ASSERT_TRUE(ChooseEntry(page->SendMsgPropertyFrame1->ColorBox, "Yellow"));
    // Edits reach the item's pages only once the edit timer has stopped. The wait gives up after
    // 3000 ms.
    ASSERT_TRUE(PumpUntil([&] { return !page->EditTimer->isActive(); }, 3000));
    // More than one page means the text ran on into further pages, so the loop below compares
    // several of them.
    ASSERT_GT(item->Pages.size(), 1u);

    const QString project = dir.filePath(QStringLiteral("edited.sgn"));
    // Save returns an error text only on failure, so an empty optional means the file was written.
    ASSERT_FALSE(ProjectFile::Save(project, form->Project()));
    const QString out = dir.filePath(QStringLiteral("pages"));
    // The new item was added last, so the item count is its number in the panel. The render
    // command is expected to write one PNG per page into out.
    const ProgramRun run = RunLumaxis({"render", project, "--panel", "1", "--item",
                                       QString::number(panel->Items.Count()), "--out", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // entryList sorts by name, and the i-th file is compared with the i-th page of the item.
    const QStringList files = QDir(out).entryList({QStringLiteral("page-*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), static_cast<int>(item->Pages.size()));
    for (int i = 0; i < files.size(); ++i) {
        // Converting the rendered file to the same format makes the pixel comparison depend on
        // colours alone.
        const QImage rendered =
            QImage(QDir(out).filePath(files[i])).convertToFormat(QImage::Format_RGB888);
        // 64 x 32 is the size of the right zone the item plays in.
        const QImage shown = PlaneImage::ToImage(item->Pages[size_t(i)], 64, 32);
        ASSERT_EQ(rendered.size(), shown.size()) << i;
        // Counts every differing pixel instead of stopping at the first, so a failure reports how
        // much of the page is off.
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += rendered.pixel(x, y) != shown.pixel(x, y);
        EXPECT_EQ(differing, 0) << "page " << i + 1;
    }
}

} // namespace
