// The virtual card's program storage: pages by number, continuation blocks
// at their offsets, begin and end marks, the page files and export files.
#include "items/SGNImage.h"
#include "items/SGNText.h"
#include "items/SGNTimer.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "model/SGNPartition.h"
#include "protocol/ExportRecord.h"
#include "protocol/ProgramSend.h"
#include "support/JsonFile.h"
#include "vcard/VirtualCard.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Builds block b of the item for page `page` and hands it to the card.
void Give(VirtualCard& card, TSGNSendMsg& item, int page, int block)
{
    // The reply is checked only through Answer's result and is then dropped.
    std::array<uint8_t, 52> reply{};
    item.Params.PageNo = static_cast<uint16_t>(page);
    // Prepare runs only before block 0, and later blocks only move BlockIndex, so calls for one
    // item start at block 0 and go up in order.
    if (block == 0)
        item.Prepare();
    item.BlockIndex = block;
    item.FillBlock();
    item.BuildPacket();
    // A fatal assertion in a helper returns from the helper only, and the calling test goes on.
    ASSERT_TRUE(card.Answer(item.SendBuffer.data(), item.PacketLength(), reply));
}

void Boundary(VirtualCard& card, uint8_t flag)
{
    TSGNUnit unit;
    unit.Command = 25;
    unit.BuildPacket();
    // The flag goes into byte 16 after BuildPacket and before SealPacket, so it is in the packet
    // when it is sealed. These tests send 0 to begin a program and 1 to end it.
    unit.SendBuffer[16] = flag;
    unit.SealPacket();
    std::array<uint8_t, 52> reply{};
    ASSERT_TRUE(card.Answer(unit.SendBuffer.data(), unit.PacketLength(), reply));
}

std::array<uint8_t, 16> Hardware(uint8_t w8, uint8_t h8, uint8_t mode)
{
    std::array<uint8_t, 16> hw{};
    // Width and height are in units of 8 pixels, so Hardware(20, 16, 2) gives 160 × 128.
    hw[0] = w8;
    hw[1] = h8;
    hw[2] = mode;
    return hw;
}

} // namespace

TEST(VirtualProgram, ReassemblesPagesAndWritesThem)
{
    VirtualCardState state;
    state.HardwareParams = Hardware(20, 16, 2); // 160 x 128, two colours
    state.ZoneTable = {1, 0, 0, 20, 16};
    VirtualCard card({}, state);

    // A picture of 160 x 128 in two planes (5120 bytes, five blocks): the
    // red plane has its top-left pixel lit, the green its bottom-right.
    TSGNImage picture;
    picture.BlankPicture(state.HardwareParams, TZoneRect{0, 0, 160, 128});
    // Each plane holds 160 × 128 / 8 = 2560 bytes, so two planes make 5120 bytes and each of the
    // five blocks carries 1024.
    ASSERT_EQ(picture.GetBlockCount(), 5);
    // Bit 0x80 of byte 0 is pixel (0, 0) of the first plane, and bit 0x01 of byte 5119 is the last
    // pixel of the second plane.
    picture.ImageData[0] = static_cast<char>(0x80);
    picture.ImageData[5119] = 0x01;
    TSGNText text;
    text.Lines = QStringList{QStringLiteral("Hi中")};
    TSGNTimer clock;

    // The pages are sent between a begin mark and an end mark, and the program is not complete
    // until the end mark arrives.
    Boundary(card, 0);
    Give(card, text, 1, 0);
    for (int b = 0; b < 5; ++b)
        Give(card, picture, 2, b);
    Give(card, clock, 3, 0);
    EXPECT_FALSE(card.Program().Complete);
    Boundary(card, 1);

    const VirtualProgram program = card.Program();
    EXPECT_EQ(program.Begins, 1);
    EXPECT_EQ(program.Ends, 1);
    EXPECT_TRUE(program.Complete);
    ASSERT_EQ(program.Pages.size(), 3u);
    // Pages are looked up by page number, not by position.
    const VirtualPage& pic = program.Pages.at(2);
    EXPECT_EQ(pic.Blocks, 5);
    EXPECT_EQ(pic.Data.size(), 5120u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(pic.Data.data()), 5120), picture.ImageData);
    EXPECT_EQ(pic.Params[2], 1) << "the first block's effect is kept, not a block offset";

    QTemporaryDir dir;
    std::string why;
    ASSERT_TRUE(card.WriteProgram(dir.path().toStdString(), &why)) << why;
    const QJsonObject t = ReadJson(dir.filePath(QStringLiteral("page-001.json")));
    EXPECT_EQ(t.value("Kind").toString(), QStringLiteral("text"));
    // Each character becomes one code, and TextLength counts two bytes per code, so three codes
    // give 6.
    EXPECT_EQ(t.value("Codes").toArray(), (QJsonArray{0x48, 0x69, 0x0B9D}));
    EXPECT_EQ(t.value("TextLength").toInt(), 6);
    EXPECT_EQ(t.value("Zone").toInt(), 1);
    const QJsonObject c = ReadJson(dir.filePath(QStringLiteral("page-003.json")));
    EXPECT_EQ(c.value("Kind").toString(), QStringLiteral("clock"));
    EXPECT_EQ(c.value("Codes").toArray().size(), 19);
    EXPECT_EQ(c.value("Codes").toArray().at(2).toInt(), 11);

    const QJsonObject p = ReadJson(dir.filePath(QStringLiteral("page-002.json")));
    EXPECT_EQ(p.value("Kind").toString(), QStringLiteral("picture"));
    EXPECT_EQ(p.value("Blocks").toInt(), 5);
    EXPECT_FALSE(p.contains("Codes"));
    // The picture page names its PNG file. A lit bit in the first plane draws red, a lit bit in
    // the second draws green, and an unlit pixel stays black.
    const QImage png(dir.filePath(p.value("Png").toString()));
    ASSERT_EQ(png.size(), QSize(160, 128));
    EXPECT_EQ(png.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(png.pixel(159, 127), qRgb(0, 255, 0));
    EXPECT_EQ(png.pixel(1, 0), qRgb(0, 0, 0));
    // Only picture pages get a PNG. The text page has its JSON file alone.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("page-001.png"))));

    // A new program replaces the old one.
    Boundary(card, 0);
    // A begin mark clears the pages received before it.
    EXPECT_TRUE(card.Program().Pages.empty());
}

