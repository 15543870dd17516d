// The item editor pages driven as a user drives them: keys typed into the
// real boxes, entries chosen in the lists, the choosers answered through
// the prompts; each check looks at the item and at the preview.
#include "authoring/RTFDecodeUnit.h"
#include "authoring/frameBitmap.h"
#include "authoring/frameCounter.h"
#include "authoring/frameLimitedText.h"
#include "authoring/framePreview.h"
#include "authoring/frameRTF.h"
#include "authoring/frameSendMsg.h"
#include "authoring/frameTemperature.h"
#include "authoring/frameText.h"
#include "authoring/frameTimer.h"
#include "items/PlaneImage.h"
#include "items/SGNConter.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "items/SGNTemperature.h"
#include "items/SGNText.h"
#include "items/SGNTimer.h"
#include "model/DayNumber.h"
#include "model/SGNPanel.h"
#include "support/AnsweredPrompts.h"
#include "support/TestPanels.h"
#include "support/WidgetInput.h"
#include "support/WindowWatch.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

// Readable failure output for Qt strings.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Colours lit anywhere in image, as 0xRRGGBB.
QSet<QRgb> Colours(const QImage& image)
{
    // Alpha is masked off, so a pixel counts as lit only when its red, green or blue is non-zero.
    // Equal colours collapse in the set, so a result of {0xFF0000} means every lit pixel is pure
    // red.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

// A 128 x 32 one-colour panel in two 64-pixel zones side by side, with the
// preview and the prompts a page works with.
class Editors : public ::testing::Test
{
protected:
    // The fixture rebuilds the same panel before each test, so a test may resize zones or change
    // the colour mode without affecting the next one.
    void SetUp() override
    {
        MakeSideBySidePanel(panel, 1);
        // A fatal failure here makes gtest skip the test body, so no test writes into a missing
        // directory.
        ASSERT_TRUE(dir.isValid());
    }

    // Preview and prompts are set before the page is shown and before any BindItem, so the first
    // bind can already draw into the preview. Showing the page lets setFocus and key clicks reach
    // its boxes.
    template <class Page> void Attach(Page& page)
    {
        page.SetPreview(&preview);
        page.SetPrompts(&prompts);
        page.show();
    }

    TSGNPanel panel;
    TPreviewFrame preview;
    TAnsweredPrompts prompts;
    // Holds the pictures and RTF files the tests write; it is removed together with the fixture.
    QTemporaryDir dir;
};

// ---- text ----

TEST_F(Editors, TypedTextIsStoredAndDrawnOnceTypingPauses)
{
    TTextFrame page;
    Attach(page);
    TSGNText item;
    item.Lines.clear();
    item.Params.SetZone(2);
    item.Params.Color = 1;
    page.BindItem(&item, &panel);
    EXPECT_EQ(preview.Item(), &item);
    // The spy counts ItemChanged signals from here on, so the stores caused by typing can be
    // counted.
    QSignalSpy changed(&page, &TItemEditorFrame::ItemChanged);

    QTest::keyClicks(page.TextMemo, "abc");
    // The page holds typed keys on its edit timer; nothing reaches the item until typing pauses.
    EXPECT_TRUE(item.Lines.isEmpty()) << "nothing stored while typing";
    ASSERT_TRUE(PumpUntil([&] { return changed.count() > 0; }, 3000));
    EXPECT_EQ(changed.count(), 1) << "three keys, one store";
    EXPECT_EQ(item.Lines, QStringList{"abc"});
    EXPECT_EQ(page.CounterLabel->text(), QStringLiteral("5/256"));
    // Three 8-pixel cells drawn in red in zone 2 of the panel.
    const QImage& led = preview.LedImage();
    // Zone 2 starts at x 64, and three 8-pixel cells cover x 64 to 87. So the 24-pixel strip is
    // lit only in red (colour 1), and everything from x 88 to the panel's right edge stays dark.
    EXPECT_EQ(Colours(led.copy(64, 0, 24, 16)), QSet<QRgb>{0xFF0000});
    EXPECT_TRUE(Colours(led.copy(88, 0, 40, 32)).isEmpty());

    // Picking a colour in the list stores it straight away; it does not go through the edit timer.
    ASSERT_TRUE(ChooseEntry(page.SendMsgPropertyFrame1->ColorBox, "Yellow"));
    EXPECT_EQ(item.Params.Color, 3);
    // Redrawn at once in the new colour.
    EXPECT_EQ(Colours(preview.LedImage().copy(64, 0, 64, 32)), QSet<QRgb>{0xFFFF00});
}

TEST_F(Editors, TextRunsOnAcrossLinesAndOnlyTheZoneWidthBreaksRows)
{
    TTextFrame page;
    Attach(page);
    TSGNText item;
    item.Params.SetZone(1);
    item.Lines = QStringList{"abcd", "efgh", "ij"};
    // The three stored lines are laid out as one run of 10 letters. At 8 letters a 64-pixel row,
    // row 0 is full and row 1 holds "ij" in x 0 to 15.
    page.BindItem(&item, &panel);
    // 10 letters, 8 a row: two rows of a 32-pixel page.
    EXPECT_EQ(page.PreviewImage().size(), QSize(64, 32));
    EXPECT_FALSE(Colours(page.PreviewImage().copy(0, 0, 64, 16)).isEmpty());
    EXPECT_FALSE(Colours(page.PreviewImage().copy(0, 16, 16, 16)).isEmpty());
    EXPECT_TRUE(Colours(page.PreviewImage().copy(16, 16, 48, 16)).isEmpty());
    EXPECT_EQ(page.CounterLabel->text(), QStringLiteral("16/256"));
}

TEST_F(Editors, StoredTextLongerThanTheBoxIsKeptWhole)
{
    TTextFrame page;
    Attach(page);
    TSGNText item;
    // 300 characters already exceed the box's limit of 256 before the user has typed anything.
    const QString longLine(300, QLatin1Char('x'));
    item.Lines = QStringList{longLine, "tail"};
    page.BindItem(&item, &panel);
    EXPECT_EQ(page.CounterLabel->text(), QStringLiteral("308/256"));
    // No more can be typed, and a commit loses nothing.
    page.TextMemo->moveCursor(QTextCursor::End);
    // These keys are refused because the box is over its limit, so the commit that follows writes
    // the stored lines back unchanged.
    QTest::keyClicks(page.TextMemo, "zz");
    page.CommitItem();
    EXPECT_EQ(item.Lines, (QStringList{longLine, "tail"}));
    // Deleting is allowed.
    QTest::keyClick(page.TextMemo, Qt::Key_Backspace);
    page.CommitItem();
    EXPECT_EQ(item.Lines, (QStringList{longLine, "tai"}));
}

TEST_F(Editors, TheBoxTakesAtMost256Characters)
{
    TTextFrame page;
    Attach(page);
    TSGNText item;
    // 250 characters plus the Return (which counts two) leave room for 4 more, so of "bcdefg" only
    // "bcde" is kept.
    item.Lines = QStringList{QString(250, QLatin1Char('a'))};
    page.BindItem(&item, &panel);
    page.TextMemo->moveCursor(QTextCursor::End);
    QTest::keyClick(page.TextMemo, Qt::Key_Return); // counts two
    QTest::keyClicks(page.TextMemo, "bcdefg");
    // The test waits until the edit timer has stopped, which means the store has run, before it
    // reads the item.
    ASSERT_TRUE(PumpUntil([&] { return !page.EditTimer->isActive(); }, 3000));
    EXPECT_EQ(item.Lines, (QStringList{QString(250, QLatin1Char('a')), "bcde"}));
    EXPECT_EQ(page.CounterLabel->text(), QStringLiteral("256/256"));
    // A paste is cut to what fits.
    QApplication::clipboard()->setText(QStringLiteral("XYZ"));
    // Backspace drops the "e", which leaves exactly one free character, so the pasted "XYZ" is cut
    // to "X".
    QTest::keyClick(page.TextMemo, Qt::Key_Backspace);
    page.TextMemo->paste();
    page.CommitItem();
    EXPECT_EQ(item.Lines.value(1), QStringLiteral("bcdX"));
}

TEST_F(Editors, TextPageNamesCharactersTheSignCannotShow)
{
    TTextFrame page;
    Attach(page);
    TSGNText item;
    item.Lines = QStringList{"Ωk"};
    page.BindItem(&item, &panel);
    EXPECT_EQ(page.CounterLabel->text(),
              QStringLiteral("4/256 — 1 character the sign cannot show: Ω"));
}

// ---- clock ----

TEST_F(Editors, ClockPreviewsItsTemplateAtTheMoment)
{
    TTimerFrame page;
    Attach(page);
    // A fixed moment makes the clock's preview the same on every run.
    page.SetClock([] { return QDateTime(QDate(2025, 3, 9), QTime(9, 5, 3)); });
    TSGNTimer item;
    item.Params.SetZone(1);
    item.Params.Effect = 4;
    item.Template = QStringLiteral("{S}:{F}");
    page.BindItem(&item, &panel);
    EXPECT_TRUE(page.ClockTimer->isActive());
    // Five narrow cells.
    const QImage& cells = page.PreviewImage();
    // "{S}:{F}" previews as five 8-pixel cells. The fifth is at x 32 to 39, and nothing is lit
    // from x 40 on.
    EXPECT_FALSE(Colours(cells.copy(32, 0, 8, 16)).isEmpty());
    EXPECT_TRUE(Colours(cells.copy(40, 0, 24, 32)).isEmpty());
    // The effect list says "Static" and is off; the item keeps its effect.
    QComboBox* effects = page.SendMsgPropertyFrame1->AnimateBox;
    // Only the list shows "Static" and is disabled; the item's stored effect 4 is left as it is.
    EXPECT_EQ(effects->currentText(), QStringLiteral("Static"));
    EXPECT_FALSE(effects->isEnabled());
    EXPECT_EQ(item.Params.Effect, 4);

    // A preset is taken at once.
    page.FormatBox->setFocus();
    // Choosing a preset with the arrow keys stores it at once, without waiting for the edit timer.
    QTest::keyClick(page.FormatBox, Qt::Key_Down);
    EXPECT_EQ(item.Template, QStringLiteral("20{N}-{Y}-{R} {S}:{F}:{M} {W}"));
    // "2025-03-09 09:05:03 日": 20 narrow cells and a wide one, eight
    // narrow cells a row, two rows a page: "9:03 日" on the second page.
    ASSERT_EQ(page.PreviewImage().height(), 64);
    // The 64-pixel height means two 32-pixel pages. The first row of page 2 ends in the wide cell
    // at x 32 to 47, and x 48 onwards is dark.
    EXPECT_FALSE(Colours(page.PreviewImage().copy(32, 32, 16, 16)).isEmpty());
    EXPECT_TRUE(Colours(page.PreviewImage().copy(48, 32, 16, 32)).isEmpty());
    // Up goes back to the preset before, which is the same template without " {W}".
    QTest::keyClick(page.FormatBox, Qt::Key_Up);
    EXPECT_EQ(item.Template, QStringLiteral("20{N}-{Y}-{R} {S}:{F}:{M}"));

    // Typed text is stored after a pause of one clock step.
    page.FormatBox->lineEdit()->selectAll();
    QTest::keyClicks(page.FormatBox->lineEdit(), "{M}s");
    // Straight after typing, the template is still the old one; the store comes only after the
    // pause.
    EXPECT_NE(item.Template, QStringLiteral("{M}s"));
    ASSERT_TRUE(PumpUntil([&] { return item.Template == QStringLiteral("{M}s"); }, 4000));

    // Unbinding stops the clock timer, so the preview stops being redrawn for an item that is no
    // longer shown.
    page.UnbindItem();
    EXPECT_FALSE(page.ClockTimer->isActive());
}

TEST_F(Editors, DialModeDisablesTheFormatAndStringEnablesIt)
{
    TTimerFrame page;
    Attach(page);
    TSGNTimer item;
    page.BindItem(&item, &panel);
    // A newly made clock is in string mode.
    EXPECT_TRUE(page.StringRadio->isChecked());
    QTest::mouseClick(page.DialRadio, Qt::LeftButton);
    EXPECT_TRUE(item.IsDialMode());
    EXPECT_FALSE(page.FormatBox->isEnabled());

    // Binding a text clock after a dial clock selects "String".
    TSGNTimer text;
    // Binding sets the radios from the item each time, in both directions: dial for a dial clock,
    // string for a text clock.
    page.BindItem(&item, &panel);
    EXPECT_TRUE(page.DialRadio->isChecked());
    page.BindItem(&text, &panel);
    EXPECT_TRUE(page.StringRadio->isChecked());
    EXPECT_TRUE(page.FormatBox->isEnabled());

    page.BindItem(&item, &panel);
    // Clicking String takes the item out of dial mode and enables the format box again.
    QTest::mouseClick(page.StringRadio, Qt::LeftButton);
    EXPECT_FALSE(item.IsDialMode());
    EXPECT_TRUE(page.FormatBox->isEnabled());
}

// ---- countdown ----

TEST_F(Editors, CountdownTakesItsDateDigitsAndTemplate)
{
    TCounterFrame page;
    Attach(page);
    const QDate today(2025, 3, 7);
    // A fixed today keeps the countdown and its target date the same on every run.
    page.SetToday([&] { return today; });
    TSGNConter item;
    item.Digits = 7;
    item.TargetDate = DayNumber::FromDate(today.addDays(12));
    page.BindItem(&item, &panel);
    // Binding replaces the out-of-range 7 digits with 3, and 3 digits are shown as "999 Days". The
    // same mapping gives "9 Days" for 1 digit below.
    EXPECT_EQ(item.Digits, 3) << "out of range becomes 3 on showing";
    EXPECT_EQ(page.MaxBox->currentText(), QStringLiteral("999 Days"));
    EXPECT_EQ(page.SendMsgPropertyFrame1->ColorLabel->text(), QStringLiteral("颜   色:"));

    ASSERT_TRUE(ChooseEntry(page.MaxBox, "9 Days"));
    EXPECT_EQ(item.Digits, 1);

    page.TargetDate->setFocus();
    page.TargetDate->setCurrentSection(QDateTimeEdit::DaySection);
    // Up on the day section moves the target on by one day, from today+12 to today+13.
    QTest::keyClick(page.TargetDate, Qt::Key_Up);
    EXPECT_EQ(DayNumber::ToDate(item.TargetDate), today.addDays(13));
    // The target is stored as a day number with no fraction, so a whole day is added and no time
    // of day creeps in.
    EXPECT_EQ(item.TargetDate, std::floor(item.TargetDate)) << "a date without time of day";

    page.FormatEdit->selectAll();
    QTest::keyClicks(page.FormatEdit, "{C}!");
    ASSERT_TRUE(PumpUntil([&] { return item.Template == QStringLiteral("{C}!"); }, 3000));
    // "3!" in two narrow cells.
    EXPECT_FALSE(Colours(page.PreviewImage().copy(8, 0, 8, 16)).isEmpty());
    EXPECT_TRUE(Colours(page.PreviewImage().copy(16, 0, 48, 32)).isEmpty());
}

// ---- temperature ----

TEST_F(Editors, TemperaturePresetsAndTypedTemplates)
{
    TTemperatureFrame page;
    Attach(page);
    TSGNTemperature item;
    item.Params.Effect = 2;
    item.Template = QStringLiteral("{W}");
    page.BindItem(&item, &panel);
    // Unlike the clock, the temperature page keeps its effect list enabled. It still shows
    // "Static" without changing the stored effect 2.
    EXPECT_EQ(page.SendMsgPropertyFrame1->AnimateBox->currentText(), QStringLiteral("Static"));
    EXPECT_TRUE(page.SendMsgPropertyFrame1->AnimateBox->isEnabled());
    EXPECT_EQ(item.Params.Effect, 2);
    // "XXX": three narrow cells.
    EXPECT_FALSE(Colours(page.PreviewImage().copy(16, 0, 8, 16)).isEmpty());
    EXPECT_TRUE(Colours(page.PreviewImage().copy(24, 0, 40, 32)).isEmpty());

    page.FormatBox->setFocus();
    QTest::keyClick(page.FormatBox, Qt::Key_Down);
    QTest::keyClick(page.FormatBox, Qt::Key_Down);
    QTest::keyClick(page.FormatBox, Qt::Key_Down);
    // Each Down stores the next preset at once, so after three presses the item holds the fourth
    // preset down from where the list started.
    EXPECT_EQ(item.Template, QStringLiteral("humidity：{S}%"));
    // "humidity" 8 narrow cells fill row 0; "：" is a wide cell on row 1.
    EXPECT_FALSE(Colours(page.PreviewImage().copy(0, 16, 16, 16)).isEmpty());

    page.FormatBox->lineEdit()->selectAll();
    QTest::keyClicks(page.FormatBox->lineEdit(), "t{W}");
    EXPECT_NE(item.Template, QStringLiteral("t{W}"));
    ASSERT_TRUE(PumpUntil([&] { return item.Template == QStringLiteral("t{W}"); }, 4000));
}

// ---- picture ----

TEST_F(Editors, GetPictureLoadsAFileAndThePreviewShowsItsPlanes)
{
    TBitmapFrame page;
    Attach(page);
    TSGNImage item;
    item.Params.SetZone(2);
    // Zone numbers start at 1, but Zone() takes an index from 0, so Zone(1) is zone 2. The blank
    // picture is 64/8 × 32 = 256 zero bytes on a one-colour panel.
    item.BlankPicture(panel.HardwareParams, *panel.Zones.Zone(1));
    page.BindItem(&item, &panel);

    const QString bmp = dir.filePath("half.bmp");
    // The left half is white and the right half black, so once the picture is fitted to the zone
    // only its left side should light.
    QImage source(10, 10, QImage::Format_RGB888);
    source.fill(Qt::black);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            source.setPixelColor(x, y, QColor(255, 255, 255));
    ASSERT_TRUE(source.save(bmp, "BMP"));

    // An empty answer stands for a cancelled dialog, and the item's blank picture stays as it was.
    prompts.OpenAnswers << QString(); // cancelled: nothing changes
    QTest::mouseClick(page.GetPictureButton, Qt::LeftButton);
    EXPECT_EQ(prompts.Filters.value(0), TBitmapFrame::PictureFilter);
    EXPECT_EQ(item.ImageData, QByteArray(256, '\0'));

    prompts.OpenAnswers << bmp;
    QTest::mouseClick(page.GetPictureButton, Qt::LeftButton);
    // The left half of zone 2 lights red on a one-colour panel.
    const QImage& led = preview.LedImage();
    // Zone 2 spans x 64 to 127. Its left 30 columns are red and its right 30 are dark; columns 94
    // to 97, where the two halves meet, are left unchecked.
    EXPECT_EQ(Colours(led.copy(64, 0, 30, 32)), QSet<QRgb>{0xFF0000});
    EXPECT_TRUE(Colours(led.copy(98, 0, 30, 32)).isEmpty());
    EXPECT_EQ(page.PreviewImage(), PlaneImage::ToImage(item.ImageData, 64, 32));

    // A file that is not a picture is reported; the item keeps its picture.
    const QByteArray before = item.ImageData;
    const QString bad = dir.filePath("bad.jpg");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    prompts.OpenAnswers << bad;
    QTest::mouseClick(page.GetPictureButton, Qt::LeftButton);
    EXPECT_EQ(prompts.Messages.size(), 1);
    // The message names the file that failed, and the picture data is left as it was.
    EXPECT_TRUE(prompts.Messages.value(0).contains(bad));
    EXPECT_EQ(item.ImageData, before);
}

TEST_F(Editors, PictureIsFittedAgainWhenItsZoneWasResized)
{
    TBitmapFrame page;
    Attach(page);
    TSGNImage item;
    item.Params.SetZone(1);
    item.BlankPicture(panel.HardwareParams, *panel.Zones.Zone(0));
    // The zones are changed after the picture was made for a 64-pixel zone, so the bind has to
    // notice the new size.
    panel.Zones.Clear();
    panel.Zones.AddZone(0, 0, 96, 32);
    panel.Zones.AddZone(96, 0, 128, 32);
    page.BindItem(&item, &panel);
    EXPECT_EQ(item.Picture().size(), QSize(96, 32));
    // Refitted to 96 × 32, the one-colour planes take 96/8 × 32 = 384 bytes.
    EXPECT_EQ(item.ImageSize, 96 / 8 * 32);
    EXPECT_EQ(page.PreviewImage().size(), QSize(96, 32));
}

// ---- rich text ----

class RichText : public Editors
{
protected:
    void SetUp() override
    {
        Editors::SetUp();
        // The page renders through the fixture's decoder. The item is bound to zone 1 with its
        // default text, "Welcome".
        page = std::make_unique<TRTFFrame>(&renderer);
        Attach(*page);
        item.Params.SetZone(1);
        page->BindItem(&item, &panel);
    }

    // Waits for the edit timer's store.
    bool Stored()
    {
        // Returns false if the edit timer has not stopped within 3 seconds.
        return PumpUntil([&] { return !page->EditTimer->isActive(); }, 3000);
    }

    // Point sizes and bold flags of the text, fragment by fragment.
    QList<QPair<QString, QTextCharFormat>> Fragments() const
    {
        QList<QPair<QString, QTextCharFormat>> all;
        QTextDocument* doc = page->RichEdit1->document();
        // Each block is split into fragments of uniform format, so a part in a different style
        // shows up as a fragment of its own.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                all << qMakePair(it.fragment().text(), it.fragment().charFormat());
        return all;
    }

    TRTFDecodeUnit renderer;
    TSGNRtf item;
    // Members are destroyed in reverse order, so the page goes first, before the renderer and the
    // item it was built with and bound to.
    std::unique_ptr<TRTFFrame> page;
};

TEST_F(RichText, TypingRendersThePagesAndNamesTheItem)
{
    EXPECT_EQ(page->RichEdit1->toPlainText(), QStringLiteral("Welcome"));
    EXPECT_EQ(preview.Item(), &item);
    QSignalSpy changed(page.get(), &TItemEditorFrame::ItemChanged);
    page->RichEdit1->moveCursor(QTextCursor::End);
    QTest::keyClicks(page->RichEdit1, " to all of you");
    ASSERT_TRUE(Stored());
    EXPECT_GE(changed.count(), 1);
    // The name comes from the start of the text. Both cases here give its first six characters:
    // "Welcom" and, further down, "Hello ".
    EXPECT_EQ(item.GetName(), QStringLiteral("Welcom"));
    EXPECT_TRUE(item.RtfStream.contains("to all of you"));
    ASSERT_GT(item.Pages.size(), 1u);
    // The preview's total follows the number of pages rendered.
    EXPECT_EQ(preview.TotalLabel->text(), QStringLiteral("Total:%1").arg(item.Pages.size()));
    // The preview shows page 1 as the planes hold it.
    EXPECT_EQ(preview.LedImage().copy(0, 0, 64, 32), PlaneImage::ToImage(item.Pages[0], 64, 32));
}

TEST_F(RichText, LayoutChangeRendersAtOnce)
{
    page->RichEdit1->moveCursor(QTextCursor::End);
    QTest::keyClicks(page->RichEdit1, " to all of you");
    ASSERT_TRUE(Stored());
    const size_t horizontal = item.Pages.size();
    ASSERT_TRUE(ChooseEntry(page->SpliteBox, "Vertical"));
    EXPECT_EQ(item.PageLayout, 1);
    // A layout change renders at once and leaves no store waiting on the timer.
    EXPECT_FALSE(page->EditTimer->isActive());
    EXPECT_NE(item.Pages.size(), horizontal);
    EXPECT_EQ(page->PreviewImage().width(), 64) << "vertical pages stack";
}

TEST_F(RichText, ColourWithNothingSelectedColoursAllTheText)
{
    // The item is bound again so the page picks up the two-colour mode and can offer green.
    panel.HardwareParams[2] = 2;
    page->BindItem(&item, &panel);
    ASSERT_TRUE(ChooseEntry(page->SendMsgPropertyFrame1->ColorBox, "Green"));
    // With nothing selected, the chosen colour is applied to every fragment rather than to a
    // selection.
    for (const auto& [text, format] : Fragments())
        EXPECT_EQ(format.foreground().color(), QColor(0, 255, 0)) << text.toStdString();
    // Rendered again: the pages light the green plane only.
    EXPECT_EQ(Colours(page->PreviewImage()), QSet<QRgb>{0x00FF00});
}

TEST_F(RichText, FontStylesTheSelectionAndSizesAllTheText)
{
    page->RichEdit1->setPlainText(QStringLiteral("big sign"));
    ASSERT_TRUE(Stored());
    QTextCursor word(page->RichEdit1->document());
    word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    // This selects only "big", so the bold from the dialog should land on that word and nowhere
    // else.
    page->RichEdit1->setTextCursor(word);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setBold(true);
    bold.setPointSize(9);
    prompts.FontAnswers << bold;
    QTest::mouseClick(page->FontButton, Qt::LeftButton);
    const auto fragments = Fragments();
    ASSERT_EQ(fragments.size(), 2);
    EXPECT_EQ(fragments[0].first, QStringLiteral("big"));
    EXPECT_EQ(fragments[0].second.fontWeight(), QFont::Bold);
    EXPECT_NE(fragments[1].second.fontWeight(), QFont::Bold);
    // The point size is applied to all the text, while bold stays with the selection, and the
    // selection is cleared afterwards.
    for (const auto& [text, format] : fragments)
        EXPECT_EQ(format.fontPointSize(), 9) << text.toStdString();
    EXPECT_FALSE(page->RichEdit1->textCursor().hasSelection());

    // Nothing selected: the dialog is preset from the text.
    prompts.FontAnswers << std::nullopt;
    QTest::mouseClick(page->FontButton, Qt::LeftButton);
    EXPECT_EQ(prompts.FontsOffered.value(1).bold(), true);
    EXPECT_EQ(prompts.FontsOffered.value(1).pointSize(), 9);
}

TEST_F(RichText, SaveAddsTheExtensionAndWritesWhatWasJustTyped)
{
    page->RichEdit1->moveCursor(QTextCursor::End);
    QTest::keyClicks(page->RichEdit1, " now");
    // " now" is still waiting on the edit timer, so each save has to include text the item does
    // not yet hold.
    ASSERT_TRUE(page->EditTimer->isActive());
    struct Case
    {
        QString Given;
        QString Written;
    };
    const Case cases[] = {
        {"plain", "plain.rtf"}, {"Upper.RTF", "Upper.RTF"}, {"x.txt", "x.txt.rtf"}};
    for (const Case& c : cases) {
        prompts.SaveAnswers << dir.filePath(c.Given);
        QTest::mouseClick(page->SaveButton, Qt::LeftButton);
        QFile file(dir.filePath(c.Written));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Written.toStdString();
        const QByteArray written = file.readAll();
        EXPECT_TRUE(written.startsWith("{\\rtf"));
        EXPECT_TRUE(written.contains("Welcome now")) << "typed within the last moment";
    }
    EXPECT_EQ(prompts.Filters.value(0), TRTFFrame::RtfFilter);
}

TEST_F(RichText, LoadReadsTheFileFirstAndKeepsTheItemWhenItCannot)
{
    const QByteArray before = item.RtfStream;
    prompts.OpenAnswers << dir.filePath("missing.rtf");
    // A missing file is reported by name, and both the item and the box keep "Welcome".
    QTest::mouseClick(page->LoadButton, Qt::LeftButton);
    EXPECT_EQ(item.RtfStream, before);
    EXPECT_EQ(page->RichEdit1->toPlainText(), QStringLiteral("Welcome"));
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_TRUE(prompts.Messages[0].contains("missing.rtf"));

    const QString path = dir.filePath("hello.rtf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi Hello there\\par}");
    file.close();
    prompts.OpenAnswers << path;
    QTest::mouseClick(page->LoadButton, Qt::LeftButton);
    EXPECT_EQ(item.RtfStream, QByteArray("{\\rtf1\\ansi Hello there\\par}"));
    EXPECT_EQ(page->RichEdit1->toPlainText(), QStringLiteral("Hello there"));
    // The name follows the loaded text, and the loaded text is rendered into pages at once.
    EXPECT_EQ(item.GetName(), QStringLiteral("Hello "));
    EXPECT_FALSE(item.Pages.empty());
}

TEST_F(RichText, ContextMenuFollowsSelectionAndClipboard)
{
    QApplication::clipboard()->clear();
    // The menu's items are enabled or disabled each time it opens. With no selection and an empty
    // clipboard, all three are off.
    page->PopupMenu1Popup();
    EXPECT_FALSE(page->CopyItem->isEnabled());
    EXPECT_FALSE(page->CutItem->isEnabled());
    EXPECT_FALSE(page->PasteItem->isEnabled());

    page->RichEdit1->selectAll();
    page->PopupMenu1Popup();
    EXPECT_TRUE(page->CopyItem->isEnabled());
    page->CopyItem->trigger();
    // Moving to the end drops the selection, so cut turns off while paste follows the copied
    // "Welcome".
    page->RichEdit1->moveCursor(QTextCursor::End);
    page->PopupMenu1Popup();
    EXPECT_FALSE(page->CutItem->isEnabled());
    EXPECT_TRUE(page->PasteItem->isEnabled());
    page->PasteItem->trigger();
    EXPECT_EQ(page->RichEdit1->toPlainText(), QStringLiteral("WelcomeWelcome"));
}

TEST_F(RichText, RenderForSendFollowsThePanelsColourMode)
{
    ASSERT_TRUE(page->RenderForSend(&item, &panel));
    const int oneColour = item.PageBytes();
    panel.HardwareParams[2] = 3;
    ASSERT_TRUE(page->RenderForSend(&item, &panel));
    // Mode 3 renders three colour planes, so a page takes three times the bytes of the one-colour
    // mode.
    EXPECT_EQ(item.PageBytes(), 3 * oneColour);
    EXPECT_EQ(page->BoundItem(), &item);
}

// ---- pages in the window's page control ----

TEST_F(Editors, LeavingAPageStoresWhatWasTypedAndStopsItsTimers)
{
    QTabWidget pages;
    // The tab widget takes ownership of both pages, and they are deleted together with it.
    auto* text = new TTextFrame;
    auto* clock = new TTimerFrame;
    pages.addTab(text, QStringLiteral("Text"));
    pages.addTab(clock, QStringLiteral("Timer"));
    for (TItemEditorFrame* page :
         {static_cast<TItemEditorFrame*>(text), static_cast<TItemEditorFrame*>(clock)}) {
        page->SetPreview(&preview);
        page->SetPrompts(&prompts);
    }
    pages.show();
    TSGNText item;
    TSGNTimer timer;
    text->BindItem(&item, &panel);
    text->TextMemo->moveCursor(QTextCursor::End);
    QTest::keyClicks(text->TextMemo, "!");
    ASSERT_TRUE(text->EditTimer->isActive());
    // Switching tabs stores the typing that was still pending and stops the edit timer, so the "!"
    // is not lost.
    pages.setCurrentIndex(1);
    EXPECT_EQ(item.Lines, QStringList{"Text!"}) << "stored on leaving, not lost";
    EXPECT_FALSE(text->EditTimer->isActive());

    clock->BindItem(&timer, &panel);
    EXPECT_TRUE(clock->ClockTimer->isActive());
    // The clock timer runs only while its page is the current tab, and it starts again when the
    // page comes back into view.
    pages.setCurrentIndex(0);
    EXPECT_FALSE(clock->ClockTimer->isActive()) << "no clock ticks on a page out of sight";
    pages.setCurrentIndex(1);
    EXPECT_TRUE(clock->ClockTimer->isActive());
}

} // namespace
