/*
 * Carries out the main window's send commands. Wire connects the window's actions and the F2, F8
 * and F9 shortcuts to member functions. Each card-facing command runs inside RunBusy, which
 * disables the window and logs any exception instead of letting it escape. Clear and Timer go
 * through RunCardCommand: connect, run one command, show the message, close the link. Send-all and
 * the SD export hand the panel to ProgramSend with callbacks for connecting, rendering rich text
 * and reporting progress. They then rebind the rich-text page and turn the outcome into log lines
 * and one message box.
 */
#include "app/SendWorkflow.h"

#include "app/CommandPort.h"
#include "app/MainFrm.h"
#include "app/RecFrm.h"
#include "app/SelectSDFrm.h"
#include "app/SendProgressFrm.h"
#include "app/UserPrompts.h"
#include "authoring/frameRTF.h"
#include "items/SGNRtf.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "protocol/ProgramSend.h"
#include "serial/ConnectPanel.h"
#include "serial/PortList.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QShortcut>
#include <QTreeWidget>

#include <exception>

namespace {

// Message box texts shared by the card commands; kSuccess and kTimeout are chosen by whether the
// card acknowledged.
const QString kCannotConnect = QStringLiteral("Cannot connect control card");
const QString kTimeout = QStringLiteral("Timeout.");
const QString kSuccess = QStringLiteral("Send msg success");

// Processes pending messages and enables the window when a command ends,
// however it ends.
class TBusyWindow
{
public:
    // The window is disabled from construction to destruction. The destructor processes pending
    // events before enabling it, so input that piled up during the command reaches a
    // still-disabled window and is not acted on.
    explicit TBusyWindow(QWidget* window) : window_(window) { window_->setEnabled(false); }
    ~TBusyWindow()
    {
        QCoreApplication::processEvents();
        window_->setEnabled(true);
    }
    TBusyWindow(const TBusyWindow&) = delete;
    TBusyWindow& operator=(const TBusyWindow&) = delete;

private:
    QWidget* window_;
};

// The progress window of one send-all: made and shown at the start,
// destroyed on every way out.
class TProgressWindowScope
{
public:
    // slot_ is a reference to the workflow's progressForm_ member. While the scope lives, that
    // member points at the shown window. The destructor deletes it and sets it to null, so the
    // null checks in the hooks and in ProgressForm() see no window afterwards. show() rather than
    // exec() keeps the send running while the window is up.
    TProgressWindowScope(QWidget* owner, TSndProgressForm*& slot) : slot_(slot)
    {
        slot_ = new TSndProgressForm(owner);
        slot_->show();
    }
    ~TProgressWindowScope()
    {
        delete slot_;
        slot_ = nullptr;
    }
    TProgressWindowScope(const TProgressWindowScope&) = delete;
    TProgressWindowScope& operator=(const TProgressWindowScope&) = delete;

private:
    TSndProgressForm*& slot_;
};

// Numbers items from 1 for the log. Index 0 named Hello gives: item 1 "Hello". An index with no
// item still prints its number with an empty name.
QString ItemText(const TSGNPanel& panel, int index)
{
    const TSGNSendMsg* item = panel.Items.Items(index);
    return QStringLiteral("item %1 \"%2\"").arg(index + 1).arg(item ? item->GetName() : QString());
}

} // namespace

TSendWorkflow::TSendWorkflow(TMainForm* window)
    : QObject(window), window_(window), recodeForm_(std::make_unique<TRecodeForm>(window))
{
    Wire();
}

TSendWorkflow::~TSendWorkflow() = default;