TEST(VirtualProgram, LoadsAnExportFileAndRejectsDamagedRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("led.sd"));
    TSGNText text;
    text.Lines = QStringList{QStringLiteral("AB")};
    // The text item is built as a single packet, the way Give builds block 0, and becomes the
    // first record.
    text.Prepare();
    text.FillBlock();
    text.BuildPacket();
    TSGNUnit end;
    end.Command = 25;
    end.BuildPacket();
    // Flag 1 is the end mark, which is why the loaded program is complete.
    end.SendBuffer[16] = 1;
    end.SealPacket();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(ExportRecord::Append(f, text));
        ASSERT_TRUE(ExportRecord::Append(f, end));
    }
    VirtualCard card;
    std::string why;
    ASSERT_TRUE(card.LoadExportFile(path.toStdString(), &why)) << why;
    EXPECT_TRUE(card.Program().Complete);
    ASSERT_EQ(card.Program().Pages.count(1), 1u);
    // Each character is stored in two bytes, low byte first, so 'A' becomes 0x41, 0.
    EXPECT_EQ(card.Program().Pages.at(1).Data, (std::vector<uint8_t>{0x41, 0, 0x42, 0}));

    // A spoilt checksum in the second record is reported with its offset.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Records are 2048 bytes each, so byte 2048 + 20 lies in the second record, the end mark.
    f.seek(2048 + 20);
    f.write("\x07", 1);
    // Closing the file writes the change out before the card reads it.
    f.close();
    VirtualCard second;
    EXPECT_FALSE(second.LoadExportFile(path.toStdString(), &why));
    EXPECT_NE(why.find("offset 2048"), std::string::npos) << why;
    EXPECT_EQ(second.Program().Pages.size(), 1u) << "the records before it are kept";

    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Cutting the file to 4000 bytes leaves 4000 − 2048 = 1952 bytes of the second record.
    f.resize(4000);
    f.close();
    EXPECT_FALSE(VirtualCard().LoadExportFile(path.toStdString(), &why));
    EXPECT_NE(why.find("1952 of 2048"), std::string::npos) << why;
}

