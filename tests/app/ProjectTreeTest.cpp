// The project tree and its commands as a user drives them: real widgets on
// the offscreen platform clicked, dragged and right-clicked with QTest, the
// question before a delete answered through the prompts seam, and the model
// checked after every command.
#include "app/ProjectTree.h"
#include "app/MainFrm.h"
#include "app/TreeImages.h"
#include "authoring/frameItemEditor.h"
#include "authoring/framePreview.h"
#include "items/SGNImage.h"
#include "items/SGNSendMsg.h"
#include "items/SGNText.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "support/CardPorts.h"
#include "support/ScriptedPrompts.h"
#include "support/WindowWatch.h"

#include <QAction>
#include <QColor>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <ostream>

// Declared at global scope, next to QString, so googletest's printer finds it by argument lookup
// and can show captions and outline rows when an EXPECT_EQ on QString or QStringList fails.
void PrintTo(const QString& text, std::ostream* os);

namespace {

// An item page as the window sees it: binds, lets go and stores, and records
// what it was given. Stands in for the editors, which come with their own
// tests.
class TRecordingPage : public TItemEditorFrame
{
public:
    // Keeps the current item and panel for BoundItem and BoundPanel. It also appends to Binds, so
    // a test can see every bind in order, including repeated binds of the same item.
    void BindItem(TSGNSendMsg* item, TSGNPanel* panel) override
    {
        item_ = item;
        panel_ = panel;
        Binds.push_back(item);
    }
    // Clears only the current binding. Binds keeps its history, so a test can tell an item that
    // was bound and then released from one that was never bound.
    void UnbindItem() override
    {
        item_ = nullptr;
        panel_ = nullptr;
    }
    // Counts stores only. Tests compare the count before and after leaving a page or closing the
    // window.
    void CommitItem() override { ++Commits; }
    TSGNSendMsg* BoundItem() const override { return item_; }
    TSGNPanel* BoundPanel() const { return panel_; }
    // An edit on the page that changes the item's caption.
    void Rename(const QString& line)
    {
        // The cast assumes a text item is bound. Call this only after selecting a text node.
        // Emitting ItemChanged is what lets the window rename the node: the tree shows "Sale"
        // right after this, before the page is committed.
        static_cast<TSGNText*>(item_)->Lines = QStringList{line};
        Q_EMIT ItemChanged(item_);
    }

