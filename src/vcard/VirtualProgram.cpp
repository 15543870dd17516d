/*
 * Builds the pages of a program sent to a virtual card from received frames and writes each page
 * out as JSON, with a PNG for picture pages. Take reads the command at frame byte 13. Command 25
 * either starts a program (clearing the pages) or ends it (setting Complete). Commands 3 and 2
 * carry a page's first block and its later blocks, with the block's data starting at frame byte
 * 48. WriteVirtualProgram turns each page into page-NNN.json (and page-NNN.png), using the
 * hardware and zone tables to size the picture.
 */
#include "vcard/VirtualProgram.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

uint16_t U16(const uint8_t* p)
{
    // Little-endian: bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int Bcd(uint8_t b)
{
    // Packed BCD: 0x59 gives 59. Nibbles above 9 are not checked, so 0x1A gives 20.
    return (b >> 4) * 10 + (b & 0x0F);
}

QString KindName(uint8_t typeCode)
{
    // Only the low nibble selects the kind; higher bits such as the 0x10 insert flag are ignored
    // here.
    switch (typeCode & 0x0F) {
    case 0:
        return QStringLiteral("text");
    case 1:
        return QStringLiteral("rich text");
    case 2:
        return QStringLiteral("picture");
    case 3:
        return QStringLiteral("dial clock");
    case 4:
        return QStringLiteral("temperature");
    case 5:
        return QStringLiteral("clock");
    case 6:
        return QStringLiteral("countdown");
    default:
        return QStringLiteral("unknown");
    }
}

bool IsBitmap(uint8_t typeCode)
{
    const int kind = typeCode & 0x0F;
    return kind == 1 || kind == 2;
}

// These kinds carry 16-bit codes rather than bitmap bytes.
bool HasCodes(uint8_t typeCode)
{
    const int kind = typeCode & 0x0F;
    return kind == 0 || kind == 4 || kind == 5 || kind == 6;
}

// One play-window block (8 BCD bytes) as its fields; all zero means no limit.
QJsonObject WindowJson(const uint8_t* w)
{
    // Bytes 3 and 7 of the block are not read.
    QJsonObject o;
    o.insert("Day", Bcd(w[0]));
    o.insert("Month", Bcd(w[1]));
    o.insert("Year", Bcd(w[2]));
    o.insert("Second", Bcd(w[4]));
    o.insert("Minute", Bcd(w[5]));
    o.insert("Hour", Bcd(w[6]));
    return o;
}

QJsonObject PageJson(const VirtualPage& page)
{
    // Params is the 32 bytes at frame offsets 16..47, so p[25] is frame byte 41.
    const uint8_t* p = page.Params.data(); // packet byte 16 is p[0]
    const uint8_t type = p[25];
    QJsonObject o;
    o.insert("Page", page.Number);
    o.insert("Kind", KindName(type));
    o.insert("Blocks", page.Blocks);
    o.insert("HasFirstBlock", page.HasFirstBlock);
    o.insert("Effect", p[2]);
    o.insert("FrameStyle", p[3] >> 4);
    o.insert("FlashMode", p[3] & 0x0F);
    o.insert("Speed", p[4]);
    o.insert("StayTime", p[5]);
    o.insert("FlashCycles", p[6]);
    o.insert("LoopCount", p[7]);
    // For a countdown, the target date replaces the play window and is stored as raw values, not
    // BCD.
    if ((type & 0x0F) == 6) {
        QJsonObject target;
        target.insert("Year", p[11]);
        target.insert("Month", p[15]);
        target.insert("Day", p[19]);
        o.insert("TargetDate", target);
    } else {
        o.insert("WindowStart", WindowJson(p + 8));
        o.insert("WindowStop", WindowJson(p + 16));
    }
    o.insert("Color", p[24]);
    o.insert("TypeCode", type);
    o.insert("Insert", (type & 0x10) != 0);
    o.insert("PageIndex", p[26]);
    o.insert("LastPageIndex", p[27]);
    o.insert("TextLength", U16(p + 28));
    o.insert("Zone", p[30] & 0x0F);
    o.insert("ClearFirst", (p[30] & 0x80) != 0);
    o.insert("DataBytes", static_cast<int>(page.Data.size()));
    if (HasCodes(type)) {
        QJsonArray codes;
        // Codes are read as little-endian pairs; an odd trailing byte is dropped.
        for (size_t i = 0; i + 1 < page.Data.size(); i += 2)
            codes.append(U16(&page.Data[i]));
        o.insert("Codes", codes);
    }
    return o;
}

// The page's planes (red, green, blue as the colour mode has them) drawn at
// one pixel per LED. The width is the zone's (or the panel's); the height
// follows from the bytes received.
QImage PageImage(const VirtualPage& page, const std::array<uint8_t, 16>& hw,
                 const std::array<uint8_t, 32>& zones)
{
    // Zone tables are 8 bytes each: byte 0 equal to 1 enables the zone, and byte 3 is its width in
    // units of 8 LEDs. Zones outside 1..4, or disabled zones, use the panel width hw[0] * 8, so
    // hw[0] = 16 gives 128.
    const int zone = page.Params[30] & 0x0F;
    int width = hw[0] * 8;
    if (zone >= 1 && zone <= 4 && zones[8 * (zone - 1)] == 1)
        width = zones[8 * (zone - 1) + 3] * 8;
    // hw[2] outside 1..3 is drawn as one plane.
    const int planes = (hw[2] >= 1 && hw[2] <= 3) ? hw[2] : 1;
    const int rowBytes = (width + 7) / 8;
    if (rowBytes == 0)
        return QImage();
    // Rows are derived from the data size, and leftover bytes are ignored. For example, width 128
    // with 2 planes and 512 bytes gives 512 / (2 * 16) = 16 rows.
    const int height = static_cast<int>(page.Data.size()) / (planes * rowBytes);
    if (height == 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::black);
    const int planeSize = rowBytes * height;
    for (int plane = 0; plane < planes; ++plane) {
        for (int y = 0; y < height; ++y) {
            uchar* row = image.scanLine(y);
            // Planes are stored one after another, each rowBytes * height long, and each row's
            // bits run from the most significant bit first.
            const uint8_t* bits = page.Data.data() + plane * planeSize + y * rowBytes;
            for (int x = 0; x < width; ++x) {
                // The plane index selects the RGB888 channel: plane 0 is red, 1 is green and 2 is
                // blue.
                if ((bits[x / 8] >> (7 - x % 8)) & 1)
                    row[3 * x + plane] = 255;
            }
        }
    }
    return image;
}

} // namespace

