// The project file: exact bytes, round trips of every item kind, and
// malformed files that must fail without touching the open project.
#include "model/ProjectFile.h"
#include "items/SGNConter.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "items/SGNTemperature.h"
#include "items/SGNText.h"
#include "items/SGNTimer.h"
#include "items/TimerEx.h"
#include "model/BinaryStream.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Serialises the project in memory and fails the current test, printing the message, if SaveToFile
// reports an error; the bytes are returned either way.
QByteArray Save(const TSGNPanels& project)
{
    QByteArray bytes;
    auto error = project.SaveToFile(&bytes);
    EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
    return bytes;
}

QByteArray Hex(const char* hex)
{
    // fromHex skips characters that are not hex digits, so the spaces that group fields in the
    // expected strings are ignored.
    return QByteArray::fromHex(hex);
}

// Bytes of one item record as the list writes it: kind code, then record.
QByteArray ItemRecord(const TSGNSendMsg& item)
{
    // BinaryWriter collects what SaveToFile writes, so a single record can be measured with no
    // panel or list around it.
    BinaryWriter out;
    item.SaveToFile(out);
    return out.Bytes();
}

TEST(ProjectFile, EmptyProjectIsTwoZeroBytes)
{
    TSGNPanels project;
    // A project with no panels is nothing but its 16-bit panel count of zero.
    EXPECT_EQ(Save(project), Hex("0000"));
}

TEST(ProjectFile, FreshPanelIs114Bytes)
{
    TSGNPanels project;
    project.AddPanel();
    const QByteArray bytes = Save(project);
    ASSERT_EQ(bytes.size(), 114);
    // The expected bytes are built field by field and compared as spaced hex, so a mismatch shows
    // which field differs.
    QByteArray expected = Hex("0100");
    expected += QByteArray("SGN PANEL").leftJustified(16, '\0');
    expected += Hex("01000000");                         // port 1
    expected += Hex("08080100000000000000000000000000"); // hardware block
    expected += Hex("0100 0000");                        // Id 1, reserved
    // A string is a 16-bit character count followed by UTF-16LE characters: 6 characters take 12
    // bytes.
    expected += Hex("0600") + QByteArray("U\0n\0k\0o\0w\0n\0", 12);
    expected += Hex("0600") + QByteArray("P\0a\0n\0e\0l\0?\0", 12);
    // The zone block starts with its own 16-byte, zero-padded header, as the panel record does.
    expected += QByteArray("SGN PARTI").leftJustified(16, '\0');
    expected += Hex("00000000 01000000 00000000 00000000 40000000 40000000");
    expected += Hex("00000000"); // no items
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
}

TEST(ProjectFile, LastPanelRecordSetsThePort)
{
    TSGNPanels source;
    source.AddPanel();
    source.AddPanel();
    // Both panels are saved with the same port; the test then gives each record a different port
    // to see which one the loader keeps.
    QByteArray bytes = Save(source);
    // Port of the first record at 2 + 16, of the second 114 bytes later.
    bytes[18] = 3;
    bytes[18 + 112] = 5;
    TSGNPanels loaded;
    ASSERT_FALSE(loaded.LoadFromFile(bytes).has_value());
    // The loaded port is 5, from the last panel record, not 3 from the first.
    EXPECT_EQ(loaded.PortNumber, 5);
    EXPECT_EQ(loaded.Count(), 2);
}

TEST(ProjectFile, StoredVersionTextIsDiscarded)
{
    TSGNPanels source;
    source.AddPanel()->VersionText = "KIVO-2.31";
    TSGNPanels loaded;
    ASSERT_FALSE(loaded.LoadFromFile(Save(source)).has_value());
    // The version text is not restored from the file; the loaded panel shows its default.
    EXPECT_EQ(loaded.Items(0)->VersionText, "Unkown");
}

