// The system's serial devices on Linux, from /sys/class/tty: only ttys with
// a hardware device behind them; UARTs only when the driver knows a real
// chip there (the kernel creates ttyS nodes for ports that do not exist).
#include "serial/PortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PortList {
namespace {

// Each entry below this directory is named after a tty's kernel name. Both paths are joined to the
// root by Under before use.
const QString kSysTty = QStringLiteral("/sys/class/tty");
const QString kById = QStringLiteral("/dev/serial/by-id");

// The system's paths below root ("" for the running system itself).
QString Under(const QString& root, const QString& path)
{
    // `path` is expected to start with '/'. For example, root "/tmp/img" and "/sys/class/tty" give
    // "/tmp/img/sys/class/tty".
    return root.isEmpty() || root == QLatin1String("/") ? path : root + path;
}

// Only the first line is read, and it is trimmed. A file that cannot be opened gives the same
// empty string as an empty file.
QString ReadLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readLine()).trimmed();
}

// Names the 8250-family constants from linux/serial.h. Any other value shows as its number, so 20
// gives "type 20".
QString UartTypeName(int type)
{
    switch (type) {
    case PORT_8250:
        return QStringLiteral("8250");
    case PORT_16450:
        return QStringLiteral("16450");
    case PORT_16550:
        return QStringLiteral("16550");
    case PORT_16550A:
        return QStringLiteral("16550A");
    case PORT_16650:
        return QStringLiteral("16650");
    case PORT_16750:
        return QStringLiteral("16750");
    case PORT_16850:
        return QStringLiteral("16850");
    default:
        return QStringLiteral("type %1").arg(type);
    }
}

// The UART type the driver reports: from sysfs when it has the attribute,
// else from TIOCGSERIAL. -1 when neither says (not a serial-core port);
// 0 (PORT_UNKNOWN) for a node with no chip behind it.
int UartType(const QString& sysTty, const QString& kernelName, const QString& devicePath)
{
    // A missing or non-numeric sysfs attribute reads as empty text, so `ok` is false and the ioctl
    // is tried instead.
    bool ok = false;
    const int fromSys =
        ReadLine(sysTty + QLatin1Char('/') + kernelName + QStringLiteral("/type")).toInt(&ok);
    if (ok)
        return fromSys;
    // O_NONBLOCK keeps the open from waiting on modem lines, and O_NOCTTY keeps the port from
    // becoming the process's controlling terminal. If the open fails, for instance for lack of
    // permission, the result is -1, and the caller keeps the port as a plain "serial device".
    const int fd =
        open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    serial_struct info{};
    // `info` starts zeroed. A failing ioctl gives -1 rather than whatever the struct holds.
    const int type = ioctl(fd, TIOCGSERIAL, &info) == 0 ? info.type : -1;
    close(fd);
    return type;
}

// Walks up from the tty's device to the USB device that has the maker and
// product strings.
QString UsbDescription(const QString& deviceDir)
{
    // The tty's device entry is a link; resolving it puts `dir` in the real device tree, so cdUp
    // climbs the device's actual parents.
    QDir dir(QFileInfo(deviceDir).canonicalFilePath());
    // At most five directories are checked: the device's own directory and up to four parents. The
    // climb stops at the filesystem root.
    for (int i = 0; i < 5 && !dir.isRoot(); ++i) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("idVendor")))) {
            const QString vendor = ReadLine(dir.filePath(QStringLiteral("idVendor")));
            const QString product = ReadLine(dir.filePath(QStringLiteral("idProduct")));
            const QString maker = ReadLine(dir.filePath(QStringLiteral("manufacturer")));
            const QString name = ReadLine(dir.filePath(QStringLiteral("product")));
            QString text = QStringLiteral("USB serial adapter");
            // The maker and name are joined and trimmed, so a missing one leaves no stray space.
            // When both are missing, only the ids are added.
            if (!maker.isEmpty() || !name.isEmpty())
                text += QStringLiteral(" %1").arg(
                    QStringList{maker, name}.join(QLatin1Char(' ')).trimmed());
            // The ids are always appended, even when empty, for example "USB serial adapter Acme
            // Cable [abcd:1234]".
            return text + QStringLiteral(" [%1:%2]").arg(vendor, product);
        }
        if (!dir.cdUp())
            break;
    }
    // Reached when no idVendor is found within five levels. The text then has no ids.
    return QStringLiteral("USB serial adapter");
}