void VirtualProgram::Clear()
{
    Pages.clear();
    Complete = false;
}

void VirtualProgram::Take(const uint8_t* f, int length)
{
    // Frames shorter than 52 bytes are ignored.
    if (length < 52)
        return;
    const uint8_t command = f[13];
    if (command == 25) {
        // Byte 16 selects the mark: 0 begins a program and clears it, while any other value ends
        // it.
        if (f[16] == 0) {
            ++Begins;
            Clear();
        } else {
            ++Ends;
            Complete = true;
        }
        return;
    }
    if (command != 2 && command != 3)
        return;
    // The payload is the smaller of the bytes received past 52 and the frame's declared length
    // (bytes 1..2) minus 52; the last 4 bytes are never copied. For example, 180 received and 180
    // declared give 128. A declared length under 52 drops the frame.
    const int n = std::min(length - 52, static_cast<int>(U16(f + 1)) - 52);
    if (n < 0)
        return;
    const uint16_t number = U16(f + 16);
    // A page already held always takes new blocks; a new page is accepted only while fewer than
    // MaxPages are held.
    if (Pages.count(number) == 0 && static_cast<int>(Pages.size()) >= MaxPages)
        return; // the card has no room for another page
    VirtualPage& page = Pages[number];
    page.Number = number;
    // Blocks counts every accepted frame, including repeats and blocks that end up storing no
    // data.
    ++page.Blocks;
    Complete = false;
    int offset = 0;
    if (command == 3) {
        std::copy(f + 16, f + 48, page.Params.begin());
        page.HasFirstBlock = true;
        // A first block replaces what the page held before.
        page.Data.clear();
    } else {
        // A later block carries its data offset in bytes 18..19. Its parameters fill in only until
        // the page's first block arrives and overwrites them.
        offset = U16(f + 18);
        if (!page.HasFirstBlock)
            std::copy(f + 16, f + 48, page.Params.begin());
    }
    const int room = HasCodes(page.Params[25]) ? MaxCodePageBytes : MaxPageBytes;
    // Data past the page's room is dropped. With room 1000, offset 960 and n = 128, only 40 bytes
    // are kept; an offset at or past the room keeps nothing.
    const int kept = std::clamp(room - offset, 0, n);
    if (kept == 0)
        return;
    // The data grows with zeros, so gaps left by missing blocks read as zero. It shrinks only when
    // a first block clears it.
    if (page.Data.size() < static_cast<size_t>(offset + kept))
        page.Data.resize(static_cast<size_t>(offset + kept), 0);
    std::copy(f + 48, f + 48 + kept, page.Data.begin() + offset);
}

bool WriteVirtualProgram(const VirtualProgram& program, const std::array<uint8_t, 16>& hardware,
                         const std::array<uint8_t, 32>& zones, const QString& dir, QString* error)
{
    // `error` is written on every failure path without a null check, so callers must pass one.
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create the directory %1").arg(dir);
        return false;
    }
    const QDir out(dir);
    for (const auto& entry : program.Pages) {
        const VirtualPage& page = entry.second;
        // Page numbers are padded to three digits ("page-007"); larger numbers take more digits.
        const QString base = QStringLiteral("page-%1").arg(page.Number, 3, 10, QLatin1Char('0'));
        QJsonObject json = PageJson(page);
        // A picture page with no drawable image, such as one with zero width or too little data,
        // gets its JSON without the Png, Width and Height fields.
        if (IsBitmap(page.Params[25])) {
            const QImage image = PageImage(page, hardware, zones);
            const QString png = base + QStringLiteral(".png");
            if (!image.isNull()) {
                if (!image.save(out.filePath(png), "PNG")) {
                    *error = QStringLiteral("cannot write %1").arg(out.filePath(png));
                    return false;
                }
                json.insert("Png", png);
                json.insert("Width", image.width());
                json.insert("Height", image.height());
            }
        }
        QFile file(out.filePath(base + QStringLiteral(".json")));
        // The first failure stops the export; files written before it stay on disk.
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson()) < 0 ||
            !file.flush()) {
            *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
    }
    return true;
}
