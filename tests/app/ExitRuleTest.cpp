// One exit rule for every command, run as the real program: 0 done; 1 the
// card or the port failed, or an output could not be written; 2 wrong
// arguments or a project file that cannot be read. Also: nothing but a
// project file (or no argument) opens the window.
#include "items/SGNText.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "serial/CommDevice.h"
#include "support/CardPorts.h"
#include "support/ProgramRun.h"
#include "vcard/VirtualCard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A project whose one 128 x 32 panel holds `texts` text items, one page each.
QString SaveTextProject(const QString& path, int texts)
{
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    panel->HardwareParams[0] = 16;
    panel->HardwareParams[1] = 4;
    panel->HardwareParams[2] = 1;
    // Item i gets the single line "T" followed by i + 1, so three items read T1, T2 and T3.
    for (int i = 0; i < texts; ++i)
        static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text))->Lines =
            QStringList{QStringLiteral("T%1").arg(i + 1)};
    // EXPECT is used rather than ASSERT, since a fatal gtest assertion cannot be used in a
    // function that returns a value.
    EXPECT_FALSE(ProjectFile::Save(path, project).has_value());
    return path;
}

// One command line to test: a label for failure output, the arguments, the exit code it must end
// with, and a text its stderr must contain.
struct Case
{
    const char* what;
    QStringList args;
    int exitCode;
    QString errContains; // stderr holds this
};

// Runs each case as its own process, with extraPorts handed to RunLumaxis every time. EXPECT keeps
// going past a failing case, so every case is reported in one run.
void RunCases(const std::vector<Case>& cases, const QString& extraPorts = QString())
{
    for (const Case& c : cases) {
        const ProgramRun r = RunLumaxis(c.args, extraPorts);
        EXPECT_EQ(r.ExitCode, c.exitCode) << c.what << ": " << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(c.errContains))
            << c.what << ": expected \"" << c.errContains.toStdString() << "\" in "
            << r.Err.toStdString();
    }
}

} // namespace

TEST(ExitRule, EveryCommandFollowsIt)
{
    QTemporaryDir dir;
    const QString project = SaveTextProject(dir.filePath("one.sgn"), 1);
    const QString plainFile = dir.filePath("plain.txt");
    // Creates an empty regular file; the temporary QFile closes it at the end of the statement.
    QFile(plainFile).open(QIODevice::WriteOnly);
    // A path below a regular file, where no folder can be made.
    const QString underFile = plainFile + QStringLiteral("/out");
    // An answering virtual card, for the commands that must succeed.
    VirtualCard card;
    ASSERT_TRUE(card.Start());
    const QString device = DevicePathOf(card);
    // A second card that is started but never answers, for the no-reply cases.
    VirtualCardOptions silentOptions;
    silentOptions.Silent = true;
    VirtualCard silent(silentOptions);
    ASSERT_TRUE(silent.Start());

    // Every malformed command line must print the usage text to stderr and end with 2.
    const QString usage = QStringLiteral("Usage: lumaxis");
    // Cases are grouped by exit code: 2 for wrong arguments or unreadable projects, 1 for port,
    // card or output failures, and 0 for success. A failing case must name its offending argument
    // or reason in stderr.
    RunCases({
        // Not a command: the usage, never the window.
        {"unknown command", {"frobnicate"}, 2, usage},
        {"short option", {"-v"}, 2, usage},
        {"long option", {"--bogus"}, 2, usage},
        {"two words", {"frobnicate", "now"}, 2, usage},
        {"project file and more", {project, "extra"}, 2, usage},
        // Wrong arguments and unreadable project files.
        {"unreadable project", {"dump", dir.filePath("none.sgn")}, 2, "none.sgn"},
        {"level out of range", {"brightness", "16"}, 2, "brightness"},
        {"--port without value", {"info", "--port"}, 2, "--port"},
        {"--port neither COMn nor path", {"info", "--port", "serial"}, 2, "serial"},
        {"sleep with one time", {"sleep", "auto", "6:00"}, 2, "sleep"},
        // The port or the card failed.
        {"missing device path", {"info", "--port", "/dev/nonexistent"}, 1, "/dev/nonexistent"},
        {"unlisted COM number", {"info", "--port", "COM42"}, 1, "cannot open COM42"},
        {"file for a port", {"clear", "--port", plainFile}, 1, "not a serial device"},
        {"device that is no serial line",
         {"clock", "--port", "/dev/null"},
         1,
         "cannot open COM900 (/dev/null): not a serial device"},
        {"card without answer", {"info", "--port", DevicePathOf(silent)}, 1, "no reply"},
        {"send without answer", {"send", project, "--port", DevicePathOf(silent)}, 1, "no reply"},
        // Outputs that cannot be written.
        {"export folder below a file", {"export", project, "--out", underFile}, 1, underFile},
        // Done.
        {"read brightness", {"brightness", "--port", device}, 0, QString()},
        {"send", {"send", project, "--port", device}, 0, QString()},
    });
}