// Maps each by-id link's target file name, such as "ttyUSB0", to the link's own name. Links whose
// target cannot be resolved are skipped. QDir::System is what lets the listing include links to
// device nodes. When two links point to the same tty, the later one replaces the earlier.
QHash<QString, QString> ByIdNames(const QString& root)
{
    QHash<QString, QString> names; // kernel name -> by-id link name
    const QDir dir(Under(root, kById));
    for (const QFileInfo& link :
         dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty())
            names.insert(QFileInfo(target).fileName(), link.fileName());
    }
    return names;
}

} // namespace

// Used after access() has failed with EACCES. If stat fails, only the bare reason is given. If the
// group can read and write and the group is not gid 0, the user is told to join that group. In
// every other case the octal mode is shown, zero-padded to four digits, so mode 0600 reads "0600".
QString PermissionHint(const QString& devicePath)
{
    const QByteArray path = devicePath.toLocal8Bit();
    struct stat st
    {
    };
    if (stat(path.constData(), &st) != 0)
        return QStringLiteral("permission denied");
    const struct group* g = getgrgid(st.st_gid);
    const QString owner = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP) && st.st_gid != 0)
        return QStringLiteral("permission denied: the user is not in group %1; add the user to it "
                              "(sudo adduser $USER %1) and log in again")
            .arg(owner);
    return QStringLiteral("permission denied: mode %1 lets only its owner open it")
        .arg(st.st_mode & 0777, 4, 8, QLatin1Char('0'));
}

// An empty result means the current user can both read and write the node. errno is saved at once,
// because the calls that follow can change it. Errors other than EACCES come back as their
// strerror text.
QString AccessProblem(const QString& devicePath)
{
    if (access(devicePath.toLocal8Bit().constData(), R_OK | W_OK) == 0)
        return QString();
    const int error = errno;
    if (error == EACCES)
        return PermissionHint(devicePath);
    return QString::fromLocal8Bit(strerror(error));
}

std::vector<TSystemDevice> SystemDevices()
{
    return SystemDevicesUnder(QString());
}

std::vector<TSystemDevice> SystemDevicesUnder(const QString& root)
{
    // Static, so the pattern is compiled only once across calls.
    static const QRegularExpression onBoard(QStringLiteral("^ttyS([0-9]+)$"));
    const QHash<QString, QString> byId = ByIdNames(root);
    std::vector<TSystemDevice> devices;
    const QString sysTty = Under(root, kSysTty);
    const QDir sys(sysTty);
    // Devices come out in the order QDir lists the tty names.
    for (const QString& kernelName :
         sys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString deviceDir = sys.filePath(kernelName + QStringLiteral("/device"));
        // Virtual terminals, pseudo-terminals and the console have no device.
        if (!QFileInfo::exists(deviceDir))
            continue;
        // DevicePath is the running system's path even when a root is given; only the existence
        // checks use the path under the root.
        const QString devicePath = QStringLiteral("/dev/") + kernelName;
        if (!QFileInfo::exists(Under(root, devicePath)))
            continue;
        TSystemDevice d;
        d.DevicePath = devicePath;
        d.KernelName = kernelName;
        // Without a by-id link, the kernel name doubles as the stable name.
        d.StableName = byId.value(kernelName, kernelName);
        // The last component of the resolved subsystem link, for example "usb-serial", which
        // passes the "usb" test below.
        const QString subsystem =
            QFileInfo(QFileInfo(deviceDir + QStringLiteral("/subsystem")).canonicalFilePath())
                .fileName();
        // USB ports skip the UART check, so they are never dropped as PORT_UNKNOWN.
        const bool usb = kernelName.startsWith(QLatin1String("ttyUSB")) ||
                         kernelName.startsWith(QLatin1String("ttyACM")) ||
                         subsystem.startsWith(QLatin1String("usb"));
        if (usb) {
            d.Description = UsbDescription(deviceDir);
        } else {
            // -1 means the type could not be read, and such a port is still listed, as "serial
            // device". Only an explicit 0 drops it.
            const int type = UartType(sysTty, kernelName, Under(root, devicePath));
            if (type == PORT_UNKNOWN)
                continue; // a node the driver made for a port that is not there
            d.Description = type > 0 ? QStringLiteral("on-board UART (%1)").arg(UartTypeName(type))
                                     : QStringLiteral("serial device");
        }
        const QRegularExpressionMatch m = onBoard.match(kernelName);
        // ttyS0 through ttyS63 get FixedNumber n + 1, so ttyS2 gets 3. Higher numbers and all
        // other names get no FixedNumber here.
        if (m.hasMatch() && m.captured(1).toInt() < 64)
            d.FixedNumber = m.captured(1).toInt() + 1;
        // Checked on the node under the root, the same node whose existence was checked above.
        d.Problem = AccessProblem(Under(root, devicePath));
        devices.push_back(d);
    }
    return devices;
}

} // namespace PortList
