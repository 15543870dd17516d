#pragma once
// The command-line commands of lumaxis ("lumaxis dump FILE", ...). Each
// command lives in its own Cmd*.cpp and is listed in CommandLine.cpp.
#include <QString>
#include <QStringList>

namespace CommandLine {

// Exit codes shared by every command (the README states the same rule).
constexpr int ExitOk = 0;       // the command did its work
constexpr int ExitFailed = 1;   // the card or the port failed, or an output could not be written
constexpr int ExitBadInput = 2; // wrong arguments, or a project file that cannot be read

struct Command
{
    const char* Name;
    const char* Usage;                   // arguments after the name
    const char* Summary;                 // one line for --help
    int (*Run)(const QStringList& args); // args after the command name
};

// What the arguments ask for: the window (alone, or on a project file given
// as the one argument), or the command line (a command, --help, --version,
// or anything else, which gets the usage and exit code 2).
struct StartRequest
{
    bool Window = false;
    QString ProjectFile; // the project to open in the window; empty for the default
};
StartRequest Classify(int argc, char** argv);

// Runs the command line and returns the exit code.
int Run(int argc, char** argv);

// Helpers for commands: print to stdout / stderr as UTF-8 lines.
void Out(const QString& line);
void Err(const QString& line);

} // namespace CommandLine
