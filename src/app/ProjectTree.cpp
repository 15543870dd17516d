/*
 * Keeps the window's tree widget in step with the project model and runs the item and panel
 * commands on both. Each node stores a raw pointer to its model object (a panel, the panel's zone
 * layout or an item) and its image index. Zone nodes exist only when a panel has more than one
 * zone, and item nodes under a panel or zone follow the order of the panel's item list. Selection
 * ends in TntTreeView1Click, which commits the shown editor, picks the page for the node's kind,
 * binds an item to its page and emits the window's signals. Commands that free an item or panel
 * first unbind the pages and emit the deleting signal, then remove the node with signals blocked,
 * then delete the model object.
 */
#include "app/ProjectTree.h"

#include "app/MainFrm.h"
#include "app/ProjectTreeView.h"
#include "app/TreeImages.h"
#include "app/UserPrompts.h"
#include "authoring/frameItemEditor.h"
#include "authoring/framePreview.h"
#include "items/SGNImage.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>

namespace {

// Node data: the model object and the node's image index.
constexpr int ObjectRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

// Caption, image index and icon are set together, so the stored index always matches the icon
// shown.
void SetNodeLook(QTreeWidgetItem* node, const TSGNObject* object, const QString& caption)
{
    const int image = TreeImages::ImageOfKind(object->KindCode);
    node->setText(0, caption);
    node->setData(0, ImageRole, image);
    node->setIcon(0, TreeImages::Icon(image));
}

QTreeWidgetItem* MakeNode(TSGNObject* object, const QString& caption)
{
    auto* node = new QTreeWidgetItem;
    // The pointer is stored as an integer and the node does not own the object, so deleting a node
    // never frees it. NodeObject casts the integer back.
    node->setData(0, ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    SetNodeLook(node, object, caption);
    return node;
}

bool IsItemNode(const QTreeWidgetItem* node)
{
    const TSGNObject* object = TProjectTree::NodeObject(node);
    return object && KindCodes::IsItem(object->KindCode);
}

bool IsZoneNode(const QTreeWidgetItem* node)
{
    const TSGNObject* object = TProjectTree::NodeObject(node);
    return object && object->KindCode == KindCodes::Partition;
}

// The page that edits an item of that kind, or -1.
int PageOfKind(uint16_t kind)
{
    switch (kind) {
    case KindCodes::Text:
        return TMainForm::TextPage;
    case KindCodes::Rtf:
        return TMainForm::RtfPage;
    case KindCodes::Image:
        return TMainForm::BitmapPage;
    case KindCodes::Timer:
        return TMainForm::TimerPage;
    case KindCodes::Temperature:
        return TMainForm::TemperaturePage;
    case KindCodes::Counter:
        return TMainForm::CounterPage;
    default:
        return -1;
    }
}

} // namespace

// Parented to the window, so Qt deletes the tree object along with the window. form_ is held by
// reference for the whole life of the tree object.
TProjectTree::TProjectTree(TMainForm& form) : QObject(&form), form_(form) {}

// ---- nodes and the selection ----

TSGNObject* TProjectTree::NodeObject(const QTreeWidgetItem* node)
{
    // A null node gives null. A node with no stored pointer also gives null, because an empty
    // variant reads as 0.
    if (!node)
        return nullptr;
    return reinterpret_cast<TSGNObject*>(node->data(0, ObjectRole).value<quintptr>());
}

// Starts at node itself. A panel node returns itself, a zone or item node returns its top-level
// panel, and a node with no panel above it gives null.
QTreeWidgetItem* TProjectTree::PanelNodeOf(QTreeWidgetItem* node)
{
    for (; node; node = node->parent()) {
        const TSGNObject* object = NodeObject(node);
        if (object && object->KindCode == KindCodes::Panel)
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* TProjectTree::SelectedNode() const
{
    // When several nodes are selected, the first in the list counts.
    const QList<QTreeWidgetItem*> selected = form_.TntTreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

TSGNPanel* TProjectTree::CurrentPanel() const
{
    // Null when nothing is selected, since each step passes a null through.
    return static_cast<TSGNPanel*>(NodeObject(PanelNodeOf(SelectedNode())));
}

QTreeWidgetItem* TProjectTree::NodeOfItem(const TSGNSendMsg* item) const
{
    // Searches every node of the tree in turn and gives null when the item has no node.
    for (QTreeWidgetItemIterator it(form_.TntTreeView1); *it; ++it) {
        if (NodeObject(*it) == item)
            return *it;
    }
    return nullptr;
}

QString TProjectTree::MakePanelName() const
{
    const TSGNPanels& project = form_.Project();
    // Tries PANEL1, PANEL2 and so on, and returns the first name no panel uses. For example, with
    // PANEL1 and PANEL3 taken it gives PANEL2. The loop ends within Count()+1 tries.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("PANEL%1").arg(n);
        bool taken = false;
        for (int i = 0; i < project.Count() && !taken; ++i)
            taken = project.Items(i)->Name == name;
        if (!taken)
            return name;
    }
}

int TProjectTree::CurrentZone() const
{
    QTreeWidgetItem* node = SelectedNode();
    const TSGNObject* object = NodeObject(node);
    if (!object)
        return -1;
    // A panel with several zones needs a zone picked first, so it gives -1. A single-zone panel
    // adds straight to its list, so it gives 0.
    if (object->KindCode == KindCodes::Panel)
        return static_cast<const TSGNPanel*>(object)->Zones.ZoneCount() > 1 ? -1 : 0;
    // A zone's number is its 1-based place under the panel: the third zone node gives 3.
    if (object->KindCode == KindCodes::Partition)
        return node->parent() ? node->parent()->indexOfChild(node) + 1 : -1;
    if (!KindCodes::IsItem(object->KindCode) || !node->parent())
        return -1;
    QTreeWidgetItem* parent = node->parent();
    // An item directly under its panel belongs to an unzoned panel, so 0.
    if (NodeObject(parent) && NodeObject(parent)->KindCode == KindCodes::Panel)
        return 0;
    if (IsZoneNode(parent) && parent->parent())
        return parent->parent()->indexOfChild(parent) + 1;
    return -1;
}

// With signals blocked, the selection change fires none of the tree's selection signals. Callers
// run TntTreeView1Click themselves when the page must follow. The earlier blocked state is
// restored, so an outer quiet section stays blocked.
void TProjectTree::SelectQuietly(QTreeWidgetItem* node)
{
    QTreeWidget* tree = form_.TntTreeView1;
    const bool blocked = tree->blockSignals(true);
    if (node)
        tree->setCurrentItem(node);
    else
        tree->clearSelection();
    tree->blockSignals(blocked);
}

bool TProjectTree::SelectionIsItem() const
{
    return IsItemNode(SelectedNode());
}

// ---- building the tree ----

QTreeWidgetItem* TProjectTree::AddPanelNode(TSGNPanel* panel)
{
    // All zone nodes share the panel's one Zones object as their model pointer. Only their
    // position tells them apart, which is why zone numbers are read with indexOfChild.
    QTreeWidgetItem* panelNode = MakeNode(panel, panel->Name);
    form_.TntTreeView1->addTopLevelItem(panelNode);
    const int zones = panel->Zones.ZoneCount();
    QList<QTreeWidgetItem*> zoneNodes;
    if (zones > 1) {
        for (int z = 1; z <= zones; ++z) {
            QTreeWidgetItem* zoneNode = MakeNode(&panel->Zones, QStringLiteral("分区:%1").arg(z));
            panelNode->addChild(zoneNode);
            zoneNodes << zoneNode;
        }
    }
    for (int i = 0; i < panel->Items.Count(); ++i) {
        TSGNSendMsg* item = panel->Items.Items(i);
        QTreeWidgetItem* parent = panelNode;
        if (!zoneNodes.isEmpty()) {
            // A zone number outside the layout (possible in a file written
            // elsewhere) places the item in the nearest zone, so the tree
            // still holds every item of the panel.
            const int zone = std::clamp<int>(item->Params.Zone(), 1, zones);
            // For example, with 3 zones an item whose zone is 0 goes under the first zone node,
            // and one whose zone is 5 goes under the third.
            parent = zoneNodes[zone - 1];
        }
        parent->addChild(MakeNode(item, item->GetName()));
    }
    panelNode->setExpanded(true);
    for (QTreeWidgetItem* zoneNode : zoneNodes)
        zoneNode->setExpanded(true);
    return panelNode;
}

void TProjectTree::PlaceItemNode(QTreeWidgetItem* parent, QTreeWidgetItem* node, TSGNPanel* panel)
{
    // Item nodes follow the list: the new node goes in front of the first
    // sibling that comes later in the list.
    const int index = panel->Items.IndexOf(static_cast<TSGNSendMsg*>(NodeObject(node)));
    // For example, if the siblings hold list items 1 and 4 and the new item is at 3, it goes to
    // position 1, between them. With no later sibling it goes last.
    int at = parent->childCount();
    for (int i = 0; i < parent->childCount(); ++i) {
        const auto* sibling = static_cast<const TSGNSendMsg*>(NodeObject(parent->child(i)));
        if (panel->Items.IndexOf(sibling) > index) {
            at = i;
            break;
        }
    }
    parent->insertChild(at, node);
}

// Replaces every node and selects the first panel with signals blocked, so no page follows here;
// RefreshTree does that. An empty project shows the device well page.
void TProjectTree::BuildTree()
{
    QTreeWidget* tree = form_.TntTreeView1;
    const bool blocked = tree->blockSignals(true);
    if (form_.Project().Count() == 0)
        form_.PageControl1->setCurrentIndex(TMainForm::DeviceWellPage);
    tree->clear();
    for (int i = 0; i < form_.Project().Count(); ++i)
        AddPanelNode(form_.Project().Items(i));
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
    tree->blockSignals(blocked);
}

void TProjectTree::RefreshTree()
{
    // The click handler runs after the rebuild, so the page matches the new first-panel selection.
    BuildTree();
    form_.PreviewStrip->hide();
    TntTreeView1Click();
}

void TProjectTree::ReleaseProject()
{
    // Listeners and every editor page let go before the project is replaced, so nothing shown
    // still points into it.
    Q_EMIT form_.ProjectReplacing();
    DetachEditor();
    form_.PreviewStrip->hide();
}

void TProjectTree::ClearTree()
{
    QTreeWidget* tree = form_.TntTreeView1;
    // Only the nodes are removed; the model is left as it is.
    const bool blocked = tree->blockSignals(true);
    tree->clear();
    tree->blockSignals(blocked);
}

// ---- pages ----

TItemEditorFrame* TProjectTree::EditorPage(int page) const
{
    // qobject_cast gives null for plain pages such as the panel and zone panes, so callers skip
    // those.
    return qobject_cast<TItemEditorFrame*>(form_.PageControl1->widget(page));
}

template <typename Pred> void TProjectTree::UnbindPages(Pred pred)
{
    // pred sees each page's bound item. Pages with no item, or whose item pred does not match,
    // keep what they hold.
    for (int p = 0; p < form_.PageControl1->count(); ++p) {
        TItemEditorFrame* page = EditorPage(p);
        if (page && page->BoundItem() && pred(page->BoundItem()))
            page->UnbindItem();
    }
}

void TProjectTree::BindPage(int page, TSGNSendMsg* item, TSGNPanel* panel)
{
    // The page is shown even when it is not an editor page; binding is then skipped.
    form_.PageControl1->setCurrentIndex(page);
    TItemEditorFrame* editor = EditorPage(page);
    if (!editor)
        return;
    // Pages may be put in after the tree was made; each is connected once.
    connect(editor, &TItemEditorFrame::ItemChanged, this, &TProjectTree::OnItemChanged,
            Qt::UniqueConnection);
    editor->BindItem(item, panel);
}

void TProjectTree::CommitEditor()
{
    // The shown editor page commits before the selection moves on. Pages that are not editors are
    // skipped.
    if (auto* page = qobject_cast<TItemEditorFrame*>(form_.PageControl1->currentWidget()))
        page->CommitItem();
}

void TProjectTree::DetachEditor()
{
    // Every page that holds an item lets go of it, not only the one shown:
    // a page left earlier still holds the item it showed last.
    for (int p = 0; p < form_.PageControl1->count(); ++p) {
        if (TItemEditorFrame* page = EditorPage(p))
            page->UnbindItem();
    }
}

void TProjectTree::OnItemChanged(TSGNSendMsg* item)
{
    // The caption and image are read again from the item, and the free-page count is redone, since
    // an edit can change either.
    if (QTreeWidgetItem* node = NodeOfItem(item))
        SetNodeLook(node, item, item->GetName());
    ShowFreeSpace();
}

void TProjectTree::TntTreeView1Click()
{
    QTreeWidgetItem* node = SelectedNode();
    TSGNObject* object = NodeObject(node);
    // Kind 0 stands for no selection or a node with no object.
    const uint16_t kind = object ? object->KindCode : 0;
    // Commits while the previous page is still the current one, before any page change below.
    CommitEditor();
    ShowCardStatus();
    if (kind == 0) {
        form_.PageControl1->setCurrentIndex(TMainForm::DeviceWellPage);
        return;
    }
    if (kind == KindCodes::Panel) {
        form_.PageControl1->setCurrentIndex(TMainForm::DevicePropertyPage);
        form_.PreviewStrip->hide();
        Q_EMIT form_.PanelSelected(static_cast<TSGNPanel*>(object));
        ShowFreeSpace();
        return;
    }
    if (kind == KindCodes::Partition) {
        form_.PageControl1->setCurrentIndex(TMainForm::PartitionPage);
        form_.PreviewStrip->hide();
        if (QTreeWidgetItem* panelNode = PanelNodeOf(node->parent())) {
            // The zone number is the node's 1-based position under its panel.
            Q_EMIT form_.ZoneSelected(static_cast<TSGNPanel*>(NodeObject(panelNode)),
                                      panelNode->indexOfChild(node) + 1);
        }
        ShowFreeSpace();
        return;
    }
    const int page = PageOfKind(kind);
    // A kind with no editor page leaves the current page and the preview as they are.
    if (page < 0)
        return;
    // node->parent() is either the panel or a zone node, and PanelNodeOf finds the panel in both
    // cases.
    auto* panel = static_cast<TSGNPanel*>(NodeObject(PanelNodeOf(node->parent())));
    BindPage(page, static_cast<TSGNSendMsg*>(object), panel);
    ShowPreview();
    ShowFreeSpace();
}

void TProjectTree::ShowPreview()
{
    form_.PreviewStrip->show();
    // A strip hidden when the splitter was laid out comes back with no
    // height: it gets its 150 pixels again.
    QList<int> sizes = form_.PreviewSplitter->sizes();
    // For example, sizes [600, 0] become [450, 150].
    if (sizes.size() == 2 && sizes[1] == 0) {
        const int total = sizes[0] + sizes[1];
        form_.PreviewSplitter->setSizes({std::max(0, total - 150), 150});
    }
}

// ---- item and panel commands ----

void TProjectTree::AddItemOfKind(uint16_t kind)
{
    // Adding through the Image kind also makes a picture item, as AddPicture does.
    AddNewItem(kind, kind == KindCodes::Image);
}

void TProjectTree::AddPicture()
{
    AddNewItem(KindCodes::Image, true);
}

void TProjectTree::AddNewItem(uint16_t kind, bool picture)
{
    const int zone = CurrentZone();
    // CurrentZone refuses a multi-zone panel node, so the user must first select a zone or an item
    // inside one.
    if (zone < 0)
        return;
    QTreeWidgetItem* panelNode = PanelNodeOf(SelectedNode());
    auto* panel = static_cast<TSGNPanel*>(NodeObject(panelNode));
    // CheckFreeSpace has already told the user when no page is left.
    if (!panel || !CheckFreeSpace(panel))
        return;
    // A sign 8 LEDs high has no font for these items; rich text is drawn to
    // the height and a picture is stretched over it.
    if (!picture && panel->HardwareParams[1] == 1 && kind != KindCodes::Rtf) {
        form_.Prompts().Message(&form_, QStringLiteral("Lumaxis"),
                                QStringLiteral("the item is not used when the heigth of panel is "
                                               "8 pixels"));
        return;
    }
    // Zone 0 adds to an unzoned panel's list, and zones from 1 add into that zone. A null item
    // means the list refused it.
    TSGNSendMsg* item =
        zone > 0 ? panel->Items.AddItemToZone(zone, kind) : panel->Items.AddItem(kind);
    if (!item)
        return;
    if (picture) {
        // Without zones the picture covers the whole panel. With zones it covers that zone's
        // rectangle, and falls back to the whole panel when the layout has no rectangle for the
        // zone.
        TZoneRect area{0, 0, panel->Width(), panel->Height()};
        if (zone > 0)
            area = panel->Zones.Zone(zone - 1).value_or(area);
        static_cast<TSGNImage*>(item)->BlankPicture(panel->HardwareParams, area);
    }
    QTreeWidgetItem* parent = panelNode;
    // The zone node is used only when the panel's child at that place really is a zone node;
    // otherwise the item goes under the panel itself.
    if (zone > 0 && IsZoneNode(panelNode->child(zone - 1)))
        parent = panelNode->child(zone - 1);
    QTreeWidgetItem* node = MakeNode(item, item->GetName());
    PlaceItemNode(parent, node, panel);
    parent->setExpanded(true);
    Q_EMIT form_.ItemsChanged(panel);
    ShowFreeSpace();
    // Selected quietly, then shown through the click handler, so the new item's page opens once.
    SelectQuietly(node);
    TntTreeView1Click();
}

void TProjectTree::DeleteSelection()
{
    // Runs first so that the editor commits and the selection and page agree before anything is
    // deleted.
    TntTreeView1Click();
    const TSGNObject* object = NodeObject(SelectedNode());
    const uint16_t kind = object ? object->KindCode : 0;
    // Nothing selected does nothing, and the last remaining panel cannot be deleted.
    if (kind == 0 || (kind == KindCodes::Panel && form_.Project().Count() < 2))
        return;
    if (!form_.Prompts().Confirm(&form_, QStringLiteral("Are you sure."),
                                 QStringLiteral("是否执行删除?")))
        return;
    if (kind == KindCodes::Panel) {
        DeleteCurrentPanel();
        TntTreeView1Click();
    } else if (KindCodes::IsItem(kind)) {
        DeleteSelectedItem();
        TntTreeView1Click();
    }
    ShowFreeSpace();
}

void TProjectTree::DeleteSelectedItem()
{
    QTreeWidgetItem* node = SelectedNode();
    // Only an item node with a parent qualifies; a panel or zone node returns here.
    if (!IsItemNode(node) || !node->parent())
        return;
    QTreeWidgetItem* panelNode = PanelNodeOf(node->parent());
    if (!panelNode)
        return;
    auto* panel = static_cast<TSGNPanel*>(NodeObject(panelNode));
    auto* item = static_cast<TSGNSendMsg*>(NodeObject(node));
    // Everything that holds the item lets go before it is freed.
    UnbindPages([item](const TSGNSendMsg* bound) { return bound == item; });
    Q_EMIT form_.ItemDeleting(item);
    QTreeWidget* tree = form_.TntTreeView1;
    const bool blocked = tree->blockSignals(true);
    // The node goes before the model item, so the tree never holds a pointer to a freed item.
    delete node;
    // The tree moved its current node to a neighbour; that one is shown.
    if (tree->currentItem())
        tree->currentItem()->setSelected(true);
    tree->blockSignals(blocked);
    // The model item is deleted only after the pages, the listeners and the tree have let go of
    // it.
    panel->Items.DeleteItem(item);
    Q_EMIT form_.ItemsChanged(panel);
}

void TProjectTree::AddPanel()
{
    // Named before AddPanel, so the new panel is not among the names checked.
    const QString name = MakePanelName();
    TSGNPanel* panel = form_.Project().AddPanel();
    panel->Name = name;
    QTreeWidget* tree = form_.TntTreeView1;
    const bool blocked = tree->blockSignals(true);
    // Added quietly; the selection stays where it was.
    AddPanelNode(panel);
    tree->blockSignals(blocked);
}

void TProjectTree::DeleteCurrentPanel()
{
    QTreeWidgetItem* panelNode = PanelNodeOf(SelectedNode());
    if (!panelNode)
        return;
    QTreeWidget* tree = form_.TntTreeView1;
    // The top-level position serves as the panel's index for DeletePanel, so top-level order must
    // match the project's panel order.
    const int position = tree->indexOfTopLevelItem(panelNode);
    auto* panel = static_cast<TSGNPanel*>(NodeObject(panelNode));
    // The device pane and every page holding one of its items let go first.
    Q_EMIT form_.PanelDeleting(panel);
    // IndexOf >= 0 picks out pages bound to any item of this panel.
    UnbindPages([panel](const TSGNSendMsg* bound) { return panel->Items.IndexOf(bound) >= 0; });
    // The node goes before the panel so the tree never points at it freed.
    const bool blocked = tree->blockSignals(true);
    delete tree->takeTopLevelItem(position);
    if (tree->currentItem())
        tree->currentItem()->setSelected(true);
    tree->blockSignals(blocked);
    form_.Project().DeletePanel(position);
}

void TProjectTree::MoveSelectedItem(int step)
{
    QTreeWidgetItem* node = SelectedNode();
    if (!IsItemNode(node) || !node->parent())
        return;
    auto* item = static_cast<TSGNSendMsg*>(NodeObject(node));
    QTreeWidgetItem* parent = node->parent();
    const int position = parent->indexOfChild(node);
    // The sign of step picks MoveUp or MoveDown, each of which moves the item one place. For
    // example, the first sibling with step -1 gives target -1, and nothing moves.
    const int target = position + step;
    auto* panel = static_cast<TSGNPanel*>(NodeObject(PanelNodeOf(parent)));
    if (!panel || target < 0 || target >= parent->childCount())
        return;
    // The tree follows the list only once the list has moved the item.
    if (!(step < 0 ? panel->Items.MoveUp(item) : panel->Items.MoveDown(item)))
        return;
    QTreeWidget* tree = form_.TntTreeView1;
    const bool blocked = tree->blockSignals(true);
    // take and insert keep the same node object, so its pointer and look stay unchanged.
    parent->takeChild(position);
    parent->insertChild(target, node);
    tree->setCurrentItem(node);
    tree->blockSignals(blocked);
    Q_EMIT form_.ItemsChanged(panel);
    ShowFreeSpace();
}

// Dropping onto an item puts the dragged item in front of the target, or swaps the two when the
// target is the very next sibling. Dropping onto a zone node appends the item there. The panel's
// list is then reordered from the tree.
void TProjectTree::DropSelectedOn(QTreeWidgetItem* target)
{
    QTreeWidgetItem* dragged = SelectedNode();
    if (!dragged || !target || dragged == target || !IsItemNode(dragged))
        return;
    // Both ends must lie in one panel; a panel node has no panel above it,
    // so a drop on a panel does nothing.
    QTreeWidgetItem* panelNode = PanelNodeOf(dragged->parent());
    if (!panelNode || PanelNodeOf(target->parent()) != panelNode)
        return;
    QTreeWidgetItem* from = dragged->parent();
    // The zone the item held before the drop, so that zone can be greyed when the item leaves it.
    const int leftZone = static_cast<const TSGNSendMsg*>(NodeObject(dragged))->Params.Zone();
    if (IsItemNode(target)) {
        if (static_cast<const TSGNSendMsg*>(NodeObject(target))->Params.Zone() != leftZone)
            ShadeLeftZone(leftZone);
        QTreeWidgetItem* to = target->parent();
        if (to == from && to->indexOfChild(target) == from->indexOfChild(dragged) + 1) {
            // Onto the node just below: the two swap.
            to->takeChild(to->indexOfChild(target));
            to->insertChild(to->indexOfChild(dragged), target);
        } else {
            from->takeChild(from->indexOfChild(dragged));
            to->insertChild(to->indexOfChild(target), dragged);
        }
    } else if (IsZoneNode(target)) {
        // The zone node's 1-based position; equal to leftZone means the item stays in its zone.
        if (panelNode->indexOfChild(target) + 1 != leftZone)
            ShadeLeftZone(leftZone);
        from->takeChild(from->indexOfChild(dragged));
        target->addChild(dragged);
        target->setExpanded(true);
    } else {
        return;
    }
    // The dragged node stays selected, quietly, and the click handler at the end shows its page.
    SelectQuietly(dragged);
    ReorderFromTree(panelNode);
    TntTreeView1Click();
}

// Zone 0 (an unzoned panel) or a missing preview does nothing. ShadeZone takes the zone's 0-based
// index.
void TProjectTree::ShadeLeftZone(int zone)
{
    // The zone the item leaves no longer shows it: it turns plain grey.
    if (zone > 0 && form_.Preview1)
        form_.Preview1->ShadeZone(zone - 1, true);
}

void TProjectTree::ReorderFromTree(QTreeWidgetItem* panelNode)
{
    auto* panel = static_cast<TSGNPanel*>(NodeObject(panelNode));
    // The outline as the tree has it: one group per zone node, or the
    // items straight under the panel. The zones follow the same shape, not
    // the layout's type, which may be 0 on a card reporting several zones.
    std::vector<std::vector<TSGNSendMsg*>> outline;
    bool zoned = false;
    for (int i = 0; i < panelNode->childCount(); ++i) {
        QTreeWidgetItem* child = panelNode->child(i);
        if (IsZoneNode(child)) {
            zoned = true;
            std::vector<TSGNSendMsg*> group;
            for (int k = 0; k < child->childCount(); ++k)
                group.push_back(static_cast<TSGNSendMsg*>(NodeObject(child->child(k))));
            outline.push_back(std::move(group));
        } else if (IsItemNode(child)) {
            // All items directly under the panel form a single group.
            if (outline.empty())
                outline.emplace_back();
            outline.front().push_back(static_cast<TSGNSendMsg*>(NodeObject(child)));
        }
    }
    // The list takes the outline's order. When it refuses, the whole tree is rebuilt from the
    // list.
    if (!panel->Items.ReorderFromTree(outline)) {
        // The tree no longer mirrors the list: show the list as it is.
        std::fprintf(stderr, "lumaxis: the tree of %s did not match its items; rebuilt\n",
                     panel->Name.toLocal8Bit().constData());
        BuildTree();
        return;
    }
    // Only in a zoned tree does each item take its group's place as its zone number: the items of
    // the second zone node get zone 2.
    if (zoned) {
        for (size_t k = 0; k < outline.size(); ++k) {
            for (TSGNSendMsg* item : outline[k])
                item->Params.SetZone(static_cast<uint8_t>(k + 1));
        }
    }
    Q_EMIT form_.ItemsChanged(panel);
}

void TProjectTree::PopupMenu1Popup()
{
    const TSGNObject* object = NodeObject(SelectedNode());
    const bool item = object && KindCodes::IsItem(object->KindCode);
    const bool panel = object && object->KindCode == KindCodes::Panel;
    // The move entries need an item; Delete also allows a panel.
    form_.Moveup1->setEnabled(item);
    form_.MoveDown1->setEnabled(item);
    form_.Delet1->setEnabled(item || panel);
}

void TProjectTree::SelectPanelNode()
{
    // Selects the panel quietly, then shows it through the click handler.
    if (QTreeWidgetItem* panelNode = PanelNodeOf(SelectedNode())) {
        SelectQuietly(panelNode);
        TntTreeView1Click();
    }
}

void TProjectTree::RefreshSelectedNode()
{
    QTreeWidgetItem* node = SelectedNode();
    // Only item nodes are refreshed; panel and zone captions stay as they are.
    if (IsItemNode(node)) {
        const TSGNObject* item = NodeObject(node);
        SetNodeLook(node, item, item->GetName());
    }
}

void TProjectTree::RefreshZoneItems()
{
    QTreeWidgetItem* panelNode = PanelNodeOf(SelectedNode());
    if (!panelNode)
        return;
    // The selection to return to once every zone has been shown.
    QTreeWidgetItem* remembered = SelectedNode();
    for (int i = 0; i < panelNode->childCount(); ++i) {
        QTreeWidgetItem* zoneNode = panelNode->child(i);
        if (!IsZoneNode(zoneNode) || zoneNode->childCount() == 0)
            continue;
        // Binding each zone's first item to its page draws it in the preview. Zones with no items
        // are skipped.
        SelectQuietly(zoneNode->child(0));
        TntTreeView1Click();
    }
    SelectQuietly(remembered);
    TntTreeView1Click();
}

// ---- free pages and the card's answer ----

int TProjectTree::ProgramPageCount(TSGNPanel& panel)
{
    // The running start pages decide how many pages a rich text may still
    // take; they are worked out for the count and then put back, so that
    // looking at a panel never changes what the project file holds.
    std::vector<int32_t> stored;
    stored.reserve(static_cast<size_t>(panel.Items.Count()));
    for (int i = 0; i < panel.Items.Count(); ++i)
        stored.push_back(panel.Items.Items(i)->StartPage);
    // AssignStartPages overwrites each item's StartPage and returns the total pages used. stored
    // keeps the old values by list index so they can be written back.
    const int total = panel.AssignStartPages();
    for (int i = 0; i < panel.Items.Count(); ++i)
        panel.Items.Items(i)->StartPage = stored[static_cast<size_t>(i)];
    return total;
}

void TProjectTree::ShowFreeSpace()
{
    TSGNPanel* panel = CurrentPanel();
    if (!panel)
        return;
    // For example, if ProgramPages were 100 with 37 pages used, this would show FreeSpace:63.
    form_.StatusPanel->setText(
        QStringLiteral("FreeSpace:%1").arg(ProgramPages - ProgramPageCount(*panel)));
}

bool TProjectTree::CheckFreeSpace(TSGNPanel* panel)
{
    if (!panel)
        return false;
    // Strictly less, so at least one page must be free. A program with every page used is refused.
    if (ProgramPageCount(*panel) < ProgramPages)
        return true;
    form_.Prompts().Message(&form_, QStringLiteral(" "), QStringLiteral(" No FreeSpace."));
    return false;
}

void TProjectTree::ShowCardStatus()
{
    const TSGNPanel* panel = CurrentPanel();
    if (!panel) {
        form_.CardStatusPanel->clear();
        return;
    }
    // The port the card last answered on wins. A value of 0 or less falls back to the project's
    // port.
    const int port = panel->LastAnswerPort > 0 ? panel->LastAnswerPort : form_.Project().PortNumber;
    QString state;
    switch (panel->LastAnswer) {
    case TSGNPanel::CardAnswer::Answered:
        state = panel->VersionText.trimmed();
        break;
    case TSGNPanel::CardAnswer::NoAnswer:
        state = QStringLiteral("no answer");
        break;
    case TSGNPanel::CardAnswer::NotAsked:
        state = QStringLiteral("not connected yet");
        break;
    }
    // The label reads, for example, "COM3: no answer", or the card's trimmed version text when it
    // answered.
    form_.CardStatusPanel->setText(QStringLiteral("COM%1: %2").arg(port).arg(state));
}
