#include "app/MainFrm.h"

#include "app/ProjectLocation.h"
#include "app/ProjectTree.h"
#include "app/ProjectTreeView.h"
#include "app/SendWorkflow.h"
#include "app/TreeImages.h"
#include "app/UserPrompts.h"
#include "authoring/RTFDecodeUnit.h"
#include "authoring/frameBitmap.h"
#include "authoring/frameCounter.h"
#include "authoring/framePreview.h"
#include "config/PowerFrm.h"
#include "config/frameDeviceProperty.h"
#include "config/frameDeviceWell.h"
#include "config/framePartition.h"
#include "authoring/frameRTF.h"
#include "authoring/frameTemperature.h"
#include "authoring/frameText.h"
#include "authoring/frameTimer.h"
#include "items/SGNSendMsg.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "serial/ConnectPanel.h"
#include "serial/Rs232unit.h"
#include "serial/SearchFrm.h"
#include "serial/UiHooks.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

const QString kProjectFilter = QStringLiteral("*.sgn (*.sgn)");
const QString kAppTitle = QStringLiteral("Lumaxis");

// A square picture with a Chinese glyph on a coloured ground: the toolbar
// buttons that add no item draw their images this way.
QIcon GlyphIcon(int size, const QColor& ground, const QString& glyph)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    const qreal margin = size / 12.0;
    painter.drawRoundedRect(QRectF(margin, margin, size - 2 * margin, size - 2 * margin),
                            size / 6.0, size / 6.0);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(size * 3 / 5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// Enables the window again when the scope ends, also when an exception
// escapes a card exchange.
class TEnableOnExit
{
public:
    explicit TEnableOnExit(QWidget* window) : window_(window) {}
    ~TEnableOnExit() { window_->setEnabled(true); }
    TEnableOnExit(const TEnableOnExit&) = delete;
    TEnableOnExit& operator=(const TEnableOnExit&) = delete;

private:
    QWidget* window_;
};

QAction* AddEntry(QMenu* menu, const QString& caption, bool enabled, const char* name)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(enabled);
    return action;
}

// What "Open" says about a file that cannot be read.
QString OpenFailureText(const QString& error)
{
    return QStringLiteral("The project file could not be opened; the open project is "
                          "unchanged.\n\n%1")
        .arg(error);
}

} // namespace

QString TMainForm::DefaultProjectFile()
{
    return ProjectLocation::DefaultProjectFile(true);
}

TMainForm::TMainForm(const QString& defaultProjectFile, TUserPrompts* prompts, QWidget* parent)
    : QMainWindow(parent), project_(std::make_unique<TSGNPanels>()),
      renderer_(std::make_unique<TRTFDecodeUnit>()), defaultFile_(defaultProjectFile),
      projectFileName_(defaultProjectFile)
{
    if (!prompts) {
        ownPrompts_ = std::make_unique<TUserPrompts>();
        prompts = ownPrompts_.get();
    }
    prompts_ = prompts;

    setWindowTitle(kAppTitle);
    setWindowIcon(GlyphIcon(64, QColor(0x2e, 0x7d, 0x32), QStringLiteral("屏")));
    BuildMenus();
    BuildToolBar();
    BuildClientArea();
    Tree = new TProjectTree(*this);
    BuildConfigPanes();
    ConnectCommands();
    NameControlsForAssistiveTools();

    // The core lets pending messages be processed while it waits for a card,
    // and shows its one message through the window's message box.
    UiHooks::SetPump([] { QCoreApplication::processEvents(); });
    UiHooks::SetNotifier(
        [this](const QString& text) { prompts_->Message(this, QStringLiteral(" "), text); });

    // A logout or shutdown closes the window the way Exit does, so the
    // project is written as the close handler writes it.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { EndSession(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TMainForm::EndSession);

    // The client area is 797 x 578 below the menu bar, and the border is
    // fixed.
    setFixedSize(797, 578 + menuBar()->sizeHint().height());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    StartProject();
    RefreshTree();
}

