#include "app/CommandPort.h"

#include "app/CommandLine.h"
#include "items/SGNSendMsg.h"
#include "serial/CnComm.h"
#include "serial/PortList.h"
#include "serial/UiHooks.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The words for a device that exists but is not a serial line (a file, a
// folder, a device without a line discipline).
const QString kNotSerial = QStringLiteral("not a serial device");

// A --port device path the engine could never open: missing, or a file or
// folder rather than a device. Empty when it may be a serial device.
QString PathProblem(const QString& path)
{
    struct stat info;
    if (stat(path.toLocal8Bit().constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISCHR(info.st_mode))
        return kNotSerial;
    return QString();
}

} // namespace

int TakePortOption(QStringList& args, int* portNumber)
{
    for (int i = 0; i < args.size(); ++i) {
        QString value;
        if (args[i] == QLatin1String("--port")) {
            if (i + 1 >= args.size()) {
                CommandLine::Err(QStringLiteral("--port needs a value: COMn or a device path"));
                return CommandLine::ExitBadInput;
            }
            value = args[i + 1];
            args.remove(i, 2);
        } else if (args[i].startsWith(QLatin1String("--port="))) {
            value = args[i].mid(7);
            args.removeAt(i);
        } else {
            continue;
        }
        // A path is a port that may fail like any other; a value that is
        // neither a path nor COMn is a wrong argument.
        if (value.contains(QLatin1Char('/'))) {
            const QString problem = PathProblem(value);
            if (!problem.isEmpty()) {
                CommandLine::Err(QStringLiteral("cannot open %1: %2").arg(value, problem));
                return CommandLine::ExitFailed;
            }
        }
        QString error;
        const int port = PortList::ResolvePortArgument(value, &error);
        if (port <= 0) {
            CommandLine::Err(QStringLiteral("bad --port %1: %2").arg(value, error));
            return value.contains(QLatin1Char('/')) ? CommandLine::ExitFailed
                                                    : CommandLine::ExitBadInput;
        }
        *portNumber = port;
        --i;
    }
    return CommandLine::ExitOk;
}

QString PortDescription(int portNumber)
{
    const QString device = PortList::DevicePathOf(portNumber);
    return QStringLiteral("COM%1%2")
        .arg(portNumber)
        .arg(device.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(device));
}

QString OpenFailureText(const TSGNPanel& panel)
{
    const QString port = PortDescription(panel.PortNumber());
    QString why = panel.Link->LastErrorText();
    if (why.isEmpty())
        return QStringLiteral("cannot open %1").arg(port);
    // The engine's reason begins with the port it tried ("COM3 (/dev/pts/4):
    // ..."), so it is not named again.
    if (panel.Link->LastError() == ENOTTY) {
        const int colon = why.indexOf(QStringLiteral(": "));
        why = (colon >= 0 ? why.left(colon + 2) : port + QStringLiteral(": ")) + kNotSerial;
    }
    return QStringLiteral("cannot open %1").arg(why);
}

QString TransactOutcomeText(TSGNPanel::TransactOutcome outcome)
{
    switch (outcome) {
    case TSGNPanel::TransactOutcome::Acknowledged:
        return QStringLiteral("acknowledged");
    case TSGNPanel::TransactOutcome::NoReply:
        return QStringLiteral("no reply from the card");
    case TSGNPanel::TransactOutcome::Foreign:
        return QStringLiteral("the reply holds no frame start (another device or line speed?)");
    case TSGNPanel::TransactOutcome::BadChecksum:
        return QStringLiteral("the reply was damaged (bad checksum or end byte)");
    case TSGNPanel::TransactOutcome::Rejected:
        return QStringLiteral("the card did not accept the command");
    }
    return QString();
}

TCommandHooks::TCommandHooks()
{
    UiHooks::SetPump([] { QCoreApplication::processEvents(); });
    UiHooks::SetNotifier([](const QString& message) { CommandLine::Err(message); });
}

TCommandHooks::~TCommandHooks()
{
    UiHooks::SetPump(nullptr);
    UiHooks::SetNotifier(nullptr);
}