    // Every item passed to BindItem, oldest first. Tests clear it before counting the binds of a
    // single command.
    std::vector<TSGNSendMsg*> Binds;
    // Number of CommitItem calls since the page was made.
    int Commits = 0;

private:
    TSGNSendMsg* item_ = nullptr;
    TSGNPanel* panel_ = nullptr;
};

// "kind:zone" for every item of a panel in list order.
QStringList ItemList(const TSGNPanel* panel)
{
    // One entry per item, for example "one:1" for a text item whose first line is "one" in zone 1.
    // Tests compare the panel's own list order with this, not the tree's.
    QStringList items;
    for (int i = 0; i < panel->Items.Count(); ++i) {
        const TSGNSendMsg* item = panel->Items.Items(i);
        items << QStringLiteral("%1:%2").arg(item->GetName()).arg(item->Params.Zone());
    }
    return items;
}

TSGNText* AddText(TSGNPanel* panel, const QString& line, int zone = 0)
{
    // A zone above 0 places the item in that zone. Zone 0, the default, appends to a panel without
    // zones, whose items then list as zone 0.
    auto* item = static_cast<TSGNText*>(zone > 0 ? panel->Items.AddItemToZone(zone, KindCodes::Text)
                                                 : panel->Items.AddItem(KindCodes::Text));
    item->Lines = QStringList{line};
    return item;
}

// A 128 x 32 one-colour panel; two zones side by side when zoned.
void ShapePanel(TSGNPanel* panel, bool zoned, uint8_t layoutType = 1)
{
    // The panel size in eights of a pixel: 16 and 4 give 128 x 32. The eight-pixel test sets [1]
    // to 1 and gets 128 x 8 pictures.
    panel->HardwareParams[0] = 16;
    panel->HardwareParams[1] = 4;
    panel->HardwareParams[2] = 1;
    // Clearing first makes the shape replace the zones rather than add to them. This matters for
    // panels that come from a project file with zones of their own.
    panel->Zones.Clear();
    if (zoned) {
        panel->Zones.LayoutType = layoutType;
        // The two corners run left, top, right, bottom. Zone 1 is 48 wide, and zone 2 runs from 48
        // to 128, so it is 80 x 32. That is the size of a picture added to zone 2.
        panel->Zones.AddZone(0, 0, 48, 32);
        panel->Zones.AddZone(48, 0, 128, 32);
    } else {
        // A single zone covering the whole sign, with layout type 0, is what a panel without zones
        // looks like.
        panel->Zones.LayoutType = 0;
        panel->Zones.AddZone(0, 0, 128, 32);
    }
}

// Each test gets a window over a project file in a fresh temporary folder. Its six item pages are
// recording pages, and its questions are answered from the prompts queues.
class ProjectTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion in SetUp stops the test before any body runs against a missing folder.
        ASSERT_TRUE(dir.isValid());
        // The prompts object answers every message and question, so no dialog ever blocks the
        // test. The test reads the answers given from its Messages and Questions lists.
        form = std::make_unique<TMainForm>(dir.filePath(QStringLiteral("Tesslar.sgn")), &prompts);
        // The item pages are the recording ones, at the pages of their kinds.
        const int pages[] = {TMainForm::TextPage,        TMainForm::RtfPage,
                             TMainForm::BitmapPage,      TMainForm::TimerPage,
                             TMainForm::TemperaturePage, TMainForm::CounterPage};
        // Deleting a page widget removes its tab, so inserting at the same index and caption keeps
        // every page constant pointing at the same tab.
        for (const int p : pages) {
            const QString caption = form->PageControl1->tabText(p);
            delete form->PageControl1->widget(p);
            auto* page = new TRecordingPage;
            form->PageControl1->insertTab(p, page, caption);
            Pages[p] = page;
        }
        // The window's own pages are gone.
        form->TextFrame1 = nullptr;
        form->RTFFrame1 = nullptr;
        form->BitmapFrame1 = nullptr;
        form->TimerFrame1 = nullptr;
        form->TemperatureFrame1 = nullptr;
        form->CounterFrame1 = nullptr;
        // The window must be shown. Mouse clicks need laid-out widgets, and tests check isVisible
        // on the preview strip and the popup.
        form->show();
        // The start-up connection finds no port and leaves the tree as built.
        ASSERT_TRUE(PumpUntil([&] { return form->isEnabled(); }, 10000));
        tree = form->TntTreeView1;
    }

    // The project a test starts from: PANEL1 as given by shape, then the
    // tree is built anew as after a zone setup.
    TSGNPanel* Panel(int i = 0) { return form->Project().Items(i); }
    void Rebuild() { form->RefreshTree(); }

    // Captions repeat across panels, so among the exact matches the node under top-level item
    // `panel` is chosen. If none is found, it records a failure and returns nullptr.
    QTreeWidgetItem* Node(const QString& caption, int panel = 0)
    {
        const QList<QTreeWidgetItem*> found =
            tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        for (QTreeWidgetItem* node : found) {
            if (TProjectTree::PanelNodeOf(node) == tree->topLevelItem(panel))
                return node;
        }
        ADD_FAILURE() << "no node " << caption.toStdString();
        return nullptr;
    }
    // The centre of the node's rectangle in viewport coordinates. This point only hits the node
    // when the node is scrolled into view.
    QPoint At(QTreeWidgetItem* node) const { return tree->visualItemRect(node).center(); }
    void Click(QTreeWidgetItem* node)
    {
        // Scrolling first keeps At pointing inside the viewport for nodes further down the list.
        tree->scrollToItem(node);
        // The tree takes its mouse events on the viewport, not on the widget itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, At(node));
    }
    // The right button over a point of the tree: the press, then the
    // context-menu event the windowing system sends with it.
    void RightClick(QPoint at)
    {
        // QTest's click does not make a context-menu event, so the test sends one by hand. It
        // carries both the local point and its global position, as a real right click would.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &menu);
    }
    void ChooseFromPopup(QAction* entry)
    {
        // An assertion here stops the test before it clicks a hidden menu.
        ASSERT_TRUE(form->PopupMenu1->isVisible());
        QTest::mouseClick(form->PopupMenu1, Qt::LeftButton, {},
                          form->PopupMenu1->actionGeometry(entry).center());
    }
    void Press(QAction* action)
    {
        // Clicking the tool button goes through the path a user takes. The action must be on
        // ToolBar1, otherwise widgetForAction returns nullptr. Menu-only actions are triggered
        // directly instead.
        QTest::mouseClick(form->ToolBar1->widgetForAction(action), Qt::LeftButton);
    }
    // Drags node `from` onto node `to`: the press selects it, then the
    // drag's events reach the tree as the windowing system sends them
    // (the offscreen platform runs no drag loop of its own).
    void Drag(QTreeWidgetItem* from, QTreeWidgetItem* to)
    {
        // The press and release select `from`. NodeDragData then builds the drag's data from that
        // selection. The test owns the result and frees it when Drag returns.
        QWidget* view = tree->viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, At(from));
        QTest::mouseRelease(view, Qt::LeftButton, {}, At(from));
        std::unique_ptr<QMimeData> data(form->TntTreeView1->NodeDragData());
        ASSERT_TRUE(data);
        // QDropEvent takes a QPointF, while the enter and move events take a QPoint.
        const auto at = [](QPoint p) { return QPointF(p); };
        QDragEnterEvent enter(At(from), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view, &enter);
        QDragMoveEvent move(At(to), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        QDropEvent drop(at(At(to)), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view, &drop);
        // A drop counts only if the tree accepted both the enter and the drop. A test can then
        // tell a move that was refused from one that left the list as it was.
        dropAccepted = enter.isAccepted() && drop.isAccepted();
    }
    // Overwritten by each Drag and read just after it.
    bool dropAccepted = false;
    TRecordingPage* Page(int p) { return Pages[p]; }

    QTemporaryDir dir;
    // Declared ahead of form, so it is built before the window connects at start-up and outlives
    // it.
    ListedPorts noPorts{QString()};
    TScriptedPrompts prompts;
    // Members are destroyed in reverse order, so the window goes before the prompts and the folder
    // it was given.
    std::unique_ptr<TMainForm> form;
    QTreeWidget* tree = nullptr;
    // Indexed by page constant. Only the six replaced pages are set; any other index holds
    // nullptr.
    std::array<TRecordingPage*, 10> Pages{};
};

