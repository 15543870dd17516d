/*
 * Chooses the path of the default project file. It lies beside the executable when that folder is
 * writable, and otherwise in a program subfolder of the XDG data folder. DefaultProjectFileFor
 * takes all of its inputs as arguments, so the choice can be worked out without the real
 * environment. DefaultProjectFile feeds it the real values and can create the chosen folder.
 */
#include "app/ProjectLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace ProjectLocation {

QString DefaultProjectFileFor(const QString& executableDir, const QString& dataHome,
                              const QString& home)
{
    // Only the executable's folder is tested for writability; the data folder is used without a
    // check.
    if (QFileInfo(executableDir).isWritable())
        return QDir(executableDir).filePath(QLatin1String(FileName));
    // A relative XDG_DATA_HOME is not to be used: desktops fall back to ~/.local/share.
    const QString data = !dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)
                             ? dataHome
                             : QDir(home).filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("lumaxis/") + QLatin1String(FileName));
}

QString DefaultProjectFile(bool createFolder)
{
    const QString path =
        DefaultProjectFileFor(QCoreApplication::applicationDirPath(),
                              qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists, so the writable executable folder
    // passes. A failure is only reported; the path is returned anyway.
    if (createFolder && !QDir().mkpath(folder))
        std::fprintf(stderr, "lumaxis: cannot create the folder %s for the project file\n",
                     QDir::toNativeSeparators(folder).toLocal8Bit().constData());
    return path;
}

} // namespace ProjectLocation
