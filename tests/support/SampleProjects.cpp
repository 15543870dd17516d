/*
 * Builds projects in memory and saves them with ProjectFile::Save into the given directory,
 * returning the file's path. Each starts from a new TSGNPanels and adds panels. It clears each
 * panel's zones before adding its own. It adds items by kind code, casting the returned item to
 * that kind's class to set its fields. A failed save is recorded as a test failure, but the path
 * is returned either way.
 */
#include "support/SampleProjects.h"

#include "items/SGNConter.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "items/SGNTemperature.h"
#include "items/SGNText.h"
#include "items/SGNTimer.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

QString SaveRichTextProject(const QString& dir, int colourMode)
{
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    // 16 and 4 give the 128 x 32 size named in the header; the third byte is the colour mode.
    panel->HardwareParams[0] = 16;
    panel->HardwareParams[1] = 4;
    panel->HardwareParams[2] = static_cast<uint8_t>(colourMode);
    // Clearing first leaves exactly one zone, the one added next.
    panel->Zones.Clear();
    panel->Zones.AddZone(0, 0, 128, 32);
    panel->Items.AddItem(KindCodes::Rtf);
    static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text))->Lines =
        QStringList{QStringLiteral("Hi")};
    const QString path = QDir(dir).filePath(QStringLiteral("project.sgn"));
    // Save returns a value only when it fails, so any error fails the calling test.
    EXPECT_FALSE(ProjectFile::Save(path, project).has_value());
    return path;
}

QString SaveEveryKindProject(const QString& dir)
{
    TSGNPanels project;
    project.PortNumber = 3;
    TSGNPanel* panel = project.AddPanel();
    panel->Name = QStringLiteral("店 front");
    panel->HardwareParams = {16, 4, 3, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    panel->Zones.Clear();
    panel->Zones.LayoutType = 1;
    panel->Zones.AddZone(0, 0, 64, 32);
    panel->Zones.AddZone(64, 0, 128, 32);
    auto* text = static_cast<TSGNText*>(panel->Items.AddItem(KindCodes::Text));
    text->Lines = QStringList{QStringLiteral("今天 \"Open\""), QString(), QStringLiteral("8-20")};
    text->Params.SetZone(1);
    text->Params.SetFrameStyle(5);
    text->Params.SetFlashMode(2);
    text->Params.SetClearFirst(true);
    text->Params.StartDate = -1.25; // before 1899-12-30, with a time of day
    text->Params.StopTime = 0.1;
    text->Params.Reserved47 = 7;
    text->Params.Reserved54 = 0xBEEF;
    auto* rtf = static_cast<TSGNRtf*>(panel->Items.AddItem(KindCodes::Rtf));
    rtf->Caption.clear(); // stored without a caption
    rtf->PageLayout = 1;
    rtf->Params.SetZone(2);
    auto* image = static_cast<TSGNImage*>(panel->Items.AddItem(KindCodes::Image));
    // The 64 x 32 picture matches zone 0, the zone it is encoded for below.
    QImage picture(64, 32, QImage::Format_RGB888);
    picture.fill(Qt::black);
    // Every fifth column gets one dot on a falling diagonal (row x / 2, at most 29) whose green
    // grows with x up to 240, so the picture is not uniform.
    for (int x = 0; x < 64; x += 5)
        picture.setPixelColor(x, x / 2, QColor(255, x * 4, 0));
    image->SetPicture(picture);
    // Encodes for zone 0 with the panel's colour mode, so the saved item holds encoded planes as
    // well as the picture.
    image->EncodePlanes(panel->HardwareParams, *panel->Zones.Zone(0));
    panel->Items.AddItem(KindCodes::Image); // never given a picture
    static_cast<TSGNTimer*>(panel->Items.AddItem(KindCodes::Timer))->SetDialMode(true);
    static_cast<TSGNTemperature*>(panel->Items.AddItem(KindCodes::Temperature))->Template =
        QStringLiteral("{W}℃");
    auto* counter = static_cast<TSGNConter*>(panel->Items.AddItem(KindCodes::Counter));
    counter->Digits = 4;
    counter->TargetDate = 46418;
    panel->Items.AddItem(KindCodes::TimerEx);
    // Apart from Id 40 and an empty name, the second panel keeps what AddPanel gives it.
    TSGNPanel* second = project.AddPanel();
    second->Id = 40;
    second->Name = QString();
    const QString path = QDir(dir).filePath(QStringLiteral("every-kind.sgn"));
    EXPECT_FALSE(ProjectFile::Save(path, project).has_value());
    return path;
}