TMainForm::~TMainForm()
{
    UiHooks::SetNotifier(nullptr);
    // The pages and the tree hold borrowed pointers into the project, which
    // is freed before the child widgets: they let go first.
    Tree->DetachEditor();
    Tree->ClearTree();
}

void TMainForm::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File (&F)"));
    New1 = AddEntry(file, QStringLiteral("New"), true, "New1");
    Open1 = AddEntry(file, QStringLiteral("Open"), true, "Open1");
    Save1 = AddEntry(file, QStringLiteral("Save"), true, "Save1");
    Saveas1 = AddEntry(file, QStringLiteral("Save as..."), true, "Saveas1");
    file->addSeparator();
    SD1 = AddEntry(file, QStringLiteral("Export SD/USB card format"), false, "SD1");
    Historyfile1 = AddEntry(file, QStringLiteral("History file..."), false, "Historyfile1");
    file->addSeparator();
    Exit1 = AddEntry(file, QStringLiteral("Exit"), true, "Exit1");

    QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit  (&E)"));
    // The menu opens and closes with a separator; Qt would drop both.
    edit->setSeparatorsCollapsible(false);
    edit->addSeparator();
    SendAll1 = AddEntry(edit, QStringLiteral("Send all item to current panel"), false, "SendAll1");
    AddText1 = AddEntry(edit, QStringLiteral("Add text page"), true, "AddText1");
    AddRtf1 = AddEntry(edit, QStringLiteral("Add RTF page"), true, "AddRtf1");
    AddBitmap1 = AddEntry(edit, QStringLiteral("Add bitmap page"), true, "AddBitmap1");
    AddTimer1 = AddEntry(edit, QStringLiteral("Add timer page"), true, "AddTimer1");
    AddClock1 = AddEntry(edit, QStringLiteral("Add clock"), true, "AddClock1");
    AddTemperature1 = AddEntry(edit, QStringLiteral("Add Temperature"), true, "AddTemperature1");
    DeleteItem1 = AddEntry(edit, QStringLiteral("Delete current item"), true, "DeleteItem1");
    StopItem1 = AddEntry(edit, QStringLiteral("Stop current item"), false, "StopItem1");
    AddPanel1 = AddEntry(edit, QStringLiteral("Add Panel"), true, "AddPanel1");
    DeletePanel1 = AddEntry(edit, QStringLiteral("Delet Panel"), true, "DeletePanel1");
    edit->addSeparator();
    AddText1->setData(KindCodes::Text);
    AddRtf1->setData(KindCodes::Rtf);
    AddBitmap1->setData(KindCodes::Image);
    AddTimer1->setData(KindCodes::Timer);
    AddClock1->setData(KindCodes::Counter);
    AddTemperature1->setData(KindCodes::Temperature);

    QMenu* setup = menuBar()->addMenu(QStringLiteral("Setup  (&S)"));
    Hardware1 = AddEntry(setup, QStringLiteral("Hardware"), false, "Hardware1");
    Brightness1 = AddEntry(setup, QStringLiteral("Brightness"), false, "Brightness1");
    ZoneSetup1 = AddEntry(setup, QStringLiteral("Zone Setup"), false, "ZoneSetup1");
    setup->addSeparator();
    Power1 = AddEntry(setup, QStringLiteral("Power"), false, "Power1");
    N9 = AddEntry(setup, QStringLiteral("Timer"), false, "N9");

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help  (&H)"));
    HardwareUpdata1 = AddEntry(help, QStringLiteral("Hardware Updata"), false, "HardwareUpdata1");
    About2 = AddEntry(help, QStringLiteral("About"), true, "About2");
}

