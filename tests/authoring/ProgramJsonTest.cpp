// Programs read in memory: the conveniences for hand-written JSON.
#include "authoring/ProgramJson.h"
#include "authoring/RTFDecodeUnit.h"
#include "authoring/RtfReader.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

// A name or a numeric KindCode selects each item's kind. 32777 is 0x8009, which is used as it is.
TEST(ProgramJson, KindsByName)
{
    TSGNPanels project;
    // Read returns an empty optional on success and an error text on failure.
    ASSERT_FALSE(ProgramJson::Read(R"({"Panels": [{"Items": [
        {"Kind": "text"}, {"Kind": "rich-text"}, {"Kind": "picture"}, {"Kind": "clock"},
        {"Kind": "temperature"}, {"Kind": "countdown"}, {"KindCode": 32777}]}]})",
                                   QString(), project));
    const TSGNUnits& items = project.Items(0)->Items;
    // In order: text, rich-text, picture, clock, temperature, countdown, then the raw code.
    const uint16_t expected[] = {0x8001, 0x8002, 0x8003, 0x8004, 0x8006, 0x8007, 0x8009};
    ASSERT_EQ(items.Count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(items.Items(i)->KindCode, expected[i]);
    const auto why = ProgramJson::Read(
        R"({"Panels": [{"Items": [{"Kind": "clock", "KindCode": 32769}]}]})", QString(), project);
    ASSERT_TRUE(why.has_value());
    // The error names the JSON path of the offending field.
    EXPECT_EQ(*why, "Panels[0].Items[0].KindCode: 32769 is not the kind \"clock\"");
    // The project still holds the seven items from the earlier successful read.
    EXPECT_EQ(project.Items(0)->Items.Count(), 7); // unchanged by the failed read
}

TEST(ProgramJson, RichTextFromPlainTextInAFontSizeAndColour)
{
    TSGNPanels project;
    ASSERT_FALSE(ProgramJson::Read(R"({"Panels": [{
        "HardwareParams": [16, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
        "Items": [{"Kind": "rich-text", "Text": "Sale 20%", "Font": "宋体", "Size": 12,
                   "Color": "#00ff00"}]}]})",
                                   QString(), project)
                     .has_value());
    TSGNPanel& panel = *project.Items(0);
    auto& rtf = static_cast<TSGNRtf&>(*panel.Items.Items(0));
    // The caption keeps only the first six characters of the text.
    EXPECT_EQ(rtf.Caption, "Sale 2");
    QTextDocument doc;
    // Parsing RtfStream back shows that the plain text, font, point size and colour all went into
    // the generated RTF.
    RtfReader::Read(rtf.RtfStream, doc);
    EXPECT_EQ(doc.toPlainText(), "Sale 20%");
    const QTextCharFormat format = doc.begin().begin().fragment().charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), "宋体");
    EXPECT_EQ(format.fontPointSize(), 12);
    EXPECT_EQ(format.foreground().color(), QColor(0, 255, 0));
    // The zone of the 128 x 16 panel, rendered as a send renders it.
    TRTFDecodeUnit renderer;
    ASSERT_TRUE(TRTFDecodeUnit::RenderItem(rtf, panel, renderer));
    // One mode 1 plane of the whole 128 x 16 panel: 128 * 16 / 8 = 256 bytes.
    EXPECT_EQ(rtf.PageAt(0)->size(), 128 * 16 / 8);
}

TEST(ProgramJson, RichTextFromAnRtfFile)
{
    const QString dir = QStringLiteral(LUMAXIS_FIXTURES "/rtf");
    TSGNPanels project;
    // RtfFile is resolved against the directory passed as the second argument.
    ASSERT_FALSE(
        ProgramJson::Read(
            R"({"Panels": [{"Items": [{"Kind": "rich-text", "RtfFile": "libreoffice-shop.rtf"}]}]})",
            dir, project)
            .has_value());
    QFile file(dir + "/libreoffice-shop.rtf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto& rtf = static_cast<const TSGNRtf&>(*project.Items(0)->Items.Items(0));
    // RtfStream is the file's bytes plus one trailing NUL byte.
    EXPECT_EQ(rtf.RtfStream, file.readAll() + QByteArray(1, '\0'));
    EXPECT_FALSE(rtf.Caption.isEmpty());
}

TEST(ProgramJson, ZonesByLayoutAndSizes)
{
    TSGNPanels project;
    // [16, 4, 1] is 128 x 32. LRPartition with size 48 cuts it into columns 0..48 and 48..128.
    ASSERT_FALSE(ProgramJson::Read(R"({"Panels": [{
        "HardwareParams": [16, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
        "Zones": {"Layout": "LRPartition", "Sizes": [48]},
        "Items": [{"Kind": "text"}, {"Kind": "picture", "Zone": 2}, {"Kind": "clock"}]}]})",
                                   QString(), project)
                     .has_value());
    const TSGNPanel& panel = *project.Items(0);
    EXPECT_EQ(panel.Zones.LayoutType, 1);
    ASSERT_EQ(panel.Zones.ZoneCount(), 2);
    EXPECT_EQ(*panel.Zones.Zone(0), (TZoneRect{0, 0, 48, 32}));
    EXPECT_EQ(*panel.Zones.Zone(1), (TZoneRect{48, 0, 128, 32}));
    // Items without a zone follow the one before them (zone 1 at first);
    // the picture is made for its 80 x 32 zone.
    const int zones[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel.Items.Items(i)->Params.Zone(), zones[i]);
    // The picture is sized for the 80 x 32 zone in one plane: 80 * 32 / 8 = 320 bytes.
    EXPECT_EQ(static_cast<const TSGNImage&>(*panel.Items.Items(1)).ImageSize, 80 * 32 / 8);

    // Three refusals: a size wider than the panel, an unknown layout name, and sizes with no
    // layout.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"Layout": "LRPartition", "Sizes": [200]})",
         "Panels[0].Zones.Sizes: [200] do not give \"LRPartition\" zones inside a panel of 128 x "
         "32 pixels"},
        {R"({"Layout": "Diagonal"})",
         "Panels[0].Zones.Layout: \"Diagonal\" is not one of NoPartition"},
        {R"({"Sizes": [64]})", "Panels[0].Zones.Sizes: sizes need a Layout"},
    };
    for (auto [zonesJson, expected] : refused) {
        // Each zone object is spliced into the same 128 x 32, mode 1 panel.
        const QByteArray program =
            QByteArray(
                R"({"Panels": [{"HardwareParams": [16, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "Zones": )") +
            zonesJson + "}]}";
        const auto why = ProgramJson::Read(program, QString(), project);
        ASSERT_TRUE(why.has_value()) << zonesJson;
        // Only the start of each message is compared, so any text that follows it is not checked.
        EXPECT_TRUE(why->startsWith(QString::fromUtf8(expected))) << why->toStdString();
    }
}

} // namespace
