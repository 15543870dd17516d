/*
 * Turns clock, countdown and temperature templates into the text the previews draw by replacing
 * each three-character "{letter}" field with a value. Each public function hands its own
 * letter-to-text mapping to one shared walker, and any letter a mapping does not know is copied
 * through unchanged, braces included. Measurements the card fills in itself become fixed
 * placeholder text.
 */
#include "authoring/TemplatePreview.h"

#include "authoring/Strings.h"
#include "model/DayNumber.h"

#include <cmath>
#include <functional>

namespace TemplatePreview {

namespace {

// Walks templ; where "{", a letter and "}" stand, replace(letter) gives the
// text for it, or empty to copy the three characters unchanged.
QString Expand(const QString& templ, const std::function<QString(QChar)>& replace)
{
    QString out;
    out.reserve(templ.size());
    for (qsizetype i = 0; i < templ.size(); ++i) {
        // A field needs two characters after the brace. A "{" within the last two characters, or
        // one whose third character is not "}", is copied as plain text, so a trailing "{C" stays
        // as it is.
        if (templ[i] == QLatin1Char('{') && i + 2 < templ.size() &&
            templ[i + 2] == QLatin1Char('}')) {
            const QString value = replace(templ[i + 1]);
            // An empty replacement means the letter is no field. Only the "{" is copied on this
            // pass; the letter and "}" follow on the next ones.
            if (!value.isEmpty()) {
                out += value;
                // Skips the letter; the loop's ++i then steps past the "}".
                i += 2;
                continue;
            }
        }
        out += templ[i];
    }
    return out;
}

QString TwoDigits(int value)
{
    // Keeps only the tens and units: 2024 gives "2" + "4" = "24", and 7 gives "0" + "7" = "07".
    return QString::number((value / 10) % 10) + QString::number(value % 10);
}

} // namespace

QString ExpandClockTemplate(const QString& templ, const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    return Expand(templ, [&](QChar letter) -> QString {
        switch (letter.unicode()) {
        case 'N':
            return TwoDigits(date.year());
        case 'Y':
            return TwoDigits(date.month());
        case 'R':
            return TwoDigits(date.day());
        case 'S':
            return TwoDigits(time.hour());
        case 'F':
            return TwoDigits(time.minute());
        case 'M':
            return TwoDigits(time.second());
        case 'W':
            // dayOfWeek runs 1 (Monday) to 7 (Sunday), the same numbering WeekdayNames uses; only
            // the name's first character is kept.
            return Strings::WeekdayNames.At(date.dayOfWeek()).left(1);
        default:
            return QString();
        }
    });
}

QString ExpandCountdownTemplate(const QString& templ, double targetDay, int digits,
                                const QDate& today)
{
    const double now = DayNumber::FromDate(today);
    // A non-finite target counts zero days. fabs measures the distance either way and the cast
    // drops any fraction: target 10, today 7 gives 3.
    long long days =
        std::isfinite(targetDay) ? static_cast<long long>(std::fabs(targetDay - now)) : 0;
    // A passed target counts one more: target 5, today 7 gives 2 + 1 = 3.
    if (now > targetDay)
        ++days;
    QString count;
    const int divisors[] = {1000, 100, 10};
    // digits picks the higher places written before the units: days 42 with digits 3 writes
    // hundreds, tens, units, "042". Places above thousands are dropped, so 12345 with digits 4
    // shows "2345".
    for (int i = 0; i < 3; ++i) {
        if (digits >= 4 - i)
            count += QString::number((days / divisors[i]) % 10);
    }
    count += QString::number(days % 10);
    return Expand(templ,
                  [&](QChar letter) { return letter == QLatin1Char('C') ? count : QString(); });
}

QString ExpandTemperatureTemplate(const QString& templ)
{
    return Expand(templ, [](QChar letter) -> QString {
        if (letter == QLatin1Char('W'))
            return QStringLiteral("XXX");
        if (letter == QLatin1Char('S'))
            return QStringLiteral("XX");
        return QString();
    });
}

} // namespace TemplatePreview
