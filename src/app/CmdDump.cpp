// lumaxis dump FILE.sgn [--full]: the whole project as JSON, keyed by the
// model's field names, for scripts; --full adds what `lumaxis build` needs to
// write the same file again.
#include "app/CommandLine.h"
#include "authoring/ProjectJson.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

int RunDump(const QStringList& args)
{
    QStringList rest = args;
    const bool full = rest.removeAll(QStringLiteral("--full")) > 0;
    if (rest.size() != 1 || rest.first().startsWith(QLatin1String("--"))) {
        CommandLine::Err(QStringLiteral("usage: lumaxis dump FILE.sgn [--full]"));
        return CommandLine::ExitBadInput;
    }
    const QString path = rest.first();
    QFile file(path);
    QByteArray image;
    if (file.open(QIODevice::ReadOnly))
        image = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        CommandLine::Err(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return CommandLine::ExitBadInput;
    }
    // Straight to stdout, an item at a time: neither a large project nor its
    // JSON is ever held whole.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) {
        CommandLine::Err(
            QStringLiteral("cannot write to standard output: %1").arg(out.errorString()));
        return CommandLine::ExitFailed;
    }
    bool written = false;
    const auto unreadable = ProjectJson::WriteStored(
        image, full ? ProjectJson::Detail::Full : ProjectJson::Detail::Short, out, &written);
    if (unreadable) {
        CommandLine::Err(
            QStringLiteral("%1: not a readable project file, %2").arg(path, *unreadable));
        return CommandLine::ExitBadInput;
    }
    if (!written || !out.flush() || std::fflush(stdout) != 0) {
        CommandLine::Err(QStringLiteral("cannot write the JSON to standard output: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return CommandLine::ExitFailed;
    }
    return CommandLine::ExitOk;
}
