#pragma once
// What `lumaxis doctor` reads of the system, in one place: files below a
// root folder ("/" for this computer, a fake tree in tests: /dev, /sys,
// /proc, /etc/group, udev rules) and who the user is.
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

struct TUserIdentity
{
    unsigned Uid = 0;
    QString Name;
    std::set<unsigned> Groups; // the groups this login holds, primary included
};

struct TFileOwner
{
    unsigned Uid = 0;
    unsigned Gid = 0;
    unsigned Mode = 0; // permission bits, 0777 at most
};

struct TGroupEntry
{
    QString Name;
    unsigned Gid = 0;
    QStringList Members;
};

class TSystemView
{
public:
    // root: the folder the system's paths are read below; identity: the
    // user asking; extraPorts: the LUMAXIS_EXTRA_PORTS value in force.
    TSystemView(QString root, TUserIdentity identity, QString extraPorts);
    // This computer, this user, this environment.
    static TSystemView Current();

    const QString& Root() const { return root_; }
    const TUserIdentity& User() const { return identity_; }
    const QString& ExtraPorts() const { return extraPorts_; }

    // path is the system's own ("/dev/ttyUSB0"); these read it below root.
    bool Exists(const QString& path) const;
    QStringList List(const QString& dir) const;  // entry names, sorted; none when unreadable
    QString ReadText(const QString& path) const; // empty when unreadable
    QString LinkText(const QString& path) const; // a symbolic link's target as written
    std::optional<TFileOwner> Owner(const QString& path) const;
    // From /etc/group.
    std::optional<TGroupEntry> Group(unsigned gid) const;
    std::optional<TGroupEntry> GroupNamed(const QString& name) const;

private:
    QString Under(const QString& path) const;
    std::vector<TGroupEntry> Groups() const;

    QString root_;
    TUserIdentity identity_;
    QString extraPorts_;
};
