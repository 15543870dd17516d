// lumaxis build, and programs given to export as JSON, run as the real
// program on real files: dumps that build back into the same bytes,
// hand-written programs, and programs refused without writing anything.
#include "authoring/RTFDecodeUnit.h"
#include "items/SGNImage.h"
#include "items/SGNText.h"
#include "items/SGNTimer.h"
#include "model/DayNumber.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "support/JsonFile.h"
#include "support/ProgramRun.h"
#include "support/SampleProjects.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the whole file. A failed open is recorded as a non-fatal failure naming the path and
// leaves the returned bytes empty, so a later byte comparison fails too instead of the test
// stopping here.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// WriteOnly on a QFile also truncates, so a second write to the same path replaces the old
// content; the refused-program loop relies on this when it reuses one path. The ASSERT returns
// from this helper only, so the calling test carries on after a failed open.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each project goes through dump --full into JSON and then through build back into a project file.
// Byte equality means any field that dump leaves out, or that build fills in differently, shows up
// as a mismatch.
TEST(BuildCommand, FullDumpBuildsBackTheSameFile)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("red");
    QDir(dir.path()).mkpath("colour");
    const QStringList projects{SaveRichTextProject(dir.filePath("red"), 1),
                               SaveRichTextProject(dir.filePath("colour"), 3),
                               SaveEveryKindProject(dir.path())};
    for (const QString& project : projects) {
        // The JSON is whatever dump prints on stdout. It is stored beside the project so build can
        // read it as a file.
        const ProgramRun dump = RunLumaxis({"dump", "--full", project});
        ASSERT_EQ(dump.ExitCode, 0) << dump.Err.toStdString();
        const QString json = project + ".json";
        WriteFile(json, dump.Out.toUtf8());
        const QString rebuilt = project + ".rebuilt.sgn";
        // Build writes to a separate .rebuilt.sgn path, so the original project stays untouched
        // for the comparison that follows.
        const ProgramRun build = RunLumaxis({"build", json, "--out", rebuilt});
        ASSERT_EQ(build.ExitCode, 0) << build.Err.toStdString();
        // The project path in the message tells which of the three projects failed.
        EXPECT_EQ(FileBytes(rebuilt), FileBytes(project)) << project.toStdString();
    }
}

// A 128 x 32 red-only panel as a hand-written program gives it, and the
// same program made through the item classes.
constexpr char kHandWritten[] = R"({
  "Panels": [{
    "HardwareParams": [16, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    "Items": [
      {"Kind": "text", "Text": "Open 8-20", "Speed": 10,
       "StartDate": "2027-01-31", "StopDate": "2027-02-28",
       "StartTime": "08:30", "StopTime": "20:00", "AllDates": false, "AllTimes": false},
      {"Kind": "clock", "Color": "green"},
      {"Kind": "picture", "PictureFile": "logo.bmp"}
    ]
  }]
})";

// Builds the program of kHandWritten through the item classes. The exports are expected to be
// equal, so every value set here has to match what the JSON program turns into, including the one
// whole-panel zone that replaces the panel's default zone table.
QString SaveSameProgramThroughItems(const QString& dir, const QString& logo)
{
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    panel->HardwareParams[0] = 16;
    panel->HardwareParams[1] = 4;
    panel->Zones.Clear();
    panel->Zones.AddZone(0, 0, 128, 32);
    // The cast holds only because AddItem with the text kind code hands back a TSGNText.
    auto* text = static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text));
    text->Lines = QStringList{"Open 8-20"};
    text->Params.Speed = 10;
    // Dates and times go in as DayNumber values, where the JSON gives them as "2027-01-31" and
    // "08:30" strings.
    text->Params.StartDate = DayNumber::FromDate(QDate(2027, 1, 31));
    text->Params.StopDate = DayNumber::FromDate(QDate(2027, 2, 28));
    text->Params.StartTime = DayNumber::FromTime(QTime(8, 30));
    text->Params.StopTime = DayNumber::FromTime(QTime(20, 0));
    // Zero here pairs with false for AllDates and AllTimes in the JSON, so the date and time
    // window applies.
    text->Params.AllDates = 0;
    text->Params.AllTimes = 0;
    // Color 2 is the number this test pairs with "green" on the JSON clock.
    panel->Items.AddItem(KindCodes::Timer)->Params.Color = 2;
    auto* picture = static_cast<TSGNImage*>(panel->Items.AddItem(KindCodes::Image));
    // The picture is loaded into the zone ZoneOf gives for this item, so it is laid out as the
    // JSON picture must be. A failed load is recorded but does not stop the test.
    EXPECT_TRUE(picture->LoadPicture(logo, panel->HardwareParams,
                                     TRTFDecodeUnit::ZoneOf(*panel, *picture)));
    const QString path = QDir(dir).filePath("items.sgn");
    // Save reports trouble through a filled optional; an empty one means the file was written.
    EXPECT_FALSE(ProjectFile::Save(path, project).has_value());
    return path;
}

