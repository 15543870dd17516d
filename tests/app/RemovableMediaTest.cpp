// The drive list of the SD/USB export read from a made-up mount table and
// block-device tree laid out as the kernel lays them out.
#include "app/RemovableMedia.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void Link(const QString& target, const QString& link)
{
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

} // namespace

TEST(RemovableMedia, ListsRemovableDisksAndDesktopMediaByLabel)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString r = root.path();
    // A USB stick (its disk says removable), an SD card in a reader that
    // does not (but mounted by the desktop), the system disk, a second view
    // of the stick's files, and a memory file system under /media.
    WriteFile(r + "/mountinfo",
              "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
              "40 22 8:17 / /mnt/usb\\040stick rw,nosuid shared:5 - vfat /dev/sdb1 rw\n"
              "41 22 8:17 /photos /home/u/photos rw - vfat /dev/sdb1 rw\n"
              "42 22 179:1 / /run/media/u/SDCARD rw,nosuid shared:6 - exfat /dev/mmcblk0p1 rw\n"
              "43 22 0:50 / /media/u/ram rw - tmpfs tmpfs rw\n"
              "garbage line\n");
    WriteFile(r + "/devices/sda/removable", "0\n");
    WriteFile(r + "/devices/sda/sda1/partition", "1\n");
    WriteFile(r + "/devices/sdb/removable", "1\n");
    WriteFile(r + "/devices/sdb/sdb1/partition", "1\n");
    WriteFile(r + "/devices/mmcblk0/removable", "0\n");
    WriteFile(r + "/devices/mmcblk0/mmcblk0p1/partition", "1\n");
    Link(r + "/devices/sda/sda1", r + "/dev-block/8:1");
    Link(r + "/devices/sdb/sdb1", r + "/dev-block/8:17");
    Link(r + "/devices/mmcblk0/mmcblk0p1", r + "/dev-block/179:1");
    Link("../../sdb1", r + "/by-label/MY\\x20STICK");
    Link("../../sda1", r + "/by-label/system");

    TMediaSources sources;
    sources.MountInfo = r + "/mountinfo";
    sources.SysDevBlock = r + "/dev-block";
    sources.ByLabel = r + "/by-label";
    const std::vector<TRemovableMedium> media = ListRemovableMedia(sources);

    QStringList captions;
    for (const TRemovableMedium& m : media)
        captions << MediumCaption(m);
    EXPECT_EQ(captions, (QStringList{"MY STICK (/mnt/usb stick)", "SDCARD (/run/media/u/SDCARD)"}));
    ASSERT_EQ(media.size(), 2u);
    EXPECT_EQ(media[0].Device, QStringLiteral("/dev/sdb1"));

    sources.MountInfo = r + "/missing";
    EXPECT_TRUE(ListRemovableMedia(sources).empty());
}