void TMainForm::BuildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(48, 48));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Fourteen buttons and three separators fill the 797-pixel width only
    // with the padding of the style trimmed.
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; }"));

    struct Button
    {
        QAction* TMainForm::*Member;
        const char* Caption;
        int Image;
        const char* Colour;
        const char* Glyph;
        uint16_t Kind; // item kind of an add button, else 0
        bool Enabled;
        bool SeparatorBefore;
        const char* WidgetName; // the button's name where a command names it
    };
    // "Sheet" and "Gif" have no command; "Clear", "All" and "Timer" are
    // enabled by the send commands when they are wired.
    static const Button kButtons[] = {
        {&TMainForm::SearchButton, "Search", 5, "#455a64", "查", 0, true, false, "TntToolButton1"},
        {&TMainForm::ClearButton, "Clear", 11, "#455a64", "清", 0, false, false, "TntToolButton2"},
        {&TMainForm::RtfButton, "RTF", 0, "", "", KindCodes::Rtf, true, true, "TntToolButton4"},
        {&TMainForm::ClockButton, "Clock", 14, "", "", KindCodes::Timer, true, false, nullptr},
        {&TMainForm::CountButton, "Count", 3, "", "", KindCodes::Counter, true, false, nullptr},
        {&TMainForm::ImageButton, "Image", 21, "", "", KindCodes::Image, true, false,
         "TntToolButton6"},
        {&TMainForm::SheetButton, "Sheet", 19, "#78909c", "表", 0, false, false, nullptr},
        {&TMainForm::GifButton, "Gif", 20, "#78909c", "动", 0, false, false, nullptr},
        {&TMainForm::TempeButton, "Tempe", 17, "", "", KindCodes::Temperature, true, false,
         nullptr},
        {&TMainForm::TextButton, "Text", 12, "", "", KindCodes::Text, true, false, nullptr},
        {&TMainForm::DelButton, "Del", 4, "#b71c1c", "删", 0, true, true, "TntToolButton11"},
        {&TMainForm::AllButton, "All", 8, "#2e7d32", "发", 0, false, false, "TntToolButton13"},
        {&TMainForm::TimerButton, "Timer", 16, "#ef6c00", "钟", 0, false, false, nullptr},
        {&TMainForm::ReturnButton, "Return", 18, "#455a64", "返", 0, true, true, "TntToolButton9"},
    };
    for (const Button& b : kButtons) {
        if (b.SeparatorBefore)
            ToolBar1->addSeparator();
        // An add button shows the picture of its kind in the tree, larger.
        const QIcon icon = b.Kind != 0 ? TreeImages::Icon(TreeImages::ImageOfKind(b.Kind), 48)
                                       : GlyphIcon(48, QColor(QLatin1String(b.Colour)),
                                                   QString::fromUtf8(b.Glyph));
        QAction* action = ToolBar1->addAction(icon, QLatin1String(b.Caption));
        action->setObjectName(QLatin1String(b.Caption) + QStringLiteral("Button"));
        action->setProperty("imageIndex", b.Image);
        action->setEnabled(b.Enabled);
        if (b.Kind != 0)
            action->setData(b.Kind);
        if (b.WidgetName)
            ToolBar1->widgetForAction(action)->setObjectName(QLatin1String(b.WidgetName));
        this->*b.Member = action;
    }
}

