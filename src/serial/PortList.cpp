/*
 * Builds the numbered port list from three sources: system devices numbered by AssignNumbers,
 * extra ports parsed from the environment, and paths registered at run time in a process-wide
 * registry. ListPorts rebuilds the whole list on every call, so DevicePathOf and RegisterDevice
 * see the current environment and devices each time. Extra-port numbers go to AssignNumbers as
 * reserved, so hashed numbers skip them and a system device already holding one is dropped.
 * Registry entries are only ever added, and a registered number is listed only while no system or
 * extra port has it.
 */
#include "serial/PortList.h"

#include "serial/CnComm.h"
#include "serial/DiagnosticLog.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>
#include <set>

namespace PortList {
namespace {

// A run-time registration: the number RegisterDevice handed out and the path exactly as the caller
// gave it, not canonicalised.
struct Registered
{
    int Number;
    QString Path;
};

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A function-local static, guarded by RegistryMutex, that lives for the whole process.
std::vector<Registered>& Registry()
{
    static std::vector<Registered> registry;
    return registry;
}

// Listing runs on every open; a problem with the list is logged once a run.
void Warn(const QString& line)
{
    static std::mutex mutex;
    static std::set<QString> logged;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Keyed by the full text, so the same problem with a different entry, port or path is
        // logged again.
        if (!logged.insert(line).second)
            return;
    }
    DiagnosticLog::Append(line);
}

// "COM12" -> 12; 0 when the text is not COM and a number in 1..1024.
int ParseComName(const QString& text)
{
    // Anchored and case-insensitive after trimming: " com12 " and "COM012" both give 12, while
    // "COM0" and "COM5000" match but fail the range check and give 0.
    static const QRegularExpression re(QStringLiteral("^COM([0-9]{1,4})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return 0;
    const int n = m.captured(1).toInt();
    return n >= 1 && n <= static_cast<int>(CnComm::MaxPortNumber) ? n : 0;
}

QString ComName(int number)
{
    return QStringLiteral("COM%1").arg(number);
}

QString Canonical(const QString& path)
{
    // canonicalFilePath resolves links such as by-id names but is empty for a missing file; the
    // path is then compared as given.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

std::vector<TSerialPortInfo> ExtraPortsFrom(const QString& value)
{
    std::vector<TSerialPortInfo> ports;
    std::set<int> seen;
    // A path containing ':' is split apart at it; each entry needs its '=' after at least one
    // character, e.g. "COM7=/dev/pts/5" gives 7 and /dev/pts/5.
    for (const QString& entry : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        const int number = eq > 0 ? ParseComName(entry.left(eq)) : 0;
        const QString path = eq > 0 ? entry.mid(eq + 1).trimmed() : QString();
        // For a repeated number the first entry wins; later ones are warned about and skipped.
        if (number == 0 || path.isEmpty() || seen.count(number)) {
            Warn(QStringLiteral("%1: ignored entry \"%2\" (expected COMn=PATH, "
                                "n in 1..1024, each number once)")
                     .arg(QLatin1String(ExtraPortsVariable), entry));
            continue;
        }
        seen.insert(number);
        TSerialPortInfo port;
        port.Name = ComName(number);
        port.Number = number;
        port.DevicePath = path;
        port.Description = QStringLiteral("added by %1").arg(QLatin1String(ExtraPortsVariable));
        // A missing device is still listed with its problem set, so its number stays reserved.
        port.Problem =
            QFileInfo::exists(path) ? AccessProblem(path) : QStringLiteral("no such device");
        ports.push_back(port);
    }
    return ports;
}

namespace {

std::vector<TSerialPortInfo> ExtraPorts()
{
    return ExtraPortsFrom(qEnvironmentVariable(ExtraPortsVariable));
}

} // namespace

// Fixed numbers first, hashed ones in stable-name order so that a clash
// resolves the same way every run.
std::vector<TSerialPortInfo> AssignNumbers(std::vector<TSystemDevice> devices,
                                           const std::set<int>& reserved)
{
    // Sorting by stable name makes both passes, and so every clash, independent of the order
    // SystemDevices returns.
    std::sort(devices.begin(), devices.end(), [](const TSystemDevice& a, const TSystemDevice& b) {
        return a.StableName < b.StableName;
    });
    std::set<int> used;
    std::vector<TSerialPortInfo> ports;
    auto add = [&](const TSystemDevice& d, int number) {
        used.insert(number);
        TSerialPortInfo port;
        port.Name = ComName(number);
        port.Number = number;
        port.DevicePath = d.DevicePath;
        port.Description = d.Description;
        port.Problem = d.Problem;
        ports.push_back(port);
    };
    // First pass: fixed numbers claim theirs; a second device with the same fixed number falls
    // through to hashing below.
    for (const TSystemDevice& d : devices) {
        if (d.FixedNumber > 0 && !used.count(d.FixedNumber))
            add(d, d.FixedNumber);
    }
    for (const TSystemDevice& d : devices) {
        if (d.FixedNumber > 0 && std::any_of(ports.begin(), ports.end(), [&](const auto& p) {
                return p.DevicePath == d.DevicePath;
            }))
            continue;
        // Linear probing from the hash: a remainder of 799 tries 899 first, then wraps to 100, 101
        // and on, skipping used and reserved numbers; with all 800 taken the device gets no number
        // and is not listed.
        const int base = static_cast<int>(StableHash(d.StableName) % HashedNumbers);
        for (int i = 0; i < HashedNumbers; ++i) {
            const int number = FirstHashedNumber + (base + i) % HashedNumbers;
            if (!used.count(number) && !reserved.count(number)) {
                add(d, number);
                break;
            }
        }
    }
    // A port given by LUMAXIS_EXTRA_PORTS wins over a system device with its number.
    ports.erase(
        std::remove_if(ports.begin(), ports.end(),
                       [&](const TSerialPortInfo& p) {
                           // Only fixed numbers can meet a reserved one here, since the hashed
                           // pass already skipped reserved numbers.
                           if (!reserved.count(p.Number))
                               return false;
                           Warn(QStringLiteral("%1 (%2) is hidden: %3 gives %1 to another "
                                               "device")
                                    .arg(p.Name, p.DevicePath, QLatin1String(ExtraPortsVariable)));
                           return true;
                       }),
        ports.end());
    std::sort(ports.begin(), ports.end(), [](const TSerialPortInfo& a, const TSerialPortInfo& b) {
        return a.Number < b.Number;
    });
    return ports;
}

uint32_t StableHash(const QString& name)
{
    uint32_t h = 2166136261u;
    for (const char c : name.toUtf8()) {
        // Each byte is XORed in before the multiply, and the product wraps modulo 2^32.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

std::vector<TSerialPortInfo> ListPorts()
{
    std::vector<TSerialPortInfo> extra = ExtraPorts();
    std::set<int> reserved;
    for (const TSerialPortInfo& p : extra)
        reserved.insert(p.Number);
    std::vector<TSerialPortInfo> ports;
    // Any value but 1, including unset or non-numeric text (read as 0), keeps system devices
    // listed.
    if (qEnvironmentVariableIntValue(NoSystemPortsVariable) != 1)
        ports = AssignNumbers(SystemDevices(), reserved);
    // Extra ports follow the sorted system ports in variable order, so the combined list is not
    // sorted by number.
    ports.insert(ports.end(), extra.begin(), extra.end());

    // A registered number that a later extra port or device takes stays in the registry but is not
    // listed while taken.
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (const Registered& r : Registry()) {
        const bool taken = std::any_of(ports.begin(), ports.end(), [&](const TSerialPortInfo& p) {
            return p.Number == r.Number;
        });
        if (taken)
            continue;
        TSerialPortInfo port;
        port.Name = ComName(r.Number);
        port.Number = r.Number;
        port.DevicePath = r.Path;
        port.Description = QStringLiteral("given on the command line");
        ports.push_back(port);
    }
    return ports;
}

QString DevicePathOf(int number)
{
    // Each lookup rebuilds the full list, environment parse and system scan included.
    for (const TSerialPortInfo& p : ListPorts()) {
        if (p.Number == number)
            return p.DevicePath;
    }
    return QString();
}

int RegisterDevice(const QString& path)
{
    // Compared canonically, so a link to a listed device, or a path registered before, yields its
    // existing number instead of a new one.
    const QString wanted = Canonical(path);
    const std::vector<TSerialPortInfo> ports = ListPorts();
    for (const TSerialPortInfo& p : ports) {
        if (Canonical(p.DevicePath) == wanted)
            return p.Number;
    }
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Numbers 900..1024 are checked against both the list and the registry, since registered
    // numbers hidden by other ports are absent from the list.
    for (int n = FirstRegisteredNumber; n <= static_cast<int>(CnComm::MaxPortNumber); ++n) {
        const bool taken =
            std::any_of(ports.begin(), ports.end(), [n](const auto& p) { return p.Number == n; }) ||
            std::any_of(Registry().begin(), Registry().end(),
                        [n](const Registered& r) { return r.Number == n; });
        if (!taken) {
            // The lock is held from the registry search to this push_back, so two registrations
            // cannot take the same number.
            Registry().push_back({n, path});
            return n;
        }
    }
    return 0;
}

int ResolvePortArgument(const QString& argument, QString* error)
{
    // A COM-prefixed argument without '/' is treated only as a name: "com3" gives 3, "COMX" fails
    // with the range message; a path starting with COM has a '/' and falls through.
    if (argument.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) &&
        !argument.contains(QLatin1Char('/'))) {
        const int number = ParseComName(argument);
        if (number == 0)
            *error = QStringLiteral("%1: expected COMn with n in 1..1024").arg(argument);
        return number;
    }
    // Other text must contain '/' to count as a path, and must exist before a number is spent on
    // it.
    if (!argument.contains(QLatin1Char('/'))) {
        *error = QStringLiteral("%1: expected COMn or a device path").arg(argument);
        return 0;
    }
    if (!QFileInfo::exists(argument)) {
        *error = QStringLiteral("%1: no such device").arg(argument);
        return 0;
    }
    const int number = RegisterDevice(argument);
    if (number == 0)
        *error = QStringLiteral("%1: no free port number left").arg(argument);
    return number;
}

} // namespace PortList
