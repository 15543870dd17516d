// The live fields of clock, countdown and temperature templates as the
// editors preview them.
#include "authoring/TemplatePreview.h"
#include "authoring/Strings.h"
#include "model/DayNumber.h"

#include <gtest/gtest.h>

namespace {

using namespace TemplatePreview;

// From the second preset: {N} gives the two-digit year after a literal "20", {Y} the month, {R}
// the day, {S} the hour, {F} the minute and {M} the second, each padded to two digits, e.g.
// 9:05:03 shows as "09:05:03"; {W} gives a weekday name.
TEST(TemplatePreview, ClockFieldsAtAFixedMoment)
{
    const QDateTime friday(QDate(2025, 3, 7), QTime(9, 5, 3));
    const QDateTime sunday(QDate(2025, 3, 9), QTime(23, 59, 59));
    struct Case
    {
        QString Template;
        QDateTime Moment;
        QString Shown;
    };
    // Unknown names like {X}, lowercase {n} and a lone "{" stay as written; in "{{N}}" only the
    // inner {N} is replaced, giving "{25}".
    const Case cases[] = {
        {Strings::ClockFormats.At(0), friday, "2025-03-07 09:05:03"},
        {Strings::ClockFormats.At(1), friday, "2025-03-07 09:05:03 五"},
        {"{W}", sunday, "日"},
        {"{S}:{F}", sunday, "23:59"},
        {"{X}{n}{", friday, "{X}{n}{"},
        {"{{N}}", friday, "{25}"},
        {"", friday, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandClockTemplate(c.Template, c.Moment), c.Shown) << c.Template.toStdString();
}

TEST(TemplatePreview, CountdownDigits)
{
    const QDate today(2025, 3, 7);
    auto day = [&](int offset) { return DayNumber::FromDate(today.addDays(offset)); };
    struct Case
    {
        double Target;
        int Digits;
        QString Shown;
    };
    // {C} is padded with zeros to Digits and cut to its last Digits digits: 123 days with one
    // digit shows "3", 12345 with four shows "2345".
    const Case cases[] = {
        {day(0), 3, "000"},  {day(5), 3, "005"},     {day(-5), 3, "006"},     {day(123), 1, "3"},
        {day(123), 2, "23"}, {day(1234), 4, "1234"}, {day(12345), 4, "2345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandCountdownTemplate("{C}", c.Target, c.Digits, today), c.Shown)
            << c.Target << " " << c.Digits;
    EXPECT_EQ(ExpandCountdownTemplate("There are {C} days until ", day(12), 3, today),
              QStringLiteral("There are 012 days until "));
    // Lowercase {c} and an unclosed "{C" are left as they stand.
    EXPECT_EQ(ExpandCountdownTemplate("{c} {C", day(1), 3, today), QStringLiteral("{c} {C"));
}

// The preview puts "XXX" for {W} and "XX" for {S}; an unknown {T} and an unclosed "{W" are kept.
TEST(TemplatePreview, TemperaturePresets)
{
    EXPECT_EQ(ExpandTemperatureTemplate(Strings::TemperatureFormats.At(0)),
              QStringLiteral("temperatureXXX℃ humidityXX%"));
    EXPECT_EQ(ExpandTemperatureTemplate(Strings::TemperatureFormats.At(1)),
              QStringLiteral("temperature：XXX℃"));
    EXPECT_EQ(ExpandTemperatureTemplate(Strings::TemperatureFormats.At(2)),
              QStringLiteral("humidity：XX%"));
    EXPECT_EQ(ExpandTemperatureTemplate("{T}{W"), QStringLiteral("{T}{W"));
}

} // namespace
