#pragma once
// The fixed option lists the item editors and the configuration dialogs
// offer, each entry at the index of the value it stores, the display colours
// the previews draw with, and the one operation that fills a list control
// from a table. Data only: no widget is named here.
#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

namespace Strings {

// Language slots of a table; every slot holds the same English entries.
constexpr int LanguageCount = 3;
// The slot the lists are filled from; 0, and nothing changes it.
extern int CurrentLanguage;

// One option list: its entries per language slot and their count.
struct TStringTable
{
    std::array<const QStringList*, LanguageCount> Slots;
    int Count;

    // The entries of the current language slot.
    const QStringList& Entries() const;
    // Entry i of the current language, or empty when i is out of range.
    QString At(int i) const;
};

// Property pane: "Animate:" (Effect = index), "Rate:" (Speed = index),
// "ColorFrm:" (the frame style nibble = index), "Color:" (Color = index + 1).
extern const TStringTable Effects;
extern const TStringTable Rates;
extern const TStringTable FrameStyles;
extern const TStringTable Colors;
// Rich-text "Splite:" (PageLayout = index) and countdown "Max:"
// (Digits = index + 1).
extern const TStringTable PageLayouts;
extern const TStringTable CountdownDigits;
// Templates offered by the clock and temperature editors; the first of each
// is also the template of a new item.
extern const TStringTable ClockFormats;
extern const TStringTable TemperatureFormats;
// Weekday names, 1 = Monday to 7 = Sunday; entry 0 is never chosen.
extern const TStringTable WeekdayNames;
// Scan-mode names of the hardware dialog by scan type (high nibble of the
// scan byte 0x0, 0x8, 0x4); the list index is the low nibble.
extern const TStringTable ScanModes16;
extern const TStringTable ScanModes8;
extern const TStringTable ScanModes4;

// Colour value stored in an item's Color (0..7) as the previews draw it;
// values outside 0..7 draw black.
QColor DisplayColor(int color);
// Number of colour values DisplayColor knows.
constexpr int DisplayColorCount = 8;

} // namespace Strings

// Empties list (any list control with clear() and addItem(QString), such as
// a combo box) and appends the first count entries of table in the current
// language, in order. Callers pass the table's own Count.
template <class ListControl>
void FillComboFromTable(ListControl& list, const Strings::TStringTable& table, int count)
{
    list.clear();
    const QStringList& entries = table.Entries();
    for (int i = 0; i < count && i < entries.size(); ++i)
        list.addItem(entries[i]);
}
