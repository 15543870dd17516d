// lumaxis doctor: every finding about this user's way to a sign's serial
// line, with its remedy; exit code 1 when anything stands in the way.
#include "app/CommandLine.h"
#include "app/Doctor.h"

#include <QStringList>

int RunDoctor(const QStringList& args)
{
    if (!args.isEmpty()) {
        CommandLine::Err(QStringLiteral("doctor takes no arguments"));
        return CommandLine::ExitBadInput;
    }
    const TSystemView view = TSystemView::Current();
    QStringList groups;
    // A group id with no group entry is shown as its number.
    for (unsigned gid : view.User().Groups) {
        const std::optional<TGroupEntry> group = view.Group(gid);
        groups << (group ? group->Name : QString::number(gid));
    }
    CommandLine::Out(QStringLiteral("Checking serial access for %1 (uid %2, groups %3)")
                         .arg(view.User().Name)
                         .arg(view.User().Uid)
                         .arg(groups.join(QStringLiteral(", "))));
    int problems = 0;
    for (const TDoctorFinding& f : Doctor::Examine(view)) {
        // kTags is indexed by f.What, so its order follows the finding kinds: ok, note, then
        // Problem. Each tag is seven characters wide, so the texts line up under the eight-space
        // "remedy:" indent.
        static const char* const kTags[] = {"ok     ", "note   ", "PROBLEM"};
        CommandLine::Out(QStringLiteral("%1 %2").arg(QLatin1String(kTags[f.What]), f.Text));
        if (!f.Remedy.isEmpty())
            CommandLine::Out(QStringLiteral("        remedy: %1").arg(f.Remedy));
        // Only findings of kind Problem count toward the exit code; notes do not.
        problems += f.What == TDoctorFinding::Problem ? 1 : 0;
    }
    CommandLine::Out(problems == 0
                         ? QStringLiteral("Nothing stands in the way.")
                         : QStringLiteral("%1 problem(s) stand in the way.").arg(problems));
    return problems == 0 ? CommandLine::ExitOk : CommandLine::ExitFailed;
}
