// The project's JSON written an item at a time is the same text as the
// whole object tree converted at once.
#include "authoring/ProjectJson.h"
#include "items/SGNConter.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "items/SGNText.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <QBuffer>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QByteArray Streamed(const TSGNPanels& project, ProjectJson::Detail detail)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ProjectJson::Write(project, detail, out));
    return out.data();
}

// The JSON of a file image read one item at a time.
QByteArray StreamedFromFile(const QByteArray& image, ProjectJson::Detail detail)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bool written = false;
    const auto error = ProjectJson::WriteStored(image, detail, out, &written);
    EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
    EXPECT_TRUE(written);
    return out.data();
}

QByteArray Whole(const TSGNPanels& project, ProjectJson::Detail detail)
{
    return QJsonDocument(ProjectJson::ProjectObject(project, detail)).toJson();
}

TEST(ProjectJson, StreamedTextEqualsTheWholeDocument)
{
    TSGNPanels empty;
    TSGNPanels panelsOnly;
    panelsOnly.AddPanel();
    panelsOnly.AddPanel()->Name = QStringLiteral("\"Items\": \"@\"\n"); // looks like the seam
    TSGNPanels full;
    full.PortNumber = 4;
    full.AddPanel(); // no items, before one with items
    TSGNPanel* panel = full.AddPanel();
    static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text))->Lines =
        QStringList{QStringLiteral("Items"), QStringLiteral("今天 \"quoted\"")};
    panel->Items.AddItem(KindCodes::Rtf);
    auto* image = static_cast<TSGNImage*>(panel->Items.AddItem(KindCodes::Image));
    image->BlankPicture(panel->HardwareParams, *panel->Zones.Zone(0));
    panel->Items.AddItem(KindCodes::Counter);
    full.AddPanel()->Items.AddItem(KindCodes::Timer);

    for (const TSGNPanels* project : {&empty, &panelsOnly, &full}) {
        QByteArray image;
        ASSERT_FALSE(project->SaveToFile(&image).has_value());
        TSGNPanels loaded;
        ASSERT_FALSE(loaded.LoadFromFile(image).has_value());
        for (auto detail : {ProjectJson::Detail::Short, ProjectJson::Detail::Full}) {
            const std::string whole = Whole(*project, detail).toStdString();
            EXPECT_EQ(Streamed(*project, detail).toStdString(), whole);
            // Read from the file, as dump does: the project as a load gives
            // it (start pages renumbered, the version text unknown).
            EXPECT_EQ(StreamedFromFile(image, detail).toStdString(),
                      Whole(loaded, detail).toStdString());
        }
    }
    const QByteArray fullText = Streamed(full, ProjectJson::Detail::Full);
    EXPECT_TRUE(fullText.contains("\"Bmp\": \"Qk"));
    EXPECT_FALSE(Streamed(full, ProjectJson::Detail::Short).contains("\"Bmp\""));
}

TEST(ProjectJson, UnreadableImageWritesNothing)
{
    TSGNPanels project;
    project.AddPanel()->Items.AddItem(KindCodes::Text);
    QByteArray image;
    ASSERT_FALSE(project.SaveToFile(&image).has_value());
    image.chop(3); // the last item's record is cut short
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bool written = false;
    const auto error = ProjectJson::WriteStored(image, ProjectJson::Detail::Short, out, &written);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith("at byte ")) << error->toStdString();
    EXPECT_TRUE(out.data().isEmpty());
}

} // namespace