TEST_F(ProjectTree, EveryNodeShowsTheImageOfItsKindAndTheEightImagesDiffer)
{
    // Every kind goes to zone 2, so zone 1 stays empty and the order of the zone 2 nodes follows
    // the order of the kinds.
    ShapePanel(Panel(), true);
    const uint16_t kinds[] = {KindCodes::Text,   KindCodes::Rtf,     KindCodes::Image,
                              KindCodes::Timer,  KindCodes::Counter, KindCodes::Temperature,
                              KindCodes::TimerEx};
    for (const uint16_t kind : kinds)
        Panel()->Items.AddItemToZone(2, kind);
    Rebuild();

    // The image index expected for each caption. Rich text shows as "Welcome!" and a counter as
    // "COUNTER", the captions these kinds start with.
    const struct
    {
        QString Caption;
        int Image;
    } nodes[] = {
        {"PANEL1", 0}, {"分区:1", 4}, {"分区:2", 4},  {"Text", 5},        {"Welcome!", 1},
        {"Image", 2},  {"Timer", 6},  {"COUNTER", 3}, {"Temperature", 7},
    };
    ASSERT_EQ(Outline(tree),
              (QStringList{"PANEL1", "  分区:1", "  分区:2", "    Text", "    Welcome!",
                           "    Image", "    Timer", "    COUNTER", "    Temperature",
                           "    " + Panel()->Items.Items(6)->GetName()}));
    for (const auto& n : nodes) {
        const QImage shown = Node(n.Caption)->icon(0).pixmap(16, 16).toImage();
        EXPECT_EQ(shown, TreeImages::Icon(n.Image).pixmap(16, 16).toImage())
            << n.Caption.toStdString();
    }
    // A kind without a picture of its own shows the panel's.
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->child(6)->icon(0).pixmap(16, 16).toImage(),
              TreeImages::Icon(TreeImages::PanelImage).pixmap(16, 16).toImage());

    std::vector<QImage> images;
    for (int i = 0; i < TreeImages::ImageCount; ++i) {
        images.push_back(TreeImages::Icon(i).pixmap(16, 16).toImage());
        EXPECT_EQ(images.back().size(), QSize(16, 16));
    }
    // Every pair is compared once: with n images there are n(n-1)/2 checks, and each failure names
    // both indices.
    for (size_t a = 0; a < images.size(); ++a) {
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << "images " << a << " and " << b;
    }
}

TEST_F(ProjectTree, AddCommandsPutEachKindAtTheEndOfTheChosenZone)
{
    ShapePanel(Panel(), true);
    AddText(Panel(), QStringLiteral("one"), 1);
    AddText(Panel(), QStringLiteral("two"), 2);
    Rebuild();

    const struct
    {
        // A pointer to a member lets one table cover both the toolbar buttons and the menu
        // entries. Toolbar says whether to click the button or trigger the action.
        QAction* TMainForm::*Command;
        bool Toolbar;
        uint16_t Kind;
        int Page;
    } cases[] = {
        {&TMainForm::TextButton, true, KindCodes::Text, TMainForm::TextPage},
        {&TMainForm::RtfButton, true, KindCodes::Rtf, TMainForm::RtfPage},
        {&TMainForm::ImageButton, true, KindCodes::Image, TMainForm::BitmapPage},
        {&TMainForm::ClockButton, true, KindCodes::Timer, TMainForm::TimerPage},
        {&TMainForm::CountButton, true, KindCodes::Counter, TMainForm::CounterPage},
        {&TMainForm::TempeButton, true, KindCodes::Temperature, TMainForm::TemperaturePage},
        {&TMainForm::AddText1, false, KindCodes::Text, TMainForm::TextPage},
        {&TMainForm::AddRtf1, false, KindCodes::Rtf, TMainForm::RtfPage},
        {&TMainForm::AddBitmap1, false, KindCodes::Image, TMainForm::BitmapPage},
        {&TMainForm::AddTimer1, false, KindCodes::Timer, TMainForm::TimerPage},
        {&TMainForm::AddClock1, false, KindCodes::Counter, TMainForm::CounterPage},
        {&TMainForm::AddTemperature1, false, KindCodes::Temperature, TMainForm::TemperaturePage},
    };
    int added = 0;
    for (const auto& c : cases) {
        QAction* command = form.get()->*c.Command;
        SCOPED_TRACE(command->text().toStdString());
        // Zone 2 is selected again each time, because an add moves the selection to the new node.
        Click(Node(QStringLiteral("分区:2")));
        if (c.Toolbar)
            Press(command);
        else
            command->trigger();
        ++added;

        QTreeWidgetItem* zone2 = Node(QStringLiteral("分区:2"));
        // Zone 2 already holds "two", so after the third add it has 4 children.
        ASSERT_EQ(zone2->childCount(), 1 + added);
        QTreeWidgetItem* node = zone2->child(zone2->childCount() - 1);
        EXPECT_EQ(form->SelectedNode(), node);
        auto* item = static_cast<TSGNSendMsg*>(TProjectTree::NodeObject(node));
        EXPECT_EQ(item->KindCode, c.Kind);
        EXPECT_EQ(node->text(0), item->GetName());
        EXPECT_EQ(item->Params.Zone(), 2);
        EXPECT_EQ(Panel()->Items.IndexOf(item), Panel()->Items.Count() - 1);
        EXPECT_EQ(form->PageControl1->currentIndex(), c.Page);
        EXPECT_EQ(Page(c.Page)->BoundItem(), item);
        EXPECT_EQ(Page(c.Page)->BoundPanel(), Panel());
        EXPECT_TRUE(form->PreviewStrip->isVisible());
        // Eighty pages in all, less the two texts added at the start, less the items added since.
        // After the first add the status reads "FreeSpace:77".
        EXPECT_EQ(form->StatusPanel->text(), QStringLiteral("FreeSpace:%1").arg(80 - 2 - added));
        if (c.Kind == KindCodes::Image) {
            // A black picture the size of the second zone.
            const auto* picture = static_cast<TSGNImage*>(item);
            // The picture takes zone 2's size. At one bit per pixel, 80 x 32 is 320 zero bytes.
            EXPECT_EQ(picture->Picture().size(), QSize(80, 32));
            EXPECT_EQ(picture->ImageData, QByteArray(80 * 32 / 8, '\0'));
        }
    }

    // An item of zone 1 selected: the new item ends zone 1, in the list too.
    Click(Node(QStringLiteral("one")));
    Press(form->TextButton);
    // The new text follows "one" in the tree. In the list it also comes before "two", so items
    // stay grouped by zone rather than being appended at the end.
    EXPECT_EQ(Outline(tree).mid(0, 4), (QStringList{"PANEL1", "  分区:1", "    one", "    Text"}));
    EXPECT_EQ(ItemList(Panel()).mid(0, 3), (QStringList{"one:1", "Text:1", "two:2"}));

    // The node of a panel with zones takes no item, and says nothing.
    Click(tree->topLevelItem(0));
    const int count = Panel()->Items.Count();
    for (QAction* command : {form->TextButton, form->ImageButton})
        Press(command);
    // Two different kinds are tried on the panel node, and neither adds an item.
    EXPECT_EQ(Panel()->Items.Count(), count);
    EXPECT_TRUE(prompts.Messages.empty());
}

