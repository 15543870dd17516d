// The card commands of the command line: search, info, clear, clock,
// brightness and sleep. Each connects the way the matching dialog does,
// prints the same outcome texts and closes the link; nothing ever waits for
// an answer from the user.
#include "app/CommandLine.h"
#include "app/CommandPort.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "serial/CnComm.h"
#include "serial/ConnectPanel.h"
#include "serial/PortSearch.h"
#include "serial/Rs232unit.h"

#include <QRegularExpression>

using CommandLine::Err;
using CommandLine::Out;

namespace {

// These three texts go to stdout as the one outcome line of a command, while the causes behind a
// failure go to stderr through Err, so a script can match the outcome alone.
const QString kCannotConnect = QStringLiteral("Cannot connect control card");
const QString kTimeout = QStringLiteral("Timeout.");
const QString kSuccess = QStringLiteral("Send msg success");

// One panel in a project of its own, on the port the arguments name.
struct CardSession
{
    // Declared first, so it is constructed before the project and destroyed only after the
    // destructor body has closed the link and the project is gone.
    const TCommandHooks hooks;
    TSGNPanels project;
    TSGNPanel* panel = nullptr;

    // The port starts as FirstComPort(); TakePort overwrites PortNumber when the arguments carry
    // --port.
    CardSession()
    {
        panel = project.AddPanel();
        project.PortNumber = FirstComPort();
    }
    // Runs on every return path of the Run functions, including the early returns for bad
    // arguments, so a link still open when a command returns is closed here.
    ~CardSession() { panel->CloseLink(); }

    QString PortText() const { return PortDescription(project.PortNumber); }

    // Why the last exchange failed, for stderr.
    void ExplainFailure() const
    {
        // The outcome is the one the panel recorded for its most recent exchange, so this must be
        // called before any other exchange replaces it.
        Err(QStringLiteral("%1: %2").arg(PortText(),
                                         TransactOutcomeText(panel->LastTransactOutcome)));
    }

    // Connects as the dialogs do; prints "Cannot connect control card" and
    // the cause when the card does not identify itself. The link is closed
    // then (ConnectPanel closes it on failure).
    bool Connect(bool withLayout)
    {
        // A port that does not open leaves no exchange outcome behind, so its cause comes from
        // OpenFailureText rather than ExplainFailure.
        if (!panel->OpenLink()) {
            Err(OpenFailureText(*panel));
            Out(kCannotConnect);
            return false;
        }
        // info, clear and clock ask for the zone layout as well (true); brightness and sleep do
        // not (false).
        if (ConnectPanel(panel, withLayout))
            return true;
        ExplainFailure();
        Out(kCannotConnect);
        return false;
    }

    // The outcome of one command after a successful connect.
    int Report(bool acknowledged)
    {
        // The cause goes to stderr first, then the link is closed and the outcome line printed;
        // any unacknowledged command reads "Timeout." and exits with ExitFailed, whatever the
        // cause was.
        if (!acknowledged)
            ExplainFailure();
        panel->CloseLink();
        Out(acknowledged ? kSuccess : kTimeout);
        return acknowledged ? CommandLine::ExitOk : CommandLine::ExitFailed;
    }
};

// Takes "--port COMn|PATH" out of args into the session and refuses any
// other option. CommandLine::ExitOk, or the exit code with the reason
// printed.
int TakePort(QStringList& args, CardSession& session)
{
    // On failure TakePortOption has already printed the reason. Positional arguments stay in args
    // for the caller; only a leftover option starting with "--" is refused here.
    const int code = TakePortOption(args, &session.project.PortNumber);
    if (code != CommandLine::ExitOk)
        return code;
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("unknown option %1").arg(a));
            return CommandLine::ExitBadInput;
        }
    }
    return CommandLine::ExitOk;
}

// out is written even when the result is false: "16" against 0..15 leaves out at 16, and text that
// is not a number leaves it at 0.
bool ParseNumber(const QString& text, int low, int high, int& out)
{
    bool ok = false;
    out = text.toInt(&ok);
    return ok && out >= low && out <= high;
}

// "HH:MM" with an hour 0..23 and a minute 0..59.
bool ParseTime(const QString& text, int& hour, int& minute)
{
    // Static, so it is compiled once. The hour may have one digit and the minute must have two:
    // "7:05" passes, "7:5" does not, and "24:00" matches the pattern but fails the hour range.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() && ParseNumber(m.captured(1), 0, 23, hour) &&
           ParseNumber(m.captured(2), 0, 59, minute);
}