// Exports into its own folder and returns the led.sd written there. Each caller passes a different
// folder, so one export never overwrites another before it is compared.
QByteArray Exported(const QString& program, const QString& outDir)
{
    QDir().mkpath(outDir);
    const ProgramRun r = RunLumaxis({"export", program, "--out", outDir});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    return FileBytes(QDir(outDir).filePath("led.sd"));
}

TEST(BuildCommand, HandWrittenProgramExportsAsTheSameItemsDo)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath("logo.bmp");
    // A 40 x 10 black bitmap with a red dot in every third column, at row x % 10; for example x =
    // 12 lights (12, 2). The dots make the picture non-blank, so a picture lost in either path
    // changes the exported bytes.
    QImage image(40, 10, QImage::Format_RGB888);
    image.fill(Qt::black);
    for (int x = 0; x < 40; x += 3)
        image.setPixelColor(x, x % 10, Qt::red);
    ASSERT_TRUE(image.save(logo, "BMP"));
    const QString json = dir.filePath("board.json");
    WriteFile(json, kHandWritten);

    // The item-made project gives the reference bytes for the other two exports.
    const QByteArray expected =
        Exported(SaveSameProgramThroughItems(dir.path(), logo), dir.filePath("items"));
    // An empty reference would let empty exports pass the equality checks below.
    ASSERT_FALSE(expected.isEmpty());
    // Exported straight from the program (nothing written beside it) ...
    EXPECT_EQ(Exported(json, dir.filePath("direct")), expected);
    // Exporting straight from JSON must leave no project file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("board.sgn")));
    // ... and from the project build writes.
    const QString built = dir.filePath("board.sgn");
    const ProgramRun build = RunLumaxis({"build", json, "--out", built});
    ASSERT_EQ(build.ExitCode, 0) << build.Err.toStdString();
    // Build prints how many panels and items it read, here the three items of the one panel.
    EXPECT_TRUE(build.Out.contains("1 panel(s), 3 item(s)")) << build.Out.toStdString();
    EXPECT_EQ(Exported(built, dir.filePath("built")), expected);
}

// Every refused program must exit 2, name the place of the fault on stderr, and leave no output
// file.
TEST(BuildCommand, RefusedProgramsNameWhereAndWriteNothing)
{
    struct Case
    {
        const char* Program;
        const char* Expected; // in what is printed on stderr
    };
    const Case cases[] = {
        {"{\"Panels\": [}", "line 1, column 13"},
        {"{\n  \"PortNumber\": 2,\n  \"Panels\": [\n    {\"Name\": \"A\",}\n  ]\n}",
         "line 4, column 18"},
        {"[1, 2]", "a program is a JSON object"},
        {R"({"Panels": [{"Items": [{"Kind": "text", "Colour": "red"}]}]})",
         "Panels[0].Items[0].Colour: unknown key"},
        {R"({"Panels": [{"Items": [{"Kind": "text"}, {"Kind": "clock"},
            {"Kind": "text", "Speed": 16}]}]})",
         "Panels[0].Items[2].Speed: 16 is outside 0..15"},
        {R"({"Panels": [{"Items": [{"Kind": "clock", "Params": {"Zone": 1.5}}]}]})",
         "Panels[0].Items[0].Params.Zone: 1.5 is not a whole number"},
        {R"({"PortNumber": "COM1"})",
         "PortNumber: expected a whole number in 1..65535, not \"COM1\""},
        {R"({"Panels": [{"Items": [{"Kind": "video"}]}]})", "Panels[0].Items[0].Kind: \"video\""},
        {R"({"Panels": [{"Items": [{"Lines": ["no kind"]}]}]})",
         "Panels[0].Items[0]: an item needs its Kind"},
        {R"({"Panels": [{"Items": [{"Kind": "countdown", "TargetDate": "2027-02-30"}]}]})",
         "Panels[0].Items[0].TargetDate: \"2027-02-30\" is not a date"},
        {R"({"Panels": [{"Items": [{"Kind": "text", "StartTime": "25:00"}]}]})",
         "Panels[0].Items[0].StartTime: \"25:00\" is not a time of day"},
        {R"({"Panels": [{"HardwareParams": [16, 4, 1]}]})",
         "Panels[0].HardwareParams: expected 16 numbers, not 3"},
        {R"({"Panels": [{"Zones": {"Zones": [[0, 0, 0, 32]]}}]})",
         "Panels[0].Zones.Zones[0]: a zone needs Right > Left"},
        {R"({"Panels": [{"Items": [{"Kind": "picture", "PictureFile": "nothing.jpg"}]}]})",
         "Panels[0].Items[0].PictureFile: "},
        {R"({"Panels": [{"Items": [{"Kind": "rich-text", "RtfFile": "nothing.rtf"}]}]})",
         "nothing.rtf: No such file or directory"},
        {R"({"Panels": [{"Items": [{"Kind": "picture", "Picture": {"Width": 64, "Height": 64}}]}]})",
         "Panels[0].Items[0].Picture: the picture itself is not in the program"},
    };
    QTemporaryDir dir;
    const QString json = dir.filePath("program.json");
    const QString out = dir.filePath("out.sgn");
    for (const Case& c : cases) {
        // The same program path is rewritten for each case; WriteFile truncates, so nothing from
        // an earlier case is left over.
        WriteFile(json, c.Program);
        const ProgramRun r = RunLumaxis({"build", json, "--out", out});
        EXPECT_EQ(r.ExitCode, 2) << c.Program;
        EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.Expected)))
            << c.Program << "\n printed: " << r.Err.toStdString();
        // Not even a partial output may exist after a refusal.
        EXPECT_FALSE(QFile::exists(out)) << c.Program;
    }
    // A missing picture names the file and the system's reason; an existing
    // project is left as it was.
    WriteFile(out, "kept");
    // The output already holds "kept" before this build. After a missing picture it must still
    // hold exactly that, so a refused build does not overwrite an existing project.
    WriteFile(json, R"({"Panels": [{"Items": [{"Kind": "picture", "PictureFile": "gone.bmp"}]}]})");
    const ProgramRun missing = RunLumaxis({"build", json, "--out", out});
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_TRUE(missing.Err.contains("gone.bmp: No such file or directory"))
        << missing.Err.toStdString();
    EXPECT_EQ(FileBytes(out), "kept");

    // A program file that does not exist, and a build with no --out, both exit 2.
    const ProgramRun noProgram = RunLumaxis({"build", dir.filePath("none.json"), "--out", out});
    EXPECT_EQ(noProgram.ExitCode, 2);
    EXPECT_TRUE(noProgram.Err.contains("none.json: No such file or directory"));
    EXPECT_EQ(RunLumaxis({"build", json}).ExitCode, 2);
}

