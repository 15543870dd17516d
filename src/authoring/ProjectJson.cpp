/*
 * Turns a project of panels and their display items into JSON, either as whole QJsonObject trees
 * (ItemJson, PanelJson, ProjectObject) or streamed to a QIODevice. For streaming, JsonStream takes
 * ProjectStart, then PanelStart, Item for each item and PanelEnd for each panel, and finally End.
 * Write drives those calls from a project in memory, while WriteStored lets TSGNPanels::ReadStored
 * drive them from a file image. OpenAt cuts each object around its array, so the streamed text
 * keeps QJsonDocument's indented layout without building the whole tree. Detail::Full adds the
 * reserved parameter fields and the picture bytes, where other detail levels carry only hashes.
 */
#include "authoring/ProjectJson.h"

#include "items/SGNConter.h"
#include "items/SGNImage.h"
#include "items/SGNRtf.h"
#include "items/SGNTemperature.h"
#include "items/SGNText.h"
#include "items/SGNTimer.h"
#include "model/DayNumber.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

namespace ProjectJson {
namespace {

// Lower-case hex of the SHA-256 digest, always 64 characters.
QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString Base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// A date field as its day number plus the ISO calendar date beside it.
void PutDate(QJsonObject& o, const char* key, double dayNumber)
{
    o.insert(QLatin1String(key), dayNumber);
    o.insert(QLatin1String(key) + QLatin1String("Iso"),
             DayNumber::ToDate(dayNumber).toString(Qt::ISODate));
}

// Like PutDate, but the companion key holds the time of day with milliseconds.
void PutTime(QJsonObject& o, const char* key, double dayFraction)
{
    o.insert(QLatin1String(key), dayFraction);
    o.insert(QLatin1String(key) + QLatin1String("Iso"),
             DayNumber::ToTime(dayFraction).toString(Qt::ISODateWithMs));
}

// The three Reserved fields appear only at Detail::Full; every other key is always written.
QJsonObject ParamsJson(const TItemParams& p, Detail detail)
{
    QJsonObject o;
    o.insert("PageNo", p.PageNo);
    o.insert("Effect", p.Effect);
    o.insert("FrameFlash", p.FrameFlash);
    o.insert("FrameStyle", p.FrameStyle());
    o.insert("FlashMode", p.FlashMode());
    o.insert("Speed", p.Speed);
    o.insert("StayTime", p.StayTime);
    o.insert("FlashCycles", p.FlashCycles);
    o.insert("LoopCount", p.LoopCount);
    PutDate(o, "StartDate", p.StartDate);
    PutTime(o, "StartTime", p.StartTime);
    PutDate(o, "StopDate", p.StopDate);
    PutTime(o, "StopTime", p.StopTime);
    o.insert("Color", p.Color);
    o.insert("TypeCode", p.TypeCode);
    o.insert("PageIndex", p.PageIndex);
    o.insert("LastPageIndex", p.LastPageIndex);
    o.insert("TextLength", p.TextLength);
    o.insert("ZoneFlags", p.ZoneFlags);
    o.insert("Zone", p.Zone());
    o.insert("ClearFirst", p.ClearFirst());
    o.insert("AllDates", p.AllDates);
    o.insert("AllTimes", p.AllTimes);
    o.insert("UseOffset", p.UseOffset);
    o.insert("BlockOffset", p.BlockOffset);
    if (detail == Detail::Full) {
        o.insert("Reserved47", p.Reserved47);
        o.insert("Reserved51", p.Reserved51);
        o.insert("Reserved54", p.Reserved54);
    }
    return o;
}

// Both the stored planes and the BMP rendering are hashed; only Detail::Full also embeds them as
// base64.
void PutPicture(QJsonObject& o, const TSGNImage& image, Detail detail)
{
    o.insert("ImageSize", image.ImageSize);
    const QByteArray bmp = image.PictureBmp();
    QJsonObject picture;
    picture.insert("Width", image.Picture().width());
    picture.insert("Height", image.Picture().height());
    picture.insert("PlanesSha256", Sha256(image.ImageData));
    picture.insert("BmpSha256", Sha256(bmp));
    if (detail == Detail::Full) {
        picture.insert("Planes", Base64(image.ImageData));
        picture.insert("Bmp", Base64(bmp));
    }
    o.insert("Picture", picture);
}

// The casts are tried in order and the first match wins; an item of none of these types gets no
// content keys, only the common ones ItemJson adds.
void PutContent(QJsonObject& o, const TSGNSendMsg& item, Detail detail)
{
    if (auto* text = dynamic_cast<const TSGNText*>(&item)) {
        o.insert("Lines", QJsonArray::fromStringList(text->Lines));
    } else if (auto* rtf = dynamic_cast<const TSGNRtf*>(&item)) {
        o.insert("PageLayout", rtf->PageLayout);
        o.insert("PlayPages", rtf->PlayPages);
        o.insert("Caption", rtf->Caption);
        // Latin-1 maps each byte to one character, so RtfLength equals the stream's byte count.
        o.insert("RtfStream", QString::fromLatin1(rtf->RtfStream));
        o.insert("RtfLength", rtf->RtfStream.size());
    } else if (auto* image = dynamic_cast<const TSGNImage*>(&item)) {
        PutPicture(o, *image, detail);
    } else if (auto* timer = dynamic_cast<const TSGNTimer*>(&item)) {
        o.insert("Template", timer->Template);
    } else if (auto* temp = dynamic_cast<const TSGNTemperature*>(&item)) {
        o.insert("Template", temp->Template);
    } else if (auto* counter = dynamic_cast<const TSGNConter*>(&item)) {
        o.insert("Template", counter->Template);
        o.insert("Digits", counter->Digits);
        PutDate(o, "TargetDate", counter->TargetDate);
    }
}

// Shared by PanelJson and the streaming path, which adds Items itself; each zone becomes a
// four-number array [Left, Top, Right, Bottom].
QJsonObject PanelWithoutItems(const TSGNPanel& panel)
{
    QJsonObject o;
    o.insert("Name", panel.Name);
    o.insert("Id", static_cast<int>(panel.Id));
    o.insert("VersionText", panel.VersionText);
    QJsonArray params;
    for (uint8_t b : panel.HardwareParams)
        params.append(b);
    o.insert("HardwareParams", params);
    o.insert("BaudRate", panel.BaudRate);

    QJsonObject zones;
    zones.insert("LayoutType", panel.Zones.LayoutType);
    QJsonArray rects;
    for (int i = 0; i < panel.Zones.ZoneCount(); ++i) {
        const TZoneRect z = *panel.Zones.Zone(i);
        rects.append(QJsonArray{z.Left, z.Top, z.Right, z.Bottom});
    }
    zones.insert("Zones", rects);
    o.insert("Zones", zones);
    return o;
}

// An object's text with the array at one key left open: what comes before
// the array's elements and what comes after them.
struct OpenObject
{
    // Head ends with the array's opening "[\n"; Tail begins with the padded closing bracket and
    // carries whatever keys and braces follow.
    QByteArray Head;
    QByteArray Tail;
};

// A document's text moved level levels to the right (four spaces a level),
// without its final line break.
QByteArray Indented(const QByteArray& document, int level)
{
    const QByteArray pad(4 * level, ' ');
    QByteArray text;
    text.reserve(document.size() + document.count('\n') * pad.size());
    qsizetype from = 0;
    // Empty lines in the middle still get the pad; the loop stops once from passes the last break,
    // so a trailing "\n" adds no empty line.
    while (from < document.size()) {
        qsizetype end = document.indexOf('\n', from);
        if (end < 0)
            end = document.size();
        if (from > 0)
            text += '\n';
        text += pad;
        text += QByteArrayView(document).sliced(from, end - from);
        from = end + 1;
    }
    return text;
}

// object, as an element standing level levels deep, split where the
// elements of the array at key go, in the indented layout QJsonDocument
// writes.
OpenObject OpenAt(QJsonObject object, const char* key, int level)
{
    // A line break never occurs inside a JSON string, so the key's line at
    // this object's depth is found only where the placeholder is.
    object.insert(QLatin1String(key), QStringLiteral("@"));
    // Keys sit one level deeper than the object's braces, hence level + 1 for the pad searched
    // for.
    const QByteArray text = Indented(QJsonDocument(object).toJson(), level);
    const QByteArray pad(4 * (level + 1), ' ');
    const QByteArray line = "\n" + pad + '"' + key + "\": ";
    // value lands on the quoted placeholder. Example: root {PortNumber:1} at level 0 sorts as
    // Panels, PortNumber, so Head is "{\n    \"Panels\": [\n" and Tail is "    ],\n
    // \"PortNumber\": 1\n}", keeping the comma after the three skipped characters.
    const qsizetype value = text.indexOf(line + "\"@\"") + line.size();
    return OpenObject{text.first(value) + "[\n", pad + "]" + text.sliced(value + 3)};
}

// Writes the project's JSON piece by piece: the root, then each panel and
// each of its items as they come, each converted on its own.
class JsonStream final : public TStoredProjectVisitor
{
public:
    JsonStream(QIODevice& out, Detail detail) : out_(out), detail_(detail) {}

