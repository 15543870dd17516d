// The window's send workflow as a user meets it: the real main window on the
// offscreen platform, the real serial engine on pseudo-terminals against
// virtual control cards listed as COM ports, the real progress window and
// drive chooser, and scripted answers for the message boxes and the folder
// chooser. What the window sends and writes is compared with what the
// `lumaxis send` and `lumaxis export` programs produce for the same project.
#include "app/SendWorkflow.h"
#include "app/MainFrm.h"
#include "app/RecFrm.h"
#include "app/SelectSDFrm.h"
#include "app/SendProgressFrm.h"
#include "app/UserPrompts.h"
#include "authoring/frameRTF.h"
#include "items/SGNConter.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "items/SGNText.h"
#include "model/DayNumber.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "protocol/CardCommands.h"
#include "serial/UiHooks.h"
#include "support/CardPorts.h"
#include "support/ProgramRun.h"
#include "support/WindowWatch.h"
#include "vcard/VirtualCard.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// Answers the window's questions from a script and records its messages,
// with what the window showed at that moment.
class TScriptedPrompts : public TUserPrompts
{
public:
    // One recorded message. ProgressVisible lets ExpectIdle check that the progress window was
    // hidden before each message appeared.
    struct Shown
    {
        QString Caption;
        QString Text;
        bool ProgressVisible;
    };

    QString OpenFileName(QWidget*, const QString&) override { return QString(); }
    QString SaveFileName(QWidget*, const QString&) override { return QString(); }
    // The folder chooser answers with Folder, which each export test sets to a temporary directory
    // before triggering the export.
    QString ExistingDirectory(QWidget*, const QString&) override { return Folder; }
    void Message(QWidget*, const QString& caption, const QString& text, Icon) override
    {
        // Workflow is null until Open sets it, and ProgressForm() is expected to be null when no
        // command runs, so either case records false.
        const TSndProgressForm* progress = Workflow ? Workflow->ProgressForm() : nullptr;
        Messages.push_back({caption, text, progress && progress->isVisible()});
    }
    // Caption and text are joined with '|', so one string compares against the expected question.
    // The answer is ConfirmAnswer, which the clear test sets to false, then true.
    bool Confirm(QWidget*, const QString& caption, const QString& text) override
    {
        Questions << caption + QLatin1Char('|') + text;
        return ConfirmAnswer;
    }
    // Every yes/no question is declined.
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }

    QStringList Texts() const
    {
        QStringList texts;
        for (const Shown& m : Messages)
            texts << m.Text;
        return texts;
    }

    const TSendWorkflow* Workflow = nullptr;
    QString Folder;
    // Defaults to true, so commands that ask before acting go ahead unless a test says otherwise.
    bool ConfirmAnswer = true;
    QStringList Questions;
    std::vector<Shown> Messages;
};

// Records every value the progress bar of each progress window takes, and
// whether the main window took input at that moment.
class TProgressWatch : public QObject
{
public:
    // Installed on the whole application rather than on one form, so it sees the Show event of
    // every progress window, including those created only once a command has started.
    explicit TProgressWatch(const QWidget* mainWindow) : main_(mainWindow)
    {
        qApp->installEventFilter(this);
    }
    // Removing the filter here keeps later application events from reaching a watcher whose test
    // has already ended.
    ~TProgressWatch() override { qApp->removeEventFilter(this); }

    std::vector<int> Values;
    // Counts distinct progress windows shown, not Show events; the "watched" mark below makes a
    // reshown window count once.
    int Windows = 0;
    // Sticky: once any progress value arrives while the main window is enabled, it stays true, so
    // a single moment of input during a send fails the test.
    bool MainEnabled = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* form = qobject_cast<TSndProgressForm*>(watched);
        // The "watched" property marks a form as already connected. Without it, a second Show of
        // the same form would connect valueChanged again, recording every value twice and counting
        // the window twice.
        if (form && event->type() == QEvent::Show && !form->property("watched").toBool()) {
            form->setProperty("watched", true);
            ++Windows;
            connect(form->ProgressBar1, &QProgressBar::valueChanged, this, [this](int value) {
                Values.push_back(value);
                MainEnabled = MainEnabled || main_->isEnabled();
            });
        }
        // Returning false lets the Show event go on to the form unchanged; the watcher only
        // observes.
        return false;
    }

