// How lumaxis starts: which arguments open the window (and on which
// project), and where the default project file lives when the program's
// folder cannot be written. The program runs as a real process from a copy
// placed in a folder of the test's choosing.
#include "app/CommandLine.h"
#include "app/MainFrm.h"
#include "app/ProjectLocation.h"
#include "app/UserPrompts.h"
#include "items/SGNSendMsg.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "serial/PortList.h"
#include "support/ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Records the messages the window shows; asks nothing.
class TRecordingPrompts : public TUserPrompts
{
public:
    void Message(QWidget*, const QString&, const QString& text, Icon) override { Messages << text; }
    QStringList Messages;
};

QString SaveProject(const QString& path, const QStringList& panelNames)
{
    TSGNPanels project;
    for (const QString& name : panelNames)
        project.AddPanel()->Name = name;
    EXPECT_FALSE(ProjectFile::Save(path, project).has_value());
    return path;
}

QStringList PanelNamesIn(const QString& path)
{
    TSGNPanels project;
    if (ProjectFile::Load(path, project))
        return {};
    QStringList names;
    for (int i = 0; i < project.Count(); ++i)
        names << project.Items(i)->Name;
    return names;
}

// A copy of the lumaxis program in dir, which then is its folder.
QString CopyProgram(const QString& dir)
{
    QDir().mkpath(dir);
    const QString copy = QDir(dir).filePath(QStringLiteral("lumaxis"));
    EXPECT_TRUE(QFile::copy(LumaxisProgram(), copy));
    QFile::setPermissions(copy, QFile::permissions(LumaxisProgram()));
    return copy;
}

// Runs the program offscreen with no serial port listed and HOME and
// XDG_DATA_HOME as given; as the unprivileged user "nobody" when the test
// runs as root, for whom no folder is read-only.
void Start(QProcess& p, const QString& program, const QStringList& args, const QString& home,
           const QString& dataHome = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QLatin1String(PortList::NoSystemPortsVariable), QStringLiteral("1"));
    env.remove(QLatin1String(PortList::ExtraPortsVariable));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("HOME"), home);
    if (dataHome.isEmpty())
        env.remove(QStringLiteral("XDG_DATA_HOME"));
    else
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    p.setProcessEnvironment(env);
    if (geteuid() == 0) {
        p.setChildProcessModifier([] {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(120);
        });
    }
    p.start(program, args);
}

// True once the process catches SIGTERM: its window then closes on it as on
// a logout, writing the project.
bool CatchesTerm(qint64 pid, int ms)
{
    for (int waited = 0; waited < ms; waited += 50) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("SigCgt:") &&
                    (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1))))
                    return true;
            }
        }
        usleep(50 * 1000);
    }
    return false;
}

// Runs the window of program on args until it handles SIGTERM, then ends
// it as a logout would; returns the exit code (-1 when it never got there).
int RunWindowAndEnd(const QString& program, const QStringList& args, const QString& home,
                    const QString& dataHome = QString())
{
    QProcess p;
    Start(p, program, args, home, dataHome);
    if (!p.waitForStarted() || !CatchesTerm(p.processId(), 60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A scratch folder every user may enter and write.
QString OpenFolder(const QTemporaryDir& dir, const QString& name)
{
    QFile::setPermissions(dir.path(), QFile::Permissions(0x7755));
    const QString path = dir.filePath(name);
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::Permissions(0x7777));
    return path;
}

} // namespace

TEST(StartRequest, OnlyNoArgumentOrAProjectFileOpensTheWindow)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("show.dat"));
    QFile(existing).open(QIODevice::WriteOnly);
    struct Case
    {
        QStringList args;
        bool window;
        QString project;
    };
    const Case cases[] = {
        {{}, true, QString()},
        {{"site.sgn"}, true, "site.sgn"},   // missing yet: Open's message says so
        {{"SITE.SGN"}, true, "SITE.SGN"},   // any case
        {{existing}, true, existing},       // an existing file, whatever its name
        {{"frobnicate"}, false, QString()}, // a mistyped command
        {{"-v"}, false, QString()},
        {{"--bogus.sgn"}, false, QString()}, // options are never files
        {{"dump", "site.sgn"}, false, QString()},
        {{"site.sgn", "other.sgn"}, false, QString()},
        {{"--help"}, false, QString()},
    };
    for (const Case& c : cases) {
        std::vector<QByteArray> bytes{QByteArray("lumaxis")};
        for (const QString& a : c.args)
            bytes.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        const CommandLine::StartRequest r =
            CommandLine::Classify(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(r.Window, c.window) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.ProjectFile, c.project) << c.args.join(' ').toStdString();
    }
}

