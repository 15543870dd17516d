/*
 * Builds a project from a JSON program by parsing the text and walking the root object into
 * panels, zones and items. The first problem is reported as one message, prefixed with the value's
 * JSON path, such as "Panels[0].Items[2].Params.Speed". Readers throw ProgramError through Fail,
 * and ProgramJson::Read catches it, so nothing half-built reaches the caller. Node records which
 * keys each object gave up, so RefuseUnknownKeys, called last on each object, rejects keys nobody
 * read. ProgramReader keeps per-panel zone state and per-item picture state between reading an
 * item and finishing it.
 */
#include "authoring/ProgramJson.h"

#include "authoring/RTFDecodeUnit.h"
#include "authoring/RtfReader.h"
#include "authoring/RtfWriter.h"
#include "items/ItemFactory.h"
#include "items/SGNConter.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "items/SGNTemperature.h"
#include "items/SGNText.h"
#include "items/SGNTimer.h"
#include "model/DayNumber.h"
#include "model/PartitionLayouts.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <limits>
#include <set>

namespace {

// Why a program cannot be built; caught where the reading starts.
struct ProgramError
{
    QString Message;
};

[[noreturn]] void Fail(const QString& path, const QString& why)
{
    // For the root object the path is empty, so the message is just the reason.
    throw ProgramError{path.isEmpty() ? why : path + QLatin1String(": ") + why};
}

// A value as JSON writes it, for messages.
QString Shown(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Array: {
        // Short arrays are quoted as written, for example [1,2,3]. Arrays whose compact JSON
        // exceeds 40 bytes are just called "an array" to keep the message short.
        const QByteArray text = QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
        return text.size() <= 40 ? QString::fromUtf8(text) : QStringLiteral("an array");
    }
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        return QStringLiteral("nothing");
    default:
        // A scalar is wrapped in a one-element array so QJsonDocument can write it, then the
        // brackets are cut off. For example, 5 becomes "[5]" and then "5"; a string keeps its
        // quotes; null shows as null.
        return QString::fromUtf8(
            QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
    }
}

QString Range(int64_t lo, int64_t hi)
{
    return QStringLiteral("%1..%2").arg(lo).arg(hi);
}

int64_t WholeNumber(const QJsonValue& v, const QString& path, int64_t lo, int64_t hi)
{
    // JSON numbers arrive as doubles, so true, "5" or null fail here, with the value shown in the
    // message.
    if (!v.isDouble())
        Fail(path,
             QStringLiteral("expected a whole number in %1, not %2").arg(Range(lo, hi), Shown(v)));
    const double d = v.toDouble();
    // Fractions such as 2.5 are refused, while 2.0 passes as 2.
    if (d != std::floor(d))
        Fail(path, QStringLiteral("%1 is not a whole number").arg(Shown(v)));
    // The bounds are compared as doubles before the cast, so a value such as 1e30 fails here
    // instead of overflowing the int64_t conversion.
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
        Fail(path, QStringLiteral("%1 is outside %2").arg(Shown(v), Range(lo, hi)));
    return static_cast<int64_t>(d);
}

QString Text(const QJsonValue& v, const QString& path)
{
    if (!v.isString())
        Fail(path, QStringLiteral("expected text, not %1").arg(Shown(v)));
    return v.toString();
}

// true / false, or a number in lo..hi.
int64_t Flag(const QJsonValue& v, const QString& path, int64_t hi)
{
    // Booleans map to 1 and 0. Numbers must still lie in 0..hi, so with hi 1 only 0, 1, true and
    // false pass.
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return WholeNumber(v, path, 0, hi);
}

QDate IsoDate(const QJsonValue& v, const QString& path)
{
    // Text that is not in YYYY-MM-DD form, or that names no real day, leaves the date invalid and
    // fails.
    const QDate date = QDate::fromString(Text(v, path), Qt::ISODate);
    if (!date.isValid())
        Fail(path, QStringLiteral("%1 is not a date (YYYY-MM-DD)").arg(Shown(v)));
    return date;
}

QTime IsoTime(const QJsonValue& v, const QString& path)
{
    const QString text = Text(v, path);
    // The form with milliseconds is tried first and plain ISO time second, so both "08:30" and
    // forms with seconds and fractions are accepted.
    QTime time = QTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        Fail(path, QStringLiteral("%1 is not a time of day (HH:MM or HH:MM:SS)").arg(Shown(v)));
    return time;
}

// A day number given as a number or as an ISO date.
double DateValue(const QJsonValue& v, const QString& path)
{
    if (v.isString())
        return DayNumber::FromDate(IsoDate(v, path));
    // Anything that is neither text nor a finite number is refused.
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        Fail(path,
             QStringLiteral("expected a day number or a date (YYYY-MM-DD), not %1").arg(Shown(v)));
    return v.toDouble();
}

// A fraction of a day given as a number or as an ISO time of day.
double TimeValue(const QJsonValue& v, const QString& path)
{
    if (v.isString())
        return DayNumber::FromTime(IsoTime(v, path));
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        Fail(
            path,
            QStringLiteral("expected a fraction of a day or a time (HH:MM), not %1").arg(Shown(v)));
    return v.toDouble();
}

// A JSON object being read: hands out its values by key, remembers which
// were read, and refuses the keys nobody asked for.
class Node
{
public:
    Node(QJsonObject object, QString path) : object_(std::move(object)), path_(std::move(path)) {}

