// bench_window_load [--old]
//
// The main window shown with a 10,000-item Tesslar.sgn: the time from
// constructing the window (which reads the project and builds its tree) to
// the first painted frame, beside the time the old start page answers cost
// for the same project's load with --old (every item scanned for every
// candidate page), the part of the window's start that dominated it.
#include "OldFreeNumbers.h"
#include "app/MainFrm.h"
#include "items/SGNText.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tesslar.sgn"));
    {
        TSGNPanels project;
        TSGNPanel* panel = project.AddPanel();
        for (int i = 0; i < 10000; ++i)
            static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text))->Lines =
                QStringList{QStringLiteral("Item %1").arg(i)};
        if (ProjectFile::Save(path, project))
            return 1;
    }
    QElapsedTimer t;
    t.start();
    {
        TMainForm form(path);
        form.show();
        app.processEvents();
        std::printf("window shown with a 10,000-item Tesslar.sgn: %.3f s\n",
                    t.nsecsElapsed() / 1e9);
        std::fflush(stdout);
    }
    // Several minutes: only on request.
    if (!app.arguments().contains(QStringLiteral("--old")))
        return 0;
    TSGNPanels loaded;
    if (ProjectFile::Load(path, loaded))
        return 1;
    const TSGNUnits& items = loaded.Items(0)->Items;
    QElapsedTimer old;
    old.start();
    long sink = 0;
    for (int k = 0; k < items.Count(); ++k)
        sink += OldNextFreeStartPage(items, k);
    std::printf("the old start page answers of its load alone: %.3f s (checksum %ld)\n",
                old.nsecsElapsed() / 1e9, sink);
    return 0;
}