void TSendWorkflow::Wire()
{
    // Each bound action is connected through a lambda that calls the stored member pointer on this
    // object, and is then enabled.
    const auto bind = [this](QAction* action, void (TSendWorkflow::*command)()) {
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        action->setEnabled(true);
    };
    bind(window_->ClearButton, &TSendWorkflow::ClearPanel);
    bind(window_->AllButton, &TSendWorkflow::SendAllItems);
    bind(window_->SendAll1, &TSendWorkflow::SendAllItems);
    bind(window_->TimerButton, &TSendWorkflow::SetPanelClock);
    bind(window_->N9, &TSendWorkflow::SetPanelClock);
    bind(window_->SD1, &TSendWorkflow::SD1Click);

    // The keys work wherever the focus is inside the main window.
    const struct
    {
        Qt::Key Key;
        const char* Name;
        void (TSendWorkflow::*Command)();
    } keys[] = {{Qt::Key_F2, "DumpProjectKey", &TSendWorkflow::DumpProject},
                {Qt::Key_F8, "DumpSerialPortsKey", &TSendWorkflow::DumpSerialPorts},
                {Qt::Key_F9, "ShowLogKey", &TSendWorkflow::ShowLog}};
    for (const auto& k : keys) {
        // The shortcuts are owned by the main window. WindowShortcut makes them fire whichever
        // child widget has the focus.
        auto* shortcut = new QShortcut(QKeySequence(k.Key), window_);
        shortcut->setObjectName(QLatin1String(k.Name));
        shortcut->setContext(Qt::WindowShortcut);
        const auto command = k.Command;
        connect(shortcut, &QShortcut::activated, this, [this, command] { (this->*command)(); });
    }
}

// busy is built before the try block, so the window is re-enabled after a caught exception too.
// Exceptions are logged as, for example, "Send stopped: <what()>" and are never rethrown.
template <typename Command> void TSendWorkflow::RunBusy(const char* name, Command command)
{
    const TBusyWindow busy(window_);
    try {
        command();
    } catch (const std::exception& e) {
        Log(QStringLiteral("%1 stopped: %2")
                .arg(QLatin1String(name), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        Log(QStringLiteral("%1 stopped by an unexpected error").arg(QLatin1String(name)));
    }
}

// Two stages, each with its own cause: the link must open, and then a card must answer on it.
// cause is written on either failure, so callers must pass a valid pointer.
bool TSendWorkflow::Connect(TSGNPanel& panel, QString* cause)
{
    if (!panel.OpenLink()) {
        *cause = OpenFailureText(panel);
        return false;
    }
    if (ConnectPanel(&panel, true))
        return true;
    *cause = QStringLiteral("no control card answered on %1 (%2)")
                 .arg(PortDescription(panel.PortNumber()),
                      TransactOutcomeText(panel.LastTransactOutcome));
    return false;
}

void TSendWorkflow::RenderRichText(TSGNRtf& item, TSGNPanel& panel)
{
    // Through the rich-text page, so the card gets what the editor shows
    // (with what is still being typed stored first).
    if (!window_->RTFFrame1->RenderForSend(&item, &panel))
        Log(QStringLiteral("%1 gives no page for its zone: nothing of it is sent")
                .arg(ItemText(panel, panel.Items.IndexOf(&item))));
}

void TSendWorkflow::RestoreRichTextPage()
{
    // Rendering for the send left the page bound to the last rich-text item
    // sent; edits there must reach the item the tree shows, not that one.
    TRTFFrame* page = window_->RTFFrame1;
    // The selected tree node decides the binding: a rich-text object is bound again with the
    // current panel, and anything else, or no selection, leaves the page unbound.
    TSGNObject* selected = TMainForm::NodeObject(window_->SelectedNode());
    if (page->BoundItem() != selected) {
        if (selected && selected->KindCode == KindCodes::Rtf)
            page->BindItem(static_cast<TSGNSendMsg*>(selected), window_->CurrentPanel());
        else
            page->UnbindItem();
    }
    // Rendering may have changed how many pages the rich text takes.
    window_->ShowFreeSpace();
}

void TSendWorkflow::ShowFirstChild(TSGNPanel* panel)
{
    QTreeWidget* tree = window_->TntTreeView1;
    // Only top-level nodes are searched. A panel with no child nodes leaves the selection as it
    // was.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        if (TMainForm::NodeObject(node) == panel && node->childCount() > 0) {
            tree->setCurrentItem(node->child(0));
            return;
        }
    }
}

