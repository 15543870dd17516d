// lumaxis export PROJECT.sgn [--panel N] --out DIR: writes DIR/led.sd, the
// program of one panel as an SD/USB card loads it.
#include "app/CommandLine.h"
#include "app/ProgramArgs.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "protocol/ProgramSend.h"

#include <QDir>
#include <QFileInfo>

int RunExport(const QStringList& args)
{
    const char* usage = "lumaxis export PROJECT.sgn [--panel N] --out DIR";
    ProgramArgs in;
    int code = 0;
    // On failure code holds the exit code to return; on success in.Panel, in.PanelNumber and
    // in.Rest are filled in.
    if (!ParseProgramArgs(args, usage, &in, &code))
        return code;
    bool missing = false;
    // --out is taken out of Rest, so anything still left after it is an unexpected argument.
    const QString dir = TakeOption(in.Rest, QStringLiteral("--out"), &missing);
    if (dir.isEmpty() || !in.Rest.isEmpty()) {
        CommandLine::Err(missing ? QStringLiteral("--out needs a directory")
                                 : QStringLiteral("usage: %1").arg(QLatin1String(usage)));
        return CommandLine::ExitBadInput;
    }
    // Made when missing, as render makes its folder.
    if (!QDir().mkpath(dir)) {
        CommandLine::Err(QStringLiteral("%1: cannot create the directory").arg(dir));
        return CommandLine::ExitFailed;
    }
    const QString fileName = QDir(dir).filePath(QStringLiteral("led.sd"));

    QString error;
    ProgramSend::ProgramReport report;
    // Saved can still mean a partial file. Either an item could not be sent and the file stops
    // before it, or items were left out past the program's pages: with ItemsSent 5 and NextPage
    // 81, the message reads "item 5 ends at page 80" and counts the items after it.
    switch (
        ProgramSend::ExportSdFile(in.Panel, fileName, RenderRichTextForCommand, &error, &report)) {
    case ProgramSend::ExportOutcome::Saved:
        if (report.FailedItem >= 0) {
            const TSGNSendMsg* item = in.Panel->Items.Items(report.FailedItem);
            CommandLine::Err(QStringLiteral("item %1 \"%2\" %3; the items from it on were left out")
                                 .arg(report.FailedItem + 1)
                                 .arg(item->GetName(), ProgramSend::UnsendableReason(*item)));
        } else if (report.ItemsSent < in.Panel->Items.Count()) {
            CommandLine::Err(QStringLiteral("item %1 ends at page %2 and no item may start at "
                                            "page 80 or later: %3 item(s) were left out")
                                 .arg(report.ItemsSent)
                                 .arg(report.NextPage - 1)
                                 .arg(in.Panel->Items.Count() - report.ItemsSent));
        }
        CommandLine::Out(QStringLiteral("Save Ok"));
        CommandLine::Out(
            QStringLiteral("%1: %2 bytes").arg(fileName).arg(QFileInfo(fileName).size()));
        return CommandLine::ExitOk;
    case ProgramSend::ExportOutcome::NothingToExport:
        CommandLine::Err(QStringLiteral("panel %1 \"%2\" has no items: nothing written")
                             .arg(in.PanelNumber)
                             .arg(in.Panel->Name));
        return CommandLine::ExitFailed;
    case ProgramSend::ExportOutcome::CannotCreate:
    case ProgramSend::ExportOutcome::WriteFailed:
        CommandLine::Err(QStringLiteral("cannot write %1").arg(error));
        return CommandLine::ExitFailed;
    }
    // Reached only for an outcome that none of the cases above lists.
    return CommandLine::ExitFailed;
}