TEST(BuildCommand, SendTakesAProgramDirectly)
{
    QTemporaryDir dir;
    const QString json = dir.filePath("board.json");
    const QString pages = dir.filePath("card");
    QProcess vcard;
    // StartVcardProgram gives back the device the card program listens on, or an empty string if
    // it did not start. The --program-dir folder is where the card writes the pages it received.
    const QString device = StartVcardProgram(vcard, {"--baud", "57600", "--program-dir", pages});
    ASSERT_FALSE(device.isEmpty());

    // A program that does not read reaches no card.
    WriteFile(json, R"({"Panels": [{"Items": [{"Kind": "text", "Speed": 99}]}]})");
    // Speed 99 is refused while the JSON is read, with the same message build gives, and send
    // exits 2.
    const ProgramRun refused = RunLumaxis({"send", json, "--port", device});
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_TRUE(refused.Err.contains("Panels[0].Items[0].Speed: 99 is outside 0..15"))
        << refused.Err.toStdString();

    // Two items, plain text and a rich text drawn at 16 in red, so the card should hold two pages.
    WriteFile(json, R"({"Panels": [{
        "HardwareParams": [16, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
        "Items": [{"Kind": "text", "Text": "Hi"},
                  {"Kind": "rich-text", "Text": "Sale", "Size": 16, "Color": "red"}]}]})");
    const ProgramRun sent = RunLumaxis({"send", json, "--port", device});
    // The card program is stopped, and given five seconds to end, before its page files are read.
    vcard.terminate();
    ASSERT_TRUE(vcard.waitForFinished(5000));
    ASSERT_EQ(sent.ExitCode, 0) << sent.Err.toStdString();
    // One JSON file per page the card received, one for each item.
    EXPECT_EQ(QDir(pages).entryList({"*.json"}).size(), 2);
    // The plain-text page keeps its characters as codes, 'H' and 'i'.
    EXPECT_EQ(ReadJson(QDir(pages).filePath("page-001.json")).value("Codes").toArray(),
              (QJsonArray{'H', 'i'}));
    // The rich-text page was drawn by send and reaches the card as a bitmap. Its PNG has one pixel
    // per LED, 128 x 32.
    const QImage rich(QDir(pages).filePath("page-002.png"));
    ASSERT_EQ(rich.size(), QSize(128, 32));
    int lit = 0;
    // Counts the pixels that are exactly full red.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            lit += rich.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(lit, 20) << "the rendered text lights red LEDs";
    // Sending from JSON writes no project file beside the program.
    EXPECT_FALSE(QFile::exists(dir.filePath("board.sgn")));
}

} // namespace
