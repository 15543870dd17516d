#pragma once
// The main window: owns the open project for the whole run, shows it as the
// project tree beside one editor page per item kind, and runs the project
// file commands (New, Open, Save, Save as, Exit) and the close handler that
// writes the default project file. The tree and the item and panel commands
// are TProjectTree's; the window wires them to its menus and toolbar.
#include "app/ProjectTreeView.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>

class QAction;
class QCloseEvent;
class QShowEvent;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TSGNObject;
class TSGNPanel;
class TSGNPanels;
class TBitmapFrame;
class TCounterFrame;
class TPreviewFrame;
class TDevicePropertyFrame;
class TDeviceWellFrame;
class TPartitionFrame;
class TSendWorkflow;
class TRTFDecodeUnit;
class TRTFFrame;
class TTemperatureFrame;
class TTextFrame;
class TTimerFrame;
class TProjectTree;
class TSGNSendMsg;
class TUserPrompts;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // Pages of PageControl1, one per item kind and the panel and zone panes.
    enum Page
    {
        TextPage = 0,
        RtfPage = 1,
        BitmapPage = 2,
        TimerPage = 3,
        ClockPage = 4,
        TemperaturePage = 5,
        CounterPage = 6,
        DevicePropertyPage = 7,
        DeviceWellPage = 8,
        PartitionPage = 9,
    };

    // Tesslar.sgn beside the executable, or in the user's data folder when
    // the executable's folder cannot be written (ProjectLocation).
    static QString DefaultProjectFile();

    // Loads defaultProjectFile (or starts with one panel named PANEL1) and
    // builds the window. prompts answers the file choosers and message boxes;
    // borrowed, and the real dialogs when empty.
    explicit TMainForm(const QString& defaultProjectFile = DefaultProjectFile(),
                       TUserPrompts* prompts = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Before the window is shown: works on the project in path instead of
    // the default one, as "Open" would; a file that cannot be read leaves
    // the default project and is reported with Open's message once shown.
    void OpenAtStart(const QString& path);

    TSGNPanels& Project() { return *project_; }
    TUserPrompts& Prompts() { return *prompts_; }
    // The file last opened or saved under its own name; the default project
    // file after Save and at close; empty after New.
    const QString& ProjectFileName() const { return projectFileName_; }
    const QString& DefaultFile() const { return defaultFile_; }

    // Project tree (TProjectTree). Each node holds a borrowed pointer to its
    // model object.
    void BuildTree();
    void RefreshTree();
    static TSGNObject* NodeObject(const QTreeWidgetItem* node);
    // The node of the first panel at or above node (starting at node itself).
    static QTreeWidgetItem* PanelNodeOf(QTreeWidgetItem* node);
    QTreeWidgetItem* SelectedNode() const;
    // The panel of the selected node, or empty.
    TSGNPanel* CurrentPanel() const;
    // "PANEL" and the first number no panel is named with.
    QString MakePanelName() const;
    // Zone number a new item would go into, or -1 where none can be added.
    int CurrentZone() const;
    // Every item page lets go of its item.
    void DetachEditor();
    // Caption and image of the selected item's node again from the item.
    void RefreshSelectedNode();
    // Shows the first item of each zone once, so the preview draws them.
    void RefreshZoneItems();
    // Status bar: "FreeSpace:" and the pages left in the current panel.
    void ShowFreeSpace();
    // True when the panel's program has a page left; else " No FreeSpace.".
    bool CheckFreeSpace(TSGNPanel* panel);

    // Start-up connection: when the panel's card holds no zone table, asks
    // whether to set zones now.
    void AskZoneSetup(TSGNPanel* panel);

public Q_SLOTS:
    void New1Click();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Exit1Click();
    void About2Click();
    // Shows the page of the selected node's kind.
    void TntTreeView1Click();
    // Add commands: the item kind is the tag (data) of the triggered entry.
    void TntToolButton4Click(uint16_t kind);
    // "Image" and "Add bitmap page": a picture item, black over its area.
    void TntToolButton6Click();
    // "Del", "Delete current item", popup "Delet": asks, then deletes the
    // selected item or panel.
    void TntToolButton11Click();
    void AddPanel1Click();
    void DeletePanel1Click();
    // Toolbar "Return": selects the panel node of the selection.
    void TntToolButton9Click();
    // Tree popup: enables its entries for the selection; moves an item
    // within its zone.
    void PopupMenu1Popup();
    void Moveup1Click();
    void MoveDown1Click();
    // The desktop session ends: close as Exit does, asking nothing.
    void EndSession();

    // Start-up connection and the search command.
    // First showing: disables the window and starts Timer1.
    void FormShow();
    // Timer1, 200 ms later: connects to the first panel's card, offers the
    // port search when it does not answer and more than one port is listed,
    // builds the tree, asks for a zone setup, enables the window.
    void Timer1Timer();
    // Toolbar "Search": the port search for the panel of the selection.
    void TntToolButton1Click();

    // Setup "Power": the sleep schedule of the panel of the selection.
    void Power1Click();

Q_SIGNALS:
    // A panel node became the selection (the device pane shows the panel).
    void PanelSelected(TSGNPanel* panel);
    // A zone node became the selection: zone 1..n of panel.
    void ZoneSelected(TSGNPanel* panel, int zone);
    // "Delet Panel" or "Del" is about to free panel.
    void PanelDeleting(TSGNPanel* panel);
    // An item is about to be deleted.
    void ItemDeleting(TSGNSendMsg* item);
    // New or Open is about to free the whole project.
    void ProjectReplacing();
    // Items of panel were added, deleted or moved.
    void ItemsChanged(TSGNPanel* panel);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    // Controls of the window, owned by it; other panes connect to them.
    QToolBar* ToolBar1 = nullptr;
    TProjectTreeView* TntTreeView1 = nullptr;
    // The tree and its commands.
    TProjectTree* Tree = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* PreviewStrip = nullptr;
    // The preview pane in PreviewStrip; the item pages show their pages in it.
    TPreviewFrame* Preview1 = nullptr;
    // The item editor pages of PageControl1 (at TextPage, RtfPage, ...).
    // RTFFrame1 also renders rich-text items for the send (RenderForSend).
    TTextFrame* TextFrame1 = nullptr;
    TRTFFrame* RTFFrame1 = nullptr;
    TBitmapFrame* BitmapFrame1 = nullptr;
    TTimerFrame* TimerFrame1 = nullptr;
    TTemperatureFrame* TemperatureFrame1 = nullptr;
    TCounterFrame* CounterFrame1 = nullptr;
    QSplitter* TreeSplitter = nullptr;
    QSplitter* PreviewSplitter = nullptr;
    // Status bar: the free pages, and the port with the card's answer.
    QLabel* StatusPanel = nullptr;
    QLabel* CardStatusPanel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // The start-up connection step, 200 ms after the window is shown.
    QTimer* Timer1 = nullptr;
    // The panel and zone panes at DevicePropertyPage, DeviceWellPage and
    // PartitionPage of PageControl1.
    TDevicePropertyFrame* DevicePropertyPane = nullptr;
    TDeviceWellFrame* DeviceWellPane = nullptr;
    TPartitionFrame* PartitionPane = nullptr;
    // Clear, send all, set the clock, SD/USB export, the log window and the
    // debugging keys.
    TSendWorkflow* SendCommands = nullptr;

    // Menu "File (&F)".
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* SD1 = nullptr;
    QAction* Historyfile1 = nullptr;
    QAction* Exit1 = nullptr;
    // Menu "Edit  (&E)". Add entries carry the item kind in data().
    QAction* SendAll1 = nullptr;
    QAction* AddText1 = nullptr;
    QAction* AddRtf1 = nullptr;
    QAction* AddBitmap1 = nullptr;
    QAction* AddTimer1 = nullptr;
    QAction* AddClock1 = nullptr;
    QAction* AddTemperature1 = nullptr;
    QAction* DeleteItem1 = nullptr;
    QAction* StopItem1 = nullptr;
    QAction* AddPanel1 = nullptr;
    QAction* DeletePanel1 = nullptr;
    // Menu "Setup  (&S)".
    QAction* Hardware1 = nullptr;
    QAction* Brightness1 = nullptr;
    QAction* ZoneSetup1 = nullptr;
    QAction* Power1 = nullptr;
    QAction* N9 = nullptr; // "Timer": set the card clock
    // Menu "Help  (&H)".
    QAction* HardwareUpdata1 = nullptr;
    QAction* About2 = nullptr;
    // Toolbar, left to right. Add buttons carry the item kind in data().
    QAction* SearchButton = nullptr;
    QAction* ClearButton = nullptr;
    QAction* RtfButton = nullptr;
    QAction* ClockButton = nullptr;
    QAction* CountButton = nullptr;
    QAction* ImageButton = nullptr;
    QAction* SheetButton = nullptr;
    QAction* GifButton = nullptr;
    QAction* TempeButton = nullptr;
    QAction* TextButton = nullptr;
    QAction* DelButton = nullptr;
    QAction* AllButton = nullptr;
    QAction* TimerButton = nullptr;
    QAction* ReturnButton = nullptr;
    // Tree popup menu.
    QAction* Moveup1 = nullptr;
    QAction* MoveDown1 = nullptr;
    QAction* Delet1 = nullptr;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildClientArea();
    // The pages of PageControl1: an item editor (TItemEditorFrame) at each
    // item kind's index, plain pages for the others.
    void CreatePages();
    void ConnectCommands();
    // The configuration panes in their pages, the Setup menu, and the
    // panes letting go of panels that are freed.
    void BuildConfigPanes();
    void StartProject();
    // Gives the controls their accessible names: captions and label texts.
    void NameControlsForAssistiveTools();

    // Steps shared by the project and tree commands.
    // Empties the project and gives it one new panel on port; returns it.
    TSGNPanel* StartEmptyProject(int port);

    // Writes the project; on failure tells the user (unless the session is
    // ending) and stderr. True when written.
    bool SaveProject(const QString& path);
    // Writes the default project file, first moving aside the damaged file
    // that failed to load at start so that it is never overwritten.
    bool SaveDefaultProject();
    void ReportProblem(const QString& text);
    // The close handler: runs once, however the window is closed.
    void FormClose();
    // Start-up connection: reads the card of a panel of a new or opened
    // project, reporting nothing, with the window disabled meanwhile.
    void ConnectQuietly(TSGNPanel* panel);

    std::unique_ptr<TSGNPanels> project_;
    // The one rich-text renderer of the run; the rich-text page uses it.
    std::unique_ptr<TRTFDecodeUnit> renderer_;
    std::unique_ptr<TUserPrompts> ownPrompts_;
    TUserPrompts* prompts_ = nullptr;
    QString defaultFile_;
    QString projectFileName_;
    // The default file existed at start but could not be read; it is set
    // aside before the first write over it.
    bool damagedDefault_ = false;
    bool sessionEnding_ = false;
    bool closed_ = false;
    bool shown_ = false;
    // Why the default file could not be read, told once the window shows.
    QString startupProblem_;
    // Start-up connection: the report above is on screen, so the
    // connection step waits for it to be answered.
    bool reportingStartup_ = false;
};