    // The object at v; path names it in messages.
    static Node Of(const QJsonValue& v, const QString& path)
    {
        if (!v.isObject())
            Fail(path, QStringLiteral("expected an object, not %1").arg(Shown(v)));
        return Node(v.toObject(), path);
    }

    bool Has(const char* key) const
    {
        // A key that has already been taken counts as absent, so a second Take of the same key
        // yields undefined.
        return object_.contains(QLatin1String(key)) && !used_.count(QLatin1String(key));
    }
    // The value at key, now read; undefined when absent or read before.
    QJsonValue Take(const char* key)
    {
        if (!Has(key))
            return QJsonValue(QJsonValue::Undefined);
        // The key is marked as read before its value is returned; RefuseUnknownKeys relies on this
        // later.
        used_.insert(QLatin1String(key));
        return object_.value(QLatin1String(key));
    }
    QString PathOf(const char* key) const
    {
        // Path of a key inside this object; for example, "Params" under "Items[0]" gives
        // "Items[0].Params". At the root it is the bare key.
        return path_.isEmpty() ? QLatin1String(key) : path_ + QLatin1Char('.') + QLatin1String(key);
    }
    const QString& Path() const { return path_; }

    // Setters for the common shapes; each leaves target alone when the key
    // is absent.
    template <typename T> void WholeNumber(const char* key, T& target, int64_t lo, int64_t hi)
    {
        const QJsonValue v = Take(key);
        // An absent key leaves target at its current value, so the caller's defaults or earlier
        // values survive.
        if (!v.isUndefined())
            target = static_cast<T>(::WholeNumber(v, PathOf(key), lo, hi));
    }
    template <typename T> void Flag(const char* key, T& target, int64_t hi)
    {
        const QJsonValue v = Take(key);
        if (!v.isUndefined())
            target = static_cast<T>(::Flag(v, PathOf(key), hi));
    }
    void Text(const char* key, QString& target)
    {
        const QJsonValue v = Take(key);
        if (!v.isUndefined())
            target = ::Text(v, PathOf(key));
    }
    // Keys that repeat what other keys hold (names, hashes, lengths):
    // accepted and read, never stored.
    void Skip(std::initializer_list<const char*> keys)
    {
        // Taking the keys marks them as read, so RefuseUnknownKeys accepts them; their values are
        // thrown away.
        for (const char* key : keys)
            Take(key);
    }

    void RefuseUnknownKeys() const
    {
        // Must run after all reading. Any key nobody took fails with its full path, for example a
        // misspelt "Sped" inside Params. QJsonObject iterates its keys in sorted order, so the
        // first unknown key by name is the one reported.
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (!used_.count(it.key()))
                Fail(path_.isEmpty() ? it.key() : path_ + QLatin1Char('.') + it.key(),
                     QStringLiteral("unknown key"));
        }
    }

private:
    QJsonObject object_;
    QString path_;
    std::set<QString> used_;
};

// Day numbers read as calendar dates (the whole day) and as times of day
// (the fraction), as numbers or as ISO text.
struct DateField
{
    // Used in IsoPair's mismatch message, which reads for example "... is not the day StartDate
    // gives".
    static constexpr const char* What = "day";
    static double Number(const QJsonValue& v, const QString& path) { return DateValue(v, path); }
    static QDate Iso(const QJsonValue& v, const QString& path) { return IsoDate(v, path); }
    static double FromIso(const QDate& date) { return DayNumber::FromDate(date); }
    static QDate ToIso(double dayNumber) { return DayNumber::ToDate(dayNumber); }
};

struct TimeField
{
    static constexpr const char* What = "time";
    static double Number(const QJsonValue& v, const QString& path) { return TimeValue(v, path); }
    static QTime Iso(const QJsonValue& v, const QString& path) { return IsoTime(v, path); }
    static double FromIso(const QTime& time) { return DayNumber::FromTime(time); }
    static QTime ToIso(double dayNumber) { return DayNumber::ToTime(dayNumber); }
};

// A date or time and its ISO twin (StartDate and StartDateIso): either one
// alone, or both when they say the same.
template <typename Field> void IsoPair(Node& n, const char* key, double& target)
{
    // The twin key is the key with "Iso" appended, for example "StopTime" becomes "StopTimeIso".
    const QByteArray isoKey = QByteArray(key) + "Iso";
    const QJsonValue number = n.Take(key);
    const QJsonValue iso = n.Take(isoKey.constData());
    // The number is applied first. The ISO form then either sets the value on its own or must
    // agree with the number.
    if (!number.isUndefined())
        target = Field::Number(number, n.PathOf(key));
    if (iso.isUndefined())
        return;
    const auto value = Field::Iso(iso, n.PathOf(isoKey.constData()));
    // When both forms are given, the number is converted back through Field::ToIso and must equal
    // the ISO value. Otherwise the error names the ISO key.
    if (number.isUndefined())
        target = Field::FromIso(value);
    else if (Field::ToIso(target) != value)
        Fail(n.PathOf(isoKey.constData()),
             QStringLiteral("%1 is not the %2 %3 gives")
                 .arg(Shown(iso), QLatin1String(Field::What), QLatin1String(key)));
}