TEST(ProjectFile, RecordSizesAndTextBytes)
{
    TTimerEx dial;
    // The dial's record is an 18-byte zero-padded header followed by 56 bytes; the text and
    // temperature records below end in the same 56 bytes.
    EXPECT_EQ(ItemRecord(dial).size(), 18 + 56);
    EXPECT_EQ(ItemRecord(dial).left(18), QByteArray("SGN TEXTEX").leftJustified(18, '\0'));

    TSGNTemperature temperature;
    temperature.Template.clear();
    // With an empty template the temperature record holds only a 2-byte length for it: 16 + 2 +
    // 56.
    EXPECT_EQ(ItemRecord(temperature).size(), 16 + 2 + 56);

    TSGNText text;
    text.Lines = QStringList{"A", "BC"};
    const QByteArray record = ItemRecord(text);
    EXPECT_EQ(record.left(16), QByteArray("SGN TEXT").leftJustified(16, '\0'));
    // The lines are a count of 2, then "A" as length 1 and one UTF-16 unit, then "BC" as length 2
    // and two units: 12 bytes in all.
    EXPECT_EQ(record.mid(16, 12).toHex(' '), Hex("0200 0100 4100 0200 4200 4300").toHex(' '));
    EXPECT_EQ(record.size(), 16 + 12 + 56);
}

TEST(ProjectFile, DefaultRichTextIs295Bytes)
{
    TSGNRtf rtf;
    EXPECT_EQ(rtf.RtfStream.size(), 295);
    EXPECT_EQ(rtf.RtfStream.back(), '\0');
    EXPECT_TRUE(rtf.RtfStream.contains("\\cf1\\f0\\fs40 Welcome\\lang2052"));
}

TEST(ProjectFile, StartPagesAreRenumberedOnLoad)
{
    TSGNPanels source;
    TSGNPanel* panel = source.AddPanel();
    for (int i = 0; i < 3; ++i)
        panel->Items.AddItem(KindCodes::Text)->Params.PageNo = static_cast<uint16_t>(70 - i);
    panel->Items.DeleteAt(0);
    panel->Items.AddItem(KindCodes::Timer); // gets 16 again, listed last
    TSGNPanels loaded;
    ASSERT_FALSE(loaded.LoadFromFile(Save(source)).has_value());
    const TSGNUnits& items = loaded.Items(0)->Items;
    ASSERT_EQ(items.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // After loading, start pages follow list order (16, 32, 48) whatever they were when saved,
        // and each item points back to its loaded panel as owner.
        EXPECT_EQ(items.Items(i)->StartPage, 16 * (i + 1));
        EXPECT_EQ(items.Items(i)->Owner, loaded.Items(0));
    }
    // PageNo is kept as stored, so the first loaded item still has 69.
    EXPECT_EQ(items.Items(0)->Params.PageNo, 69);
}

QImage TestPicture(int w, int h)
{
    // A black picture with a red top-left quarter and a yellow bottom-right quarter, so a flipped,
    // shifted or colour-swapped copy compares unequal.
    QImage picture(w, h, QImage::Format_RGB888);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.fillRect(0, 0, w / 2, h / 2, Qt::red);
    painter.fillRect(w / 2, h / 2, w / 2, h / 2, Qt::yellow);
    return picture;
}

// A project holding every item kind with non-default content.
void FillEveryKind(TSGNPanels& project)
{
    // Port 4 and a second panel let the round trip also check the port and the panel count.
    project.PortNumber = 4;
    TSGNPanel* panel = project.AddPanel();
    panel->Name = "店面 sign";
    panel->HardwareParams = {16, 4, 3, 1, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7};
    panel->Zones.LayoutType = 1;
    panel->Zones.Clear();
    panel->Zones.AddZone(0, 0, 64, 32);
    panel->Zones.AddZone(64, 0, 128, 32);

    // AddItemToZone sets each item's zone: the text and rich text are in zone 1, every later item
    // in zone 2.
    auto* text = static_cast<TSGNText*>(panel->Items.AddItemToZone(1, KindCodes::Text));
    text->Lines = QStringList{"欢迎光临", "", "Line three"};
    text->Params.Color = 3;
    text->Params.SetFrameStyle(4);
    text->Params.StartTime = 0.25;
    auto* rtf = static_cast<TSGNRtf*>(panel->Items.AddItemToZone(1, KindCodes::Rtf));
    rtf->Caption = "Sale";
    rtf->PageLayout = 1;
    rtf->PlayPages = 3;
    auto* image = static_cast<TSGNImage*>(panel->Items.AddItemToZone(2, KindCodes::Image));
    image->SetPicture(TestPicture(64, 32));
    // ImageData is set apart from the picture, 3 * 64 * 32 / 8 = 768 bytes, and ImageSize is made
    // to match it.
    image->ImageData = QByteArray(3 * 64 * 32 / 8, '\x5a');
    image->ImageSize = image->ImageData.size();
    // A picture item with no picture checks that a null picture survives the round trip.
    panel->Items.AddItemToZone(2, KindCodes::Image); // never given a picture
    auto* timer = static_cast<TSGNTimer*>(panel->Items.AddItemToZone(2, KindCodes::Timer));
    timer->Template = "{S}:{F}";
    auto* temp =
        static_cast<TSGNTemperature*>(panel->Items.AddItemToZone(2, KindCodes::Temperature));
    temp->Template = "{W}℃";
    auto* counter = static_cast<TSGNConter*>(panel->Items.AddItemToZone(2, KindCodes::Counter));
    counter->Digits = 4;
    counter->TargetDate = 47000;
    panel->Items.AddItemToZone(2, KindCodes::TimerEx);

    project.AddPanel()->Name = "Second";
}