// Each byte becomes two uppercase hex digits, joined by spaces: the bytes 0x0a and 0xff give "0A
// FF". The caller must pass an n no larger than the buffer.
QString Hex(const uint8_t* bytes, int n)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// Both fields are padded to two digits: (7, 5) gives "07:05".
QString Clock(int hour, int minute)
{
    return QStringLiteral("%1:%2")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

// Runs a command that takes nothing but --port: connects as the dialogs do,
// with the zone layout, and hands the connected session to run.
int RunOnConnectedCard(const QStringList& arguments, int (*run)(CardSession&))
{
    // The steps run in order: take --port, refuse any leftover argument, connect with the zone
    // layout, then run; a failed connect has already printed its cause and "Cannot connect control
    // card".
    QStringList args = arguments;
    CardSession session;
    if (const int code = TakePort(args, session); code != CommandLine::ExitOk)
        return code;
    if (!args.isEmpty()) {
        Err(QStringLiteral("unexpected argument %1").arg(args.first()));
        return CommandLine::ExitBadInput;
    }
    if (!session.Connect(true))
        return CommandLine::ExitFailed;
    return run(session);
}

// The link is closed first, since everything printed here is what the connect stored in the panel
// and no further exchange is needed. A colour mode from 1 to 3 picks its letters (2 gives "RG");
// any other value prints "?".
int PrintInfo(CardSession& session)
{
    session.panel->CloseLink();
    const TSGNPanel& p = *session.panel;
    static const char* const kColours[] = {"?", "R", "RG", "RGB"};
    Out(QStringLiteral("Port: %1").arg(session.PortText()));
    Out(QStringLiteral("Version: %1").arg(p.VersionText));
    Out(QStringLiteral("Hardware parameters: %1").arg(Hex(p.HardwareParams.data(), 16)));
    Out(QStringLiteral("Size: %1 x %2 pixels, colour %3")
            .arg(p.Width())
            .arg(p.Height())
            .arg(QLatin1String(p.ColorMode() >= 1 && p.ColorMode() <= 3 ? kColours[p.ColorMode()]
                                                                        : kColours[0])));
    Out(QStringLiteral("Zone table: %1, layout %2")
            .arg(p.ZonesConfigured ? QStringLiteral("set") : QStringLiteral("none"))
            .arg(p.Zones.LayoutType));
    // Zones are numbered from 1 on output, while Zone() takes a zero-based index.
    for (int i = 0; i < p.Zones.ZoneCount(); ++i) {
        const TZoneRect z = *p.Zones.Zone(i);
        Out(QStringLiteral("Zone %1: left %2, top %3, width %4, height %5")
                .arg(i + 1)
                .arg(z.Left)
                .arg(z.Top)
                .arg(z.Width())
                .arg(z.Height()));
    }
    return CommandLine::ExitOk;
}

} // namespace

// The session is made before the argument check, so its destructor closes the link on either path.
int RunSearch(const QStringList& arguments)
{
    QStringList args = arguments;
    CardSession session;
    if (!args.isEmpty()) {
        Err(QStringLiteral("search takes no arguments: it tries every listed port"));
        return CommandLine::ExitBadInput;
    }
    TPortSearchView view;
    view.Label = [](const QString& text) { Out(text); };
    int shown = -1;
    // A value is printed only when it differs from the last one; shown starts at -1, so the first
    // value, even 0, is always printed.
    view.Progress = [&shown](int value) {
        if (value != shown)
            Out(QStringLiteral("Progress: %1").arg(value));
        shown = value;
    };
    const bool found = RunPortSearch(session.panel, view);
    // The port printed is the project's port number, read after the search has run.
    if (found)
        Out(QStringLiteral("Port: COM%1").arg(session.project.PortNumber));
    return found ? CommandLine::ExitOk : CommandLine::ExitFailed;
}

int RunInfo(const QStringList& arguments)
{
    return RunOnConnectedCard(arguments, PrintInfo);
}

int RunClear(const QStringList& arguments)
{
    return RunOnConnectedCard(
        arguments, [](CardSession& session) { return session.Report(session.panel->ClearCard()); });
}