// Item text colours by number (1..3) or by name.
void TextColor(Node& n, uint8_t& target)
{
    const QJsonValue v = n.Take("Color");
    if (v.isUndefined())
        return;
    if (v.isString()) {
        // Names match in any case. The stored value is the list index plus one, so "Green" gives
        // 2.
        const QString name = v.toString().toLower();
        const QStringList names{QStringLiteral("red"), QStringLiteral("green"),
                                QStringLiteral("yellow")};
        if (!names.contains(name))
            Fail(n.PathOf("Color"), QStringLiteral("%1 is not red, green or yellow").arg(Shown(v)));
        target = static_cast<uint8_t>(names.indexOf(name) + 1);
        return;
    }
    // Numbers must lie in 1..3, so 0 is refused here even though it fits in the byte.
    target = static_cast<uint8_t>(::WholeNumber(v, n.PathOf("Color"), 1, 3));
}

// The play properties found in n. The fields come before their parts
// (FrameFlash before FrameStyle, ZoneFlags before Zone), so a part given
// beside its field wins.
void ReadParams(Node& n, TItemParams& p)
{
    // Each call consumes its key from n, so the Node's later RefuseUnknownKeys accepts every play
    // property read here.
    n.WholeNumber("PageNo", p.PageNo, 0, 65535);
    n.WholeNumber("Effect", p.Effect, 0, 255);
    n.WholeNumber("FrameFlash", p.FrameFlash, 0, 255);
    n.WholeNumber("Speed", p.Speed, 0, 15);
    n.WholeNumber("StayTime", p.StayTime, 0, 255);
    n.WholeNumber("FlashCycles", p.FlashCycles, 0, 255);
    n.WholeNumber("LoopCount", p.LoopCount, 0, 255);
    IsoPair<DateField>(n, "StartDate", p.StartDate);
    IsoPair<TimeField>(n, "StartTime", p.StartTime);
    IsoPair<DateField>(n, "StopDate", p.StopDate);
    IsoPair<TimeField>(n, "StopTime", p.StopTime);
    TextColor(n, p.Color);
    n.WholeNumber("TypeCode", p.TypeCode, 0, 255);
    n.WholeNumber("PageIndex", p.PageIndex, 0, 255);
    n.WholeNumber("LastPageIndex", p.LastPageIndex, 0, 255);
    n.WholeNumber("TextLength", p.TextLength, 0, 65535);
    n.WholeNumber("ZoneFlags", p.ZoneFlags, 0, 255);
    n.Flag("AllDates", p.AllDates, 255);
    n.Flag("AllTimes", p.AllTimes, 255);
    n.Flag("UseOffset", p.UseOffset, 255);
    n.WholeNumber("BlockOffset", p.BlockOffset, 0, 65535);
    n.WholeNumber("Reserved47", p.Reserved47, 0, 255);
    n.WholeNumber("Reserved51", p.Reserved51, 0, 255);
    n.WholeNumber("Reserved54", p.Reserved54, 0, 65535);

    // Each part is read into a copy of its current value and written back through its setter. An
    // absent part therefore writes back what FrameFlash or ZoneFlags already set.
    uint8_t part = p.FrameStyle();
    n.WholeNumber("FrameStyle", part, 0, 15);
    p.SetFrameStyle(part);
    part = p.FlashMode();
    n.WholeNumber("FlashMode", part, 0, 15);
    p.SetFlashMode(part);
    part = p.Zone();
    n.WholeNumber("Zone", part, 0, 15);
    p.SetZone(part);
    // ClearFirst takes only true, false, 0 or 1.
    bool clear = p.ClearFirst();
    n.Flag("ClearFirst", clear, 1);
    p.SetClearFirst(clear);
}

struct KindName
{
    const char* Name;
    uint16_t Code;
};

// The Kind names ItemKind accepts and the class codes they stand for. Any name not in this table
// fails.
constexpr KindName kKindNames[] = {
    {"text", KindCodes::Text},
    {"rich-text", KindCodes::Rtf},
    {"picture", KindCodes::Image},
    {"clock", KindCodes::Timer},
    {"temperature", KindCodes::Temperature},
    {"countdown", KindCodes::Counter},
};

uint16_t ItemKind(Node& n)
{
    // Kind and KindCode may both be given; each must be valid on its own, and the two must agree.
    std::optional<uint16_t> byName;
    const QJsonValue kind = n.Take("Kind");
    if (!kind.isUndefined()) {
        const QString name = Text(kind, n.PathOf("Kind"));
        for (const KindName& k : kKindNames) {
            // The match is exact and case-sensitive, so "Text" is refused.
            if (name == QLatin1String(k.Name))
                byName = k.Code;
        }
        if (!byName)
            Fail(n.PathOf("Kind"), QStringLiteral("%1 is not text, rich-text, picture, clock, "
                                                  "temperature or countdown")
                                       .arg(Shown(kind)));
    }
    const QJsonValue code = n.Take("KindCode");
    if (code.isUndefined()) {
        if (!byName)
            Fail(n.Path(), QStringLiteral("an item needs its Kind (or KindCode)"));
        return *byName;
    }
    const auto number = static_cast<uint16_t>(WholeNumber(code, n.PathOf("KindCode"), 0, 65535));
    // WholeNumber only bounds the code to 16 bits; the number must also be one that
    // CreateItemOfKind accepts.
    if (!CreateItemOfKind(number))
        Fail(n.PathOf("KindCode"), QStringLiteral("%1 is not an item kind (32769..32772, 32774, "
                                                  "32775 or 32777)")
                                       .arg(number));
    // For example, Kind "text" with a KindCode of another class fails here, and the message names
    // both.
    if (byName && *byName != number)
        Fail(n.PathOf("KindCode"),
             QStringLiteral("%1 is not the kind %2").arg(number).arg(Shown(kind)));
    return number;
}