// While another holder has the port, the open must fail with the system's busy error, and the
// device path must appear in stderr only once.
TEST(ExitRule, BusyPortIsNamedOnce)
{
    VirtualCard card;
    ASSERT_TRUE(card.Start());
    const QString device = DevicePathOf(card);
    int error = 0;
    // The exclusive handle stays open until the test ends, so the program's own open of the same
    // device fails. If this open fails instead, error receives the code.
    const auto holder = TCommDevice::OpenExclusive(device, &error);
    ASSERT_TRUE(holder) << error;

    const ProgramRun r = RunLumaxis({"info", "--port", device});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(
        QStringLiteral("cannot open COM900 (%1): Device or resource busy").arg(device)))
        << r.Err.toStdString();
    // count finds every occurrence, so 1 means the path is not repeated by a second message.
    EXPECT_EQ(r.Err.count(device), 1) << r.Err.toStdString();
}

// The two folder levels under out do not exist yet, and export must create them before it writes
// led.sd.
TEST(ExitRule, ExportMakesItsFolder)
{
    QTemporaryDir dir;
    const QString project = SaveTextProject(dir.filePath("one.sgn"), 1);
    const QString out = dir.filePath(QStringLiteral("sd/card"));
    const ProgramRun r = RunLumaxis({"export", project, "--out", out});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/led.sd")));
}

TEST(ExitRule, SendOfAFullProgramIsDoneAndOfAnOverfullOneIsNot)
{
    QTemporaryDir dir;
    VirtualCard card;
    ASSERT_TRUE(card.Start());
    const QString device = DevicePathOf(card);

    // 80 one-page items fill the program exactly: all of it reaches the card.
    ProgramRun r =
        RunLumaxis({"send", SaveTextProject(dir.filePath("80.sgn"), 80), "--port", device});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The card's reply is printed to stdout in both runs. Only the exit code and stderr tell a
    // full send from a short one.
    EXPECT_EQ(r.Out.trimmed(), QStringLiteral("Play Over."));
    EXPECT_TRUE(r.Err.contains(QStringLiteral("every item was sent"))) << r.Err.toStdString();

    // One more item is left out.
    r = RunLumaxis({"send", SaveTextProject(dir.filePath("81.sgn"), 81), "--port", device});
    // 81 one-page items leave exactly one item over, so the send must end with 1 and say how many
    // items were left out.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out.trimmed(), QStringLiteral("Play Over."));
    EXPECT_TRUE(r.Err.contains(QStringLiteral("1 item(s) after it were not sent")))
        << r.Err.toStdString();
}

TEST(ExitRule, SleepNeverNeedsNoTimesAndKeepsTheCardsTimes)
{
    // The card starts in sleep mode 1, waking at 6:30 and sleeping at 23:15, so any change to
    // those stored times would show.
    VirtualCardState state;
    state.SleepMode = 1;
    state.WakeHour = 6;
    state.WakeMinute = 30;
    state.SleepHour = 23;
    state.SleepMinute = 15;
    VirtualCard card({}, state);
    ASSERT_TRUE(card.Start());
    // "never" is given without times, and the card's stored times must survive the change of mode.
    const ProgramRun r = RunLumaxis({"sleep", "--port", DevicePathOf(card), "never"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out.trimmed(), QStringLiteral("Send msg success"));
    const VirtualCardState now = card.State();
    EXPECT_EQ(now.SleepMode, 0);
    EXPECT_EQ(now.WakeHour, 6);
    EXPECT_EQ(now.WakeMinute, 30);
    EXPECT_EQ(now.SleepHour, 23);
    EXPECT_EQ(now.SleepMinute, 15);
}
