#pragma once
// What the live fields of clock, countdown and temperature templates look
// like at a given moment, for the editors' previews. The card fills the
// fields itself; the items send the templates as codes (TemplateCodes).
#include <QDate>
#include <QDateTime>
#include <QString>

namespace TemplatePreview {

// {N} year, {Y} month, {R} day, {S} hour, {F} minute, {M} second, each as
// two digits (the year's last two), {W} the first character of the weekday
// name (一 Monday .. 日 Sunday); any other text, braces included, is copied.
QString ExpandClockTemplate(const QString& templ, const QDateTime& moment);

// {C} becomes the days between today and targetDay (a day number) with
// digits digits (1..4, counted from the units): the whole days between
// them, plus one once the target has passed.
QString ExpandCountdownTemplate(const QString& templ, double targetDay, int digits,
                                const QDate& today);

// {W} becomes "XXX" (the temperature's three cells), {S} "XX" (the
// humidity's two).
QString ExpandTemperatureTemplate(const QString& templ);

} // namespace TemplatePreview