// Reads and decodes base64 text.
QByteArray Base64(Node& n, const char* key)
{
    const QJsonValue v = n.Take(key);
    // The key is required. An absent value reaches Text as undefined and fails with "expected
    // text, not nothing".
    const QString text = Text(v, n.PathOf(key));
    // Decoding stops at the first invalid character instead of skipping it, so damaged data fails
    // rather than coming back shorter.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        Fail(n.PathOf(key), QStringLiteral("is not base64"));
    return *decoded;
}

void CheckHash(Node& n, const char* key, const QByteArray& bytes)
{
    const QJsonValue v = n.Take(key);
    if (v.isUndefined())
        return;
    // The hex digests are compared in lower case, so an upper-case digest in the program still
    // matches.
    const QString expected = Text(v, n.PathOf(key)).toLower();
    const QString actual =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    if (expected != actual)
        Fail(n.PathOf(key), QStringLiteral("does not match the data given beside it"));
}

// Reads a file named in the program, relative to the program's folder.
class ProgramFiles
{
public:
    explicit ProgramFiles(QString baseDir) : baseDir_(std::move(baseDir)) {}

    // A relative name resolves against the program's folder; QDir::filePath leaves an absolute
    // name as it is.
    QString PathOf(const QString& name) const { return QDir(baseDir_).filePath(name); }