TEST_F(ProjectTree, OnAPanelWithoutZonesItemsAreAppendedWhateverNodeIsSelected)
{
    ShapePanel(Panel(), false);
    AddText(Panel(), QStringLiteral("first"));
    Rebuild();

    Click(tree->topLevelItem(0));
    // On an unzoned panel the selected node does not decide the place: the counter added with
    // "first" selected still lands after Image.
    Press(form->ImageButton);
    Click(Node(QStringLiteral("first")));
    Press(form->CountButton);
    EXPECT_EQ(Outline(tree), (QStringList{"PANEL1", "  first", "  Image", "  COUNTER"}));
    EXPECT_EQ(ItemList(Panel()), (QStringList{"first:0", "Image:0", "COUNTER:0"}));
    // The picture covers the whole sign.
    EXPECT_EQ(static_cast<TSGNImage*>(Panel()->Items.Items(1))->Picture().size(), QSize(128, 32));

    // Nothing selected: nothing to add to.
    tree->clearSelection();
    Press(form->TextButton);
    EXPECT_EQ(Panel()->Items.Count(), 3);
}

TEST_F(ProjectTree, OnAPanelEightPixelsHighOnlyRichTextAndPicturesAreAdded)
{
    ShapePanel(Panel(), false);
    // One row of eight pixels: the panel is 128 x 8.
    Panel()->HardwareParams[1] = 1;
    Rebuild();
    for (QAction* refused : {form->TextButton, form->ClockButton, form->CountButton,
                             form->TempeButton, form->AddText1}) {
        prompts.Messages.clear();
        Click(tree->topLevelItem(0));
        // AddText1 is a menu entry with no tool button. Triggering it checks that the refusal
        // lives in the command, not in the button.
        if (refused == form->AddText1)
            refused->trigger();
        else
            Press(refused);
        // Exactly one message per refused command. A second message or none at all fails here.
        ASSERT_EQ(prompts.Messages.size(), 1u) << refused->text().toStdString();
        EXPECT_EQ(prompts.Messages[0].Text,
                  QStringLiteral("the item is not used when the heigth of panel is 8 pixels"));
        EXPECT_EQ(prompts.Messages[0].Caption, QStringLiteral("Lumaxis"));
    }
    EXPECT_EQ(Panel()->Items.Count(), 0);

    prompts.Messages.clear();
    Click(tree->topLevelItem(0));
    Press(form->RtfButton);
    Click(tree->topLevelItem(0));
    Press(form->ImageButton);
    // Rich text and pictures are still added. The picture is sized to the whole 128 x 8 sign.
    EXPECT_EQ(ItemList(Panel()), (QStringList{"Welcome!:0", "Image:0"}));
    EXPECT_EQ(static_cast<TSGNImage*>(Panel()->Items.Items(1))->Picture().size(), QSize(128, 8));
    EXPECT_TRUE(prompts.Messages.empty());
}

TEST_F(ProjectTree, FreePagesFollowEveryChangeAndTheEightiethPageIsTheLast)
{
    ShapePanel(Panel(), false);
    // 78 items leave two pages free, so two more adds reach the 80th page.
    for (int i = 0; i < 78; ++i)
        AddText(Panel(), QStringLiteral("t%1").arg(i));
    const int32_t storedStart = Panel()->Items.Items(5)->StartPage;
    Rebuild();
    EXPECT_EQ(form->StatusPanel->text(), QStringLiteral("FreeSpace:2"));
    // Rebuild counts pages for the status, but the StartPage stored on an item is not changed by
    // it.
    EXPECT_EQ(Panel()->Items.Items(5)->StartPage, storedStart)
        << "counting the pages changes nothing the project file holds";

    Press(form->TextButton);
    EXPECT_EQ(form->StatusPanel->text(), QStringLiteral("FreeSpace:1"));
    Press(form->ClockButton);
    EXPECT_EQ(form->StatusPanel->text(), QStringLiteral("FreeSpace:0"));
    EXPECT_TRUE(prompts.Messages.empty()) << "the 80th page is taken";

    // Each refusal is a single message with no item added. Triggering the actions directly covers
    // toolbar and menu commands alike.
    for (QAction* refused : {form->TextButton, form->ImageButton, form->AddRtf1}) {
        prompts.Messages.clear();
        refused->trigger();
        ASSERT_EQ(prompts.Messages.size(), 1u) << refused->text().toStdString();
        EXPECT_EQ(prompts.Messages[0].Caption, QStringLiteral(" "));
        EXPECT_EQ(prompts.Messages[0].Text, QStringLiteral(" No FreeSpace."));
    }
    EXPECT_EQ(Panel()->Items.Count(), 80);

    // One queued answer, true, lets the delete go ahead. The freed page shows in the status at
    // once.
    prompts.ConfirmAnswers << true;
    Press(form->DelButton);
    EXPECT_EQ(Panel()->Items.Count(), 79);
    EXPECT_EQ(form->StatusPanel->text(), QStringLiteral("FreeSpace:1"));
}

