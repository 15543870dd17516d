// lumaxis export and lumaxis send, run as the real program: the export file
// read back by lumaxis-vcard --load, and a send to the lumaxis-vcard program,
// which writes the pages it received.
#include "items/SGNImage.h"
#include "items/SGNText.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "support/JsonFile.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A project whose first panel holds the given items (text "Hi", a picture
// of the whole 128 x 32 panel with its top-left LED lit, ...).
QString SaveProject(const QString& dir, const QList<uint16_t>& kinds)
{
    // Parameters 16, 4, 1 give the 128 x 32 panel whose whole-panel picture the tests check.
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    panel->HardwareParams[0] = 16;
    panel->HardwareParams[1] = 4;
    panel->HardwareParams[2] = 1;
    // One item per kind code, in the order given, which is also the order of the card's pages.
    // Only text and picture items get content; the other kinds keep their defaults.
    for (uint16_t kind : kinds) {
        TSGNSendMsg* item = panel->Items.AddItem(kind);
        if (kind == KindCodes::Text)
            static_cast<TSGNText*>(item)->Lines = QStringList{QStringLiteral("Hi")};
        if (kind == KindCodes::Image) {
            auto* picture = static_cast<TSGNImage*>(item);
            // BlankPicture sizes the bitmap for these parameters and the zone. Setting the high
            // bit of the first byte lights the top-left LED; the send test finds (0, 0) red and
            // (1, 0) black.
            picture->BlankPicture(panel->HardwareParams, TZoneRect{0, 0, 128, 32});
            picture->ImageData[0] = static_cast<char>(0x80);
        }
    }
    const QString path = QDir(dir).filePath(QStringLiteral("project.sgn"));
    // An empty optional from Save means the project was written.
    EXPECT_FALSE(ProjectFile::Save(path, project).has_value());
    return path;
}

} // namespace