    QByteArray Read(const QString& name, const QString& path) const
    {
        QFile file(PathOf(name));
        // A failure to open or to read reports the resolved file name and the system's reason
        // under the key's path.
        if (!file.open(QIODevice::ReadOnly))
            Fail(path, QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            Fail(path, QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        return bytes;
    }

private:
    QString baseDir_;
};

class ProgramReader
{
public:
    explicit ProgramReader(const QString& baseDir) : files_(baseDir) {}

    void ReadProject(const QJsonValue& root, TSGNPanels& project)
    {
        Node n = Node::Of(root, QString());
        // The port must lie in 1..65535, so 0 is refused.
        n.WholeNumber("PortNumber", project.PortNumber, 1, 65535);
        const QJsonValue panels = n.Take("Panels");
        if (!panels.isUndefined()) {
            const QJsonArray list = Array(panels, n.PathOf("Panels"));
            // Each element becomes a new panel appended by AddPanel, named "Panels[i]" in
            // messages.
            for (int i = 0; i < list.size(); ++i)
                ReadPanel(list[i], QStringLiteral("Panels[%1]").arg(i), *project.AddPanel());
        }
        // Runs after the panels are read, so an error inside a panel is reported before an unknown
        // root key.
        n.RefuseUnknownKeys();
    }

private:
    static QJsonArray Array(const QJsonValue& v, const QString& path)
    {
        if (!v.isArray())
            Fail(path, QStringLiteral("expected an array, not %1").arg(Shown(v)));
        return v.toArray();
    }

    void ReadPanel(const QJsonValue& v, const QString& path, TSGNPanel& panel)
    {
        Node n = Node::Of(v, path);
        // The layout state is per panel. It is reset so that a Layout on an earlier panel does not
        // move this panel's items.
        zonesByLayout_ = false;
        n.Text("Name", panel.Name);
        // The id is read through a local uint16_t and then copied back to the panel.
        uint16_t id = panel.Id;
        n.WholeNumber("Id", id, 0, 65535);
        panel.Id = id;
        n.Text("VersionText", panel.VersionText);
        // The baud rate may be any positive 32-bit integer.
        n.WholeNumber("BaudRate", panel.BaudRate, 1, std::numeric_limits<int32_t>::max());
        const QJsonValue params = n.Take("HardwareParams");
        if (!params.isUndefined()) {
            // Keys are taken in code order, not JSON order. HardwareParams is therefore always
            // handled before Zones and Items, which depend on the panel size it sets and on the
            // zone list it resets.
            ReadHardwareParams(params, n.PathOf("HardwareParams"), panel);
            // A panel of another size starts with one zone covering it.
            panel.Zones.Clear();
            panel.Zones.AddZone(0, 0, panel.Width(), panel.Height());
        }
        const QJsonValue zones = n.Take("Zones");
        if (!zones.isUndefined())
            ReadZones(Node::Of(zones, n.PathOf("Zones")), panel);
        const QJsonValue items = n.Take("Items");
        if (!items.isUndefined()) {
            const QJsonArray list = Array(items, n.PathOf("Items"));
            for (int i = 0; i < list.size(); ++i)
                ReadItem(Node::Of(list[i], n.PathOf("Items") + QStringLiteral("[%1]").arg(i)),
                         panel);
        }
        n.RefuseUnknownKeys();
    }

    static void ReadHardwareParams(const QJsonValue& v, const QString& path, TSGNPanel& panel)
    {
        const QJsonArray bytes = Array(v, path);
        // Exactly HardwareParamsSize numbers are required, each in 0..255.
        if (bytes.size() != TSGNPanel::HardwareParamsSize)
            Fail(path, QStringLiteral("expected %1 numbers, not %2")
                           .arg(TSGNPanel::HardwareParamsSize)
                           .arg(bytes.size()));
        for (int i = 0; i < bytes.size(); ++i)
            panel.HardwareParams[i] = static_cast<uint8_t>(
                WholeNumber(bytes[i], path + QStringLiteral("[%1]").arg(i), 0, 255));
    }

    void ReadZones(Node n, TSGNPanel& panel)
    {
        // There are two forms: Layout with optional Sizes, or LayoutType with explicit Zones.
        // ReadLayout refuses any mix of the two.
        if (n.Has("Layout")) {
            ReadLayout(n, panel);
            n.RefuseUnknownKeys();
            return;
        }
        // Without a Layout there is nothing to fit Sizes against.
        if (n.Has("Sizes"))
            Fail(n.PathOf("Sizes"), QStringLiteral("sizes need a Layout"));
        n.WholeNumber("LayoutType", panel.Zones.LayoutType, 0, 9);
        const QJsonValue rects = n.Take("Zones");
        if (!rects.isUndefined()) {
            const QJsonArray list = Array(rects, n.PathOf("Zones"));
            // The count is checked before the panel's current zones are cleared, so a bad list
            // fails before anything is replaced.
            if (list.isEmpty() || list.size() > TSGNPartition::MaxStoredZones)
                Fail(n.PathOf("Zones"), QStringLiteral("expected 1 to %1 zones, not %2")
                                            .arg(TSGNPartition::MaxStoredZones)
                                            .arg(list.size()));
            // Removes the full-panel zone set by HardwareParams, or any earlier zones, before the
            // given rectangles are added in order.
            panel.Zones.Clear();
            for (int i = 0; i < list.size(); ++i)
                ReadZoneRect(list[i], n.PathOf("Zones") + QStringLiteral("[%1]").arg(i), panel);
        }
        n.RefuseUnknownKeys();
    }

    // Zones by the zone editor's layouts: "Layout": "LRPartition" with the
    // zone sizes along the split ("Sizes": [64], the last may be left out)
    // or the layout's defaults.
    void ReadLayout(Node& n, TSGNPanel& panel)
    {
        if (n.Has("Zones") || n.Has("LayoutType"))
            Fail(n.PathOf("Layout"), QStringLiteral("give Layout (with Sizes) or LayoutType with "
                                                    "Zones, not both"));
        const QJsonValue name = n.Take("Layout");
        const std::optional<int> type =
            PartitionLayouts::TypeFromName(Text(name, n.PathOf("Layout")));
        // The message lists every layout name PartitionLayouts knows, from type 0 to LayoutCount -
        // 1.
        if (!type) {
            QStringList names;
            for (int t = 0; t < PartitionLayouts::LayoutCount; ++t)
                names << PartitionLayouts::Name(t);
            Fail(n.PathOf("Layout"), QStringLiteral("%1 is not one of %2")
                                         .arg(Shown(name), names.join(QStringLiteral(", "))));
        }
        const int w = panel.Width();
        const int h = panel.Height();
        // Support depends on the first two hardware bytes. ReadPanel has already set them if
        // HardwareParams was given.
        if (!PartitionLayouts::Supported(*type, panel.HardwareParams[0], panel.HardwareParams[1]))
            Fail(n.PathOf("Layout"), QStringLiteral("a panel of %1 x %2 pixels cannot take %3")
                                         .arg(w)
                                         .arg(h)
                                         .arg(Shown(name)));
        // Without Sizes, the layout's defaults for this panel size apply.
        PartitionLayouts::Values values = PartitionLayouts::Defaults(*type, w, h);
        const QJsonValue sizes = n.Take("Sizes");
        if (!sizes.isUndefined()) {
            const QJsonArray list = Array(sizes, n.PathOf("Sizes"));
            std::vector<int> given;
            // Each size must lie in 0..2040; ValuesFromSizes then decides whether the sizes fit
            // this layout and panel.
            for (int i = 0; i < list.size(); ++i)
                given.push_back(static_cast<int>(WholeNumber(
                    list[i], n.PathOf("Sizes") + QStringLiteral("[%1]").arg(i), 0, 2040)));
            const auto fitted = PartitionLayouts::ValuesFromSizes(*type, given, w, h);
            if (!fitted)
                Fail(n.PathOf("Sizes"), QStringLiteral("%1 do not give %2 zones inside a panel of "
                                                       "%3 x %4 pixels")
                                            .arg(Shown(sizes), Shown(name))
                                            .arg(w)
                                            .arg(h));
            values = *fitted;
        }
        PartitionLayouts::ApplyToPanel(panel, *type, values);
        // Only a real split turns on zone placement in PlaceInLayoutZone. lastZone_ restarts at
        // zone 1 for this panel's items.
        zonesByLayout_ = *type != PartitionLayouts::NoPartition;
        lastZone_ = 1;
    }

    // On a panel split by Layout, an item without a zone of the layout goes
    // where the item before it went (zone 1 at first), as the zone editor
    // moves items when it applies a layout.
    void PlaceInLayoutZone(TSGNSendMsg& item, const TSGNPanel& panel)
    {
        if (!zonesByLayout_)
            return;
        // Example: with three layout zones and items given Zones 2, 0 and 5, the second and third
        // items both go to zone 2, where the item before them went.
        const int zone = item.Params.Zone();
        if (zone == 0 || zone > panel.Zones.ZoneCount())
            item.Params.SetZone(static_cast<uint8_t>(lastZone_));
        lastZone_ = item.Params.Zone();
    }

    static void ReadZoneRect(const QJsonValue& v, const QString& path, TSGNPanel& panel)
    {
        const QJsonArray edges = Array(v, path);
        // Four edges in the order Left, Top, Right, Bottom, each in 0..2040.
        if (edges.size() != 4)
            Fail(path, QStringLiteral("expected [Left, Top, Right, Bottom], not %1 numbers")
                           .arg(edges.size()));
        int32_t e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = static_cast<int32_t>(
                WholeNumber(edges[k], path + QStringLiteral("[%1]").arg(k), 0, 2040));
        // Empty or inverted rectangles are refused; for example, [0,0,64,16] passes and
        // [64,0,64,16] fails.
        if (e[2] <= e[0] || e[3] <= e[1])
            Fail(path, QStringLiteral("a zone needs Right > Left and Bottom > Top"));
        panel.Zones.AddZone(e[0], e[1], e[2], e[3]);
    }

    void ReadItem(Node n, TSGNPanel& panel)
    {
        // The item joins the panel before its content is read. If reading fails afterwards, the
        // whole built project is dropped in Read.
        TSGNSendMsg* item = panel.Items.AddItem(ItemKind(n));
        // Params given in their own object are checked strictly there. The same keys may also sit
        // on the item itself; those are read after the content and win.
        const QJsonValue params = n.Take("Params");
        if (!params.isUndefined()) {
            Node p = Node::Of(params, n.PathOf("Params"));
            ReadParams(p, item->Params);
            p.RefuseUnknownKeys();
        }
        // The content comes after the play properties: a picture is made
        // for the item's zone.
        if (auto* text = dynamic_cast<TSGNText*>(item))
            ReadText(n, *text);
        else if (auto* rtf = dynamic_cast<TSGNRtf*>(item))
            ReadRichText(n, *rtf);
        else if (auto* image = dynamic_cast<TSGNImage*>(item))
            ReadPicture(n, *image, panel);
        else if (auto* timer = dynamic_cast<TSGNTimer*>(item))
            n.Text("Template", timer->Template);
        else if (auto* temp = dynamic_cast<TSGNTemperature*>(item))
            n.Text("Template", temp->Template);
        else if (auto* counter = dynamic_cast<TSGNConter*>(item))
            ReadCountdown(n, *counter);
        // The play properties may also stand on the item itself.
        ReadParams(n, item->Params);
        // This must follow both ReadParams calls and come before FinishPicture, which fits the
        // picture to the final zone.
        PlaceInLayoutZone(*item, panel);
        if (auto* image = dynamic_cast<TSGNImage*>(item))
            FinishPicture(*image, panel);
        // Name and StartPage are accepted and dropped; for rich text, Name has already been taken
        // as the caption.
        n.Skip({"Name", "StartPage"});
        n.RefuseUnknownKeys();
    }

    static void ReadText(Node& n, TSGNText& text)
    {
        // Lines replaces the item's current lines. Text is split on '\n' into lines instead, and
        // giving both fails.
        const QJsonValue lines = n.Take("Lines");
        if (!lines.isUndefined()) {
            text.Lines.clear();
            const QJsonArray list = Array(lines, n.PathOf("Lines"));
            for (int i = 0; i < list.size(); ++i)
                text.Lines << Text(list[i], n.PathOf("Lines") + QStringLiteral("[%1]").arg(i));
        }
        const QJsonValue plain = n.Take("Text");
        if (!plain.isUndefined()) {
            if (!lines.isUndefined())
                Fail(n.PathOf("Text"), QStringLiteral("give Lines or Text, not both"));
            text.Lines = Text(plain, n.PathOf("Text")).split(QLatin1Char('\n'));
        }
    }

    void ReadRichText(Node& n, TSGNRtf& rtf)
    {
        // PageLayout is 0 or 1; PlayPages lies in 0..ProgramPages.
        n.WholeNumber("PageLayout", rtf.PageLayout, 0, 1);
        n.WholeNumber("PlayPages", rtf.PlayPages, 0, TSGNRtf::ProgramPages);
        // The sources are counted with Has before any is taken, so giving two fails before either
        // is read.
        const int sources = int(n.Has("RtfStream")) + int(n.Has("RtfFile")) + int(n.Has("Text"));
        if (sources > 1)
            Fail(n.Path(), QStringLiteral("give one of RtfStream, RtfFile and Text"));
        QString plainText;
        if (n.Has("RtfStream")) {
            const QString stream = Text(n.Take("RtfStream"), n.PathOf("RtfStream"));
            for (QChar c : stream) {
                if (c.unicode() > 0xFF)
                    Fail(n.PathOf("RtfStream"),
                         QStringLiteral("holds %1, which is not one byte (RTF is 8-bit text; "
                                        "write other characters as \\uN)")
                             .arg(c));
            }
            rtf.RtfStream = stream.toLatin1();
            // The plain text is derived here only to make a caption when none is given.
            plainText = DocumentText(rtf.RtfStream);
        } else if (n.Has("RtfFile")) {
            const QString name = Text(n.Take("RtfFile"), n.PathOf("RtfFile"));
            rtf.RtfStream = files_.Read(name, n.PathOf("RtfFile"));
            // A NUL byte is appended to the file's bytes, as PlainTextDocument also does for the
            // RTF it writes.
            rtf.RtfStream.append('\0');
            plainText = DocumentText(rtf.RtfStream);
        } else if (n.Has("Text")) {
            plainText = Text(n.Take("Text"), n.PathOf("Text"));
            rtf.RtfStream = PlainTextDocument(n, plainText);
        }
        // The length check counts any appended NUL, so a 65535-byte RtfFile becomes 65536 bytes
        // and fails.
        if (rtf.RtfStream.size() > 0xFFFF)
            Fail(n.Path(), QStringLiteral("the rich text is %1 bytes long; a project file holds "
                                          "at most 65535 bytes of rich text")
                               .arg(rtf.RtfStream.size()));
        const QJsonValue caption = n.Take("Caption");
        const QJsonValue name = n.Take("Name");
        // The caption comes from Caption, then Name, then the document's text. With no content
        // source given, the item's current caption stays.
        if (!caption.isUndefined())
            rtf.Caption = Text(caption, n.PathOf("Caption"));
        else if (!name.isUndefined())
            rtf.Caption = Text(name, n.PathOf("Name"));
        else if (sources == 1)
            rtf.SetCaptionFromText(plainText.simplified());
        n.Skip({"RtfLength"});
    }

    static QString DocumentText(const QByteArray& rtf)
    {
        QTextDocument doc;
        RtfReader::Read(rtf, doc);
        return doc.toPlainText();
    }

    // Text in one font, size and colour as an RTF document; left-out
    // choices are those of a new rich-text item (20-point Arial Black, red).
    static QByteArray PlainTextDocument(Node& n, const QString& text)
    {
        QString font = QStringLiteral("Arial Black");
        n.Text("Font", font);
        // The size defaults to 20 points and may be given in 1..1000.
        int size = 20;
        n.WholeNumber("Size", size, 1, 1000);
        QColor color(Qt::red);
        const QJsonValue c = n.Take("Color");
        if (!c.isUndefined()) {
            // QColor parses colour names and #RRGGBB; any other text leaves it invalid.
            color = QColor(Text(c, n.PathOf("Color")));
            if (!color.isValid())
                Fail(n.PathOf("Color"),
                     QStringLiteral("%1 is not a colour (a name such as red, or #RRGGBB)")
                         .arg(Shown(c)));
        }
        QTextDocument doc;
        QTextCharFormat format;
        format.setFontFamilies({font});
        format.setFontPointSize(size);
        format.setForeground(color);
        QTextCursor cursor(&doc);
        // The whole text is inserted in one format, and each '\n' starts a new paragraph.
        cursor.insertText(text, format);
        QByteArray rtf = RtfWriter::Write(doc);
        rtf.append('\0');
        return rtf;
    }

    // Picture content: from a file (PictureFile), as `dump --full` writes it
    // (Picture with Bmp and Planes), or, when neither is given, the black
    // picture a new picture item gets.
    void ReadPicture(Node& n, TSGNImage& image, const TSGNPanel& panel)
    {
        // This picture state is per item. It is reset because the reader serves every item, and
        // FinishPicture reads the state after the item's params are known.
        pictureFile_.clear();
        pictureGiven_ = false;
        planesGiven_ = false;
        n.Skip({"ImageSize"});
        if (n.Has("PictureFile") && n.Has("Picture"))
            Fail(n.Path(), QStringLiteral("give PictureFile or Picture, not both"));
        if (n.Has("PictureFile")) {
            pictureFile_ = Text(n.Take("PictureFile"), n.PathOf("PictureFile"));
            // The file is loaded only in FinishPicture, once the zone is final; its path is kept
            // for messages.
            picturePath_ = n.PathOf("PictureFile");
            return;
        }
        const QJsonValue v = n.Take("Picture");
        if (v.isUndefined())
            return;
        pictureGiven_ = true;
        Node p = Node::Of(v, n.PathOf("Picture"));
        // SetStoredPicture checks the Bmp data. The optional hash and the stated Width and Height
        // are then compared against what was stored.
        if (p.Has("Bmp")) {
            const QByteArray bmp = Base64(p, "Bmp");
            QString why;
            if (!image.SetStoredPicture(bmp, &why))
                Fail(p.PathOf("Bmp"), why);
            CheckHash(p, "BmpSha256", bmp);
            CheckSize(p, "Width", image.Picture().width());
            CheckSize(p, "Height", image.Picture().height());
        } else if (p.Has("Width") || p.Has("Height")) {
            const QJsonValue w = p.Take("Width");
            // A Picture that gives sizes but no Bmp passes only when Width is the number 0. Height
            // is then accepted without being checked.
            if (!(w.isDouble() && w.toDouble() == 0))
                Fail(p.Path(), QStringLiteral("the picture itself is not in the program: write "
                                              "it with `lumaxis dump --full`, or name a "
                                              "PictureFile"));
            p.Skip({"Height"});
        }
        // Planes given here are kept as they are, and FinishPicture will not pack new ones.
        if (p.Has("Planes")) {
            image.ImageData = Base64(p, "Planes");
            image.ImageSize = image.ImageData.size();
            planesGiven_ = true;
            CheckHash(p, "PlanesSha256", image.ImageData);
        }
        // When their data was present, the hashes have already been taken. This accepts them when
        // it was not.
        p.Skip({"BmpSha256", "PlanesSha256"});
        p.RefuseUnknownKeys();
        (void)panel;
    }

    static void CheckSize(Node& p, const char* key, int actual)
    {
        const QJsonValue v = p.Take(key);
        // The value must lie in 0..MaxStoredSide and must equal the stored picture's side.
        if (!v.isUndefined() &&
            WholeNumber(v, p.PathOf(key), 0, TSGNImage::MaxStoredSide) != actual)
            Fail(p.PathOf(key),
                 QStringLiteral("%1 is not the stored picture's %2").arg(Shown(v)).arg(actual));
    }

    // Once the zone is known: the file is loaded, fitted and reduced as "Get
    // Picture" does; a stored picture without planes is packed; no picture
    // at all is the black one.
    void FinishPicture(TSGNImage& image, const TSGNPanel& panel)
    {
        // This zone comes after PlaceInLayoutZone, so the picture is fitted to where the item
        // finally plays.
        const TZoneRect zone = TRTFDecodeUnit::ZoneOf(panel, image);
        if (!pictureFile_.isEmpty()) {
            const QString path = files_.PathOf(pictureFile_);
            // For a missing file, files_.Read is called only so that it fails with the system's
            // own message; Fail throws, so the code does not go on.
            if (!QFileInfo::exists(path))
                files_.Read(pictureFile_, picturePath_); // names the system's reason
            QString why;
            if (!image.LoadPicture(path, panel.HardwareParams, zone, &why))
                Fail(picturePath_, why);
        } else if (!pictureGiven_) {
            // With no picture given at all, the item gets the blank picture for its zone.
            image.BlankPicture(panel.HardwareParams, zone);
        } else if (!planesGiven_ && !image.Picture().isNull()) {
            // A stored picture given without planes is packed into planes for this zone.
            image.EncodePlanes(panel.HardwareParams, zone);
        }
    }

    static void ReadCountdown(Node& n, TSGNConter& counter)
    {
        n.Text("Template", counter.Template);
        // Digits must lie in 1..4.
        n.WholeNumber("Digits", counter.Digits, 1, 4);
        IsoPair<DateField>(n, "TargetDate", counter.TargetDate);
    }

    ProgramFiles files_;
    // zonesByLayout_ and lastZone_ carry over across one panel's items. The four picture fields
    // live only from an item's ReadPicture to its FinishPicture.
    bool zonesByLayout_ = false;
    int lastZone_ = 1;
    QString pictureFile_;
    QString picturePath_;
    bool pictureGiven_ = false;
    bool planesGiven_ = false;
};

// Where the parser stopped: its offset is just past the character it could
// not take.
QString LineAndColumn(const QByteArray& json, int offset)
{
    offset = std::clamp(offset - 1, 0, static_cast<int>(json.size()));
    const QByteArray before = json.left(offset);
    const int line = before.count('\n') + 1;
    const QByteArray lastLine = before.mid(before.lastIndexOf('\n') + 1);
    // Columns count the UTF-16 code units of the decoded line, not bytes.
    const int column = QString::fromUtf8(lastLine).size() + 1;
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

} // namespace

namespace ProgramJson {

std::optional<QString> Read(const QByteArray& json, const QString& baseDir, TSGNPanels& project)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    // A parse error gets a line and column instead of Qt's byte offset.
    if (parse.error != QJsonParseError::NoError)
        return QStringLiteral("%1: %2").arg(LineAndColumn(json, parse.offset), parse.errorString());
    if (!doc.isObject())
        return QStringLiteral("a program is a JSON object ({ ... })");
    // The project is built fresh, so any failure leaves the caller's project untouched.
    TSGNPanels built;
    try {
        ProgramReader(baseDir).ReadProject(doc.object(), built);
    } catch (const ProgramError& e) {
        return e.Message;
    }
    // The built project is handed over only after every key of every object has been read and
    // checked.
    project.Swap(built);
    return std::nullopt;
}

std::optional<QString> Load(const QString& path, TSGNPanels& project)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    const QByteArray json = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    // Files named in the program resolve against the program file's absolute folder.
    if (auto why = Read(json, QFileInfo(path).absolutePath(), project))
        return QStringLiteral("%1: %2").arg(path, *why);
    return std::nullopt;
}

std::optional<QString> LoadProjectOrProgram(const QString& path, TSGNPanels& project)
{
    // Only a ".json" suffix, in any case, picks the JSON reader; any other path goes to
    // ProjectFile::Load.
    if (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        return Load(path, project);
    return ProjectFile::Load(path, project);
}

} // namespace ProgramJson
