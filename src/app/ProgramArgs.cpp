/*
 * Parses the arguments shared by the program commands and renders rich-text items for those
 * commands outside the window. ParseProgramArgs uses TakeOption to pull out --panel and takes the
 * first remaining word as the project path. It loads that path into a fresh TSGNPanels and picks
 * the panel by its 1-based number, leaving the other words in Rest for the command.
 * RenderRichTextForCommand runs every item through one renderer that lasts for the whole run.
 */
#include "app/ProgramArgs.h"

#include "app/CommandLine.h"
#include "authoring/ProgramJson.h"
#include "authoring/RTFDecodeUnit.h"
#include "items/SGNRtf.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"

// Only the first occurrence of name is taken, so a repeat stays in rest. The value is removed
// before the option so that the option's index still holds. For example, [a.sgn, --panel, 2] gives
// "2" and leaves [a.sgn]. A trailing option with no value is dropped and flagged. *missingValue is
// only ever set to true, so the caller must start it at false.
QString TakeOption(QStringList& rest, const QString& name, bool* missingValue)
{
    const int at = rest.indexOf(name);
    if (at < 0)
        return QString();
    if (at + 1 >= rest.size()) {
        *missingValue = true;
        rest.removeAt(at);
        return QString();
    }
    const QString value = rest.at(at + 1);
    rest.removeAt(at + 1);
    rest.removeAt(at);
    return value;
}

bool ParseProgramArgs(const QStringList& args, const char* usage, ProgramArgs* out, int* exitCode)
{
    *exitCode = CommandLine::ExitBadInput;
    QStringList rest = args;
    bool missing = false;
    const QString panelText = TakeOption(rest, QStringLiteral("--panel"), &missing);
    if (missing) {
        CommandLine::Err(QStringLiteral("--panel needs a panel number"));
        return false;
    }
    // An absent --panel keeps the PanelNumber already in out (1 by default). "0", "-3" or "x" are
    // refused.
    if (!panelText.isEmpty()) {
        bool ok = false;
        out->PanelNumber = panelText.toInt(&ok);
        if (!ok || out->PanelNumber < 1) {
            CommandLine::Err(
                QStringLiteral("--panel takes a panel number from 1, not \"%1\"").arg(panelText));
            return false;
        }
    }
    // Once --panel is removed, the project path must come first. An empty list or a leading option
    // prints the usage instead.
    if (rest.isEmpty() || rest.first().startsWith(QLatin1String("--"))) {
        CommandLine::Err(QStringLiteral("usage: %1").arg(QLatin1String(usage)));
        return false;
    }
    const QString path = rest.takeFirst();
    out->Project = std::make_unique<TSGNPanels>();
    if (const auto why = ProgramJson::LoadProjectOrProgram(path, *out->Project)) {
        // The reason names the file already.
        CommandLine::Err(QStringLiteral("cannot read %1").arg(*why));
        return false;
    }
    // Items takes a 0-based index. A null panel means the number lies past the last one, for
    // example --panel 3 on a two-panel project.
    out->Panel = out->Project->Items(out->PanelNumber - 1);
    if (!out->Panel) {
        CommandLine::Err(QStringLiteral("%1 has %2 panel(s); there is no panel %3")
                             .arg(path)
                             .arg(out->Project->Count())
                             .arg(out->PanelNumber));
        return false;
    }
    out->Rest = rest;
    return true;
}

void RenderRichTextForCommand(TSGNRtf& item, TSGNPanel& panel)
{
    // A function-local static: it is built on the first call and reused for every later item in
    // the run.
    static TRTFDecodeUnit renderer;
    if (TRTFDecodeUnit::RenderItem(item, panel, renderer))
        return;
    CommandLine::Err(QStringLiteral("rich-text item %1 \"%2\" gives no page for its zone: "
                                    "nothing of it is sent")
                         .arg(panel.Items.IndexOf(&item) + 1)
                         .arg(item.GetName()));
}
