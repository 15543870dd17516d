/*
 * Finds what keeps a user from a sign's serial line, reading files, links, ownership and process
 * lists only through a TSystemView. Examine numbers the ports as the ports command does. For each
 * system and extra device it checks the permission bits against the user's identity and scans
 * /proc for other processes holding the device open. It then adds the stable by-id names and one
 * finding each for a braille daemon's udev rules and a running ModemManager. Each finding has a
 * kind and a sentence, and problems also carry a remedy command.
 */
#include "app/Doctor.h"

#include "serial/PortList.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace Doctor {
namespace {

// USB vendors of the serial adapter chips a braille daemon's rules claim
// (their braille displays use the same cheap chips).
const std::map<QString, QString> kAdapterVendors = {
    {QStringLiteral("1a86"), QStringLiteral("CH340/CH341")},
    {QStringLiteral("10c4"), QStringLiteral("CP210x")},
};

// The packaged rule folders, read before kLocalRuleDir so that a local file of the same name
// replaces them in EffectiveRuleFiles.
const QStringList kUdevRuleDirs = {QStringLiteral("/usr/lib/udev/rules.d"),
                                   QStringLiteral("/lib/udev/rules.d")};
const QString kLocalRuleDir = QStringLiteral("/etc/udev/rules.d");

// Remedy defaults to empty, as it stays for Ok and Note findings.
TDoctorFinding Finding(TDoctorFinding::Kind what, const QString& text,
                       const QString& remedy = QString())
{
    return TDoctorFinding{what, text, remedy};
}

// The permission bits that apply to the user: owner, group or others.
bool MayReadWrite(const TUserIdentity& user, const TFileOwner& owner)
{
    // Root may open the device whatever its mode.
    if (user.Uid == 0)
        return true;
    // Only one class of bits applies: the owner's if the user owns the file, else the group's if
    // the user is in the group, else the others'. Example: mode 0660, user in the owning group but
    // not the owner: (0660 >> 3) & 07 = 6, and 6 & 06 == 06, so access is granted. An owner of a
    // 0060 device gets owner bits 0 and is refused.
    unsigned bits = owner.Mode & 07;
    if (owner.Uid == user.Uid)
        bits = (owner.Mode >> 6) & 07;
    else if (user.Groups.count(owner.Gid))
        bits = (owner.Mode >> 3) & 07;
    return (bits & 06) == 06;
}

QString GroupName(const TSystemView& view, unsigned gid)
{
    const std::optional<TGroupEntry> group = view.Group(gid);
    // Falls back to the numeric gid when the view knows no group by that number.
    return group ? group->Name : QString::number(gid);
}

// The udev rule files whose name contains `part`, as udev reads them: a
// file in /etc replaces the packaged one of the same name (a link to
// /dev/null masks it, and reads empty).
QStringList EffectiveRuleFiles(const TSystemView& view, const QString& part)
{
    // The map is keyed by file name, so a later folder's file overwrites an earlier one of the
    // same name; /etc comes last and wins. The map also yields the paths sorted by name.
    std::map<QString, QString> byName;
    for (const QString& dir : kUdevRuleDirs + QStringList{kLocalRuleDir}) {
        for (const QString& name : view.List(dir)) {
            if (name.contains(part))
                byName[name] = dir + QLatin1Char('/') + name;
        }
    }
    QStringList paths;
    for (const auto& entry : byName)
        paths << entry.second;
    return paths;
}

struct Process
{
    QString Pid;
    QString Name;
};

std::vector<Process> Processes(const TSystemView& view)
{
    // Only all-digit names under /proc are processes; entries such as self or cpuinfo are skipped.
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    std::vector<Process> processes;
    for (const QString& pid : view.List(QStringLiteral("/proc"))) {
        if (number.match(pid).hasMatch())
            processes.push_back(
                Process{pid, view.ReadText(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed()});
    }
    return processes;
}

// The devices and extra ports under their COM numbers, as `lumaxis ports`
// numbers them.
struct Ports
{
    std::vector<TSerialPortInfo> System;
    std::vector<TSerialPortInfo> Extra;
};

Ports NumberedPorts(const TSystemView& view)
{
    Ports ports;
    ports.Extra = PortList::ExtraPortsFrom(view.ExtraPorts());
    // The extra ports keep their listed numbers, which are passed as reserved so the system
    // devices are numbered around them.
    std::set<int> reserved;
    for (const TSerialPortInfo& port : ports.Extra)
        reserved.insert(port.Number);
    ports.System = PortList::AssignNumbers(PortList::SystemDevicesUnder(view.Root()), reserved);
    return ports;
}

void AddDeviceFindings(const TSystemView& view, const TSerialPortInfo& port, const QString& label,
                       std::vector<TDoctorFinding>& out)
{
    // The access finding comes first, followed by one problem for each process holding the device.
    out.push_back(DeviceAccess(view, label, port.DevicePath));
    for (const QString& holder : HoldersOf(view, port.DevicePath)) {
        out.push_back(Finding(
            TDoctorFinding::Problem,
            QStringLiteral("%1: held by process %2; a card command finds it busy")
                .arg(label, holder),
            QStringLiteral("end that program (or close the port in it) before talking to the "
                           "sign")));
    }
}

QString Label(const TSerialPortInfo& port)
{
    return QStringLiteral("%1 %2 (%3)").arg(port.Name, port.DevicePath, port.Description);
}

std::vector<TDoctorFinding> StableNames(const TSystemView& view, const Ports& ports)
{
    const QString byId = QStringLiteral("/dev/serial/by-id");
    std::vector<TDoctorFinding> out;
    for (const QString& name : view.List(byId)) {
        // A by-id entry is a relative link such as ../../ttyUSB0; its file name is the kernel
        // device name that the port list keeps under /dev.
        const QString kernel = QFileInfo(view.LinkText(byId + QLatin1Char('/') + name)).fileName();
        QString com = QStringLiteral("no COM number (not listed)");
        for (const TSerialPortInfo& port : ports.System) {
            if (port.DevicePath == QStringLiteral("/dev/") + kernel)
                com = port.Name + QStringLiteral(" wherever it is plugged in");
        }
        out.push_back(Finding(TDoctorFinding::Note,
                              QStringLiteral("%1/%2 is %3: %4").arg(byId, name, kernel, com)));
    }
    // An empty or absent folder gives one note rather than no line at all.
    if (out.empty())
        out.push_back(Finding(TDoctorFinding::Note,
                              QStringLiteral("no stable names under %1 (no USB serial adapter "
                                             "is plugged in)")
                                  .arg(byId)));
    return out;
}

} // namespace

TDoctorFinding DeviceAccess(const TSystemView& view, const QString& label, const QString& path)
{
    // No owner information means the view has no such path.
    const std::optional<TFileOwner> owner = view.Owner(path);
    if (!owner)
        return Finding(TDoctorFinding::Problem, QStringLiteral("%1: no such device").arg(label),
                       QStringLiteral("plug the adapter in again, or start the virtual card "
                                      "and list its device anew"));
    const TUserIdentity& user = view.User();
    if (MayReadWrite(user, *owner))
        return Finding(TDoctorFinding::Ok,
                       QStringLiteral("%1: %2 may open it").arg(label, user.Name));
    const QString group = GroupName(view, owner->Gid);
    // The group has read and write and is not root's group, so joining it would help; otherwise
    // only the owner, or an administrator's rule, can open it.
    if ((owner->Mode & 060) == 060 && owner->Gid != 0) {
        const std::optional<TGroupEntry> entry = view.Group(owner->Gid);
        // The group database lists the user, but the login's current groups lack this group, so
        // the membership came after this login began.
        if (entry && entry->Members.contains(user.Name))
            return Finding(TDoctorFinding::Problem,
                           QStringLiteral("%1: %2 was added to group %3, which owns it, after "
                                          "this login began")
                               .arg(label, user.Name, group),
                           QStringLiteral("log out and log in again (a new login is needed), or "
                                          "for this shell only: newgrp %1")
                               .arg(group));
        // The mode is printed as four zero-padded octal digits, such as 0640.
        return Finding(TDoctorFinding::Problem,
                       QStringLiteral("%1: %2 is not in group %3, which owns it (mode %4)")
                           .arg(label, user.Name, group)
                           .arg(owner->Mode, 4, 8, QLatin1Char('0')),
                       QStringLiteral("sudo adduser %1 %2, then log out and log in again (a new "
                                      "login is needed)")
                           .arg(user.Name, group));
    }
    // Reached when the owning group lacks read-write or is gid 0, so no group to join is offered.
    return Finding(TDoctorFinding::Problem,
                   QStringLiteral("%1: only its owner (uid %2) may open it (mode %3)")
                       .arg(label)
                       .arg(owner->Uid)
                       .arg(owner->Mode, 4, 8, QLatin1Char('0')),
                   QStringLiteral("ask the administrator for a udev rule that gives the device "
                                  "to group dialout with MODE=\"0660\""));
}

QStringList HoldersOf(const TSystemView& view, const QString& path)
{
    QStringList holders;
    for (const Process& p : Processes(view)) {
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(p.Pid);
        for (const QString& fd : view.List(fdDir)) {
            // This is an exact text match against the fd link's target, so path should be the
            // device's own name as /proc shows it, not a link to it.
            if (view.LinkText(fdDir + QLatin1Char('/') + fd) == path) {
                holders << QStringLiteral("%1 (%2)").arg(p.Pid, p.Name);
                // One entry per process, however many descriptors it holds on the device.
                break;
            }
        }
    }
    return holders;
}

TDoctorFinding BrailleDaemon(const TSystemView& view)
{
    bool installed = false;
    // Finding brltty in any one of the four folders is enough.
    for (const char* dir : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"})
        installed = installed || view.Exists(QLatin1String(dir) + QStringLiteral("/brltty"));
    if (!installed)
        return Finding(TDoctorFinding::Ok, QStringLiteral("brltty is not installed"));

    // The \b boundaries keep an id inside a longer hex run from matching. Case is ignored, so
    // captures such as "1A86" are lowered before kAdapterVendors.at, whose lower-case keys are
    // exactly the two ids the pattern can capture.
    static const QRegularExpression vendor(QStringLiteral("\\b(1a86|10c4)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList grabbing;
    std::set<QString> chips;
    for (const QString& path : EffectiveRuleFiles(view, QStringLiteral("brltty"))) {
        bool grabs = false;
        for (const QString& line : view.ReadText(path).split(QLatin1Char('\n'))) {
            // Commented-out rules claim nothing; a vendor id anywhere on a live line counts.
            if (line.trimmed().startsWith(QLatin1Char('#')))
                continue;
            QRegularExpressionMatchIterator it = vendor.globalMatch(line);
            while (it.hasNext()) {
                chips.insert(kAdapterVendors.at(it.next().captured(1).toLower()));
                grabs = true;
            }
        }
        if (grabs)
            grabbing << path;
    }
    // Either every rule file was masked and read empty, or no rule names these vendors.
    if (grabbing.isEmpty())
        return Finding(TDoctorFinding::Note,
                       QStringLiteral("brltty is installed; no active rule of it claims USB "
                                      "serial adapters"));
    QStringList chipNames(chips.begin(), chips.end());
    // chips is a set, so each chip family is named once, in sorted order. The mask remedy names
    // only the first claiming file.
    return Finding(TDoctorFinding::Problem,
                   QStringLiteral("brltty is installed and its rules (%1) claim USB serial "
                                  "adapters with %2 chips: such an adapter disappears moments "
                                  "after it is plugged in")
                       .arg(grabbing.join(QStringLiteral(", ")), chipNames.join(QLatin1Char('/'))),
                   QStringLiteral("sudo apt remove brltty (when no braille display is used), or "
                                  "keep it and mask the rules: sudo ln -s /dev/null %1/%2")
                       .arg(kLocalRuleDir, QFileInfo(grabbing.first()).fileName()));
}

TDoctorFinding ModemManager(const TSystemView& view)
{
    for (const Process& p : Processes(view)) {
        // The first process whose comm is exactly ModemManager decides.
        if (p.Name == QLatin1String("ModemManager"))
            return Finding(TDoctorFinding::Problem,
                           QStringLiteral("ModemManager is running (process %1): it probes ttyACM "
                                          "devices and sends them modem commands while a program "
                                          "talks to them")
                               .arg(p.Pid),
                           QStringLiteral("sudo systemctl disable --now ModemManager (when no "
                                          "modem is used)"));
    }
    return Finding(TDoctorFinding::Ok, QStringLiteral("ModemManager is not running"));
}

std::vector<TDoctorFinding> Examine(const TSystemView& view)
{
    std::vector<TDoctorFinding> out;
    // The ports are numbered once, so the device labels and the stable names agree with the ports
    // command.
    const Ports ports = NumberedPorts(view);
    for (const TSerialPortInfo& port : ports.System)
        AddDeviceFindings(view, port, Label(port), out);
    for (const TDoctorFinding& f : StableNames(view, ports))
        out.push_back(f);
    for (const TSerialPortInfo& port : ports.Extra)
        AddDeviceFindings(
            view, port,
            QStringLiteral("%1 %2 (listed in %3, such as the virtual card)")
                .arg(port.Name, port.DevicePath, QLatin1String(PortList::ExtraPortsVariable)),
            out);
    // The no-device problem is added only when both lists are empty; the two service checks always
    // follow.
    if (ports.System.empty() && ports.Extra.empty())
        out.push_back(Finding(TDoctorFinding::Problem, QStringLiteral("no serial device found"),
                              QStringLiteral("plug in the USB serial adapter (the kernel's "
                                             "messages, sudo dmesg | tail, say what it became), "
                                             "or start lumaxis-vcard and list its device in %1")
                                  .arg(QLatin1String(PortList::ExtraPortsVariable))));
    out.push_back(BrailleDaemon(view));
    out.push_back(ModemManager(view));
    return out;
}

} // namespace Doctor