private:
    const QWidget* main_;
};

// Plays the user in front of the drive chooser: picks "Other folder..." in
// the list or with the button beside it (the folder chooser answers with the
// prompts' folder), then runs before() and presses "Enter" or "Cancel".
class TDriveChooserUser
{
public:
    enum Way
    {
        ByList,
        ByButton
    };
    TDriveChooserUser(bool enter, Way way = ByList, std::function<void()> before = {})
        : enter_(enter), way_(way), before_(std::move(before))
    {
        // Polling every 20 ms finds the chooser from whatever event loop runs while it is open;
        // trigger() does not return until the export has ended.
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }

    // The chooser's list entries as they stood when it was first seen.
    QStringList Entries;
    QString Caption;

private:
    void Look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<TSDCardForm*>(w);
            // The "met" property makes each chooser handled once, although the timer keeps firing
            // while the chooser stays visible.
            if (!form || !form->isVisible() || form->property("met").toBool())
                continue;
            form->setProperty("met", true);
            Caption = form->windowTitle();
            QComboBox* list = form->DriveComboBox1;
            for (int i = 0; i < list->count(); ++i)
                Entries << list->itemText(i);
            // Emitting activated, rather than setting the current index, is what makes the form
            // react as to a user's pick. setCurrentIndex does not emit activated. The last entry
            // is taken to be "Other folder...".
            if (way_ == ByList)
                Q_EMIT list->activated(list->count() - 1);
            else
                form->BrowseButton->click();
            // Runs after the folder is chosen but before Enter. The unwritable-folder test deletes
            // the medium here.
            if (before_)
                before_();
            (enter_ ? form->Button1 : form->Button2)->click();
        }
    }

    bool enter_;
    Way way_;
    std::function<void()> before_;
    QTimer timer_;
};

// A one-panel project of the card's size (128 x 32, three colours).
std::unique_ptr<TSGNPanels> MakeProject(int port)
{
    auto project = std::make_unique<TSGNPanels>();
    // Selects which listed COM port the window uses; Open lists the card as COM1, and one test
    // uses 7 so that no device answers.
    project->PortNumber = port;
    TSGNPanel* panel = project->AddPanel();
    panel->Name = QStringLiteral("PANEL1");
    panel->Id = 1;
    // Must match ThreeColourCard's HardwareParams so the items are laid out for the card they are
    // sent to.
    panel->HardwareParams = {16, 4, 3};
    // The zone list is cleared first, so the panel has exactly one zone covering the whole 128 x
    // 32 area, whatever AddPanel started with.
    panel->Zones.Clear();
    panel->Zones.AddZone(0, 0, 128, 32);
    return project;
}

void AddTexts(TSGNPanel* panel, int count, const QString& prefix)
{
    // Each text item gets one line made of prefix and index; for example, prefix "P" with count 3
    // gives P0, P1 and P2.
    for (int i = 0; i < count; ++i)
        static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text))->Lines =
            QStringList{prefix + QString::number(i)};
}