TEST(ProjectFile, EveryKindRoundTripsByteForByte)
{
    TSGNPanels project;
    FillEveryKind(project);
    const QByteArray first = Save(project);

    TSGNPanels loaded;
    ASSERT_FALSE(loaded.LoadFromFile(first).has_value());
    // Saving the loaded project must give exactly the first bytes, so nothing read back is lost or
    // changed.
    EXPECT_EQ(Save(loaded), first);
    EXPECT_EQ(loaded.PortNumber, 4);

    const TSGNPanel* panel = loaded.Items(0);
    ASSERT_EQ(panel->Items.Count(), 8);
    EXPECT_EQ(static_cast<TSGNText*>(panel->Items.Items(0))->Lines[0], "欢迎光临");
    // RtfStream was never changed, so it loads back as the default document.
    EXPECT_EQ(static_cast<TSGNRtf*>(panel->Items.Items(1))->RtfStream, TSGNRtf::DefaultDocument());
    const auto* image = static_cast<TSGNImage*>(panel->Items.Items(2));
    EXPECT_EQ(image->Picture(), TestPicture(64, 32));
    EXPECT_EQ(image->ImageSize, 768);
    EXPECT_TRUE(static_cast<TSGNImage*>(panel->Items.Items(3))->Picture().isNull());
    EXPECT_EQ(static_cast<TSGNConter*>(panel->Items.Items(6))->TargetDate, 47000);
    EXPECT_EQ(panel->Items.Items(7)->KindCode, KindCodes::TimerEx);
    EXPECT_EQ(panel->Items.Items(2)->Params.Zone(), 2);
}

TEST(ProjectFile, StoredPictureIsA24BitBmp)
{
    TSGNImage image;
    image.SetPicture(TestPicture(16, 8));
    // An uncompressed 24-bit BMP: 54 header bytes plus 8 rows of 16 pixels x 3 bytes, 54 + 384 =
    // 438; each 48-byte row is already a multiple of 4, so no padding is added.
    const QByteArray bmp = image.PictureBmp();
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(uint8_t(bmp[28]), 24); // bits per pixel
    EXPECT_EQ(bmp.size(), 54 + 16 * 3 * 8);
}