void TSendWorkflow::Tell(const QString& text)
{
    // A single space is passed as the message box title.
    window_->Prompts().Message(window_, QStringLiteral(" "), text);
}

void TSendWorkflow::Log(const QString& line)
{
    recodeForm_->AddLine(line);
}

// ---- card commands ----

void TSendWorkflow::ClearPanel()
{
    // The question comes first, so cancelling does nothing even when no panel is current.
    if (!window_->Prompts().Confirm(window_, QStringLiteral("Are you sure."),
                                    QStringLiteral("是否清除所有内容?")))
        return;
    TSGNPanel* panel = window_->CurrentPanel();
    if (!panel)
        return;
    RunCardCommand("Clear", *panel, [](TSGNPanel& p) { return p.ClearCard(); });
}

void TSendWorkflow::SetPanelClock()
{
    TSGNPanel* panel = window_->CurrentPanel();
    if (!panel)
        return;
    RunCardCommand("Timer", *panel, [](TSGNPanel& p) { return p.SetClock(); });
}

void TSendWorkflow::RunCardCommand(const char* name, TSGNPanel& panel,
                                   const std::function<bool(TSGNPanel&)>& command)
{
    // The whole exchange runs inside RunBusy. A failed connect logs the cause with the command's
    // name and shows the connect message. Otherwise the command's result chooses the message, a
    // missing acknowledgement also logs the card's last outcome, and the link is closed after the
    // message box is dismissed.
    RunBusy(name, [&] {
        const QString prefix = QLatin1String(name) + QStringLiteral(": ");
        QString cause;
        if (!Connect(panel, &cause)) {
            Log(prefix + cause);
            Tell(kCannotConnect);
            return;
        }
        const bool acknowledged = command(panel);
        if (!acknowledged)
            Log(prefix + TransactOutcomeText(panel.LastTransactOutcome));
        Tell(acknowledged ? kSuccess : kTimeout);
        panel.CloseLink();
    });
}

void TSendWorkflow::SendAllItems()
{
    RunBusy("Send", [this] {
        // Made first, so the window exists before any hook can move or hide it, and it is
        // destroyed on every way out of this lambda.
        const TProgressWindowScope progressWindow(window_, progressForm_);
        TSGNPanel* panel = window_->CurrentPanel();
        QString cause;
        ProgramSend::SendHooks hooks;
        // cause is captured by reference. The Connect hook fills it, and the Timeout branch below
        // reports it when no item had failed yet.
        hooks.Connect = [this, &cause](TSGNPanel& p) { return Connect(p, &cause); };
        hooks.Render = [this](TSGNRtf& item, TSGNPanel& p) { RenderRichText(item, p); };
        hooks.Progress = [this](int total) { OnSendProgress(total); };
        // Lets ProgramSend hide the progress window itself before it shows a message of its own.
        hooks.HideProgress = [this] {
            if (progressForm_)
                progressForm_->hide();
        };
        ProgramSend::ProgramReport report;
        const ProgramSend::SendOutcome outcome = ProgramSend::SendAllItems(panel, hooks, &report);
        // Runs for every outcome, NothingToSend included, before any message, because rendering
        // may have rebound the page.
        RestoreRichTextPage();
        switch (outcome) {
        // Nothing was sent, so there is no log line and no message box; the scope still destroys
        // the progress window.
        case ProgramSend::SendOutcome::NothingToSend:
            return;
        case ProgramSend::SendOutcome::Success:
            // NextPage is the page after the last one used: NextPage 5 logs "pages 1 to 4".
            Log(QStringLiteral("Send: %1 item(s) on pages 1 to %2")
                    .arg(report.ItemsSent)
                    .arg(report.NextPage - 1));
            ShowFirstChild(panel);
            break;
        // ItemsSent counts items from the start, so ItemsSent - 1 is the last one sent. With
        // ItemsSent 3, the log names item 3.
        case ProgramSend::SendOutcome::PlayOver:
            // A program that ends exactly at the last page is complete.
            if (report.ItemsSent == panel->Items.Count())
                Log(QStringLiteral("Send: %1 item(s) fill the program's %2 pages; every item was "
                                   "sent")
                        .arg(report.ItemsSent)
                        .arg(ProgramSend::ProgramPages));
            else
                Log(QStringLiteral("Send: %1 ends at page %2 and a program holds %3 pages; the "
                                   "items after it were not sent")
                        .arg(ItemText(*panel, report.ItemsSent - 1))
                        .arg(report.NextPage - 1)
                        .arg(ProgramSend::ProgramPages));
            break;
        case ProgramSend::SendOutcome::Timeout:
            // A non-negative FailedItem names the item that stopped the send, with its unsendable
            // reason or, lacking one, the card's last outcome. A negative value means the send
            // failed before any item: the connect cause if one was set, else the program begin.
            if (report.FailedItem >= 0) {
                const QString reason =
                    ProgramSend::UnsendableReason(*panel->Items.Items(report.FailedItem));
                Log(QStringLiteral("Send: %1 %2; the send stopped there")
                        .arg(ItemText(*panel, report.FailedItem),
                             reason.isEmpty()
                                 ? QStringLiteral("was not acknowledged (%1)")
                                       .arg(TransactOutcomeText(panel->LastTransactOutcome))
                                 : reason));
            } else {
                Log(QStringLiteral("Send: %1")
                        .arg(cause.isEmpty()
                                 ? QStringLiteral("the program begin was not acknowledged")
                                 : cause));
            }
            break;
        }
        // Hidden before the message box, so the message does not sit beside a progress window that
        // no longer moves.
        if (progressForm_)
            progressForm_->hide();
        Tell(ProgramSend::OutcomeText(outcome));
    });
}