// One item of every kind that reaches a card.
void AddEveryKind(TSGNPanel* panel)
{
    AddTexts(panel, 1, QStringLiteral("Hi"));
    panel->Items.AddItem(KindCodes::Rtf);
    auto* picture = static_cast<TSGNImage*>(panel->Items.AddItem(KindCodes::Image));
    QImage image(128, 32, QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.fillRect(0, 0, 40, 32, Qt::red);
    painter.fillRect(40, 8, 50, 16, Qt::green);
    painter.fillRect(100, 0, 28, 32, Qt::white);
    painter.end();
    picture->SetPicture(image);
    // The picture is encoded against the panel's own hardware parameters and first zone, the same
    // ones the card is set up with.
    picture->EncodePlanes(panel->HardwareParams, *panel->Zones.Zone(0));
    panel->Items.AddItem(KindCodes::Timer);
    panel->Items.AddItem(KindCodes::Temperature);
    // A fixed target date, not one taken from today, so both sends build the same counter from the
    // same saved project.
    static_cast<TSGNConter*>(panel->Items.AddItem(KindCodes::Counter))->TargetDate =
        DayNumber::FromDate(QDate(2031, 12, 25));
}

VirtualCardState ThreeColourCard()
{
    VirtualCardState state;
    state.HardwareParams = {16, 4, 3};
    state.ZoneTable = {1, 0, 0, 16, 4};
    return state;
}

// Keeps only the raw bytes of each request, in arrival order, so two cards' traffic compares byte
// for byte.
std::vector<std::vector<uint8_t>> Frames(const VirtualCard& card)
{
    std::vector<std::vector<uint8_t>> frames;
    for (const VirtualCardRequest& r : card.Requests())
        frames.push_back(r.Frame);
    return frames;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array, so a comparison fails instead of
    // aborting the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SendWorkflow : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The window is destroyed before the port listing it was opened with, the reverse of the order
    // Open sets them up.
    void TearDown() override
    {
        form.reset();
        listed.reset();
    }

    // The project file lives in the temporary directory. The dump key writes its file beside it,
    // named from the same base.
    QString DefaultPath() const { return dir.filePath(QStringLiteral("Tesslar.sgn")); }
    // Starts the card on COM1 and opens the window on the project; the
    // window is not shown, so it makes no start-up connection of its own.
    void Open(TSGNPanels& project, VirtualCardOptions options = {})
    {
        // The card must be started and listed as COM1 before the window opens. Save returns an
        // error only on failure, so an empty optional means the file was written.
        card.emplace(options, ThreeColourCard());
        ASSERT_TRUE(card->Start()) << card->Error();
        listed.emplace(PortEntry(1, *card));
        ASSERT_FALSE(ProjectFile::Save(DefaultPath(), project).has_value());
        form = std::make_unique<TMainForm>(DefaultPath(), &prompts);
        // Lets the scripted prompts see the progress window when a message is shown.
        prompts.Workflow = form->SendCommands;
        ASSERT_EQ(form->CurrentPanel(), form->Project().Items(0));
    }
    QStringList Log() const { return form->SendCommands->RecodeForm()->Lines(); }
    // The window's state once a command has ended.
    void ExpectIdle()
    {
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(form->SendCommands->ProgressForm(), nullptr);
        for (const auto& m : prompts.Messages) {
            // Every message the window shows uses a caption of a single space.
            EXPECT_EQ(m.Caption, QStringLiteral(" "));
            EXPECT_FALSE(m.ProgressVisible) << "the progress window hides before a message";
        }
    }

    QTemporaryDir dir;
    std::optional<VirtualCard> card;
    std::optional<ListedPorts> listed;
    TScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(SendWorkflow, AllSendsEveryKindAsTheSendProgramDoes)
{
    auto project = MakeProject(1);
    AddEveryKind(project->Items(0));
    Open(*project);
    TProgressWatch watch(form.get());

    form->AllButton->trigger();

    EXPECT_EQ(prompts.Texts(), QStringList{"Send msg success"});
    ExpectIdle();
    EXPECT_EQ(watch.Windows, 1);
    // MainEnabled is only ever set from progress updates, so this checks the main window stayed
    // disabled across all of them.
    EXPECT_FALSE(watch.MainEnabled) << "the window took input during the send";
    ASSERT_FALSE(watch.Values.empty());
    EXPECT_EQ(watch.Values.back(), 100);
    const VirtualProgram program = card->Program();
    EXPECT_TRUE(program.Complete);
    EXPECT_EQ(program.Begins, 1);
    // The every-kind project fills at least six pages on the card.
    EXPECT_GE(program.Pages.size(), 6u);
    // The tree shows the panel's first item.
    EXPECT_EQ(form->SelectedNode(), form->TntTreeView1->topLevelItem(0)->child(0));

    // The same project file through `lumaxis send` to a card of its own.
    VirtualCard other({}, ThreeColourCard());
    ASSERT_TRUE(other.Start()) << other.Error();
    // A second card with the same state is listed as COM1 for the send program alone, so its
    // requests can be compared with the window's.
    const ProgramRun run =
        RunLumaxis({"send", DefaultPath(), "--port", "COM1"}, PortEntry(1, other));
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(Frames(*card), Frames(other)) << "every request byte for byte";
}

TEST_F(SendWorkflow, RichTextIsRenderedOnItsPageWhichKeepsTheSelectedItem)
{
    auto project = MakeProject(1);
    TSGNPanel* stored = project->Items(0);
    stored->Items.AddItem(KindCodes::Rtf);
    stored->Items.AddItem(KindCodes::Rtf);
    Open(*project);
    TSGNPanel* panel = form->Project().Items(0);
    auto* shown = static_cast<TSGNRtf*>(panel->Items.Items(0));
    auto* other = static_cast<TSGNRtf*>(panel->Items.Items(1));
    // The tree selects the first item and the rich-text frame is bound to it. Both items' pages
    // are then cleared, so the send must render them itself, and the status line is cleared, so
    // its text afterwards comes from the send.
    form->TntTreeView1->setCurrentItem(form->TntTreeView1->topLevelItem(0)->child(0));
    form->RTFFrame1->BindItem(shown, panel);
    shown->ClearPages();
    other->ClearPages();
    form->StatusPanel->clear();

    form->AllButton->trigger();

    EXPECT_EQ(prompts.Texts(), QStringList{"Send msg success"});
    EXPECT_FALSE(shown->Pages.empty());
    EXPECT_FALSE(other->Pages.empty());
    EXPECT_EQ(card->Program().Pages.size(), shown->Pages.size() + other->Pages.size());
    EXPECT_EQ(form->RTFFrame1->BoundItem(), shown)
        << "the page edits the item the tree shows, not the last one sent";
    const int pages = static_cast<int>(shown->Pages.size() + other->Pages.size());
    // The card holds 80 pages. For example, if the two items render 2 pages each, the status reads
    // FreeSpace:76.
    EXPECT_EQ(form->StatusPanel->text(), QStringLiteral("FreeSpace:%1").arg(80 - pages));
}

TEST_F(SendWorkflow, ProgressRisesPerPacketAndEndsAtFull)
{
    auto project = MakeProject(1);
    AddTexts(project->Items(0), 3, QStringLiteral("P"));
    Open(*project);
    TProgressWatch watch(form.get());

    form->SendAll1->trigger();

    // Three one-page items give 33, 66 and 99, which is 100 * k / 3 truncated for k = 1..3, then a
    // final 100 when the send ends.
    EXPECT_EQ(watch.Values, (std::vector<int>{33, 66, 99, 100}));
    EXPECT_EQ(prompts.Texts(), QStringList{"Send msg success"});
    ExpectIdle();
}

TEST_F(SendWorkflow, EightyPagesEndWithPlayOverAfterTheProgramEnd)
{
    auto project = MakeProject(1);
    // 80 items fill the program exactly. The send still completes, but ends with "Play Over."
    // instead of the success message.
    AddTexts(project->Items(0), 80, QStringLiteral("P"));
    Open(*project);

    form->AllButton->trigger();

    EXPECT_EQ(prompts.Texts(), QStringList{"Play Over."});
    ExpectIdle();
    const VirtualProgram program = card->Program();
    EXPECT_EQ(program.Pages.size(), 80u) << "every item was sent";
    EXPECT_TRUE(program.Complete) << "the program end was sent";
    EXPECT_EQ(Log().last(),
              QStringLiteral("Send: 80 item(s) fill the program's 80 pages; every item was sent"));
}

TEST_F(SendWorkflow, SilentCardEndsTheSendWithTimeout)
{
    auto project = MakeProject(1);
    AddTexts(project->Items(0), 2, QStringLiteral("P"));
    VirtualCardOptions silent;
    // A silent card never replies, so the send must end by itself with a timeout.
    silent.Silent = true;
    Open(*project, silent);
    TProgressWatch watch(form.get());

    form->AllButton->trigger();

    EXPECT_EQ(prompts.Texts(), QStringList{"Timeout."});
    ExpectIdle();
    EXPECT_EQ(watch.Windows, 1) << "the progress window opened and closed";
    EXPECT_TRUE(Log().last().contains(QStringLiteral("no reply from the card")))
        << Log().last().toStdString();
}

TEST_F(SendWorkflow, ClearAndTimerSayCannotConnectWithTheCardAbsent)
{
    auto project = MakeProject(7); // no device has port 7
    AddTexts(project->Items(0), 1, QStringLiteral("P"));
    Open(*project);
    // The clear, timer and clock actions each run against the absent port, with messages cleared
    // first so each is checked alone.
    for (QAction* command : {form->ClearButton, form->TimerButton, form->N9}) {
        SCOPED_TRACE(command->objectName().toStdString());
        prompts.Messages.clear();
        command->trigger();
        EXPECT_EQ(prompts.Texts(), QStringList{"Cannot connect control card"});
        ExpectIdle();
        EXPECT_TRUE(Log().last().contains(QStringLiteral("COM7"))) << Log().last().toStdString();
    }
    // Port 7 leads nowhere, so the card on COM1 sees no request at all.
    EXPECT_TRUE(card->Requests().empty());
}

TEST_F(SendWorkflow, ClearAsksFirstAndCancelSendsNothing)
{
    auto project = MakeProject(1);
    Open(*project);
    // Joined as the scripted Confirm records it: caption, '|', then text.
    const QString question = QStringLiteral("Are you sure.|是否清除所有内容?");

    prompts.ConfirmAnswer = false;
    form->ClearButton->trigger();
    EXPECT_EQ(prompts.Questions, QStringList{question});
    EXPECT_TRUE(prompts.Messages.empty());
    EXPECT_TRUE(card->Requests().empty());
    EXPECT_TRUE(form->isEnabled());

    prompts.ConfirmAnswer = true;
    form->ClearButton->trigger();
    EXPECT_EQ(prompts.Questions, (QStringList{question, question}));
    EXPECT_EQ(prompts.Texts(), QStringList{"Send msg success"});
    EXPECT_EQ(card->State().Clears, 1);
    // After the clear, the panel's link to the card is closed again.
    EXPECT_FALSE(form->Project().Items(0)->Link->IsOpen());
    ExpectIdle();
}

TEST_F(SendWorkflow, TimerSetsTheCardClock)
{
    auto project = MakeProject(1);
    Open(*project);
    form->N9->trigger();
    EXPECT_EQ(prompts.Texts(), QStringList{"Send msg success"});
    const std::array<uint8_t, 7> clock = card->State().Clock;
    // The first clock byte holds the year's last two digits, for example 31 for 2031.
    EXPECT_EQ(clock[0], QDate::currentDate().year() % 100);
    ExpectIdle();
}

TEST_F(SendWorkflow, AnExceptionDuringACardCommandLeavesTheWindowUsable)
{
    auto project = MakeProject(1);
    AddTexts(project->Items(0), 2, QStringLiteral("P"));
    Open(*project);
    for (QAction* command : {form->ClearButton, form->AllButton, form->TimerButton}) {
        SCOPED_TRACE(command->objectName().toStdString());
        prompts.Messages.clear();
        // The wait for the card's first reply fails with an exception.
        bool thrown = false;
        // The first pump call throws, imitating a failure inside the wait for the card's first
        // reply; later calls process events as usual.
        UiHooks::SetPump([&thrown] {
            if (!thrown) {
                thrown = true;
                throw std::runtime_error("out of memory while waiting");
            }
            QCoreApplication::processEvents();
        });
        command->trigger();
        // Restored right after the command, so the retry below and later tests wait normally.
        UiHooks::SetPump([] { QCoreApplication::processEvents(); });

        EXPECT_TRUE(thrown);
        EXPECT_TRUE(prompts.Messages.empty()) << "nothing is reported";
        ExpectIdle();
        EXPECT_TRUE(Log().last().endsWith(QStringLiteral("stopped: out of memory while waiting")))
            << Log().last().toStdString();

        // The next command reaches the card.
        command->trigger();
        EXPECT_EQ(prompts.Texts(), QStringList{"Send msg success"});
        // The panel's link is closed before the next command in the loop.
        form->Project().Items(0)->CloseLink();
    }
}

// ---- SD/USB export ----

TEST_F(SendWorkflow, ExportWritesTheBytesOfTheExportProgram)
{
    struct Case
    {
        const char* Name;
        std::function<void(TSGNPanel*)> Fill;
        // A value of -1 skips the exact size check and keeps only the multiple-of-2048 check.
        int Records; // of led.sd
        bool LeftOut;
    };
    const Case cases[] = {
        // parameters, zones, text, 1 + rich-text pages (2 blocks each), a
        // picture of two blocks, three live items, the end.
        {"every kind", AddEveryKind, -1, false},
        // After 50 + 29 one-page items the next start page is 80: the last
        // five are not written.
        {"50 + 29 + 5 pages",
         [](TSGNPanel* panel) {
             AddTexts(panel, 50, QStringLiteral("A"));
             AddTexts(panel, 29, QStringLiteral("B"));
             AddTexts(panel, 5, QStringLiteral("C"));
         },
         2 + 79 + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto project = MakeProject(1);
        c.Fill(project->Items(0));
        Open(*project);
        QTemporaryDir medium;
        QTemporaryDir reference;
        prompts.Folder = medium.path();
        prompts.Messages.clear();
        // The user picks "Other folder..." from the list and presses Enter, so the export writes
        // into prompts.Folder.
        TDriveChooserUser user(true);

        form->SD1->trigger();

        EXPECT_EQ(user.Caption, QStringLiteral("Choose SD Card"));
        EXPECT_EQ(prompts.Texts(), QStringList{"Save Ok"});
        ExpectIdle();
        // The export program writes the same project to its own folder with no port, and the two
        // files must match byte for byte.
        const QByteArray written = ReadAll(QDir(medium.path()).filePath(QStringLiteral("led.sd")));
        const ProgramRun run =
            RunLumaxis({"export", DefaultPath(), "--out", reference.path()}, QString());
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_FALSE(written.isEmpty());
        EXPECT_EQ(written, ReadAll(QDir(reference.path()).filePath(QStringLiteral("led.sd"))));
        EXPECT_EQ(written.size() % 2048, 0);
        if (c.Records > 0) {
            EXPECT_EQ(written.size(), c.Records * 2048);
        }
        EXPECT_EQ(Log().join('\n').contains(QStringLiteral("left out")), c.LeftOut);
        EXPECT_TRUE(card->Requests().empty()) << "the export does not talk to the card";
        // The window and card are dropped at the end of each case, so the next case's Open starts
        // from a fresh card and window.
        form.reset();
        card.reset();
    }
}

TEST_F(SendWorkflow, ExportToAFolderThatCannotBeWrittenSaysWhy)
{
    auto project = MakeProject(1);
    AddTexts(project->Items(0), 1, QStringLiteral("P"));
    Open(*project);
    // The medium is pulled out between choosing it and pressing "Enter".
    auto medium = std::make_unique<QTemporaryDir>();
    const QString root = medium->path();
    prompts.Folder = root;
    // Chosen with the button, and the medium's directory is deleted just before Enter is pressed.
    TDriveChooserUser user(true, TDriveChooserUser::ByButton, [&] { medium.reset(); });

    form->SD1->trigger();

    ASSERT_EQ(prompts.Messages.size(), 1u);
    const QString text = prompts.Messages[0].Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot write led.sd"))) << text.toStdString();
    EXPECT_TRUE(text.contains(root + QStringLiteral("/led.sd"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("No such file or directory"))) << text.toStdString();
    // Nothing may be left behind at the vanished path.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/led.sd")));
    ExpectIdle();
}

TEST_F(SendWorkflow, CancelledDriveChooserWritesNothing)
{
    auto project = MakeProject(1);
    AddTexts(project->Items(0), 1, QStringLiteral("P"));
    Open(*project);
    QTemporaryDir medium;
    prompts.Folder = medium.path();
    TDriveChooserUser user(false);

    form->SD1->trigger();

    EXPECT_EQ(user.Caption, QStringLiteral("Choose SD Card"));
    EXPECT_TRUE(prompts.Messages.empty());
    // Cancelling writes nothing and shows no message.
    EXPECT_TRUE(QDir(medium.path()).isEmpty());
    EXPECT_TRUE(form->isEnabled());
}

// ---- the debugging keys ----

TEST_F(SendWorkflow, FunctionKeysDumpTheProjectListPortsAndShowTheLog)
{
    auto project = MakeProject(1);
    TSGNPanel* first = project->Items(0);
    AddTexts(first, 1, QStringLiteral("Hello"));
    // The timer item is placed in zone 2, which the dump shows as "Partition:2".
    first->Items.AddItem(KindCodes::Timer)->Params.SetZone(2);
    project->AddPanel()->Name = QStringLiteral("PANEL2");
    Open(*project);
    VirtualCard second;
    ASSERT_TRUE(second.Start()) << second.Error();
    // Two cards are listed, joined by ':', so the port listing reports two COM ports.
    listed.emplace(PortEntry(1, *card) + QLatin1Char(':') + PortEntry(2, second));
    form->show();
    // Showing the window makes its start-up connection; the wait ends once the window is enabled
    // again.
    ASSERT_TRUE(PumpUntil([&] { return form->isEnabled(); }, 20000)) << "start-up connection";
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const int before = Log().size();

    // F2 writes the dump. F8 pressed on the window and then on the tree gives two port listings, 1
    // + 2 * 4 = 9 new log lines in all.
    QTest::keyClick(form.get(), Qt::Key_F2);
    QTest::keyClick(form.get(), Qt::Key_F8);
    QTest::keyClick(form->TntTreeView1, Qt::Key_F8);

    const QString dump = dir.filePath(QStringLiteral("Tesslar-dump.txt"));
    // The dump is framed by a line of 37 dashes before and after the items.
    const QString separator(37, QLatin1Char('-'));
    EXPECT_EQ(QString::fromLocal8Bit(ReadAll(dump)),
              separator + "\nCaption:Hello0\nPartition:0\nCaption:Timer\nPartition:2\n" +
                  separator + "\n");
    const QStringList ports{"Open /sys/class/tty Success.", "Check Com port:2",
                            QStringLiteral("COM1\t%1\t").arg(DevicePathOf(*card)),
                            QStringLiteral("COM2\t%1\t").arg(DevicePathOf(second))};
    const QStringList added = Log().mid(before);
    ASSERT_EQ(added.size(), 1 + 2 * 4) << added.join('\n').toStdString();
    EXPECT_EQ(added[0], QStringLiteral("Project dump written to %1").arg(dump));
    for (int listing = 0; listing < 2; ++listing) {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(added[1 + 4 * listing + i].startsWith(ports[i]))
                << added[1 + 4 * listing + i].toStdString();
    }
    EXPECT_FALSE(form->SendCommands->RecodeForm()->isVisible()) << "F8 does not show the log";
    // The log's first line is "Memo1", ahead of any command's output.
    EXPECT_EQ(Log().first(), QStringLiteral("Memo1"));

    // F9, unlike F8, shows the log window.
    QTest::keyClick(form.get(), Qt::Key_F9);
    EXPECT_TRUE(form->SendCommands->RecodeForm()->isVisible());
    EXPECT_EQ(form->SendCommands->RecodeForm()->windowTitle(), QStringLiteral("RecodeForm"));
}

TEST_F(SendWorkflow, ProjectDumpThatCannotBeWrittenIsSaidInTheLog)
{
    auto project = MakeProject(1);
    Open(*project);
    // The project's folder is gone.
    ASSERT_TRUE(dir.remove());
    // Called directly rather than through the F2 key, so the window need not be shown or active.
    form->SendCommands->DumpProject();
    const QString last = Log().last();
    EXPECT_TRUE(last.startsWith(QStringLiteral("Project dump not written: %1")
                                    .arg(dir.path() + QStringLiteral("/Tesslar-dump.txt"))))
        << last.toStdString();
}