void TMainForm::BuildClientArea()
{
    TntTreeView1 = new TProjectTreeView;
    TntTreeView1->setObjectName(QStringLiteral("TntTreeView1"));
    TntTreeView1->setHeaderHidden(true);
    TntTreeView1->setIndentation(19);
    TntTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TntTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TntTreeView1->setIconSize(QSize(16, 16));
    TntTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    CreatePages();
    PageControl1->tabBar()->hide();

    PreviewStrip = new QWidget;
    PreviewStrip->setObjectName(QStringLiteral("PreviewStrip"));
    Preview1 = new TPreviewFrame;
    auto* previewLayout = new QVBoxLayout(PreviewStrip);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(Preview1);
    for (int page = TextPage; page <= CounterPage; ++page) {
        if (auto* editor = qobject_cast<TItemEditorFrame*>(PageControl1->widget(page)))
            editor->SetPreview(Preview1);
    }

    TreeSplitter = new QSplitter(Qt::Horizontal);
    TreeSplitter->addWidget(TntTreeView1);
    TreeSplitter->addWidget(PageControl1);
    TreeSplitter->setStretchFactor(1, 1);
    TreeSplitter->setSizes({199, 797 - 199});

    PreviewSplitter = new QSplitter(Qt::Vertical);
    PreviewSplitter->addWidget(TreeSplitter);
    PreviewSplitter->addWidget(PreviewStrip);
    PreviewSplitter->setStretchFactor(0, 1);
    PreviewSplitter->setSizes({400, 150});
    PreviewStrip->hide();
    setCentralWidget(PreviewSplitter);

    StatusPanel = new QLabel(QStringLiteral("剩余空间:"));
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setFixedWidth(100);
    statusBar()->addWidget(StatusPanel);
    CardStatusPanel = new QLabel;
    CardStatusPanel->setObjectName(QStringLiteral("CardStatusPanel"));
    statusBar()->addWidget(CardStatusPanel, 1);
    statusBar()->setSizeGripEnabled(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Moveup1 = AddEntry(PopupMenu1, QStringLiteral("Move up"), false, "Moveup1");
    MoveDown1 = AddEntry(PopupMenu1, QStringLiteral("Move down"), false, "MoveDown1");
    Delet1 = AddEntry(PopupMenu1, QStringLiteral("Delet"), false, "Delet1");

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    Timer1->setSingleShot(true);
}

void TMainForm::CreatePages()
{
    TextFrame1 = new TTextFrame;
    RTFFrame1 = new TRTFFrame(renderer_.get());
    BitmapFrame1 = new TBitmapFrame;
    TimerFrame1 = new TTimerFrame;
    TemperatureFrame1 = new TTemperatureFrame;
    CounterFrame1 = new TCounterFrame;
    // The pages in Page order; a caption without an editor is a plain page.
    struct Page
    {
        QWidget* Editor;
        const char* Name;
        const char* Caption;
    };
    const Page pages[] = {
        {TextFrame1, "TextFrame1", "Text"},
        {RTFFrame1, "RTFFrame1", "RTF"},
        {BitmapFrame1, "BitmapFrame1", "Bitmap"},
        {TimerFrame1, "TimerFrame1", "Timer"},
        {nullptr, "Clock", "Clock"},
        {TemperatureFrame1, "TemperatureFrame1", "Temperature"},
        {CounterFrame1, "CounterFrame1", "Counter down"},
        {nullptr, "Device Property", "Device Property"},
        {nullptr, "Device Well", "Device Well"},
        {nullptr, "分区页", "分区页"},
    };
    for (const Page& p : pages) {
        QWidget* page = p.Editor ? p.Editor : new QWidget;
        page->setObjectName(QString::fromUtf8(p.Name));
        PageControl1->addTab(page, QString::fromUtf8(p.Caption));
        if (auto* editor = qobject_cast<TItemEditorFrame*>(page))
            editor->SetPrompts(prompts_);
    }
}

void TMainForm::ConnectCommands()
{
    // One slot per command. The send workflow connects and enables its own
    // entries; "History file...", "Stop current item", "Hardware Updata",
    // "Sheet" and "Gif" have no command and stay disabled.
    connect(New1, &QAction::triggered, this, &TMainForm::New1Click);
    connect(Open1, &QAction::triggered, this, &TMainForm::Open1Click);
    connect(Save1, &QAction::triggered, this, &TMainForm::Save1Click);
    connect(Saveas1, &QAction::triggered, this, &TMainForm::Saveas1Click);
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(About2, &QAction::triggered, this, &TMainForm::About2Click);
    connect(AddPanel1, &QAction::triggered, this, &TMainForm::AddPanel1Click);
    connect(DeletePanel1, &QAction::triggered, this, &TMainForm::DeletePanel1Click);
    connect(ReturnButton, &QAction::triggered, this, &TMainForm::TntToolButton9Click);
    connect(SearchButton, &QAction::triggered, this, &TMainForm::TntToolButton1Click);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TMainForm::PopupMenu1Popup);
    connect(Moveup1, &QAction::triggered, this, &TMainForm::Moveup1Click);
    connect(MoveDown1, &QAction::triggered, this, &TMainForm::MoveDown1Click);
    SendCommands = new TSendWorkflow(this);
    // The add commands take the item kind from the entry's tag; pictures
    // get their black picture from the picture variant.
    for (QAction* add : {AddText1, AddRtf1, AddTimer1, AddClock1, AddTemperature1, RtfButton,
                         ClockButton, CountButton, TempeButton, TextButton}) {
        connect(add, &QAction::triggered, this,
                [this, add] { TntToolButton4Click(static_cast<uint16_t>(add->data().toUInt())); });
    }
    connect(AddBitmap1, &QAction::triggered, this, &TMainForm::TntToolButton6Click);
    connect(ImageButton, &QAction::triggered, this, &TMainForm::TntToolButton6Click);
    for (QAction* del : {DelButton, DeleteItem1, Delet1})
        connect(del, &QAction::triggered, this, &TMainForm::TntToolButton11Click);
    TntTreeView1->CanDragSelection = [this] { return Tree->SelectionIsItem(); };
    connect(TntTreeView1, &TProjectTreeView::NodeDropped, Tree, &TProjectTree::DropSelectedOn);

    connect(TntTreeView1, &QTreeWidget::itemSelectionChanged, this, &TMainForm::TntTreeView1Click);
    connect(TntTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(TntTreeView1->viewport()->mapToGlobal(at));
    });
}