void TSendWorkflow::OnSendProgress(int total)
{
    if (progressForm_)
        progressForm_->SetProgress(total);
}

// ---- SD/USB export ----

void TSendWorkflow::SD1Click()
{
    QString root;
    {
        // The chooser lives in its own block, so the dialog is destroyed before the export starts.
        // Cancel or closing it returns with nothing logged.
        TSDCardForm form(window_, window_->Prompts(), ListRemovableMedia(Media));
        form.exec();
        if (!form.Accepted())
            return;
        root = form.ChosenRoot();
    }
    const QString fileName = QDir(root).filePath(QStringLiteral("led.sd"));
    // fileName is captured by reference, which holds because RunBusy runs the command before
    // returning. ExportSdFile's result is not used here.
    RunBusy("Export", [this, &fileName] { ExportSdFile(fileName); });
}

bool TSendWorkflow::ExportSdFile(const QString& fileName)
{
    TSGNPanel* panel = window_->CurrentPanel();
    QString error;
    ProgramSend::ProgramReport report;
    // The render callback is the same one the send uses, so the file gets what the rich-text page
    // shows. error is filled only for the failure outcomes.
    const ProgramSend::ExportOutcome outcome = ProgramSend::ExportSdFile(
        panel, fileName, [this](TSGNRtf& item, TSGNPanel& p) { RenderRichText(item, p); }, &error,
        &report);
    // Runs before the outcome is examined, on every path, as after a send.
    RestoreRichTextPage();
    switch (outcome) {
    case ProgramSend::ExportOutcome::NothingToExport:
        Log(QStringLiteral("Export: the panel has no items; %1 was not written").arg(fileName));
        return false;
    case ProgramSend::ExportOutcome::CannotCreate:
    case ProgramSend::ExportOutcome::WriteFailed:
        Log(QStringLiteral("Export: cannot write %1").arg(error));
        window_->Prompts().Message(window_, QStringLiteral(" "),
                                   QStringLiteral("Cannot write led.sd\n\n%1").arg(error),
                                   TUserPrompts::Icon::Warning);
        return false;
    case ProgramSend::ExportOutcome::Saved:
        break;
    }
    // A saved file can still be partial. With 10 items and ItemsSent 7 and no failed item, the log
    // says 3 item(s) were left out because the pages ran out. Either way the result is true and
    // "Save Ok" is shown.
    const int n = panel->Items.Count();
    if (report.FailedItem >= 0) {
        Log(QStringLiteral("Export: %1 %2; the items from it on were left out")
                .arg(ItemText(*panel, report.FailedItem),
                     ProgramSend::UnsendableReason(*panel->Items.Items(report.FailedItem))));
    } else if (report.ItemsSent < n) {
        Log(QStringLiteral("Export: %1 ends at page %2 and no item may start at page %3 or "
                           "later: %4 item(s) were left out")
                .arg(ItemText(*panel, report.ItemsSent - 1))
                .arg(report.NextPage - 1)
                .arg(ProgramSend::ProgramPages)
                .arg(n - report.ItemsSent));
    }
    Log(QStringLiteral("Export: %1 written, %2 bytes")
            .arg(fileName)
            .arg(QFileInfo(fileName).size()));
    ShowFirstChild(panel);
    Tell(QStringLiteral("Save Ok"));
    return true;
}

