#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace FuzzSupport {

void StartGuiApplication()
{
    // Never destroyed: libFuzzer ends the process with exit(), and taking
    // the application down among the other static objects would crash.
    static QGuiApplication* app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "lumaxis-fuzz";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
}

QString ScratchPath(const QString& tag)
{
    // /dev/shm when there is one: the parsers under test read real files,
    // and a disk would slow every run.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/lumaxis-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/lumaxis-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir.filePath(tag);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

} // namespace FuzzSupport