void TMainForm::BuildConfigPanes()
{
    DevicePropertyPane = new TDevicePropertyFrame(*prompts_);
    DeviceWellPane = new TDeviceWellFrame;
    PartitionPane = new TPartitionFrame;
    const std::pair<int, QWidget*> panes[] = {{DevicePropertyPage, DevicePropertyPane},
                                              {DeviceWellPage, DeviceWellPane},
                                              {PartitionPage, PartitionPane}};
    for (const auto& [page, pane] : panes) {
        const QString caption = PageControl1->tabText(page);
        delete PageControl1->widget(page);
        PageControl1->insertTab(page, pane, caption);
    }

    // The Setup menu runs the device pane's actions.
    connect(Hardware1, &QAction::triggered, this,
            [this] { DevicePropertyPane->TntBitBtn1Click(Hardware1); });
    connect(Brightness1, &QAction::triggered, this,
            [this] { DevicePropertyPane->TntBitBtn2Click(Brightness1); });
    connect(ZoneSetup1, &QAction::triggered, this,
            [this] { DevicePropertyPane->TntBitBtn8Click(ZoneSetup1); });
    connect(Power1, &QAction::triggered, this, &TMainForm::Power1Click);
    for (QAction* entry : {Hardware1, Brightness1, ZoneSetup1, Power1})
        entry->setEnabled(true);

    // The zones (and items' zone numbers) may have changed: no page may keep
    // an item cut for the old zones, the preview's page was cut for them,
    // and each zone's first item is drawn again in its new place.
    connect(DevicePropertyPane, &TDevicePropertyFrame::ZonesChanged, this, [this](TSGNPanel*) {
        DetachEditor();
        Preview1->ClearPreview();
        RefreshTree();
        RefreshZoneItems();
        ShowFreeSpace();
    });
    // The tree's selection shows the panel on the device pane and the zone
    // on the zone page (zones are counted from 1 by the tree, from 0 there).
    connect(this, &TMainForm::PanelSelected, DevicePropertyPane, &TDevicePropertyFrame::ShowPanel);
    connect(this, &TMainForm::ZoneSelected, this,
            [this](TSGNPanel* panel, int zone) { PartitionPane->ShowZone(panel, zone - 1); });
    connect(this, &TMainForm::PanelDeleting, this, [this](TSGNPanel* panel) {
        DevicePropertyPane->ForgetPanel(panel);
        PartitionPane->ForgetPanel(panel);
    });
    connect(this, &TMainForm::ProjectReplacing, this, [this] {
        DevicePropertyPane->ForgetPanel(nullptr);
        PartitionPane->ForgetPanel(nullptr);
    });
}