// 8192 bytes is four records of 2048 bytes each. The export is then loaded by the card program
// with --load, which must report one page and the program's end, and must write the text page's
// character codes.
TEST(CmdExport, OneTextItemWritesFourRecordsTheCardReads)
{
    QTemporaryDir dir;
    const QString project = SaveProject(dir.path(), {KindCodes::Text});
    const ProgramRun r =
        RunLumaxis({QStringLiteral("export"), project, QStringLiteral("--out"), dir.path()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith(QStringLiteral("Save Ok"))) << r.Out.toStdString();
    const QString sd = dir.filePath(QStringLiteral("led.sd"));
    EXPECT_EQ(QFile(sd).size(), 8192);

    const QString pages = dir.filePath(QStringLiteral("pages"));
    // --load reads led.sd as a card would and writes each page it holds into the pages folder.
    const ProgramRun load =
        RunProgram(VcardProgram(), {QStringLiteral("--quiet"), QStringLiteral("--load"), sd,
                                    QStringLiteral("--program-dir"), pages});
    ASSERT_EQ(load.ExitCode, 0) << load.Err.toStdString();
    EXPECT_TRUE(load.Out.contains(QStringLiteral("1 page(s), program ended")))
        << load.Out.toStdString();
    const QJsonObject page = ReadJson(QDir(pages).filePath(QStringLiteral("page-001.json")));
    EXPECT_EQ(page.value("Codes").toArray(), (QJsonArray{'H', 'i'}));
}

TEST(CmdExport, BadArgumentsAndEmptyPanels)
{
    QTemporaryDir dir;
    const QString project = SaveProject(dir.path(), {});
    struct Case
    {
        QStringList args;
        int exitCode;
    };
    // Exit 2 covers bad arguments and inputs: no --out, --out without a folder, a second panel the
    // project lacks, and a missing project. Exit 1 covers an output that could not be made, and a
    // panel with no items.
    const Case cases[] = {
        {{QStringLiteral("export"), project}, 2},
        {{QStringLiteral("export"), project, QStringLiteral("--out")}, 2},
        // A folder that cannot be made (below a file) is an output not written.
        {{QStringLiteral("export"), project, QStringLiteral("--out"), project + "/sub"}, 1},
        {{QStringLiteral("export"), project, QStringLiteral("--panel"), QStringLiteral("2"),
          QStringLiteral("--out"), dir.path()},
         2},
        {{QStringLiteral("export"), dir.filePath("missing.sgn"), QStringLiteral("--out"),
          dir.path()},
         2},
        // A panel without items: no file, exit 1.
        {{QStringLiteral("export"), project, QStringLiteral("--out"), dir.path()}, 1},
    };
    // Every case, whatever its code, must also print something on stderr.
    for (const Case& c : cases) {
        const ProgramRun r = RunLumaxis(c.args);
        EXPECT_EQ(r.ExitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.Err.isEmpty()) << c.args.join(' ').toStdString();
    }
    // None of the cases left an export behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("led.sd"))));

    // An unreadable project is named once, with the cause.
    const ProgramRun missing = RunLumaxis({QStringLiteral("export"), dir.filePath("missing.sgn"),
                                           QStringLiteral("--out"), dir.path()});
    // The unreadable project is named exactly once, in a message that begins "cannot read ".
    EXPECT_TRUE(missing.Err.startsWith(QStringLiteral("cannot read ")))
        << missing.Err.toStdString();
    EXPECT_EQ(missing.Err.count(QStringLiteral("missing.sgn")), 1) << missing.Err.toStdString();
}

// Worked size from the comment below: 1024 x 256 LEDs is 32768 bytes per plane, and three planes
// give 98304 bytes. That is more than the 65536 that 16-bit offsets reach. The picture is left out
// with a message on stderr, and the export still succeeds with the text.
TEST(CmdExport, PictureTooLargeForACardPageIsLeftOutAndNamed)
{
    // 1024 x 256 in three colours is 98304 bytes of planes: past the 16-bit
    // block offsets of one card page. The text before it is exported.
    QTemporaryDir dir;
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    panel->HardwareParams = {128, 32, 3};
    static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text))->Lines = {QStringLiteral("Hi")};
    // The picture's zone covers the whole 1024 x 256 panel, so its page takes all 98304 bytes.
    static_cast<TSGNImage*>(panel->Items.AddItem(KindCodes::Image))
        ->BlankPicture(panel->HardwareParams, TZoneRect{0, 0, 1024, 256});
    const QString path = dir.filePath(QStringLiteral("big.sgn"));
    ASSERT_FALSE(ProjectFile::Save(path, project).has_value());

    const ProgramRun r =
        RunLumaxis({QStringLiteral("export"), path, QStringLiteral("--out"), dir.path()});
    // Leaving out an item is not a failure: the exit is 0 and "Save Ok" is still printed.
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith(QStringLiteral("Save Ok"))) << r.Out.toStdString();
    // Items are counted from 1 in the message; the picture is the second item.
    EXPECT_TRUE(r.Err.contains(QStringLiteral("item 2 \"Image\" has pages of 98304 bytes")))
        << r.Err.toStdString();
    // Parameters, zones, the text and the end of the program.
    EXPECT_EQ(QFile(dir.filePath(QStringLiteral("led.sd"))).size(), 4 * 2048);
}