int RunClock(const QStringList& arguments)
{
    return RunOnConnectedCard(
        arguments, [](CardSession& session) { return session.Report(session.panel->SetClock()); });
}

int RunBrightness(const QStringList& arguments)
{
    QStringList args = arguments;
    CardSession session;
    if (const int code = TakePort(args, session); code != CommandLine::ExitOk)
        return code;
    int level = -1;
    // level stays -1 when no LEVEL is given, and that later selects reading instead of setting.
    if (args.size() > 1 || (args.size() == 1 && !ParseNumber(args[0], 0, 15, level))) {
        Err(QStringLiteral("brightness takes one LEVEL from 0 to 15, or none to read it"));
        return CommandLine::ExitBadInput;
    }
    if (!session.Connect(false))
        return CommandLine::ExitFailed;
    if (level >= 0)
        return session.Report(session.panel->SetBrightness(static_cast<uint8_t>(level)));
    std::array<uint8_t, 32> bytes{};
    const bool read = session.panel->ReadBrightness(bytes);
    if (read)
        Out(QStringLiteral("Lighteness:%1").arg(bytes[0] & 0x0F));
    return session.Report(read);
}

int RunSleep(const QStringList& arguments)
{
    QStringList args = arguments;
    CardSession session;
    if (const int code = TakePort(args, session); code != CommandLine::ExitOk)
        return code;
    // Accepted forms: nothing (read and print the schedule), "never" or "off" or "0" alone, or
    // MODE WAKE SLEEP such as "auto 07:00 22:30", which gives mode 1, wake 7:00 and sleep 22:30. A
    // mode of 2 can only be given by number.
    int mode = 0, wakeHour = 0, wakeMinute = 0, sleepHour = 0, sleepMinute = 0;
    if (!args.isEmpty()) {
        const QString m = args[0].toLower();
        if (m == QLatin1String("auto"))
            mode = 1;
        else if (m == QLatin1String("never") || m == QLatin1String("off"))
            mode = 0;
        else if (!ParseNumber(m, 0, 2, mode))
            mode = -1;
        // "never" alone keeps the times the card holds: it never uses them.
        const bool neverAlone = mode == 0 && args.size() == 1;
        if (mode < 0 ||
            (!neverAlone && (args.size() != 3 || !ParseTime(args[1], wakeHour, wakeMinute) ||
                             !ParseTime(args[2], sleepHour, sleepMinute)))) {
            Err(QStringLiteral("sleep takes MODE WAKE SLEEP (MODE auto, never, 0, 1 or 2; "
                               "times as HH:MM), never alone, or nothing to read the schedule"));
            return CommandLine::ExitBadInput;
        }
    }
    if (!session.Connect(false))
        return CommandLine::ExitFailed;
    // One argument gets this far only as "never" alone: the card's current times are read into the
    // local variables, so the write below keeps them and changes only the mode; the mode read here
    // is dropped.
    if (args.size() == 1) {
        uint8_t status = 0, cardMode = 0;
        if (!session.panel->ReadSleepSchedule(status, cardMode, wakeHour, wakeMinute, sleepHour,
                                              sleepMinute))
            return session.Report(false);
    }
    if (!args.isEmpty()) {
        return session.Report(session.panel->WriteSleepSchedule(
            static_cast<uint8_t>(mode), static_cast<uint8_t>(wakeHour),
            static_cast<uint8_t>(wakeMinute), static_cast<uint8_t>(sleepHour),
            static_cast<uint8_t>(sleepMinute)));
    }
    // With no arguments the schedule is only read; mode 1 is labelled "Auto Sleep" and every other
    // value, 2 included, "Don't Sleep".
    uint8_t status = 0, readMode = 0;
    const bool read = session.panel->ReadSleepSchedule(status, readMode, wakeHour, wakeMinute,
                                                       sleepHour, sleepMinute);
    if (read) {
        Out(QStringLiteral("Mode: %1 (%2)")
                .arg(readMode)
                .arg(readMode == 1 ? QStringLiteral("Auto Sleep") : QStringLiteral("Don't Sleep")));
        Out(QStringLiteral("Wake Up: %1").arg(Clock(wakeHour, wakeMinute)));
        Out(QStringLiteral("Sleep: %1").arg(Clock(sleepHour, sleepMinute)));
    }
    return session.Report(read);
}
