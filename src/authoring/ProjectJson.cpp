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

void PutTime(QJsonObject& o, const char* key, double dayFraction)
{
    o.insert(QLatin1String(key), dayFraction);
    o.insert(QLatin1String(key) + QLatin1String("Iso"),
             DayNumber::ToTime(dayFraction).toString(Qt::ISODateWithMs));
}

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

void PutContent(QJsonObject& o, const TSGNSendMsg& item, Detail detail)
{
    if (auto* text = dynamic_cast<const TSGNText*>(&item)) {
        o.insert("Lines", QJsonArray::fromStringList(text->Lines));
    } else if (auto* rtf = dynamic_cast<const TSGNRtf*>(&item)) {
        o.insert("PageLayout", rtf->PageLayout);
        o.insert("PlayPages", rtf->PlayPages);
        o.insert("Caption", rtf->Caption);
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

// Streams JSON text in the indented layout QJsonDocument writes (four spaces
// a level, ",\n" between the elements of an array), an element at a time.
class StreamWriter
{
public:
    explicit StreamWriter(QIODevice& out) : out_(out) {}

    bool Ok() const { return ok_; }

    void Put(QByteArrayView text)
    {
        if (ok_ && out_.write(text.data(), text.size()) != text.size())
            ok_ = false;
    }

    // Writes object, whose braces stand level levels deep, with the array at
    // key written by writeElements(elementLevel, ...) in between.
    template <typename WriteElements>
    void PutObjectAround(QJsonObject object, const char* key, int level,
                         WriteElements writeElements)
    {
        // A line break never occurs inside a JSON string, so the key's line
        // at this object's depth is found only where the placeholder is.
        object.insert(QLatin1String(key), QStringLiteral("@"));
        const QByteArray text = Indented(QJsonDocument(object).toJson(), level);
        const QByteArray pad(4 * (level + 1), ' ');
        const QByteArray line = "\n" + pad + '"' + key + "\": ";
        const qsizetype value = text.indexOf(line + "\"@\"") + line.size();
        Put(QByteArrayView(text).first(value));
        Put("[\n");
        if (writeElements(level + 2))
            Put("\n");
        Put(pad);
        Put("]");
        Put(QByteArrayView(text).sliced(value + 3));
    }

    // Writes count elements level levels deep, element i by writeOne(i,
    // level); true when there was at least one.
    template <typename WriteOne> bool PutElements(int count, int level, WriteOne writeOne)
    {
        for (int i = 0; i < count && ok_; ++i) {
            if (i > 0)
                Put(",\n");
            writeOne(i, level);
        }
        return count > 0;
    }

    // A document's text moved level levels to the right, without its final
    // line break.
    static QByteArray Indented(const QByteArray& document, int level)
    {
        const QByteArray pad(4 * level, ' ');
        QByteArray text;
        text.reserve(document.size() + document.count('\n') * pad.size());
        qsizetype from = 0;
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

private:
    QIODevice& out_;
    bool ok_ = true;
};

} // namespace

QJsonObject ItemJson(const TSGNSendMsg& item, Detail detail)
{
    QJsonObject o;
    // Content first: naming a rich text without a caption gives it one, and
    // the stored caption is what is shown.
    PutContent(o, item, detail);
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

bool Write(const TSGNPanels& project, Detail detail, QIODevice& out)
{
    StreamWriter w(out);
    QJsonObject root;
    root.insert("PortNumber", project.PortNumber);
    w.PutObjectAround(root, "Panels", 0, [&](int panelLevel) {
        return w.PutElements(project.Count(), panelLevel, [&](int p, int at) {
            const TSGNPanel& panel = *project.Items(p);
            w.PutObjectAround(PanelWithoutItems(panel), "Items", at, [&](int itemLevel) {
                return w.PutElements(panel.Items.Count(), itemLevel, [&](int i, int itemAt) {
                    w.Put(StreamWriter::Indented(
                        QJsonDocument(ItemJson(*panel.Items.Items(i), detail)).toJson(), itemAt));
                });
            });
        });
    });
    w.Put("\n");
    return w.Ok();
}

} // namespace ProjectJson