TEST(VirtualProgram, ExportFileCarriesThePanelSizeAndColours)
{
    // A 64 x 16 three-colour panel: the export's parameter and zone records
    // tell the card how to draw the picture page.
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    // The panel is 8 × 8 = 64 by 2 × 8 = 16 pixels, in colour mode 3.
    panel->HardwareParams[0] = 8;
    panel->HardwareParams[1] = 2;
    panel->HardwareParams[2] = 3;
    panel->Zones.Clear();
    panel->Zones.AddZone(0, 0, 64, 16);
    auto* picture = static_cast<TSGNImage*>(panel->Items.AddItem(KindCodes::Image));
    picture->BlankPicture(panel->HardwareParams, TZoneRect{0, 0, 64, 16});
    // Each plane holds 64 × 16 / 8 = 128 bytes, and three planes make 384. A row is 8 bytes, so
    // bit 0x80 of byte 1 is x = 8, and bit 0x01 of a plane's last byte is (63, 15).
    ASSERT_EQ(picture->ImageSize, 384);
    picture->ImageData[0] = static_cast<char>(0x80);       // red at (0, 0)
    picture->ImageData[128 + 1] = static_cast<char>(0x80); // green at (8, 0)
    picture->ImageData[256 + 127] = 0x01;                  // blue at (63, 15)

    QTemporaryDir dir;
    const QString sd = dir.filePath(QStringLiteral("led.sd"));
    QString error;
    ASSERT_EQ(ProgramSend::ExportSdFile(panel, sd, {}, &error), ProgramSend::ExportOutcome::Saved);
    VirtualCard card;
    std::string why;
    ASSERT_TRUE(card.LoadExportFile(sd.toStdString(), &why)) << why;
    // The card's state now holds the colour mode read from the file.
    EXPECT_EQ(card.State().HardwareParams[2], 3);
    ASSERT_TRUE(card.WriteProgram(dir.filePath(QStringLiteral("out")).toStdString(), &why)) << why;
    // The picture is the only item, so it becomes page 1 and is drawn from all three planes.
    const QImage png(dir.filePath(QStringLiteral("out/page-001.png")));
    ASSERT_EQ(png.size(), QSize(64, 16));
    EXPECT_EQ(png.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(png.pixel(8, 0), qRgb(0, 255, 0));
    EXPECT_EQ(png.pixel(63, 15), qRgb(0, 0, 255));
    EXPECT_EQ(png.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(VirtualProgram, ExportFileOfStrayContinuationBlocksKeepsWhatACardHolds)
{
    // 200 continuation blocks, each for a page of its own at the last offset
    // a block can name (63 KB); every other one on a page of character codes.
    QTemporaryDir dir;
    const QString sd = dir.filePath(QStringLiteral("led.sd"));
    {
        QFile f(sd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        TSGNImage stray;
        // Every byte is 0x55, so each block carries data wherever its offset lands.
        stray.ImageData = QByteArray(VirtualProgram::MaxPageBytes, '\x55');
        stray.ImageSize = stray.ImageData.size();
        for (int page = 1; page <= 200; ++page) {
            // Odd pages get type 0 and even pages type 2, which matches the check below that odd
            // page numbers hold character codes.
            stray.Params.TypeCode = page % 2 ? 0 : 2; // text or picture
            stray.Params.PageNo = static_cast<uint16_t>(page);
            stray.BlockIndex = 63;
            stray.FillBlock();
            stray.BuildPacket();
            ASSERT_EQ(stray.SendBuffer[13], 2);
            ASSERT_TRUE(ExportRecord::Append(f, stray));
        }
    }
    VirtualCard card;
    std::string why;
    ASSERT_TRUE(card.LoadExportFile(sd.toStdString(), &why)) << why;
    const VirtualProgram program = card.Program();
    // Of the 200 pages sent, the card holds exactly MaxPages.
    EXPECT_EQ(program.Pages.size(), size_t(VirtualProgram::MaxPages));
    for (const auto& [number, page] : program.Pages) {
        const bool codes = number % 2 == 1;
        // Although each block names the last offset, a page of character codes stays within
        // MaxCodePageBytes and a picture page within MaxPageBytes.
        EXPECT_LE(page.Data.size(),
                  size_t(codes ? VirtualProgram::MaxCodePageBytes : VirtualProgram::MaxPageBytes))
            << number;
    }

    // The page files it writes are no larger than the file it read.
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(card.WriteProgram(out.toStdString(), &why)) << why;
    qint64 written = 0;
    // The sizes of all the files written are summed and then compared with the size of the export
    // file.
    for (const QFileInfo& file : QDir(out).entryInfoList(QDir::Files))
        written += file.size();
    EXPECT_GT(written, 0);
    EXPECT_LE(written, QFileInfo(sd).size());
}