void TMainForm::Power1Click()
{
    TSGNPanel* panel = CurrentPanel();
    if (!panel)
        return;
    TPowerForm form(*prompts_, this);
    form.LoadFromPanel(panel);
    form.exec();
}

void TMainForm::NameControlsForAssistiveTools()
{
    // Screen readers and desktop automation find a control by its caption,
    // or by the text of the label beside it.
    TntTreeView1->setAccessibleName(QStringLiteral("Project"));
    PreviewStrip->setAccessibleName(QStringLiteral("Preview"));
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->widget(i)->setAccessibleName(PageControl1->tabText(i));
    for (QAction* action : ToolBar1->actions()) {
        if (QWidget* button = ToolBar1->widgetForAction(action))
            button->setAccessibleName(action->text());
    }
}

void TMainForm::StartProject()
{
    if (!QFileInfo::exists(defaultFile_)) {
        StartEmptyProject(FirstComPort());
        return;
    }
    const std::optional<QString> error = ProjectFile::Load(defaultFile_, *project_);
    if (!error)
        return;

    // The file is there but unreadable: keep it for the user, work on a new
    // project, and move the file aside before anything is written over it.
    damagedDefault_ = true;
    StartEmptyProject(FirstComPort());
    const QFileInfo info(defaultFile_);
    startupProblem_ =
        QStringLiteral("The project file could not be read, so a new project with one "
                       "panel was started.\n\n%1\n\nThe unreadable file is kept: when "
                       "the program closes it is renamed to %2.damaged-DATE-TIME.%3 "
                       "before the new project is written.")
            .arg(*error, info.completeBaseName(), info.suffix());
    std::fprintf(stderr, "lumaxis: %s\n", error->toLocal8Bit().constData());
}

// ---- project commands ----

void TMainForm::New1Click()
{
    projectFileName_.clear();
    const int port = project_->Count() > 0 ? project_->PortNumber : 1;
    // The panes and the tree point into the panels about to be freed.
    Tree->ReleaseProject();
    Tree->ClearTree();
    ConnectQuietly(StartEmptyProject(port));
    RefreshTree();
}

TSGNPanel* TMainForm::StartEmptyProject(int port)
{
    project_->Clear();
    TSGNPanel* panel = project_->AddPanel();
    panel->Name = MakePanelName();
    project_->PortNumber = port;
    return panel;
}

void TMainForm::Open1Click()
{
    const QString path = prompts_->OpenFileName(this, kProjectFilter);
    if (path.isEmpty())
        return;
    // The panes let go before the loader frees the panels. The loader
    // changes nothing unless the whole file reads, so a malformed file
    // leaves the open project as it was, shown again as it was.
    Tree->ReleaseProject();
    const std::optional<QString> error = ProjectFile::Load(path, *project_);
    if (error) {
        Tree->TntTreeView1Click();
        ReportProblem(OpenFailureText(*error));
        return;
    }
    projectFileName_ = path;
    // The old nodes point at freed panels: gone before the card exchange
    // lets the interface run.
    Tree->ClearTree();
    if (project_->Count() > 0)
        ConnectQuietly(project_->Items(0));
    RefreshTree();
}

void TMainForm::OpenAtStart(const QString& path)
{
    // The device pane already shows the first panel of the project loaded
    // in the constructor: it lets go before that one is freed.
    Tree->ReleaseProject();
    const std::optional<QString> error = ProjectFile::Load(path, *project_);
    if (error) {
        Tree->TntTreeView1Click();
        // Told once the window shows, after any report on the default file.
        const QString text = OpenFailureText(*error);
        startupProblem_ = startupProblem_.isEmpty() ? text : startupProblem_ + "\n\n" + text;
        std::fprintf(stderr, "lumaxis: %s\n", error->toLocal8Bit().constData());
        return;
    }
    projectFileName_ = path;
    // The start-up connection reads this project's first card.
    Tree->ClearTree();
    RefreshTree();
}