// Four items of four kinds arrive as card pages 1 to 4, in the order they were added.
TEST(CmdSend, ProgramReachesTheVirtualCardProgram)
{
    QTemporaryDir dir;
    const QString project = SaveProject(
        dir.path(), {KindCodes::Text, KindCodes::Image, KindCodes::Timer, KindCodes::Rtf});
    const QString pages = dir.filePath(QStringLiteral("card"));
    QProcess vcard;
    // The card runs at 57600 baud and writes the pages it receives into the card folder.
    const QString device =
        StartVcardProgram(vcard, {QStringLiteral("--baud"), QStringLiteral("57600"),
                                  QStringLiteral("--program-dir"), pages});
    ASSERT_FALSE(device.isEmpty());

    const ProgramRun r =
        RunLumaxis({QStringLiteral("send"), project, QStringLiteral("--port"), device});
    // The card program is ended before its page files are read.
    vcard.terminate();
    ASSERT_TRUE(vcard.waitForFinished(5000));
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out.trimmed(), QStringLiteral("Send msg success"));
    // Progress goes to stderr and must reach 100%.
    EXPECT_TRUE(r.Err.contains(QStringLiteral("100%"))) << r.Err.toStdString();

    const QJsonObject text = ReadJson(QDir(pages).filePath(QStringLiteral("page-001.json")));
    EXPECT_EQ(text.value("Codes").toArray(), (QJsonArray{'H', 'i'}));
    const QJsonObject picture = ReadJson(QDir(pages).filePath(QStringLiteral("page-002.json")));
    EXPECT_EQ(picture.value("Kind").toString(), QStringLiteral("picture"));
    const QImage png(QDir(pages).filePath(QStringLiteral("page-002.png")));
    ASSERT_EQ(png.size(), QSize(128, 32));
    // The lit first bit of the picture becomes the red top-left pixel; the pixel beside it stays
    // black.
    EXPECT_EQ(png.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(png.pixel(1, 0), qRgb(0, 0, 0));
    const QJsonObject clock = ReadJson(QDir(pages).filePath(QStringLiteral("page-003.json")));
    EXPECT_EQ(clock.value("Kind").toString(), QStringLiteral("clock"));
    // The rich text was rendered by the command: its first page is drawn.
    const QJsonObject rich = ReadJson(QDir(pages).filePath(QStringLiteral("page-004.json")));
    // The card names the kind "rich text", with a space, where programs write "rich-text".
    EXPECT_EQ(rich.value("Kind").toString(), QStringLiteral("rich text"));
    const QImage richPng(QDir(pages).filePath(QStringLiteral("page-004.png")));
    ASSERT_EQ(richPng.size(), QSize(128, 32));
    bool lit = false;
    // The scan stops at the first full-red pixel.
    for (int y = 0; y < 32 && !lit; ++y)
        for (int x = 0; x < 128 && !lit; ++x)
            lit = richPng.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(lit) << "the rich-text page has red LEDs";
}

// A --silent card answers nothing. Send exits 1, prints "Timeout." on stdout, and names the device
// on stderr.
TEST(CmdSend, SilentCardTimesOut)
{
    QTemporaryDir dir;
    const QString project = SaveProject(dir.path(), {KindCodes::Text});
    QProcess vcard;
    const QString device = StartVcardProgram(vcard, {QStringLiteral("--silent")});
    ASSERT_FALSE(device.isEmpty());
    const ProgramRun r =
        RunLumaxis({QStringLiteral("send"), project, QStringLiteral("--port"), device});
    vcard.terminate();
    // Unlike the other tests, this one does not check the card program's end.
    vcard.waitForFinished(5000);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out.trimmed(), QStringLiteral("Timeout."));
    EXPECT_TRUE(r.Err.contains(device)) << r.Err.toStdString();
}

// COM77 names no device here. The exit and stdout are the same as for a timeout, but stderr gives
// the cause, and says nothing of "acknowledged" since no request went out.
TEST(CmdSend, PortThatDoesNotOpenIsReportedWithItsCause)
{
    QTemporaryDir dir;
    const QString project = SaveProject(dir.path(), {KindCodes::Text});
    const ProgramRun r = RunLumaxis(
        {QStringLiteral("send"), project, QStringLiteral("--port"), QStringLiteral("COM77")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out.trimmed(), QStringLiteral("Timeout."));
    EXPECT_TRUE(
        r.Err.contains(QStringLiteral("cannot open COM77 (no serial device has this number)")))
        << r.Err.toStdString();
    EXPECT_FALSE(r.Err.contains(QStringLiteral("acknowledged"))) << r.Err.toStdString();
}