TEST_F(ProjectTree, DeleteAsksAndEveryPageHoldingTheItemLetsGo)
{
    ShapePanel(Panel(), true);
    AddText(Panel(), QStringLiteral("words"), 1);
    Panel()->Items.AddItemToZone(1, KindCodes::Timer);
    Panel()->Items.AddItemToZone(2, KindCodes::Image);
    Rebuild();
    std::vector<TSGNSendMsg*> deleting;
    // Records each item the window announces it is about to delete.
    QObject::connect(form.get(), &TMainForm::ItemDeleting,
                     [&](TSGNSendMsg* item) { deleting.push_back(item); });

    // Clicking the text first binds the text page, so the test can check that deleting the picture
    // leaves that binding alone.
    Click(Node(QStringLiteral("words")));
    Click(Node(QStringLiteral("Image")));
    TSGNSendMsg* picture = Panel()->Items.Items(2);
    ASSERT_EQ(Page(TMainForm::BitmapPage)->BoundItem(), picture);

    // Cancel keeps everything.
    prompts.ConfirmAnswers << false;
    Press(form->DelButton);
    // A cancelled delete still asks exactly one question and emits no ItemDeleting.
    ASSERT_EQ(prompts.Questions.size(), 1u);
    EXPECT_EQ(prompts.Questions[0].Caption, QStringLiteral("Are you sure."));
    EXPECT_EQ(prompts.Questions[0].Text, QStringLiteral("是否执行删除?"));
    EXPECT_EQ(Panel()->Items.Count(), 3);
    EXPECT_TRUE(deleting.empty());

    // OK deletes the picture: the picture page lets go, and the text page
    // keeps the item it showed before.
    prompts.ConfirmAnswers << true;
    Press(form->DelButton);
    EXPECT_EQ(ItemList(Panel()), (QStringList{"words:1", "Timer:1"}));
    EXPECT_EQ(Outline(tree),
              (QStringList{"PANEL1", "  分区:1", "    words", "    Timer", "  分区:2"}));
    // The signal fires once, with the deleted picture only.
    EXPECT_EQ(deleting, std::vector<TSGNSendMsg*>{picture});
    EXPECT_EQ(Page(TMainForm::BitmapPage)->BoundItem(), nullptr);
    EXPECT_EQ(Page(TMainForm::TextPage)->BoundItem(), Panel()->Items.Items(0));
    // The selection moved to the neighbour, which is shown.
    EXPECT_EQ(form->SelectedNode()->text(0), QStringLiteral("分区:2"));
    EXPECT_EQ(form->PageControl1->currentIndex(), TMainForm::PartitionPage);

    // A zone node: the question, then nothing is deleted.
    prompts.ConfirmAnswers << true;
    form->DeleteItem1->trigger();
    // Three questions so far: the cancel, the confirmed delete and this one. A zone node asks, but
    // even a yes leaves the item count and the outline unchanged.
    EXPECT_EQ(prompts.Questions.size(), 3u);
    EXPECT_EQ(Panel()->Items.Count(), 2);
    EXPECT_EQ(Outline(tree).size(), 5);

    // The popup's "Delet" deletes the item under the right button.
    RightClick(At(Node(QStringLiteral("Timer"))));
    prompts.ConfirmAnswers << true;
    ChooseFromPopup(form->Delet1);
    EXPECT_EQ(ItemList(Panel()), QStringList{"words:1"});
    EXPECT_EQ(Page(TMainForm::TimerPage)->BoundItem(), nullptr);
}

