#pragma once
// The project tree of the main window and the commands that change the
// project through it: it mirrors the panels, their zones and their items,
// shows the editor page of the selected node, adds, deletes and moves items
// and panels, and keeps the free pages and the card's answer in the status
// bar. Every pane that holds an item or a panel is told before it is freed.
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class QTreeWidgetItem;
class TItemEditorFrame;
class TMainForm;
class TSGNObject;
class TSGNPanel;
class TSGNSendMsg;

class TProjectTree : public QObject
{
    Q_OBJECT
public:
    // A card program holds 80 pages.
    static constexpr int ProgramPages = 80;

    // Works on the window's tree, pages, preview strip and status bar; the
    // window outlives this object.
    explicit TProjectTree(TMainForm& form);

    // The model object of a node (borrowed), or empty.
    static TSGNObject* NodeObject(const QTreeWidgetItem* node);
    // The node of the first panel at or above node (starting at node itself).
    static QTreeWidgetItem* PanelNodeOf(QTreeWidgetItem* node);
    QTreeWidgetItem* SelectedNode() const;
    // The panel of the selected node, or empty.
    TSGNPanel* CurrentPanel() const;
    // The node showing item, or empty.
    QTreeWidgetItem* NodeOfItem(const TSGNSendMsg* item) const;
    // "PANEL" and the first number no panel is named with.
    QString MakePanelName() const;
    // Zone number a new item goes into: 0 for a panel without zones, the
    // zone of a zone node or of an item's zone node, -1 where no item can
    // be added (nothing selected, the node of a panel with zones).
    int CurrentZone() const;

    // Rebuilds the whole tree from the project and selects the first panel.
    void BuildTree();
    // BuildTree, hides the preview and shows the selection.
    void RefreshTree();
    // Before New or Open free the project: every pane and page lets go.
    void ReleaseProject();
    // Empties the tree with no selection change reaching the pages.
    void ClearTree();

    // Shows the page of the selected node's kind, bound to its object.
    void TntTreeView1Click();
    // The page being left stores what it holds back.
    void CommitEditor();
    // Every item page lets go of its item.
    void DetachEditor();

    // Add commands: an item of kind (the tag of the clicked control) into
    // the current zone, and a picture item, black over its area.
    void AddItemOfKind(uint16_t kind);
    void AddPicture();
    // "Del": asks, then deletes the selected item or panel.
    void DeleteSelection();
    // "Add Panel": appends a panel named by MakePanelName; the selection
    // stays.
    void AddPanel();
    // "Delet Panel": deletes the panel of the selection without asking,
    // even the last one.
    void DeleteCurrentPanel();
    // Moves the selected item one place up (step -1) or down (step 1)
    // within its zone, in the list and in the tree.
    void MoveSelectedItem(int step);
    // Drop of the selected item on target: in front of an item, or at the
    // end of a zone, within the same panel only.
    void DropSelectedOn(QTreeWidgetItem* target);
    // Whether the selection is an item node, which alone may be dragged.
    bool SelectionIsItem() const;
    // Enables the popup menu's entries for the selection.
    void PopupMenu1Popup();
    // "Return": selects the panel node of the selection.
    void SelectPanelNode();

    // Caption and image of the selected item's node again from the item.
    void RefreshSelectedNode();
    // Binds the first item of each zone once, then the selection again, so
    // that every zone is drawn in the preview.
    void RefreshZoneItems();

    // Status bar: "FreeSpace:" and the pages left in the current panel's
    // program (negative when it is over-full); unchanged with no panel.
    void ShowFreeSpace();
    // True when the panel's program has a page left; otherwise says
    // " No FreeSpace." and refuses.
    bool CheckFreeSpace(TSGNPanel* panel);
    // Status bar: the port and whether the current panel's card answered
    // when it was last connected.
    void ShowCardStatus();

    // Pages of the panel's program, counted from the running start of each
    // item; the items' stored start pages are left as they were.
    static int ProgramPageCount(TSGNPanel& panel);

private:
    TItemEditorFrame* EditorPage(int page) const;
    // Every item page holding an item that pred accepts lets it go.
    template <typename Pred> void UnbindPages(Pred pred);
    void BindPage(int page, TSGNSendMsg* item, TSGNPanel* panel);
    void OnItemChanged(TSGNSendMsg* item);
    // Shows the preview strip below the pages at its height.
    void ShowPreview();

    QTreeWidgetItem* AddPanelNode(TSGNPanel* panel);
    // Puts an item's node under parent at the place the item list gives it.
    void PlaceItemNode(QTreeWidgetItem* parent, QTreeWidgetItem* node, TSGNPanel* panel);
    // Adds an item of kind into the current zone; the picture variant draws
    // its black picture before the node is made.
    void AddNewItem(uint16_t kind, bool picture);
    void DeleteSelectedItem();
    // Paints zone number zone (from 1) plain grey on the preview: a dragged
    // item has left it. Zone 0 (a panel without zones) is left alone.
    void ShadeLeftZone(int zone);
    // The list order and zones from the panel's nodes as the tree has them.
    void ReorderFromTree(QTreeWidgetItem* panelNode);
    // Selects node (or nothing) without the selection change showing it.
    void SelectQuietly(QTreeWidgetItem* node);

    TMainForm& form_;
};