    bool Ok() const { return ok_; }

    // Root keys are one level deep, so each panel, as an element of Panels, stands at level 2.
    void ProjectStart(int portNumber) override
    {
        QJsonObject root;
        root.insert("PortNumber", portNumber);
        root_ = OpenAt(root, "Panels", 0);
        Put(root_.Head);
        panels_ = 0;
    }
    void PanelStart(const TSGNPanel& panel) override
    {
        // A separator goes before every element but the first, so nothing needs undoing at the
        // end.
        if (panels_++ > 0)
            Put(",\n");
        // Panel keys are at level 3, so its items, as elements of Items, are indented to level 4.
        panel_ = OpenAt(PanelWithoutItems(panel), "Items", 2);
        Put(panel_.Head);
        items_ = 0;
    }
    void Item(const TSGNPanel&, const TSGNSendMsg& item) override
    {
        if (items_++ > 0)
            Put(",\n");
        Put(Indented(QJsonDocument(ItemJson(item, detail_)).toJson(), 4));
    }
    void PanelEnd(const TSGNPanel&) override
    {
        // Closes the last item's line before the bracket; with no items the Head's "[\n" already
        // ends a line.
        if (items_ > 0)
            Put("\n");
        Put(panel_.Tail);
    }
    // Not part of the visitor: whoever drives the visit must call it once after the last panel to
    // close the root.
    void End()
    {
        if (panels_ > 0)
            Put("\n");
        Put(root_.Tail);
        Put("\n");
    }

private:
    // After the first short or failed write, ok_ stays false and all later output is dropped.
    void Put(QByteArrayView text)
    {
        if (ok_ && out_.write(text.data(), text.size()) != text.size())
            ok_ = false;
    }

