#pragma once
// The removable media mounted on this computer (SD cards, USB sticks) that
// an SD/USB export can be written to, each under its label. Read from the
// kernel's mount table and block-device attributes, so it needs no desktop
// service. UI thread.
#include <QString>
#include <vector>

struct TRemovableMedium
{
    QString Label;      // the file system's label, else the mount point's name
    QString MountPoint; // the medium's root folder
    QString Device;     // /dev/sdb1
};

// Where the listing looks; tests point it at a made-up tree.
struct TMediaSources
{
    QString MountInfo = QStringLiteral("/proc/self/mountinfo");
    QString SysDevBlock = QStringLiteral("/sys/dev/block"); // MAJ:MIN links
    QString ByLabel = QStringLiteral("/dev/disk/by-label");
};

// A mount is listed when its block device (or the disk a partition is on)
// says it is removable, or when it is mounted where desktops mount media
// (/media/..., /run/media/...). Sorted by label; each mount point once.
std::vector<TRemovableMedium> ListRemovableMedia(const TMediaSources& sources = {});

// "LABEL (/media/user/LABEL)", as the drive list shows a medium.
QString MediumCaption(const TRemovableMedium& medium);