// ---- debugging keys ----

QString TSendWorkflow::DumpFileFor(const QString& projectFile)
{
    const QFileInfo info(projectFile);
    // completeBaseName drops only the last suffix: /p/a.b.sgn gives /p/a.b-dump.txt.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-dump.txt"));
}

void TSendWorkflow::DumpProject()
{
    // An unsaved project has no file name, so the dump goes beside the default file.
    const QString project =
        window_->ProjectFileName().isEmpty() ? window_->DefaultFile() : window_->ProjectFileName();
    const QString path = DumpFileFor(project);
    QByteArray text;
    const TSGNPanels& panels = window_->Project();
    for (int p = 0; p < panels.Count(); ++p) {
        const TSGNPanel* panel = panels.Items(p);
        // A line of 37 dashes starts each panel's block. Names are converted to the local 8-bit
        // encoding.
        text += QByteArray(37, '-') + '\n';
        for (int i = 0; i < panel->Items.Count(); ++i) {
            const TSGNSendMsg* item = panel->Items.Items(i);
            text += "Caption:" + item->GetName().toLocal8Bit() + '\n';
            text += "Partition:" + QByteArray::number(item->Params.Zone()) + '\n';
        }
    }
    // QSaveFile writes a temporary file and commit() moves it into place. A failed open, a short
    // write or a failed commit logs the error and leaves any earlier dump unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        Log(QStringLiteral("Project dump not written: %1: %2").arg(path, file.errorString()));
        return;
    }
    Log(QStringLiteral("Project dump written to %1").arg(path));
}

void TSendWorkflow::DumpSerialPorts()
{
    // The kernel's list of terminal devices is where the serial ports are
    // read from.
    const QString source = QStringLiteral("/sys/class/tty");
    // Only whether the folder exists is checked and logged. The port listing runs either way.
    Log(QFileInfo(source).isDir() ? QStringLiteral("Open %1 Success.").arg(source)
                                  : QStringLiteral("Open %1 Fail.").arg(source));
    const std::vector<TSerialPortInfo> ports = PortList::ListPorts();
    // The count comes first, then one tab-separated line per port, with the port's problem in
    // brackets when it has one.
    Log(QStringLiteral("Check Com port:%1").arg(ports.size()));
    for (const TSerialPortInfo& port : ports) {
        QString line =
            QStringLiteral("%1\t%2\t%3").arg(port.Name, port.DevicePath, port.Description);
        if (!port.Problem.isEmpty())
            line += QStringLiteral("\t(%1)").arg(port.Problem);
        Log(line);
    }
}

void TSendWorkflow::ShowLog()
{
    // raise and activateWindow bring an already open log window to the front, not only a hidden
    // one.
    recodeForm_->show();
    recodeForm_->raise();
    recodeForm_->activateWindow();
}