    QIODevice& out_;
    Detail detail_;
    bool ok_ = true;
    OpenObject root_;
    OpenObject panel_;
    int panels_ = 0;
    int items_ = 0;
};

} // namespace

QJsonObject ItemJson(const TSGNSendMsg& item, Detail detail)
{
    QJsonObject o;
    // Content first: naming a rich text without a caption gives it one, and
    // the stored caption is what is shown.
    PutContent(o, item, detail);
    // KindCode, Name, StartPage and Params are written for every item, whatever its type.
    o.insert("KindCode", item.KindCode);
    o.insert("Name", item.GetName());
    o.insert("StartPage", static_cast<int>(item.StartPage));
    o.insert("Params", ParamsJson(item.Params, detail));
    return o;
}

QJsonObject PanelJson(const TSGNPanel& panel, Detail detail)
{
    QJsonObject o = PanelWithoutItems(panel);
    QJsonArray items;
    for (int i = 0; i < panel.Items.Count(); ++i)
        items.append(ItemJson(*panel.Items.Items(i), detail));
    o.insert("Items", items);
    return o;
}

QJsonObject ProjectObject(const TSGNPanels& project, Detail detail)
{
    QJsonObject root;
    root.insert("PortNumber", project.PortNumber);
    QJsonArray panels;
    for (int i = 0; i < project.Count(); ++i)
        panels.append(PanelJson(*project.Items(i), detail));
    root.insert("Panels", panels);
    return root;
}

// Replays a loaded project through JsonStream in the same order a stored read would, so both paths
// give the same text; false means some write came up short.
bool Write(const TSGNPanels& project, Detail detail, QIODevice& out)
{
    JsonStream json(out, detail);
    json.ProjectStart(project.PortNumber);
    for (int p = 0; p < project.Count(); ++p) {
        const TSGNPanel& panel = *project.Items(p);
        json.PanelStart(panel);
        for (int i = 0; i < panel.Items.Count(); ++i)
            json.Item(panel, *panel.Items.Items(i));
        json.PanelEnd(panel);
    }
    json.End();
    return json.Ok();
}

std::optional<QString> WriteStored(const QByteArray& fileImage, Detail detail, QIODevice& out,
                                   bool* written)
{
    *written = true;
    // ReadStored makes the visitor calls itself while it parses, so the start and per-panel calls
    // are not made here.
    JsonStream json(out, detail);
    int portNumber = 1;
    // On a read error written stays true, since part of the JSON may already be on out; only the
    // error's description is returned.
    if (auto error = TSGNPanels::ReadStored(fileImage, &json, &portNumber))
        return error->Describe();
    json.End();
    *written = json.Ok();
    return std::nullopt;
}

} // namespace ProjectJson