// Each case cuts or corrupts a valid file; every one must fail, say where,
// and leave the project that was open exactly as it was.
TEST(ProjectFile, MalformedFilesFailAndChangeNothing)
{
    TSGNPanels source;
    FillEveryKind(source);
    const QByteArray good = Save(source);
    // The terms add up to 132, and textLines is 132 + 2 + 16 = 150, past the kind code and the
    // text record's 16-byte header.
    const int firstItem = 2 + 40 + 14 + 2 + 14 + 16 + 8 + 32 + 4; // panel, strings, zones, count
    // Offsets inside the first text item (kind code at firstItem).
    const int textLines = firstItem + 2 + 16;

    // Returns a copy of the good file with `bytes` written over it at `at`; the replacement has
    // the same length, so the file keeps its size.
    auto patched = [&](int at, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // Each expected part names the field the loader was reading when it stopped; an empty part, as
    // for the cut before the last parameter record, matches any message.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* expected; // part of the message
    } cases[] = {
        {"empty file", QByteArray(), "panel count"},
        {"one byte", Hex("01"), "panel count"},
        {"count beyond the file", Hex("ffff") + good.mid(2), "panel records"},
        {"cut inside the last panel's name", good.left(good.size() - 52), "panel name"},
        {"cut inside an item", good.left(textLines + 5), "item records"},
        {"cut before the last parameter record", good.left(good.size() - 120), ""},
        {"string longer than the file", patched(2 + 40, Hex("ff7f")), "panel version text"},
        {"negative zone count", patched(2 + 40 + 14 + 14 + 20, Hex("ffffffff")), "zone count"},
        {"huge item count", patched(firstItem - 4, Hex("00000010")), "item count"},
        {"unknown kind code", patched(firstItem, Hex("0580")), "kind code"},
        {"line count beyond the file", patched(textLines, Hex("fff0")), "text lines"},
    };

    TSGNPanels open;
    FillEveryKind(open);
    open.PortNumber = 9;
    // The open project has port 9 and a saved image of itself, so any partial change a failed load
    // makes shows up in the port or in a fresh Save.
    const QByteArray before = Save(open);
    for (const auto& c : cases) {
        auto error = open.LoadFromFile(c.bytes);
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_TRUE(error->Expected.contains(QLatin1String(c.expected)))
            << c.name << ": " << error->Describe().toStdString();
        // The reported offset must lie within the bytes given, from 0 up to their length.
        EXPECT_GE(error->Offset, 0) << c.name;
        EXPECT_LE(error->Offset, c.bytes.size()) << c.name;
        EXPECT_EQ(open.PortNumber, 9) << c.name;
        EXPECT_EQ(Save(open), before) << c.name;
    }
}

TEST(ProjectFile, CorruptPicturesAndSizesFail)
{
    TSGNPanels source;
    TSGNPanel* panel = source.AddPanel();
    auto* image = static_cast<TSGNImage*>(panel->Items.AddItem(KindCodes::Image));
    image->SetPicture(TestPicture(8, 8));
    const QByteArray good = Save(source);
    const int record = 114 + 2;            // kind code of the picture
    const int sizes = record + 16 + 1 + 4; // width, height, BMP length (no planes)
    // The BMP itself follows the width, height and BMP length fields that start at `sizes`.
    const int bmp = sizes + 12;

    const struct
    {
        const char* name;
        int at;
        QByteArray bytes;
    } cases[] = {
        {"negative plane size", record + 17, Hex("ffffffff")},
        {"plane size beyond the file", record + 17, Hex("00000001")},
        {"absurd width", sizes, Hex("00000100")},
        {"BMP length beyond the file", sizes + 8, Hex("ffffff00")},
        {"not a BMP", bmp, QByteArray("XXXXXXXXXXXXXXXXXXXXXXXXXXXX")},
    };
    for (const auto& c : cases) {
        QByteArray bytes = good;
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        TSGNPanels loaded;
        auto error = loaded.LoadFromFile(bytes);
        ASSERT_TRUE(error.has_value()) << c.name;
        // A failed load into an empty project leaves it with no panels.
        EXPECT_EQ(loaded.Count(), 0) << c.name;
    }
}

// Offsets of the stored BMPs ("BM" after their length field) in a file.
std::vector<qsizetype> BmpOffsets(const QByteArray& bytes)
{
    // Each search starts two bytes past the last match, so every "BM" in the file is listed once,
    // including any that happens to sit in other data.
    std::vector<qsizetype> at;
    for (qsizetype i = bytes.indexOf("BM"); i >= 0; i = bytes.indexOf("BM", i + 2))
        at.push_back(i);
    return at;
}