void TMainForm::Save1Click()
{
    Tree->CommitEditor();
    projectFileName_ = defaultFile_;
    SaveDefaultProject();
}

void TMainForm::Saveas1Click()
{
    QString path = prompts_->SaveFileName(this, kProjectFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().toLower() != QLatin1String("sgn"))
        path += QStringLiteral(".sgn");
    Tree->CommitEditor();
    projectFileName_ = path;
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(defaultFile_).absoluteFilePath())
        SaveDefaultProject();
    else
        SaveProject(path);
}

void TMainForm::Exit1Click()
{
    close();
}

void TMainForm::About2Click()
{
    prompts_->Message(this, kAppTitle, QStringLiteral("Version : V5.2.0"));
}

void TMainForm::EndSession()
{
    sessionEnding_ = true;
    close();
    // Reached also from aboutToQuit, when the window may not get its close
    // event any more.
    FormClose();
    // A modal box or chooser left open would keep the program running after
    // the project was saved; ending every running event loop closes it.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // Told over the shown window rather than before it appears, and from the
    // event loop, where a session ending meanwhile still reaches the window.
    if (!startupProblem_.isEmpty()) {
        reportingStartup_ = true;
        QTimer::singleShot(0, this, [this] {
            if (!closed_)
                prompts_->Message(this, kAppTitle, startupProblem_, TUserPrompts::Icon::Warning);
            reportingStartup_ = false;
        });
    }
    FormShow();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TMainForm::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    Timer1->stop();
    // What the page shown holds back is part of the project written now.
    Tree->CommitEditor();
    projectFileName_ = defaultFile_;
    SaveDefaultProject();
}

bool TMainForm::SaveProject(const QString& path)
{
    const std::optional<QString> error = ProjectFile::Save(path, *project_);
    if (!error)
        return true;
    ReportProblem(QStringLiteral("The project was not saved.\n\n%1").arg(*error));
    return false;
}

bool TMainForm::SaveDefaultProject()
{
    if (damagedDefault_ && QFileInfo::exists(defaultFile_)) {
        const QString kept = ProjectFile::SetAsideDamaged(defaultFile_);
        if (kept.isEmpty()) {
            ReportProblem(QStringLiteral("%1 could not be read at start and cannot be renamed "
                                         "now, so it was not overwritten; the project was not "
                                         "saved there. Use \"Save as...\" to keep it.")
                              .arg(QDir::toNativeSeparators(defaultFile_)));
            return false;
        }
        std::fprintf(stderr, "lumaxis: the unreadable project file was kept as %s\n",
                     QDir::toNativeSeparators(kept).toLocal8Bit().constData());
    }
    damagedDefault_ = false;
    return SaveProject(defaultFile_);
}

void TMainForm::ReportProblem(const QString& text)
{
    std::fprintf(
        stderr, "lumaxis: %s\n",
        QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toLocal8Bit().constData());
    // Nobody is there to answer a box while the session ends.
    if (!sessionEnding_)
        prompts_->Message(this, kAppTitle, text, TUserPrompts::Icon::Warning);
}

// ---- project tree: the commands are TProjectTree's ----

TSGNObject* TMainForm::NodeObject(const QTreeWidgetItem* node)
{
    return TProjectTree::NodeObject(node);
}

QTreeWidgetItem* TMainForm::PanelNodeOf(QTreeWidgetItem* node)
{
    return TProjectTree::PanelNodeOf(node);
}

QTreeWidgetItem* TMainForm::SelectedNode() const
{
    return Tree->SelectedNode();
}

TSGNPanel* TMainForm::CurrentPanel() const
{
    return Tree->CurrentPanel();
}

QString TMainForm::MakePanelName() const
{
    return Tree->MakePanelName();
}