TEST_F(ProjectTree, PanelsAreAddedNamedAndDeletedWithTheirPanesLettingGo)
{
    ShapePanel(Panel(), false);
    AddText(Panel(), QStringLiteral("a"));
    Rebuild();

    // The only panel is not deleted by "Del", and nothing is asked.
    Click(tree->topLevelItem(0));
    Press(form->DelButton);
    EXPECT_TRUE(prompts.Questions.empty());
    EXPECT_EQ(form->Project().Count(), 1);

    form->AddPanel1->trigger();
    // A panel made by AddPanel1 is shaped like the others before it takes an item.
    ShapePanel(Panel(1), false);
    AddText(Panel(1), QStringLiteral("b"));
    form->AddPanel1->trigger();
    Rebuild();
    EXPECT_EQ(Outline(tree), (QStringList{"PANEL1", "  a", "PANEL2", "  b", "PANEL3"}));

    TSGNPanel* second = Panel(1);
    Click(Node(QStringLiteral("b"), 1));
    ASSERT_EQ(Page(TMainForm::TextPage)->BoundItem(), second->Items.Items(0));
    // -1 until the signal fires. The slot stores the panel's index, which is still 1 only if the
    // panel has not yet been removed.
    int stillThere = -1;
    QObject::connect(form.get(), &TMainForm::PanelDeleting,
                     [&](TSGNPanel* panel) { stillThere = form->Project().IndexOf(panel); });
    prompts.ConfirmAnswers << true;
    // Selecting PANEL2 replaces the text page's binding to "b" as the current node. After the
    // delete the text page holds nothing.
    Click(Node(QStringLiteral("PANEL2"), 1));
    Press(form->DelButton);
    EXPECT_EQ(stillThere, 1) << "told before the panel is freed";
    EXPECT_EQ(Outline(tree), (QStringList{"PANEL1", "  a", "PANEL3"}));
    EXPECT_EQ(Page(TMainForm::TextPage)->BoundItem(), nullptr);

    // "Delet Panel" asks nothing and deletes the last panels too.
    form->DeletePanel1->trigger();
    form->DeletePanel1->trigger();
    EXPECT_EQ(form->Project().Count(), 0);
    EXPECT_TRUE(Outline(tree).isEmpty());
    EXPECT_EQ(form->PageControl1->currentIndex(), TMainForm::DeviceWellPage);
    EXPECT_EQ(prompts.Questions.size(), 1u);
}

