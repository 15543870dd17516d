/*
 * Reads files, links, ownership and groups through Under, which puts the root folder in front of
 * each system path unless the root is "/". A test tree and the live system are therefore read by
 * the same code. Current fills the identity from the effective uid, its login name, and the
 * effective and supplementary groups. Group and GroupNamed parse /etc/group again on every call
 * and return the first matching line.
 */
#include "app/SystemView.h"

#include "serial/PortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TSystemView::TSystemView(QString root, TUserIdentity identity, QString extraPorts)
    : root_(std::move(root)), identity_(std::move(identity)), extraPorts_(std::move(extraPorts))
{
}

TSystemView TSystemView::Current()
{
    TUserIdentity me;
    me.Uid = geteuid();
    const passwd* pw = getpwuid(me.Uid);
    // With no passwd entry, the name is the number, so uid 1000 gives "1000".
    me.Name = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(me.Uid);
    me.Groups.insert(getegid());
    const int n = getgroups(0, nullptr);
    // getgroups(0, nullptr) returns only the count; the second call fills the list. If the counts
    // differ, the supplementary groups are skipped and only the effective group remains.
    std::vector<gid_t> groups(n > 0 ? n : 0);
    if (n > 0 && getgroups(n, groups.data()) == n)
        me.Groups.insert(groups.begin(), groups.end());
    return TSystemView(QStringLiteral("/"), me, qEnvironmentVariable(PortList::ExtraPortsVariable));
}

QString TSystemView::Under(const QString& path) const
{
    // Root /tmp/fake and path /dev/ttyUSB0 give /tmp/fake/dev/ttyUSB0.
    return root_ == QLatin1String("/") ? path : root_ + path;
}

bool TSystemView::Exists(const QString& path) const
{
    return QFileInfo::exists(Under(path));
}

QStringList TSystemView::List(const QString& dir) const
{
    // QDir::System also lists device nodes and broken links, which the /dev and /sys checks need;
    // dot entries are left out.
    return QDir(Under(dir))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString TSystemView::ReadText(const QString& path) const
{
    QFile file(Under(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString TSystemView::LinkText(const QString& path) const
{
    char buffer[4096];
    // readlink does not add a terminating zero, so the length it returns bounds the text. A target
    // of 4096 bytes or more is cut short, and an error or empty result gives an empty string.
    const ssize_t n = readlink(QFile::encodeName(Under(path)).constData(), buffer, sizeof buffer);
    return n > 0 ? QString::fromLocal8Bit(buffer, static_cast<int>(n)) : QString();
}

std::optional<TFileOwner> TSystemView::Owner(const QString& path) const
{
    struct stat info;
    if (stat(QFile::encodeName(Under(path)).constData(), &info) != 0)
        return std::nullopt;
    // Only the permission bits are kept: a mode of 020660 gives 0660.
    return TFileOwner{info.st_uid, info.st_gid, static_cast<unsigned>(info.st_mode & 0777)};
}

std::vector<TGroupEntry> TSystemView::Groups() const
{
    // name:password:gid:member,member
    std::vector<TGroupEntry> groups;
    // Blank lines, lines with fewer than four fields and lines whose third field is not a number
    // are skipped. "grp:x:20:" gives gid 20 and no members, thanks to SkipEmptyParts. trimmed()
    // drops a trailing carriage return.
    for (const QString& line : ReadText(QStringLiteral("/etc/group")).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(':'));
        bool ok = false;
        const unsigned gid = fields.size() >= 4 ? fields[2].toUInt(&ok) : 0;
        if (!ok)
            continue;
        groups.push_back(TGroupEntry{
            fields[0], gid, fields[3].trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts)});
    }
    return groups;
}

std::optional<TGroupEntry> TSystemView::Group(unsigned gid) const
{
    for (const TGroupEntry& g : Groups()) {
        if (g.Gid == gid)
            return g;
    }
    return std::nullopt;
}

std::optional<TGroupEntry> TSystemView::GroupNamed(const QString& name) const
{
    for (const TGroupEntry& g : Groups()) {
        if (g.Name == name)
            return g;
    }
    return std::nullopt;
}
