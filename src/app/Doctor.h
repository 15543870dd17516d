#pragma once
// `lumaxis doctor`: what stands between this user and a sign's serial line
// (device permissions, a device held by another program, a braille daemon
// claiming USB serial adapters, a modem manager probing them), each finding
// with its remedy. Reads the system only through TSystemView.
#include "app/SystemView.h"

#include <QString>
#include <vector>

struct TDoctorFinding
{
    enum Kind
    {
        Ok,      // checked, nothing wrong
        Note,    // worth knowing, stands in nobody's way
        Problem, // stands in the way; Remedy says what to do
    };
    Kind What = Ok;
    QString Text;
    QString Remedy;
};

namespace Doctor {

// Every finding, in the order they are printed: the serial devices with
// their COM numbers, the stable names, the listed extra ports (the virtual
// card), then the services that get in the way.
std::vector<TDoctorFinding> Examine(const TSystemView& view);

// Whether view's user may open path for reading and writing; when not, why
// and what to do (the group to join and the command, or a new login).
TDoctorFinding DeviceAccess(const TSystemView& view, const QString& label, const QString& path);
// The processes that have path open: "1234 (minicom)"; only the processes
// this user may look into are seen.
QStringList HoldersOf(const TSystemView& view, const QString& path);
TDoctorFinding BrailleDaemon(const TSystemView& view);
TDoctorFinding ModemManager(const TSystemView& view);

} // namespace Doctor
