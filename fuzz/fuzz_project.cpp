// Project files (.sgn): the loader, then everything a loaded project feeds
// from its values: zone tables, rich-text zones, page counts, packets, and
// a save that must read back to the same bytes.
#include "FuzzSupport.h"
#include "authoring/RTFDecodeUnit.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "protocol/ZoneLayout.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

void Exercise(TSGNPanel& panel)
{
    std::array<uint8_t, ZoneLayout::TableSize> table{};
    ZoneLayout::EncodeEntries(panel.Zones, table.data());
    for (int z = 0; z < panel.Zones.ZoneCount(); ++z) {
        const TZoneRect r = *panel.Zones.Zone(z);
        (void)r.Width();
        (void)r.Height();
    }
    panel.AssignStartPages();
    for (int i = 0; i < panel.Items.Count(); ++i) {
        TSGNSendMsg* item = panel.Items.Items(i);
        (void)TRTFDecodeUnit::ZoneOf(panel, *item);
        (void)item->GetPageCount();
        const int blocks = std::min(item->GetBlockCount(), 64);
        item->Prepare();
        for (int b = 0; b < blocks; ++b) {
            item->BlockIndex = b;
            item->FillBlock();
            item->BuildPacket();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSGNPanels project;
    if (project.LoadFromFile(FuzzSupport::Bytes(data, size)))
        return 0;
    QByteArray saved;
    if (project.SaveToFile(&saved))
        std::abort(); // what was read must be writable again
    TSGNPanels again;
    QByteArray resaved;
    if (again.LoadFromFile(saved) || again.SaveToFile(&resaved) || resaved != saved)
        std::abort(); // a saved project reads back to the same bytes
    for (int p = 0; p < project.Count(); ++p)
        Exercise(*project.Items(p));
    return 0;
}
