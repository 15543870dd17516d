// The card commands of the command line against a virtual card that answers
// 0.9 s after every request, later than the 0.7 s reply budget: each command
// prints the card's own data or fails, never another command's answer.
#include "support/JsonFile.h"
#include "support/ProgramRun.h"
#include "support/SampleProjects.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kSlowCard = {QStringLiteral("--delay"), QStringLiteral("900")};

// A run that succeeded printed all of `own`; one that failed printed none of
// it, nor "Send msg success".
void ExpectOwnAnswerOrFailure(const ProgramRun& r, const QStringList& own)
{
    if (r.ExitCode == 0) {
        for (const QString& line : own)
            EXPECT_TRUE(r.Out.contains(line)) << line.toStdString() << " in\n"
                                              << r.Out.toStdString();
    } else {
        EXPECT_FALSE(r.Out.contains(QStringLiteral("Send msg success"))) << r.Out.toStdString();
    }
}

} // namespace

TEST(CmdSlowCard, ReadsPrintTheCardsOwnData)
{
    QProcess vcard;
    const QString port = StartVcardProgram(vcard, kSlowCard);
    ASSERT_FALSE(port.isEmpty());

    ProgramRun r = RunLumaxis({QStringLiteral("info"), QStringLiteral("--port"), port});
    ExpectOwnAnswerOrFailure(
        r, {QStringLiteral("Version: KIVO-12 V1 .A .0"),
            QStringLiteral("Hardware parameters: 10 04 01 00 00 00 00 00 00 00 00 00 00 00 00 00"),
            QStringLiteral("Zone 1: left 0, top 0, width 128, height 32")});
    int answered = r.ExitCode == 0;

    r = RunLumaxis({QStringLiteral("brightness"), QStringLiteral("--port"), port});
    ExpectOwnAnswerOrFailure(r, {QStringLiteral("Lighteness:8\n")});
    answered += r.ExitCode == 0;

    r = RunLumaxis({QStringLiteral("sleep"), QStringLiteral("--port"), port});
    ExpectOwnAnswerOrFailure(r, {QStringLiteral("Mode: 0"), QStringLiteral("Wake Up: 07:00"),
                                 QStringLiteral("Sleep: 22:00")});
    answered += r.ExitCode == 0;
    // The retry catches the late reply: a slow card is still usable.
    EXPECT_GT(answered, 0);
    vcard.terminate();
    ASSERT_TRUE(vcard.waitForFinished(5000));
}

TEST(CmdSlowCard, SendLaysTheProgramOutForTheCardsPanel)
{
    QTemporaryDir dir;
    // One red plane of 128 x 32: a rich-text page is 512 bytes.
    const QString project = SaveRichTextProject(dir.path(), 1);
    const QString pages = dir.filePath(QStringLiteral("pages"));
    QProcess vcard;
    const QString port =
        StartVcardProgram(vcard, kSlowCard + QStringList{QStringLiteral("--program-dir"), pages});
    ASSERT_FALSE(port.isEmpty());

    const ProgramRun r =
        RunLumaxis({QStringLiteral("send"), project, QStringLiteral("--port"), port});
    vcard.terminate();
    ASSERT_TRUE(vcard.waitForFinished(5000));
    ExpectOwnAnswerOrFailure(r, {QStringLiteral("Send msg success")});
    if (r.ExitCode == 0) {
        const QJsonObject rich = ReadJson(QDir(pages).filePath(QStringLiteral("page-001.json")));
        EXPECT_EQ(rich.value("DataBytes").toInt(), 512);
    }
}
