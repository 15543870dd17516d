// lumaxis doctor's findings, each on a fake root (its own /dev, /sys,
// /proc, /etc/group and udev rules) with a made-up user, and the real
// program once on this machine.
#include "app/Doctor.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary folder standing in for the file system root. Every absolute path the tests name is
// placed below it, and the TSystemView it hands out reads from that folder.
class FakeRoot
{
public:
    // When run as root, the fake devices can be handed to group 20. Otherwise they keep the
    // caller's group, so the group file must name that gid for dialout to own them.
    FakeRoot()
    {
        // The fake devices' group: root may hand them to gid 20; anyone
        // else's files keep their own group.
        deviceGid_ = geteuid() == 0 ? 20 : getegid();
        Write("/etc/group", QStringLiteral("root:x:0:\ndialout:x:%1:%2\n").arg(deviceGid_));
    }

    // The path must start with "/". Path("") is the fake root itself.
    QString Path(const QString& path) const { return dir_.path() + path; }

    // Creates the parent folders first, and replaces any earlier content.
    void Write(const QString& path, const QString& text)
    {
        QDir().mkpath(QFileInfo(Path(path)).absolutePath());
        QFile file(Path(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // The target is stored as given, so a relative target such as "../../ttyUSB0" resolves from
    // the link's own folder. The assert fails if the link already exists.
    void Link(const QString& path, const QString& target)
    {
        QDir().mkpath(QFileInfo(Path(path)).absolutePath());
        ASSERT_EQ(symlink(target.toLocal8Bit().constData(), Path(path).toLocal8Bit().constData()),
                  0);
    }

    // A tty the kernel lists with a device behind it, owned by the device
    // group with the given mode. uartType: the driver's chip type for ttyS
    // nodes (0: no chip there).
    void SerialDevice(const QString& kernel, unsigned mode = 0660, int uartType = -1)
    {
        // A device folder under /sys/class/tty marks the tty as backed by a device. A type file is
        // written only when uartType is 0 or more, so the default -1 writes none.
        QDir().mkpath(Path(QStringLiteral("/sys/class/tty/%1/device").arg(kernel)));
        if (uartType >= 0)
            Write(QStringLiteral("/sys/class/tty/%1/type").arg(kernel), QString::number(uartType));
        Device(QStringLiteral("/dev/") + kernel, mode);
    }

    // An empty regular file stands in for the device node and gets the given mode. Only the
    // superuser may give a file to another group, so chown runs only as root.
    void Device(const QString& path, unsigned mode)
    {
        Write(path, QString());
        const QByteArray p = Path(path).toLocal8Bit();
        ASSERT_EQ(chmod(p.constData(), mode), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(p.constData(), 0, deviceGid_), 0);
        }
    }

    // The name is written with a trailing newline, as the kernel writes comm. Each open file
    // becomes an fd link numbered from 3, leaving 0 to 2 unused.
    void Process(int pid, const QString& name, const QStringList& openFiles = {})
    {
        Write(QStringLiteral("/proc/%1/comm").arg(pid), name + QLatin1Char('\n'));
        QDir().mkpath(Path(QStringLiteral("/proc/%1/fd").arg(pid)));
        for (int i = 0; i < openFiles.size(); ++i)
            Link(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(i + 3), openFiles[i]);
    }

    // Alice, uid 4242 (never a fake file's owner), holding the device
    // group in this login or not.
    TSystemView View(bool inDeviceGroup, const QString& extraPorts = QString()) const
    {
        // Alice owns no fake file, so her access can only come from the group or other bits of the
        // mode. Her login groups hold the device gid only when inDeviceGroup is set, whatever
        // /etc/group says.
        TUserIdentity alice;
        alice.Uid = 4242;
        alice.Name = QStringLiteral("alice");
        alice.Groups = {4242};
        if (inDeviceGroup)
            alice.Groups.insert(deviceGid_);
        return TSystemView(dir_.path(), alice, extraPorts);
    }

    // The gid the fake devices and the dialout line use.
    unsigned DeviceGid() const { return deviceGid_; }

private:
    // Removed, with every fake file in it, when the FakeRoot is destroyed.
    QTemporaryDir dir_;
    unsigned deviceGid_ = 0;
};

// The number of findings marked as problems; notes and Ok findings are not counted.
int Problems(const std::vector<TDoctorFinding>& findings)
{
    int n = 0;
    for (const TDoctorFinding& f : findings)
        n += f.What == TDoctorFinding::Problem ? 1 : 0;
    return n;
}

// One line per finding, "Text | Remedy", so a single contains() searches both.
QString AllText(const std::vector<TDoctorFinding>& findings)
{
    QStringList lines;
    for (const TDoctorFinding& f : findings)
        lines << f.Text + QStringLiteral(" | ") + f.Remedy;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The login's groups (inGroupNow) and the /etc/group line are varied separately. Listed in the
// file but absent from the login means added after the login began. Mode 0600 shuts out even a
// member, and mode 0666 lets in a non-member.
TEST(Doctor, DeviceAccessSaysWhyAndWhatToDo)
{
    struct Case
    {
        const char* what;
        unsigned mode;
        bool inGroupNow;
        QString groupLine; // /etc/group line of the device group
        TDoctorFinding::Kind kind;
        QString text;
        QString remedy;
    };
    FakeRoot root;
    const QString gid = QString::number(root.DeviceGid());
    const Case cases[] = {
        {"member in this login", 0660, true, "dialout:x:" + gid + ":alice", TDoctorFinding::Ok,
         "alice may open it", ""},
        {"not a member", 0660, false, "dialout:x:" + gid + ":bob", TDoctorFinding::Problem,
         "alice is not in group dialout, which owns it (mode 0660)",
         "sudo adduser alice dialout, then log out and log in again"},
        {"added after login", 0660, false, "dialout:x:" + gid + ":bob,alice",
         TDoctorFinding::Problem,
         "alice was added to group dialout, which owns it, after this "
         "login began",
         "log out and log in again (a new login is needed), or for this shell only: newgrp "
         "dialout"},
        {"owner only", 0600, true, "dialout:x:" + gid + ":alice", TDoctorFinding::Problem,
         "only its owner", "udev rule"},
        {"world-writable", 0666, false, "dialout:x:" + gid + ":", TDoctorFinding::Ok,
         "alice may open it", ""},
    };
    // The same root is reused: each case rewrites /etc/group and recreates the device with its own
    // mode.
    for (const Case& c : cases) {
        root.Write("/etc/group", "root:x:0:\n" + c.groupLine + "\n");
        root.Device("/dev/ttyUSB0", c.mode);
        const TDoctorFinding f =
            Doctor::DeviceAccess(root.View(c.inGroupNow), "COM123 /dev/ttyUSB0", "/dev/ttyUSB0");
        EXPECT_EQ(f.What, c.kind) << c.what;
        EXPECT_TRUE(f.Text.contains(c.text)) << c.what << ": " << f.Text.toStdString();
        EXPECT_TRUE(f.Remedy.contains(c.remedy)) << c.what << ": " << f.Remedy.toStdString();
        EXPECT_TRUE(f.Text.startsWith(QStringLiteral("COM123 /dev/ttyUSB0: "))) << c.what;
    }
    // The superuser opens anything; a missing device is said so.
    TSystemView asRoot(root.Path(""), TUserIdentity{0, QStringLiteral("root"), {0}}, QString());
    // Uid 0 gets Ok whatever the mode. /dev/pts/9 was never made, so it is reported as no such
    // device.
    EXPECT_EQ(Doctor::DeviceAccess(asRoot, "x", "/dev/ttyUSB0").What, TDoctorFinding::Ok);
    const TDoctorFinding gone = Doctor::DeviceAccess(root.View(true), "COM7", "/dev/pts/9");
    EXPECT_EQ(gone.What, TDoctorFinding::Problem);
    EXPECT_TRUE(gone.Text.contains(QStringLiteral("no such device")));
}

TEST(Doctor, DeviceHeldByAnotherProcessNamesIt)
{
    FakeRoot root;
    root.SerialDevice("ttyUSB0");
    // Minicom holds ttyUSB0 on fd 4, while bash has only a pts open, so only minicom counts as a
    // holder.
    root.Process(4321, "minicom", {"/dev/pts/1", "/dev/ttyUSB0"});
    root.Process(4400, "bash", {"/dev/pts/1"});
    // A holder is given as "pid (name)". A device nobody holds gives an empty list.
    EXPECT_EQ(Doctor::HoldersOf(root.View(true), "/dev/ttyUSB0"),
              QStringList{QStringLiteral("4321 (minicom)")});
    EXPECT_TRUE(Doctor::HoldersOf(root.View(true), "/dev/ttyUSB1").isEmpty());

    // Alice is in the device group, so the one problem Examine finds is the holding process.
    const std::vector<TDoctorFinding> findings = Doctor::Examine(root.View(true));
    EXPECT_EQ(Problems(findings), 1) << AllText(findings).toStdString();
    EXPECT_TRUE(AllText(findings).contains(QStringLiteral("held by process 4321 (minicom)")))
        << AllText(findings).toStdString();
}

TEST(Doctor, BrailleDaemonRulesThatClaimAdapters)
{
    const QString rules = QStringLiteral("/usr/lib/udev/rules.d/85-brltty.rules");
    const QString grabbing = QStringLiteral(
        "# braille displays\n"
        "ENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\", GOTO=\"x\"\n"
        "ENV{PRODUCT}==\"10c4/ea60/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"sk\", GOTO=\"x\"\n");
    struct Case
    {
        const char* what;
        bool installed;
        QString rulesText;
        bool masked;
        TDoctorFinding::Kind kind;
        QString text;
    };
    // An installed daemon with active rules naming the adapters is a problem. A rule file masked
    // in /etc by a link to /dev/null, or one that names the adapters only in comments, is a note.
    const Case cases[] = {
        {"absent", false, grabbing, false, TDoctorFinding::Ok, "brltty is not installed"},
        {"grabbing", true, grabbing, false, TDoctorFinding::Problem, "CH340/CH341/CP210x chips"},
        {"masked in /etc", true, grabbing, true, TDoctorFinding::Note, "no active rule"},
        {"only comments name them", true, "# 1a86 10c4 are not ours\nKERNEL==\"ttyS0\"\n", false,
         TDoctorFinding::Note, "no active rule"},
    };
    // A fresh root for each case, so the program file and mask link of one case do not carry into
    // the next.
    for (const Case& c : cases) {
        FakeRoot root;
        // An empty file at /usr/bin/brltty is enough to count as installed.
        if (c.installed)
            root.Write("/usr/bin/brltty", QString());
        root.Write(rules, c.rulesText);
        if (c.masked)
            root.Link("/etc/udev/rules.d/85-brltty.rules", "/dev/null");
        const TDoctorFinding f = Doctor::BrailleDaemon(root.View(true));
        EXPECT_EQ(f.What, c.kind) << c.what;
        EXPECT_TRUE(f.Text.contains(c.text)) << c.what << ": " << f.Text.toStdString();
        // A problem finding also names the rule file and gives the masking link as its remedy.
        if (c.kind == TDoctorFinding::Problem) {
            EXPECT_TRUE(f.Text.contains(rules)) << f.Text.toStdString();
            EXPECT_TRUE(f.Remedy.contains(
                QStringLiteral("sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules")))
                << f.Remedy.toStdString();
        }
    }
}

TEST(Doctor, ModemManagerRunning)
{
    FakeRoot root;
    root.Process(300, "systemd");
    // With only systemd running, there is nothing to report; once a ModemManager process appears,
    // it is named by pid.
    EXPECT_EQ(Doctor::ModemManager(root.View(true)).What, TDoctorFinding::Ok);
    root.Process(812, "ModemManager");
    const TDoctorFinding f = Doctor::ModemManager(root.View(true));
    EXPECT_EQ(f.What, TDoctorFinding::Problem);
    EXPECT_TRUE(f.Text.contains(QStringLiteral("process 812"))) << f.Text.toStdString();
    EXPECT_TRUE(f.Remedy.contains(QStringLiteral("systemctl disable --now ModemManager")));
}

TEST(Doctor, DevicesStableNamesAndTheVirtualCardUnderTheirComNumbers)
{
    FakeRoot root;
    // Chip type 4 is reported as 16550A. Type 0 means no chip, so ttyS1 must not be listed at all.
    root.SerialDevice("ttyS0", 0660, 4); // a 16550A
    root.SerialDevice("ttyS1", 0660, 0); // a node with no chip: not a port
    root.SerialDevice("ttyUSB0");
    root.Link("/dev/serial/by-id/usb-Maker_Adapter_A1B2-if00-port0", "../../ttyUSB0");
    root.Device("/dev/pts/5", 0666);
    const std::vector<TDoctorFinding> findings =
        Doctor::Examine(root.View(true, QStringLiteral("COM7=/dev/pts/5")));
    const QString text = AllText(findings);
    EXPECT_EQ(Problems(findings), 0) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("COM1 /dev/ttyS0 (on-board UART (16550A))")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ttyS1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("COM7 /dev/pts/5 (listed in LUMAXIS_EXTRA_PORTS")))
        << text.toStdString();

    // The adapter's stable name gets the number its device is listed under.
    const QRegularExpression device(QStringLiteral("(COM\\d+) /dev/ttyUSB0 \\(USB serial"));
    // The adapter and its stable by-id name must carry the same COM number, and it must fall
    // between COM100 and COM899.
    const QRegularExpression byId(QStringLiteral(
        "/dev/serial/by-id/usb-Maker_Adapter_A1B2-if00-port0 is ttyUSB0: (COM\\d+) wherever"));
    const QRegularExpressionMatch d = device.match(text), b = byId.match(text);
    ASSERT_TRUE(d.hasMatch() && b.hasMatch()) << text.toStdString();
    EXPECT_EQ(d.captured(1), b.captured(1));
    // mid(3) drops the "COM" before the number is read.
    const int number = d.captured(1).mid(3).toInt();
    EXPECT_TRUE(number >= 100 && number <= 899) << number;

    // Nothing at all to talk to stands in the way.
    FakeRoot empty;
    // An empty root has no devices and no by-id names. Only the missing device counts as a
    // problem; the missing stable names do not.
    const std::vector<TDoctorFinding> none = Doctor::Examine(empty.View(true));
    EXPECT_EQ(Problems(none), 1);
    EXPECT_TRUE(AllText(none).contains(QStringLiteral("no serial device found")));
    EXPECT_TRUE(AllText(none).contains(QStringLiteral("no stable names")));
}

TEST(Doctor, ProgramExitsOneExactlyWhenSomethingStandsInTheWay)
{
    // The real doctor on this machine may exit 0 or 1, but 1 exactly when its output contains
    // PROBLEM. It must also report on brltty, and an extra argument gives exit 2.
    const ProgramRun r = RunLumaxis({"doctor"});
    ASSERT_TRUE(r.ExitCode == 0 || r.ExitCode == 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith(QStringLiteral("Checking serial access for ")))
        << r.Out.toStdString();
    EXPECT_EQ(r.ExitCode == 1, r.Out.contains(QStringLiteral("PROBLEM"))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("brltty"))) << r.Out.toStdString();
    EXPECT_EQ(RunLumaxis({"doctor", "now"}).ExitCode, 2);
}
