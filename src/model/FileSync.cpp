#include "model/FileSync.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace FileSync {
namespace {

// fsync of the object at path; directories=true opens it as a folder.
bool Flush(const QString& path, bool directory, QString* error)
{
    const int flags = O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    int failure = 0;
    if (fd < 0) {
        failure = errno;
    } else {
        // Some file systems cannot flush a folder by itself (EINVAL); their
        // entries reach the medium with the file's own flush.
        if (::fsync(fd) != 0 && !(directory && errno == EINVAL))
            failure = errno;
        ::close(fd);
    }
    if (failure != 0 && error)
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(failure)));
    return failure == 0;
}

} // namespace

bool FlushToMedium(const QString& path, QString* error)
{
    return Flush(path, false, error) && Flush(QFileInfo(path).absolutePath(), true, error);
}

} // namespace FileSync
