#pragma once
// The main window's commands that send a panel's program somewhere: clear
// the card, send all items with the progress window, set the card's clock,
// write led.sd for an SD/USB card, and the debugging keys (F2 project dump,
// F8 serial port listing, F9 log window). Every command works on the
// current panel, keeps the window disabled while it runs (enabled again on
// every way out, exceptions included) and tells the outcome in a message
// box, with the cause in the log window.
#include "app/RemovableMedia.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TMainForm;
class TRecodeForm;
class TSGNPanel;
class TSGNRtf;
class TSndProgressForm;

class TSendWorkflow : public QObject
{
    Q_OBJECT
public:
    // Connects and enables the window's commands of this workflow and makes
    // the hidden log window. window: borrowed, outlives this object.
    explicit TSendWorkflow(TMainForm* window);
    ~TSendWorkflow() override;

    // Toolbar "Clear": asks, then erases the card's program.
    void ClearPanel();
    // Toolbar "All", menu "Send all item to current panel".
    void SendAllItems();
    // Toolbar "Timer", menu Setup "Timer": the card's clock to this
    // computer's local time.
    void SetPanelClock();
    // The send's progress, delivered to the window: the bar follows the
    // running total (above 100 shows a full bar).
    void OnSendProgress(int total);
    // Menu "Export SD/USB card format": chooses a medium, then ExportSdFile.
    void SD1Click();
    // Writes the current panel's program into fileName; true when the file
    // was written whole ("Save Ok").
    bool ExportSdFile(const QString& fileName);

    // F2: the items of every panel, as text, beside the project file.
    void DumpProject();
    // F8: the serial ports, as `lumaxis ports` lists them, into the log.
    void DumpSerialPorts();
    // F9: shows the log window.
    void ShowLog();

    // Where the drive chooser looks for removable media.
    TMediaSources Media;

    TRecodeForm* RecodeForm() const { return recodeForm_.get(); }
    // The progress window while a send-all runs, else empty.
    TSndProgressForm* ProgressForm() const { return progressForm_; }
    // Where F2 writes for the project file path (Tesslar.sgn ->
    // Tesslar-dump.txt beside it).
    static QString DumpFileFor(const QString& projectFile);

private:
    void Wire();
    // Opens the link and identifies the card; on failure *cause says why.
    bool Connect(TSGNPanel& panel, QString* cause);
    // Renders a rich-text item's pages for its zone before it is sent, on
    // the rich-text page.
    void RenderRichText(TSGNRtf& item, TSGNPanel& panel);
    // Binds the rich-text page to the selected item again (or to none) after
    // a send or export bound it to the items it rendered, and shows the free
    // pages the rendered rich text leaves.
    void RestoreRichTextPage();
    // Selects the first node under the panel's node and shows its page.
    void ShowFirstChild(TSGNPanel* panel);
    void Tell(const QString& text);
    void Log(const QString& line);
    // Runs a command with the window disabled; pending messages are
    // processed and the window enabled on every way out. An exception is not
    // shown to the user; its text goes to the log.
    template <typename Command> void RunBusy(const char* name, Command command);
    // Connects to the panel's card, runs one card command, tells "Send msg
    // success" or "Timeout." ("Cannot connect control card" when no card
    // answered) and closes the link.
    void RunCardCommand(const char* name, TSGNPanel& panel,
                        const std::function<bool(TSGNPanel&)>& command);

    TMainForm* window_;
    std::unique_ptr<TRecodeForm> recodeForm_;
    TSndProgressForm* progressForm_ = nullptr;
};
