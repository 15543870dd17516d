/*
 * Holds the fixed display strings for effects, rates, frame styles, colours, layouts, clock and
 * sensor formats and scan modes, each wrapped in a TStringTable. Every table keeps one pointer per
 * language slot, and here every slot points at the same English list. Entries picks the slot from
 * CurrentLanguage on each call, so changing that one global switches every table at once.
 * DisplayColor separately maps a small colour number to an RGB value for drawing.
 */
#include "authoring/Strings.h"

namespace Strings {

// Read on every Entries call rather than copied into the tables; any value outside 0 to
// LanguageCount - 1 falls back to slot 0.
int CurrentLanguage = 0;

namespace {

// The English entries; every language slot refers to them.
const QStringList kEffects = {
    QStringLiteral("Static"),           QStringLiteral("Move To Left"),
    QStringLiteral("Move To Right"),    QStringLiteral("Move To Top"),
    QStringLiteral("Move To Bottom"),   QStringLiteral("Cover From Left"),
    QStringLiteral("Cover From Top"),   QStringLiteral("Cover From Right"),
    QStringLiteral("Right Of Arab"),    QStringLiteral("Horizontal shutter"),
    QStringLiteral("Block by Block"),   QStringLiteral("Vertical shutter"),
    QStringLiteral("LRClose"),          QStringLiteral("LROpen"),
    QStringLiteral("UDClose"),          QStringLiteral("UDOpen"),
    QStringLiteral("Horizontal cross"), QStringLiteral("UDinterlaced"),
    QStringLiteral("Random"),           QStringLiteral("Blink"),
};

// Builds 16 entries so that each rate's index is its own value: "0" through "14", then 15 labelled
// as the fastest.
QStringList MakeRates()
{
    QStringList rates;
    for (int i = 0; i < 15; ++i)
        rates << QString::number(i);
    rates << QStringLiteral("15(Fast)");
    return rates;
}
const QStringList kRates = MakeRates();

const QStringList kFrameStyles = {
    QStringLiteral("No"),
    QStringLiteral("4 Pixels Of Red"),
    QStringLiteral("4 Pixels Of Gre"),
    QStringLiteral("4 Pixels Of Yel"),
    QStringLiteral("1 Pixel Of Red"),
    QStringLiteral("1 Pixel Of Gre"),
    QStringLiteral("1 Pixel Of Yel"),
    QStringLiteral("Flashing Of Red"),
    QStringLiteral("Flashing Of Gre"),
    QStringLiteral("Flashing Of Yel"),
    QStringLiteral("One Red Line Rol"),
    QStringLiteral("One Gre  Line Rol"),
    QStringLiteral("One Yel   Line Rol"),
    QStringLiteral("Two Red Lines Rol"),
    QStringLiteral("Two Gre  Lines Rol"),
    QStringLiteral("Two Yel   Lines Rol"),
};

const QStringList kColors = {QStringLiteral("Red"), QStringLiteral("Green"),
                             QStringLiteral("Yellow")};

const QStringList kPageLayouts = {QStringLiteral("Horizontal   "), QStringLiteral("Vertical")};

const QStringList kCountdownDigits = {QStringLiteral("9 Days"), QStringLiteral("99 Days"),
                                      QStringLiteral("999 Days"), QStringLiteral("9999 Days")};

const QStringList kClockFormats = {QStringLiteral("20{N}-{Y}-{R} {S}:{F}:{M}"),
                                   QStringLiteral("20{N}-{Y}-{R} {S}:{F}:{M} {W}")};

const QStringList kTemperatureFormats = {QStringLiteral("temperature{W}℃ humidity{S}%"),
                                         QStringLiteral("temperature：{W}℃"),
                                         QStringLiteral("humidity：{S}%")};

const QStringList kWeekdayNames = {
    QStringLiteral("错误"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
    QStringLiteral("四"),   QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};

const QStringList kScanModes16 = {QStringLiteral("16.0:No warp,1 data = 16 row.(16-P16)")};

const QStringList kScanModes8 = {
    QStringLiteral("8.0:No warp, 1 data = 8 row.(08-P08)"),
    QStringLiteral("8.1:warp to up,1 data = 16 row(08-P16-08)"),
    QStringLiteral("8.2:warp to down,1 data = 16 row.(08-P16-08)"),
};

const QStringList kScanModes4 = {
    QStringLiteral("4.0:Reserved"),
    QStringLiteral("4.1:warp to up,1 data = 16 row.(04-P16-08)"),
    QStringLiteral("4.2:warp to down,1 data = 16 row.(04-P16-08)"),
    QStringLiteral("4.3:warp to up,1 data = 8 row.(04-P08-08)"),
    QStringLiteral("4.4:warp to down,1 data = 8 row.(04-P08-08)"),
    QStringLiteral("4.5:warp of 8 pixels,1 data = 16 row.(04-P16-08)"),
    QStringLiteral("4.6:warp to down,1 data = 8 row.(04-P08-16)"),
    QStringLiteral("4.7:warp to down,1 data = 8 row, No OE.(04-P08-16)"),
    QStringLiteral("4.8:warp to up,1 data = 16 row.(04-P16-16)"),
};

// Stores the address of entries, not a copy, in each of the three slots, so the list must already
// be constructed and must outlive the table. The lists above are defined before the tables below,
// and namespace-scope objects in one file initialise in definition order. The count is taken from
// this list once, at construction.
TStringTable Table(const QStringList& entries)
{
    return TStringTable{{&entries, &entries, &entries}, static_cast<int>(entries.size())};
}

} // namespace

const QStringList& TStringTable::Entries() const
{
    // Guarding here means a stray CurrentLanguage (negative or too large) still yields the first
    // slot's list instead of reading past Slots.
    const int slot =
        (CurrentLanguage >= 0 && CurrentLanguage < LanguageCount) ? CurrentLanguage : 0;
    return *Slots[static_cast<size_t>(slot)];
}

QString TStringTable::At(int i) const
{
    // QStringList::value returns an empty QString for an index out of range, so a bad stored index
    // shows blank text rather than reading outside the list.
    return Entries().value(i);
}

// Each table refers to a list defined earlier in this file, for example Rates to kRates, which
// MakeRates has already filled by the time this line runs.
const TStringTable Effects = Table(kEffects);
const TStringTable Rates = Table(kRates);
const TStringTable FrameStyles = Table(kFrameStyles);
const TStringTable Colors = Table(kColors);
const TStringTable PageLayouts = Table(kPageLayouts);
const TStringTable CountdownDigits = Table(kCountdownDigits);
const TStringTable ClockFormats = Table(kClockFormats);
const TStringTable TemperatureFormats = Table(kTemperatureFormats);
const TStringTable WeekdayNames = Table(kWeekdayNames);
const TStringTable ScanModes16 = Table(kScanModes16);
const TStringTable ScanModes8 = Table(kScanModes8);
const TStringTable ScanModes4 = Table(kScanModes4);

QColor DisplayColor(int color)
{
    // The index works as a bit set: 1 is red, 2 green, 4 blue. For example, 3 = 1 + 2 gives yellow
    // (255, 255, 0), and 7 gives white.
    static const QColor kColors[DisplayColorCount] = {
        QColor(0, 0, 0),   QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255), QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255),
    };
    // A number outside 0 to DisplayColorCount - 1 draws as black, the same as colour 0.
    if (color < 0 || color >= DisplayColorCount)
        return kColors[0];
    return kColors[color];
}

} // namespace Strings