TEST(StartProject, WindowOpensTheProjectGivenAsOpenDoes)
{
    QTemporaryDir dir;
    const QString home = OpenFolder(dir, QStringLiteral("home"));
    const QString bin = OpenFolder(dir, QStringLiteral("bin"));
    const QString program = CopyProgram(bin);
    const QString project =
        SaveProject(dir.filePath(QStringLiteral("home/site.sgn")), {"NORTH", "SOUTH"});

    // Closing writes the project the window had to the default file.
    ASSERT_EQ(RunWindowAndEnd(program, {project}, home), 0);
    EXPECT_EQ(PanelNamesIn(QDir(bin).filePath(QStringLiteral("Tesslar.sgn"))),
              (QStringList{"NORTH", "SOUTH"}));
    EXPECT_EQ(PanelNamesIn(project), (QStringList{"NORTH", "SOUTH"}));
}

TEST(StartProject, UnreadableProjectGetsOpensMessageAndTheDefaultProject)
{
    QTemporaryDir dir;
    const QString defaultFile =
        SaveProject(dir.filePath(QStringLiteral("Tesslar.sgn")), {"PANEL1", "PANEL2"});
    const QString damaged = dir.filePath(QStringLiteral("damaged.sgn"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x03\x00garbage", 9));
    file.close();
    TSGNPanels scratch;
    const std::optional<QString> reason = ProjectFile::Load(damaged, scratch);
    ASSERT_TRUE(reason);

    TRecordingPrompts prompts;
    TMainForm form(defaultFile, &prompts);
    form.OpenAtStart(damaged);
    form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_TRUE(prompts.Messages[0].startsWith(
        QStringLiteral("The project file could not be opened; the open project is unchanged.")));
    EXPECT_TRUE(prompts.Messages[0].contains(*reason));
    EXPECT_EQ(form.Project().Count(), 2);
    EXPECT_EQ(form.ProjectFileName(), defaultFile);
    form.close();
}

TEST(DefaultProjectFile, ReadOnlyProgramFolderUsesTheUsersDataFolder)
{
    QTemporaryDir dir;
    const QString home = OpenFolder(dir, QStringLiteral("home"));
    const QString data = OpenFolder(dir, QStringLiteral("data"));
    const QString writable = CopyProgram(OpenFolder(dir, QStringLiteral("unpacked")));
    const QString installedDir = OpenFolder(dir, QStringLiteral("usr/bin"));
    const QString installed = CopyProgram(installedDir);
    ASSERT_TRUE(QFile::setPermissions(installedDir, QFile::Permissions(0x5555)));

    auto helpOf = [&](const QString& program, const QString& dataHome) {
        QProcess p;
        Start(p, program, {"--help"}, home, dataHome);
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_TRUE(helpOf(writable, data)
                    .contains(QStringLiteral("The default project file is %1/Tesslar.sgn")
                                  .arg(QFileInfo(writable).path())));
    EXPECT_TRUE(
        helpOf(installed, data)
            .contains(
                QStringLiteral("The default project file is %1/lumaxis/Tesslar.sgn").arg(data)));
    EXPECT_TRUE(helpOf(installed, QString())
                    .contains(QStringLiteral("The default project file is "
                                             "%1/.local/share/lumaxis/Tesslar.sgn")
                                  .arg(home)));

    // The folder is made when first needed and the window's project goes
    // there; nothing is written beside the program.
    ASSERT_EQ(RunWindowAndEnd(installed, {}, home, data), 0);
    EXPECT_EQ(PanelNamesIn(data + QStringLiteral("/lumaxis/Tesslar.sgn")), QStringList{"PANEL1"});
    EXPECT_FALSE(QFile::exists(QDir(installedDir).filePath(QStringLiteral("Tesslar.sgn"))));
}
