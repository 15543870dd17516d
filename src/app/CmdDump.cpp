// lumaxis dump FILE.sgn [--full]: the whole project as JSON, keyed by the
// model's field names, for scripts; --full adds what `lumaxis build` needs to
// write the same file again.
#include "app/CommandLine.h"
#include "authoring/ProjectJson.h"
#include "model/ProjectFile.h"
#include "model/SGNPanels.h"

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
    TSGNPanels project;
    if (auto error = ProjectFile::Load(rest.first(), project)) {
        CommandLine::Err(*error);
        return CommandLine::ExitBadInput;
    }
    // Straight to stdout, an item at a time: a large project's JSON is never
    // held whole.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) ||
        !ProjectJson::Write(project, full ? ProjectJson::Detail::Full : ProjectJson::Detail::Short,
                            out) ||
        !out.flush() || std::fflush(stdout) != 0) {
        CommandLine::Err(QStringLiteral("cannot write the JSON to standard output: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return CommandLine::ExitFailed;
    }
    return CommandLine::ExitOk;
}