QByteArray ProjectFixture(const char* name)
{
    // A missing fixture fails the test, and readAll then returns empty bytes.
    QFile f(QStringLiteral(LUMAXIS_FIXTURES "/project/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(ProjectFile, PicturesDeclaringMoreThanAPanelAreRefusedBeforeDecoding)
{
    // A few hundred bytes: run-length BMPs whose pixels are one end mark.
    // One declares 4096 x 4096 pixels; twelve others 2048 x 2048 each, more
    // than the file may decode in all.
    const struct
    {
        const char* file;
        size_t refused; // which stored BMP the error points at
        const char* expected;
    } cases[] = {
        {"picture-declares-4096-square.sgn", 1, "at most 2048 x 2048 pixels, not 4096 x 4096"},
        {"pictures-decode-past-allowance.sgn", 10, "pictures that decode to at most"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = ProjectFixture(c.file);
        // The fixture is under 4096 bytes, so the refusal must come from the declared picture
        // sizes, not from how much data there is.
        ASSERT_LT(bytes.size(), 4096) << c.file;
        const std::vector<qsizetype> bmps = BmpOffsets(bytes);
        // `refused` indexes the BMPs found, so there must be more of them than that index.
        ASSERT_GT(bmps.size(), c.refused) << c.file;
        TSGNPanels project;
        project.AddPanel()->Name = QStringLiteral("open");
        auto error = project.LoadFromFile(bytes);
        ASSERT_TRUE(error.has_value()) << c.file;
        // The error points at the "BM" of the refused picture: the second BMP in the first file,
        // the eleventh in the second.
        EXPECT_EQ(error->Offset, bmps[c.refused]) << c.file;
        EXPECT_TRUE(error->Expected.contains(QLatin1String(c.expected)))
            << error->Describe().toStdString();
        // The panel that was open before the failed load is still the only one.
        ASSERT_EQ(project.Count(), 1);
        EXPECT_EQ(project.Items(0)->Name, QStringLiteral("open"));
    }
}

TEST(ProjectFile, TextsTooLongForTheFormatAreRefused)
{
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    auto* text = static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text));
    // The output starts as a marker, so a refused save can be seen to leave it untouched.
    QByteArray bytes = "untouched";

    // 65536 characters is one more than a 16-bit length can hold; 65535 is the longest line that
    // saves and loads back.
    text->Lines = QStringList{QString(65536, 'x')};
    auto error = project.SaveToFile(&bytes);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains("65536")) << error->toStdString();
    EXPECT_EQ(bytes, "untouched");

    text->Lines = QStringList{QString(65535, 'x')};
    ASSERT_FALSE(project.SaveToFile(&bytes).has_value());
    TSGNPanels loaded;
    ASSERT_FALSE(loaded.LoadFromFile(bytes).has_value());
    EXPECT_EQ(static_cast<TSGNText*>(loaded.Items(0)->Items.Items(0))->Lines[0].size(), 65535);

    auto* rtf = static_cast<TSGNRtf*>(panel->Items.AddItem(KindCodes::Rtf));
    rtf->RtfStream = QByteArray(65536, 'r');
    // Rich text is held to the same limit, counted in bytes.
    EXPECT_TRUE(project.SaveToFile(&bytes).has_value());
}

TEST(ProjectFile, SaveIsAtomicAndReportsFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tesslar.sgn");
    TSGNPanels project;
    project.AddPanel();
    ASSERT_FALSE(ProjectFile::Save(path, project).has_value());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    // A one-panel project saves to the same 114 bytes checked above.
    EXPECT_EQ(saved.size(), 114);

    // A refused save leaves the previous file as it was.
    static_cast<TSGNText*>(project.Items(0)->Items.AddItem(KindCodes::Text))->Lines =
        QStringList{QString(70000, 'y')};
    EXPECT_TRUE(ProjectFile::Save(path, project).has_value());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    file.close();
    // Only the target file remains in the folder, so the refused save left no temporary file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tesslar.sgn"});

    // Saving into a folder that does not exist reports an error.
    auto error = ProjectFile::Save(dir.filePath("missing/dir/x.sgn"), project);
    EXPECT_TRUE(error.has_value());
}

TEST(ProjectFile, LoadReportsTheFileAndOffset)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.sgn");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A panel count of 1 followed by 30 filler bytes, too short for a panel record.
    file.write(Hex("0100") + QByteArray(30, 'z'));
    file.close();
    TSGNPanels project;
    auto error = ProjectFile::Load(path, project);
    ASSERT_TRUE(error.has_value());
    // The message names the file and the byte at which reading stopped.
    EXPECT_TRUE(error->contains(path));
    EXPECT_TRUE(error->contains("at byte")) << error->toStdString();
    // A file that does not exist is reported as an error too.
    EXPECT_TRUE(ProjectFile::Load(dir.filePath("none.sgn"), project).has_value());

    // SetAsideDamaged moves the file to a new name containing "damaged" and returns that name; the
    // original path no longer exists.
    const QString aside = ProjectFile::SetAsideDamaged(path);
    EXPECT_TRUE(aside.contains("damaged")) << aside.toStdString();
    EXPECT_TRUE(QFile::exists(aside));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
