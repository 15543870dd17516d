/*
 * Decides at start-up whether the arguments open the main window or run a command, and dispatches
 * commands through one static table. Classify is asked first. Run handles only the command-line
 * case: it answers --help and --version itself, then looks the first argument up in kCommands and
 * hands the command the remaining arguments. The same table drives both lookup and the help text,
 * so a new row makes a command reachable and listed at once. Out and Err are the shared line
 * printers every command uses.
 */
#include "app/CommandLine.h"

#include "app/ProjectLocation.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

// Commands defined in the Cmd*.cpp files.
int RunDump(const QStringList& args);
int RunBuild(const QStringList& args);
int RunExport(const QStringList& args);
int RunSend(const QStringList& args);
int RunPorts(const QStringList& args);
int RunSearch(const QStringList& args);
int RunInfo(const QStringList& args);
int RunClear(const QStringList& args);
int RunClock(const QStringList& args);
int RunBrightness(const QStringList& args);
int RunSleep(const QStringList& args);
int RunRender(const QStringList& args);
int RunDoctor(const QStringList& args);

namespace CommandLine {
namespace {

// Rows appear in --help in this order; names must differ, since Find returns the first row that
// matches.
const Command kCommands[] = {
    {"dump", "FILE.sgn [--full]", "print the whole project as JSON", RunDump},
    {"build", "PROGRAM.json --out PROJECT.sgn", "write a project file from a JSON program",
     RunBuild},
    {"export", "PROJECT.sgn [--panel N] --out DIR",
     "write a panel's program to DIR/led.sd for SD/USB cards", RunExport},
    {"send", "PROJECT.sgn [--panel N] [--port COMn|DEVICE]",
     "send a panel's whole program to its card", RunSend},
    {"ports", "", "list the serial ports: COM name, device path, description", RunPorts},
    {"search", "", "try every listed serial port until a control card answers", RunSearch},
    {"info", "[--port COMn|DEVICE]", "show the card's version, hardware parameters and zones",
     RunInfo},
    {"clear", "[--port COMn|DEVICE]", "erase the card's program", RunClear},
    {"clock", "[--port COMn|DEVICE]", "set the card's clock to this computer's time", RunClock},
    {"brightness", "[--port COMn|DEVICE] [LEVEL]", "read the brightness, or set it (0..15)",
     RunBrightness},
    {"sleep", "[--port COMn|DEVICE] [MODE WAKE SLEEP]",
     "read the sleep schedule, or set it (MODE auto|never, times HH:MM)", RunSleep},
    {"render", "PROJECT.sgn --panel N --item K --out DIR",
     "write a rich-text item's pages as PNG files, one pixel per LED", RunRender},
    {"doctor", "", "check what stands between this user and a sign's serial line", RunDoctor},
};

// Linear search by exact, case-sensitive name; nullptr means the word is not a command.
const Command* Find(const char* name)
{
    for (const Command& c : kCommands) {
        if (std::strcmp(c.Name, name) == 0)
            return &c;
    }
    return nullptr;
}

// The help text, to stdout for --help and to stderr after a wrong argument.
void PrintHelp(void (*print)(const QString&))
{
    print(QStringLiteral("Usage: lumaxis [PROJECT.sgn | COMMAND [ARGS...]]"));
    print(QStringLiteral("Without arguments, the main window opens on the default project file;"));
    print(QStringLiteral("with a project file, the window opens on that project, as \"Open\" "
                         "does."));
    print(QStringLiteral("The default project file is %1")
              .arg(QDir::toNativeSeparators(ProjectLocation::DefaultProjectFile(false))));
    print(QStringLiteral("(beside the program when its folder is writable, else in"));
    print(QStringLiteral("$XDG_DATA_HOME/lumaxis, normally ~/.local/share/lumaxis)."));
    print(QString());
    print(QStringLiteral("Commands:"));
    for (const Command& c : kCommands) {
        // The pattern's leading spaces and the trailing space left by an empty Usage are both cut
        // by trimmed, then prepend restores the indent: "ports" with Usage "" prints as "  ports",
        // not "  ports ".
        print(QStringLiteral("  %1 %2")
                  .arg(QLatin1String(c.Name), QLatin1String(c.Usage))
                  .trimmed()
                  .prepend(QStringLiteral("  ")));
        print(QStringLiteral("      %1").arg(QLatin1String(c.Summary)));
    }
    print(QString());
    print(QStringLiteral("  --help       show this text"));
    print(QStringLiteral("  --version    show the program version"));
    print(QString());
    print(QStringLiteral("Exit codes: 0 done; 1 the card or the port failed, or an output file"));
    print(QStringLiteral("could not be written; 2 wrong arguments or a project file that cannot"));
    print(QStringLiteral("be read."));
}

bool IsHelp(const char* arg)
{
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// One argument that is no command names a project file to open when it
// says so by its extension or names an existing file; anything else is a
// mistyped command or option.
bool NamesProjectFile(const char* arg)
{
    // A leading dash keeps options such as --help or a mistyped option out; an empty argument
    // names nothing.
    if (arg[0] == '-' || arg[0] == '\0')
        return false;
    const QString path = QString::fromLocal8Bit(arg);
    // The .sgn test lets a project that does not exist yet be named; any other existing file also
    // counts.
    return path.endsWith(QLatin1String(".sgn"), Qt::CaseInsensitive) || QFileInfo(path).isFile();
}

} // namespace

StartRequest Classify(int argc, char** argv)
{
    StartRequest request;
    if (argc < 2) {
        request.Window = true;
    } else if (argc == 2 && !Find(argv[1]) && NamesProjectFile(argv[1])) {
        request.Window = true;
        request.ProjectFile = QString::fromLocal8Bit(argv[1]);
    }
    return request;
}

int Run(int argc, char** argv)
{
    // argv[1] is read without checking argc, so Run relies on being called only when Classify did
    // not ask for the window, that is, with at least one argument.
    const char* first = argv[1];
    if (IsHelp(first)) {
        PrintHelp(Out);
        return ExitOk;
    }
    if (std::strcmp(first, "--version") == 0) {
        Out(QStringLiteral("lumaxis %1").arg(QLatin1String(LUMAXIS_VERSION)));
        return ExitOk;
    }
    if (!Find(first)) {
        Err(QStringLiteral("lumaxis: unknown command or option \"%1\"")
                .arg(QString::fromLocal8Bit(first)));
        PrintHelp(Err);
        return ExitBadInput;
    }
    const Command* command = Find(first);
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // --help anywhere after the command name prints that command's usage and skips the command,
    // even when the other arguments are wrong.
    if (args.contains(QStringLiteral("--help"))) {
        Out(QStringLiteral("Usage: lumaxis %1 %2")
                .arg(QLatin1String(command->Name), QLatin1String(command->Usage)));
        Out(QStringLiteral("  %1").arg(QLatin1String(command->Summary)));
        return ExitOk;
    }
    return command->Run(args);
}

void Out(const QString& line)
{
    // Lines go out as UTF-8 whatever the locale, each ended by one newline.
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void Err(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

} // namespace CommandLine
