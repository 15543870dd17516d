/*
 * Lists the mounted removable media from a mount table, checking each mount's block device
 * attributes and mount folder. Each mount table line is split into fields, escaped fields are
 * unescaped, and the mount is kept only if it is the root of a file system on a /dev device. It
 * must also be removable by its sysfs attribute or sit in a desktop media folder. A label comes
 * from the by-label links when one points at the device, and the list is returned sorted by label.
 */
#include "app/RemovableMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Mount table fields escape blanks and backslashes as \ooo octal.
QString Unescape(const QString& field)
{
    // Works on UTF-8 bytes, so an escaped byte and the bytes around it decode together as one
    // string at the end.
    const QByteArray in = field.toUtf8();
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        const QByteArray digits = in.mid(i + 1, 3);
        bool ok = false;
        // The three characters after a backslash count as an escape only if exactly three remain
        // and all parse as octal; otherwise the backslash is copied as it is, e.g. "my\040disk"
        // becomes "my disk".
        const int code = digits.size() == 3 ? digits.toInt(&ok, 8) : 0;
        if (in[i] == '\\' && ok) {
            out.append(static_cast<char>(code));
            // Together with the loop's own step, this skips the backslash and its three digits.
            i += 3;
        } else {
            out.append(in[i]);
        }
    }
    return QString::fromUtf8(out);
}

QString ReadFirstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readLine()).trimmed();
}

// The device's own "removable" attribute, or that of the disk a partition
// belongs to (a partition's folder sits inside its disk's folder).
bool IsRemovableDevice(const QString& sysDevBlock, const QString& majorMinor)
{
    // Resolves the MAJ:MIN link to the device's real folder, which is needed to find the parent
    // disk folder of a partition; a missing link gives an empty path and the device counts as not
    // removable.
    const QString dir = QFileInfo(QDir(sysDevBlock).filePath(majorMinor)).canonicalFilePath();
    if (dir.isEmpty())
        return false;
    QString value = ReadFirstLine(dir + QStringLiteral("/removable"));
    if (value.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/partition")))
        value = ReadFirstLine(QFileInfo(dir).absolutePath() + QStringLiteral("/removable"));
    return value == QLatin1String("1");
}

bool InMediaFolder(const QString& mountPoint)
{
    // Needs at least one character after media/, so /media or /run/media itself never matches.
    static const QRegularExpression media(QStringLiteral("^/(run/)?media/.+"));
    return media.match(mountPoint).hasMatch();
}

// Labels by the kernel name of the device they point at (sdb1 -> STICK).
// Link names escape blanks as \x20.
QString LabelOf(const QString& byLabel, const QString& device)
{
    const QString kernelName = QFileInfo(device).fileName();
    const QDir dir(byLabel);
    for (const QFileInfo& link :
         dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (QFileInfo(link.symLinkTarget()).fileName() != kernelName)
            continue;
        QString name = link.fileName();
        static const QRegularExpression hex(QStringLiteral("\\\\x([0-9a-fA-F]{2})"));
        QRegularExpressionMatch m;
        // Each pass replaces the first \xHH left in the name, e.g. "MY\x20STICK" becomes "MY
        // STICK".
        while ((m = hex.match(name)).hasMatch())
            name.replace(m.capturedStart(), m.capturedLength(),
                         QChar(m.captured(1).toInt(nullptr, 16)));
        return name;
    }
    // No link points at the device, and the caller then falls back to the mount point's name.
    return QString();
}

} // namespace

std::vector<TRemovableMedium> ListRemovableMedia(const TMediaSources& sources)
{
    std::vector<TRemovableMedium> media;
    QFile table(sources.MountInfo);
    // An unreadable table yields an empty list rather than an error.
    if (!table.open(QIODevice::ReadOnly))
        return media;
    // id parent MAJ:MIN root mountpoint options [optional...] - fstype source superoptions
    for (const QByteArray& raw : table.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char(' '));
        const int dash = fields.indexOf(QStringLiteral("-"));
        // The dash ends the optional fields, which start after the options at index 5, so it can
        // be at index 6 at the earliest; the source device is two fields after it.
        if (fields.size() < 6 || dash < 6 || dash + 2 >= fields.size())
            continue;
        const QString majorMinor = fields[2];
        const QString mountPoint = Unescape(fields[4]);
        const QString device = Unescape(fields[dash + 2]);
        // Only the root of a file system on a block device is a medium.
        if (fields[3] != QLatin1String("/") || !device.startsWith(QLatin1String("/dev/")))
            continue;
        if (!IsRemovableDevice(sources.SysDevBlock, majorMinor) && !InMediaFolder(mountPoint))
            continue;
        // A mount point stacked several times keeps only its first line in the table.
        const bool seen = std::any_of(media.begin(), media.end(), [&](const TRemovableMedium& m) {
            return m.MountPoint == mountPoint;
        });
        if (seen)
            continue;
        TRemovableMedium medium;
        medium.MountPoint = mountPoint;
        medium.Device = device;
        medium.Label = LabelOf(sources.ByLabel, device);
        if (medium.Label.isEmpty())
            medium.Label = QFileInfo(mountPoint).fileName();
        media.push_back(medium);
    }
    std::sort(media.begin(), media.end(), [](const TRemovableMedium& a, const TRemovableMedium& b) {
        return a.Label.localeAwareCompare(b.Label) < 0;
    });
    return media;
}

QString MediumCaption(const TRemovableMedium& medium)
{
    return QStringLiteral("%1 (%2)").arg(medium.Label, medium.MountPoint);
}
