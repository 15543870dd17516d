// lumaxis render run as a process on a real project file.
#include "items/SGNRtf.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "support/ProgramRun.h"
#include "support/SampleProjects.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The default item of the project made with 3 is rendered. Every lit pixel must be pure red, more
// than 100 must be lit, and the lit area must sit in the middle.
TEST(CmdRender, DefaultItemShowsWelcomeInRedCentred)
{
    QTemporaryDir dir;
    const QString project = SaveRichTextProject(dir.path(), 3);
    const QString out = dir.filePath(QStringLiteral("pages"));
    // Panels and items are counted from 1; item 0 is refused further down.
    const ProgramRun r =
        RunLumaxis({"render", project, "--panel", "1", "--item", "1", "--out", out});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("1 page(s) of 128 x 32"))) << r.Out.toStdString();
    // Rendered pages are named with two digits, starting at page-01.png.
    QImage page(QDir(out).filePath(QStringLiteral("page-01.png")));
    ASSERT_EQ(page.size(), QSize(128, 32));
    // The conversion gives every pixel the same RGB32 form, whatever format the PNG loaded in.
    page = page.convertToFormat(QImage::Format_RGB32);
    int lit = 0, minX = 128, maxX = -1, minY = 32, maxY = -1;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 128; ++x) {
            const QRgb px = page.pixel(x, y);
            // The alpha byte is masked off, so only black counts as unlit.
            if ((px & 0xFFFFFF) == 0)
                continue;
            // Only the red plane is lit, fully.
            EXPECT_EQ(px & 0xFFFFFF, 0xFF0000u) << x << "," << y;
            ++lit;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    EXPECT_GT(lit, 100);
    // Centred both ways within a pixel or two.
    EXPECT_LE(std::abs(minX - (127 - maxX)), 2);
    EXPECT_LE(std::abs(minY - (31 - maxY)), 2);
    // A copy of the page is kept in the build folder; nothing checks it.
    page.save(QStringLiteral(LUMAXIS_BINARY_DIR "/render-default-item.png"));
}

// On the panel made with 2, the rich text is replaced by two words in the RTF colour table's first
// and second colours.
TEST(CmdRender, TwoColourPanelShowsRedAndGreenText)
{
    QTemporaryDir dir;
    const QString project = SaveRichTextProject(dir.path(), 2);
    TSGNPanels panels;
    // Items(0) is the first panel, and its Items(0) is its first item, which the cast takes to be
    // the rich text.
    ASSERT_FALSE(ProjectFile::Load(project, panels).has_value());
    auto* rtf = static_cast<TSGNRtf*>(panels.Items(0)->Items.Items(0));
    // In RTF, \fs32 is 16 points because \fs counts half-points. \cf1 picks red and \cf2 green
    // from the colour table, whose entry 0 is empty.
    rtf->RtfStream =
        QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"
                          "\\f0\\fs32\\cf1 RED\\cf2 GRN}");
    // The changed item is saved back to the same project path, so the render reads the new RTF.
    ASSERT_FALSE(ProjectFile::Save(project, panels).has_value());

    const QString out = dir.filePath(QStringLiteral("pages"));
    const ProgramRun r =
        RunLumaxis({"render", project, "--panel", "1", "--item", "1", "--out", out});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The render reports the panel's colour mode and its number of planes.
    EXPECT_TRUE(r.Out.contains(QStringLiteral("colour mode 2 (2 plane(s))")))
        << r.Out.toStdString();
    const QImage page = QImage(QDir(out).filePath(QStringLiteral("page-01.png")))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(page.size(), QSize(128, 32));
    // The red word lights only red LEDs and lies left of the green word,
    // which lights only green ones; no blue plane on this panel.
    int redRight = -1, greenLeft = 128, red = 0, green = 0, other = 0;
    // Sorts every pixel into full red, full green, unlit or other, and tracks the right edge of
    // the red pixels and the left edge of the green ones.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 128; ++x) {
            const QRgb px = page.pixel(x, y) & 0xFFFFFF;
            if (px == 0xFF0000u) {
                ++red;
                redRight = std::max(redRight, x);
            } else if (px == 0x00FF00u) {
                ++green;
                greenLeft = std::min(greenLeft, x);
            } else if (px != 0) {
                ++other;
            }
        }
    }
    EXPECT_GT(red, 30);
    EXPECT_GT(green, 30);
    // Any other lit colour, such as blue or a mix, would be wrong on a two-plane panel.
    EXPECT_EQ(other, 0);
    // RED comes before GRN in the RTF, so every red pixel must lie left of every green one.
    EXPECT_LT(redRight, greenLeft);
}

TEST(CmdRender, RefusesOtherKindsAndBadNumbers)
{
    QTemporaryDir dir;
    const QString project = SaveRichTextProject(dir.path(), 1);
    const QString out = dir.filePath(QStringLiteral("pages"));
    // Item 2 of this project is not rich text, so render refuses it.
    ProgramRun r = RunLumaxis({"render", project, "--panel", "1", "--item", "2", "--out", out});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("rich-text items only"))) << r.Err.toStdString();
    r = RunLumaxis({"render", project, "--panel", "2", "--item", "1", "--out", out});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("no panel 2")));
    r = RunLumaxis({"render", project, "--panel", "1", "--item", "0", "--out", out});
    EXPECT_EQ(r.ExitCode, 2);
    r = RunLumaxis(
        {"render", dir.filePath("missing.sgn"), "--panel", "1", "--item", "1", "--out", out});
    EXPECT_EQ(r.ExitCode, 2);
    // None of the refused runs created the output folder.
    EXPECT_FALSE(QDir(out).exists());
    // An output folder that cannot be made is an output not written.
    r = RunLumaxis({"render", project, "--panel", "1", "--item", "1", "--out", project + "/pages"});
    EXPECT_EQ(r.ExitCode, 1);
}

} // namespace
