// Loading large projects and dumping them as JSON.
//
//   bench_project_load [--old] [LUMAXIS]
//
// Load rows: projects of 2,000 / 10,000 / 65,000 text items and of 5,000 /
// 20,000 panels, each read from its file image (median of a few loads).
// With --old, beside each row the same loads are timed with the start page
// and Id answers found the old way (every item or panel scanned for every
// candidate), for the sizes where that finishes in minutes, and the ratio
// is printed.
//
// Dump row (when the lumaxis program is given): `lumaxis dump` of the
// 65,000-item project run as a child; its peak resident memory against the
// size of the JSON it wrote, beside a child that builds the same JSON the
// old way (one object tree, converted to text, then to UTF-16, trimmed, and
// back to UTF-8).
#include "OldFreeNumbers.h"
#include "authoring/ProjectJson.h"
#include "items/SGNSendMsg.h"
#include "items/SGNText.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray ItemsProject(int items)
{
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    for (int i = 0; i < items; ++i) {
        auto* text = static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text));
        text->Lines = QStringList{QStringLiteral("Price %1").arg(i), QStringLiteral("今天")};
    }
    QByteArray bytes;
    project.SaveToFile(&bytes);
    return bytes;
}

QByteArray PanelsProject(int panels)
{
    TSGNPanels project;
    for (int i = 0; i < panels; ++i)
        project.AddPanel()->Name = QStringLiteral("Sign %1").arg(i);
    QByteArray bytes;
    project.SaveToFile(&bytes);
    return bytes;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds for one load of the image, median of rounds.
double TimeLoad(const QByteArray& image, int rounds)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        TSGNPanels project;
        QElapsedTimer t;
        t.start();
        if (project.LoadFromFile(image))
            return -1;
        times.push_back(t.nsecsElapsed() / 1e9);
    }
    return Median(times);
}

// Seconds the old way spent on the answers a load asks for: the start page
// of item k (or Id of panel k) with the k before it in the list, each
// answer found by the scans.
double TimeOldAnswers(const QByteArray& image, bool panels)
{
    TSGNPanels project;
    if (project.LoadFromFile(image))
        return -1;
    QElapsedTimer t;
    t.start();
    long sink = 0;
    if (panels) {
        for (int k = 0; k < project.Count(); ++k)
            sink += OldNextFreeId(project, k);
    } else {
        const TSGNUnits& items = project.Items(0)->Items;
        for (int k = 0; k < items.Count(); ++k)
            sink += OldNextFreeStartPage(items, k);
    }
    const double s = t.nsecsElapsed() / 1e9;
    if (sink == 42)
        std::printf(" ");
    return s;
}

void LoadRow(const char* what, const QByteArray& image, bool panels, bool old)
{
    const double now = TimeLoad(image, 5);
    std::printf("%-32s load %8.3f s", what, now);
    if (old) {
        const double before = TimeOldAnswers(image, panels) + now;
        std::printf("   old way %9.3f s   old/new %8.1f x", before, before / now);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Peak resident KiB of a child running program with args, stdout to outPath.
long ChildPeakKiB(const QString& program, const QStringList& args, const QString& outPath)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::FILE* out = std::freopen(QFile::encodeName(outPath).constData(), "wb", stdout);
        if (!out)
            _exit(127);
        std::vector<QByteArray> words{QFile::encodeName(program)};
        for (const QString& a : args)
            words.push_back(a.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// The old dump: the whole object tree, then every converted copy of it.
int OldDump(const QString& path)
{
    TSGNPanels project;
    if (ProjectFile::Load(path, project))
        return 2;
    const QString text =
        QString::fromUtf8(
            QJsonDocument(ProjectJson::ProjectObject(project, ProjectJson::Detail::Short))
                .toJson(QJsonDocument::Indented))
            .trimmed();
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

void DumpRow(const QString& lumaxis, const QString& self, const QString& project,
             const QString& dir)
{
    const QString newOut = dir + QStringLiteral("/new.json");
    const QString oldOut = dir + QStringLiteral("/old.json");
    const long now = ChildPeakKiB(lumaxis, {QStringLiteral("dump"), project}, newOut);
    const long before = ChildPeakKiB(self, {QStringLiteral("old-dump"), project}, oldOut);
    const double json = QFile(newOut).size() / 1024.0;
    std::printf("dump of 65,000 items: JSON %.1f MB (old way's text %s)\n", json / 1024,
                QFile(newOut).size() == QFile(oldOut).size() ? "the same size" : "DIFFERS");
    std::printf("  lumaxis dump peak %8.1f MB = %.2f x the JSON\n", now / 1024.0, now / json);
    std::printf("  old way      peak %8.1f MB = %.2f x the JSON   old/new %.2f x\n",
                before / 1024.0, before / json, double(before) / now);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("old-dump"))
        return OldDump(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("make-project")) {
        QFile f(args[2]);
        return f.open(QIODevice::WriteOnly) && f.write(ItemsProject(65000)) > 0 ? 0 : 1;
    }
    const bool old = args.removeAll(QStringLiteral("--old")) > 0;
    const QString lumaxis = args.size() > 1 ? args[1] : QString();

    if (!lumaxis.isEmpty()) {
        // The project file is made by a child, so that the children measured
        // start from a small parent (the dump row runs before the loads grow it).
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("big.sgn"));
        if (ChildPeakKiB(app.applicationFilePath(), {QStringLiteral("make-project"), project},
                         QStringLiteral("/dev/null")) < 0)
            return 1;
        DumpRow(lumaxis, app.applicationFilePath(), project, dir.path());
    }
    LoadRow("2,000 text items", ItemsProject(2000), false, old);
    LoadRow("10,000 text items", ItemsProject(10000), false, old);
    LoadRow("65,000 text items", ItemsProject(65000), false, false);
    LoadRow("5,000 panels", PanelsProject(5000), true, old);
    LoadRow("20,000 panels", PanelsProject(20000), true, false);

    return 0;
}
