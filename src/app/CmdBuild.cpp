// lumaxis build PROGRAM.json --out PROJECT.sgn: writes the project a JSON
// program describes (the JSON `lumaxis dump` prints, or one written by hand).
#include "app/CommandLine.h"
#include "app/ProgramArgs.h"
#include "authoring/ProgramJson.h"
#include "items/SGNSendMsg.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

int RunBuild(const QStringList& args)
{
    const char* usage = "lumaxis build PROGRAM.json --out PROJECT.sgn";
    QStringList rest = args;
    bool missing = false;
    const QString out = TakeOption(rest, QStringLiteral("--out"), &missing);
    if (missing) {
        CommandLine::Err(QStringLiteral("--out needs a project file name"));
        return CommandLine::ExitBadInput;
    }
    if (out.isEmpty() || rest.size() != 1 || rest.first().startsWith(QLatin1String("--"))) {
        CommandLine::Err(QStringLiteral("usage: %1").arg(QLatin1String(usage)));
        return CommandLine::ExitBadInput;
    }
    TSGNPanels project;
    if (const auto why = ProgramJson::Load(rest.first(), project)) {
        CommandLine::Err(*why);
        return CommandLine::ExitBadInput;
    }
    // Written atomically: a failed write leaves whatever was there.
    if (const auto why = ProjectFile::Save(out, project)) {
        CommandLine::Err(*why);
        return CommandLine::ExitBadInput;
    }
    int items = 0;
    for (int i = 0; i < project.Count(); ++i)
        items += project.Items(i)->Items.Count();
    CommandLine::Out(
        QStringLiteral("%1: %2 panel(s), %3 item(s)").arg(out).arg(project.Count()).arg(items));
    return CommandLine::ExitOk;
}