int TMainForm::CurrentZone() const
{
    return Tree->CurrentZone();
}

void TMainForm::BuildTree()
{
    Tree->BuildTree();
}

void TMainForm::RefreshTree()
{
    Tree->RefreshTree();
}

void TMainForm::TntTreeView1Click()
{
    Tree->TntTreeView1Click();
}

void TMainForm::DetachEditor()
{
    Tree->DetachEditor();
}

void TMainForm::RefreshSelectedNode()
{
    Tree->RefreshSelectedNode();
}

void TMainForm::RefreshZoneItems()
{
    Tree->RefreshZoneItems();
}

void TMainForm::ShowFreeSpace()
{
    Tree->ShowFreeSpace();
}

bool TMainForm::CheckFreeSpace(TSGNPanel* panel)
{
    return Tree->CheckFreeSpace(panel);
}

void TMainForm::TntToolButton4Click(uint16_t kind)
{
    Tree->AddItemOfKind(kind);
}

void TMainForm::TntToolButton6Click()
{
    Tree->AddPicture();
}

void TMainForm::TntToolButton11Click()
{
    Tree->DeleteSelection();
}

void TMainForm::AddPanel1Click()
{
    Tree->AddPanel();
}

void TMainForm::DeletePanel1Click()
{
    Tree->DeleteCurrentPanel();
    Tree->TntTreeView1Click();
}

void TMainForm::TntToolButton9Click()
{
    Tree->SelectPanelNode();
}

void TMainForm::PopupMenu1Popup()
{
    Tree->PopupMenu1Popup();
}

void TMainForm::Moveup1Click()
{
    Tree->MoveSelectedItem(-1);
}

void TMainForm::MoveDown1Click()
{
    Tree->MoveSelectedItem(1);
}

// ---- start-up connection and the search command ----

void TMainForm::FormShow()
{
    setEnabled(false);
    Timer1->start();
}

void TMainForm::Timer1Timer()
{
    Timer1->stop();
    if (closed_)
        return;
    // The report of an unreadable project file is still open: connecting
    // now would stack the search dialog and the zone question on top of it.
    if (reportingStartup_) {
        Timer1->start();
        return;
    }
    const TEnableOnExit enable(this);
    if (project_->Count() == 0)
        return;
    TSGNPanel* panel = project_->Items(0);
    // The link stays open for the commands that follow.
    if (!ConnectPanel(panel, true)) {
        QStringList ports;
        GetComPortList(ports);
        if (ports.size() > 1)
            TSearchForm::ShowSearch(panel, this);
    }
    // Closed while the card was being asked: nobody is left to answer.
    if (closed_)
        return;
    RefreshTree();
    AskZoneSetup(panel);
}

void TMainForm::AskZoneSetup(TSGNPanel* panel)
{
    if (!panel || panel->ZonesConfigured)
        return;
    if (!prompts_->AskYesNo(this, QStringLiteral("是否现在分区?"),
                            QStringLiteral("你的分区卡未设置分区,点击'是'设置分区.点击'否'"
                                           "设置为不分区")))
        return;
    PageControl1->setCurrentIndex(DevicePropertyPage);
    PreviewStrip->hide();
    DevicePropertyPane->ShowPanel(panel);
    // No invoker: the zone editor may be cancelled, keeping one zone.
    DevicePropertyPane->TntBitBtn8Click(nullptr);
}

void TMainForm::TntToolButton1Click()
{
    TSGNPanel* panel = CurrentPanel();
    if (!panel)
        return;
    TSearchForm::ShowSearch(panel, this);
    if (closed_)
        return;
    AskZoneSetup(panel);
    RefreshTree();
}

void TMainForm::ConnectQuietly(TSGNPanel* panel)
{
    // The exchange lets the interface process events while it waits; a
    // command run meanwhile (another New or Open) would free the panel being
    // talked to, so the window takes no input until it is done.
    setEnabled(false);
    const TEnableOnExit enable(this);
    ConnectPanel(panel, true);
}
