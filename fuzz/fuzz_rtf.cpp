// Rich text: the RTF reader on any bytes, the writer on what it read, and
// the page renderer on the document for a zone taken from the input (small
// zones, and corners no panel has).
#include "FuzzSupport.h"
#include "authoring/RTFDecodeUnit.h"
#include "authoring/RtfReader.h"
#include "authoring/RtfWriter.h"
#include "items/SGNRtf.h"

#include <QTextDocument>
#include <array>
#include <climits>

namespace {

// Zones the renderer is given: ordinary ones and ones of damaged files.
const TZoneRect kZones[] = {
    {0, 0, 64, 16},
    {0, 0, 32, 8},
    {8, 0, 24, 32},
    {0, 0, 16, 16},
    {INT_MAX, 0, INT_MIN + 63, 16},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {0, 0, 7, 8},
    {0, 0, 64, 0},
    {-8, -8, 8, 8},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Byte 0 chooses the zone, the layout and the colour mode.
    const uint8_t choice = data[0];
    const QByteArray rtf = FuzzSupport::Bytes(data + 1, size - 1);

    QTextDocument doc;
    RtfReader::Read(rtf, doc);
    const QByteArray written = RtfWriter::Write(doc);
    QTextDocument reread;
    RtfReader::Read(written, reread);

    TSGNRtf item;
    item.PageLayout = (choice >> 4) & 1;
    std::array<uint8_t, 16> params{8, 2, static_cast<uint8_t>(1 + (choice >> 5) % 3)};
    const TZoneRect& zone = kZones[(choice & 0x0F) % std::size(kZones)];
    TRTFDecodeUnit unit;
    unit.Attach(&doc, params.data(), &item, zone.Left, zone.Top, zone.Right, zone.Bottom);
    unit.Decode();
    unit.Detach();
    item.StartPage = 1;
    for (int b = 0; b < item.GetBlockCount(); ++b) {
        item.BlockIndex = b;
        item.FillBlock();
        item.BuildPacket();
    }
    return 0;
}