TEST_F(ProjectTree, DraggingMovesAnItemWithinItsPanelOnly)
{
    const struct
    {
        const char* Name;
        const char* From;
        const char* Onto;
        int OntoPanel;
        QStringList Items; // kind:zone of PANEL1 after the drop
    } cases[] = {
        {"onto the item just below: the two swap",
         "A",
         "B",
         0,
         {"B:1", "A:1", "C:1", "D:2", "E:2"}},
        {"onto an item further up: in front of it",
         "C",
         "A",
         0,
         {"C:1", "A:1", "B:1", "D:2", "E:2"}},
        {"onto an item of the other zone", "A", "E", 0, {"B:1", "C:1", "D:2", "A:2", "E:2"}},
        {"onto a zone node: the end of that zone",
         "E",
         "分区:1",
         0,
         {"A:1", "B:1", "C:1", "E:1", "D:2"}},
        {"onto the panel's own node: nothing",
         "A",
         "PANEL1",
         0,
         {"A:1", "B:1", "C:1", "D:2", "E:2"}},
        {"onto another panel's item: nothing", "A", "F", 1, {"A:1", "B:1", "C:1", "D:2", "E:2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a fresh two-panel project: PANEL1 zoned with A, B, C in zone 1 and
        // D, E in zone 2, and PANEL2 unzoned with F.
        form->Project().Clear();
        for (int p = 0; p < 2; ++p) {
            TSGNPanel* panel = form->Project().AddPanel();
            panel->Name = QStringLiteral("PANEL%1").arg(p + 1);
            ShapePanel(panel, p == 0);
        }
        for (const char* name : {"A", "B", "C"})
            AddText(Panel(0), QLatin1String(name), 1);
        for (const char* name : {"D", "E"})
            AddText(Panel(0), QLatin1String(name), 2);
        AddText(Panel(1), QStringLiteral("F"));
        Rebuild();

        // The click scrolls the source into view and selects it before Drag presses on it.
        Click(Node(QLatin1String(c.From)));
        // Zone captions are not ASCII, so the drop target is read as UTF-8.
        Drag(Node(QLatin1String(c.From)), Node(QString::fromUtf8(c.Onto), c.OntoPanel));
        EXPECT_EQ(ItemList(Panel(0)), c.Items);
        EXPECT_EQ(ItemList(Panel(1)), QStringList{"F:0"});
        // The tree shows the list as it now is, the dragged item selected.
        QStringList zone1;
        QStringList zone2;
        for (const QString& entry : c.Items)
            (entry.endsWith(QLatin1String(":1")) ? zone1 : zone2) << "    " + entry.left(1);
        const QStringList shown = QStringList{"PANEL1", "  分区:1"} + zone1 +
                                  QStringList{"  分区:2"} + zone2 + QStringList{"PANEL2", "  F"};
        EXPECT_EQ(Outline(tree), shown);
        // After every drop, accepted or not, the dragged item's node is the one selected.
        EXPECT_EQ(form->SelectedNode()->text(0), QLatin1String(c.From));
    }
}

TEST_F(ProjectTree, ADropFollowsTheZonesTheTreeShowsWhateverTheLayoutType)
{
    // A card reported two zones of a shape without a layout type.
    ShapePanel(Panel(), true, 0);
    AddText(Panel(), QStringLiteral("A"), 1);
    AddText(Panel(), QStringLiteral("B"), 1);
    AddText(Panel(), QStringLiteral("C"), 2);
    Rebuild();

    Click(Node(QStringLiteral("A")));
    Drag(Node(QStringLiteral("A")), Node(QStringLiteral("分区:2")));
    // A dropped on zone 2's node goes to the end of that zone, after C.
    EXPECT_EQ(ItemList(Panel()), (QStringList{"B:1", "C:2", "A:2"}));
    EXPECT_EQ(Outline(tree),
              (QStringList{"PANEL1", "  分区:1", "    B", "  分区:2", "    C", "    A"}));
}

TEST_F(ProjectTree, TheZoneADraggedItemLeavesTurnsPlainGreyOnThePreview)
{
    const struct
    {
        const char* Name;
        const char* Onto;
        QColor LeftZone; // the first zone after the drop
    } cases[] = {
        {"onto an item of the other zone", "C", QColor(64, 64, 64)},
        {"onto the other zone's node", "分区:2", QColor(64, 64, 64)},
        {"within its own zone", "B", Qt::red},
        {"onto its own zone's node", "分区:1", Qt::red},
    };
    // A's page as its editor hands it to the preview: the first zone, red.
    QImage page(48, 32, QImage::Format_RGB888);
    page.fill(Qt::red);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        form->Project().Clear();
        TSGNPanel* panel = form->Project().AddPanel();
        panel->Name = QStringLiteral("PANEL1");
        ShapePanel(panel, true);
        TSGNText* a = AddText(panel, QStringLiteral("A"), 1);
        AddText(panel, QStringLiteral("B"), 1);
        AddText(panel, QStringLiteral("C"), 2);
        Rebuild();

        Click(Node(QStringLiteral("A")));
        // The preview is given the page directly, as an editor would, and the assertion confirms
        // zone 1 shows red before any drop.
        form->Preview1->ShowItem(&page, a, panel);
        ASSERT_EQ(form->Preview1->LedImage().pixelColor(24, 16), QColor(Qt::red));
        Drag(Node(QStringLiteral("A")), Node(QString::fromUtf8(c.Onto)));
        // Asserted because the two "stays red" cases would also pass if the drop were refused.
        ASSERT_TRUE(dropAccepted);
        const QImage& led = form->Preview1->LedImage();
        // Two opposite corners and the centre of zone 1's 48 x 32 area.
        for (const QPoint at : {QPoint(0, 0), QPoint(24, 16), QPoint(47, 31)})
            EXPECT_EQ(led.pixelColor(at), c.LeftZone) << at.x() << "," << at.y();
        // The other zone keeps its lightened tint.
        EXPECT_EQ(led.pixelColor(90, 16), QColor(96, 96, 96));
    }
}

TEST_F(ProjectTree, RightButtonSelectsAndThePopupIsEnabledForTheSelection)
{
    ShapePanel(Panel(), true);
    AddText(Panel(), QStringLiteral("A"), 1);
    Rebuild();
    // Disabled entries show in brackets, so one list compares both captions and states.
    const auto entries = [&] {
        QStringList shown;
        for (const QAction* a : form->PopupMenu1->actions())
            shown << (a->isEnabled() ? a->text() : "[" + a->text() + "]");
        return shown;
    };

    // Nothing selected: a right click on the blank area opens the popup with
    // every entry disabled.
    tree->clearSelection();
    // Five pixels above the viewport's bottom edge, below the single panel's few rows, so no node
    // is hit.
    const QPoint blank(20, tree->viewport()->height() - 5);
    RightClick(blank);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    EXPECT_EQ(entries(), (QStringList{"[Move up]", "[Move down]", "[Delet]"}));
    form->PopupMenu1->hide();

    const struct
    {
        QString Caption;
        int Page;
        QStringList Entries;
    } cases[] = {
        {"A", TMainForm::TextPage, {"Move up", "Move down", "Delet"}},
        {"分区:2", TMainForm::PartitionPage, {"[Move up]", "[Move down]", "[Delet]"}},
        {"PANEL1", TMainForm::DevicePropertyPage, {"[Move up]", "[Move down]", "Delet"}},
    };
    for (const auto& c : cases) {
        RightClick(At(Node(c.Caption)));
        EXPECT_EQ(form->SelectedNode(), Node(c.Caption)) << c.Caption.toStdString();
        EXPECT_EQ(form->PageControl1->currentIndex(), c.Page) << c.Caption.toStdString();
        EXPECT_TRUE(form->PopupMenu1->isVisible());
        EXPECT_EQ(entries(), c.Entries) << c.Caption.toStdString();
        form->PopupMenu1->hide();
    }
}

TEST_F(ProjectTree, NewAndOpenReleaseEveryPageBeforeTheProjectIsFreed)
{
    ShapePanel(Panel(), false);
    AddText(Panel(), QStringLiteral("A"));
    Panel()->Items.AddItem(KindCodes::Temperature);
    Rebuild();
    Click(Node(QStringLiteral("A")));
    Click(Node(QStringLiteral("Temperature")));
    // No save answer is queued, so the dialog is cancelled. The second call saves under "two", and
    // the test later opens that file as "two.sgn".
    form->Saveas1->trigger(); // cancelled: nothing chosen
    prompts.SaveAnswers << dir.filePath(QStringLiteral("two"));
    form->Saveas1->trigger();

    int told = 0;
    bool pagesHeldWhenTold = false;
    // The slot looks at the text page while the signal runs. This shows whether the pages still
    // hold their items when the window announces the new project.
    QObject::connect(form.get(), &TMainForm::ProjectReplacing, [&] {
        ++told;
        pagesHeldWhenTold = Page(TMainForm::TextPage)->BoundItem() != nullptr;
    });
    form->New1->trigger();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(pagesHeldWhenTold) << "told before the pages let go";
    for (const int p : {TMainForm::TextPage, TMainForm::TemperaturePage})
        EXPECT_EQ(Page(p)->BoundItem(), nullptr) << p;

    prompts.OpenAnswers << dir.filePath(QStringLiteral("two.sgn"));
    // Opening emits the signal a second time and rebuilds the tree from the saved file. The
    // reopened text item binds again when clicked.
    form->Open1->trigger();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(Outline(tree), (QStringList{"PANEL1", "  A", "  Temperature"}));
    Click(Node(QStringLiteral("A")));
    EXPECT_EQ(Page(TMainForm::TextPage)->BoundItem(), Panel()->Items.Items(0));
}

TEST_F(ProjectTree, PagesCommitWhenLeftAndTheirEditsReachTheTreeAndTheFile)
{
    ShapePanel(Panel(), true);
    AddText(Panel(), QStringLiteral("A"), 1);
    AddText(Panel(), QStringLiteral("B"), 1);
    Panel()->Items.AddItemToZone(2, KindCodes::Counter);
    Rebuild();

    Click(Node(QStringLiteral("A")));
    // Selecting a node binds the item without storing anything.
    EXPECT_EQ(Page(TMainForm::TextPage)->Commits, 0);
    Page(TMainForm::TextPage)->Rename(QStringLiteral("Sale"));
    // Row 2 is A's node under zone 1. It shows the new caption before any commit.
    EXPECT_EQ(Outline(tree)[2], QStringLiteral("    Sale"));
    Click(Node(QStringLiteral("分区:2")));
    EXPECT_EQ(Page(TMainForm::TextPage)->Commits, 1) << "the page being left stores its edits";

    // The first item of each zone is bound once, then the selection again.
    Page(TMainForm::TextPage)->Binds.clear();
    Page(TMainForm::CounterPage)->Binds.clear();
    // A's page and the counter's page each get a single bind, for the first item of their zones.
    // The zone 2 node stays selected.
    form->RefreshZoneItems();
    EXPECT_EQ(Page(TMainForm::TextPage)->Binds, std::vector<TSGNSendMsg*>{Panel()->Items.Items(0)});
    EXPECT_EQ(Page(TMainForm::CounterPage)->Binds,
              std::vector<TSGNSendMsg*>{Panel()->Items.Items(2)});
    EXPECT_EQ(form->SelectedNode()->text(0), QStringLiteral("分区:2"));

    // Closing stores the shown page's edits before the project is written.
    Click(Node(QStringLiteral("B")));
    const int commits = Page(TMainForm::TextPage)->Commits;
    // Closing the window commits the page in view once more.
    form->close();
    EXPECT_EQ(Page(TMainForm::TextPage)->Commits, commits + 1);
}

TEST_F(ProjectTree, ControlsCarryTheirNamesAndCaptionsForAssistiveTools)
{
    // A window as built, with its own pages.
    TMainForm plain(dir.filePath(QStringLiteral("other.sgn")), &prompts);
    for (const char* name : {"TntTreeView1", "PageControl1", "TntToolButton1", "TntToolButton2",
                             "TntToolButton4", "TntToolButton6", "TntToolButton9",
                             "TntToolButton11", "TntToolButton13", "PopupMenu1", "StatusPanel"})
        EXPECT_TRUE(plain.findChild<QWidget*>(QLatin1String(name))) << name;
    // Button 6 carries the picture command's caption.
    EXPECT_EQ(plain.findChild<QToolButton*>(QStringLiteral("TntToolButton6"))->text(),
              QStringLiteral("Image"));

    // Separators have no caption, so they are skipped.
    for (QAction* action : plain.ToolBar1->actions()) {
        if (!action->isSeparator())
            EXPECT_EQ(plain.ToolBar1->widgetForAction(action)->accessibleName(), action->text());
    }
    for (int i = 0; i < plain.PageControl1->count(); ++i)
        EXPECT_EQ(plain.PageControl1->widget(i)->accessibleName(), plain.PageControl1->tabText(i));
    EXPECT_FALSE(plain.TntTreeView1->accessibleName().isEmpty());
    // Every menu entry has its caption and its object name.
    for (QAction* menu : plain.menuBar()->actions()) {
        // Every top-level menu entry is expected to hold a submenu. A null menu() here would be
        // dereferenced.
        for (QAction* entry : menu->menu()->actions()) {
            if (entry->isSeparator())
                continue;
            EXPECT_FALSE(entry->text().isEmpty());
            EXPECT_FALSE(entry->objectName().isEmpty()) << entry->text().toStdString();
        }
    }
}

} // namespace

TEST(ProjectTreeWithItsPages, DeletingTheShownItemLeavesNoPageOrPreviewHoldingIt)
{
    // Locals are destroyed in reverse order, so the window goes before the prompts and the port
    // list it used.
    QTemporaryDir dir;
    ListedPorts noPorts{QString()};
    TScriptedPrompts prompts;
    TMainForm form(dir.filePath(QStringLiteral("Tesslar.sgn")), &prompts);
    TSGNPanel* panel = form.Project().Items(0);
    ShapePanel(panel, false);
    form.RefreshTree();
    // Each add first selects the panel node. The image comes first, so it is item 0 and node 0.
    for (QAction* add : {form.ImageButton, form.TextButton}) {
        form.TntTreeView1->setCurrentItem(form.TntTreeView1->topLevelItem(0));
        add->trigger();
    }
    // Setting the current node without showing the window binds the real picture page and the
    // preview to the picture.
    form.TntTreeView1->setCurrentItem(form.TntTreeView1->topLevelItem(0)->child(0));
    auto* page = qobject_cast<TItemEditorFrame*>(form.PageControl1->widget(TMainForm::BitmapPage));
    ASSERT_TRUE(page);
    TSGNSendMsg* picture = panel->Items.Items(0);
    ASSERT_EQ(page->BoundItem(), picture);
    ASSERT_EQ(form.Preview1->Item(), picture);

    prompts.ConfirmAnswers << true;
    // The confirmed delete must leave the real picture page unbound and point the preview at
    // something other than the freed picture.
    form.DelButton->trigger();
    EXPECT_EQ(panel->Items.Count(), 1);
    EXPECT_EQ(page->BoundItem(), nullptr);
    EXPECT_NE(form.Preview1->Item(), picture);
}
