/*
 * Keeps a panel's items in send order, each owned here. Their StartPage values are tallied in
 * startPages_, so a new item takes the smallest free page. Place is the only path into the list:
 * it sets the owner, inserts the item, registers its page and assigns it. Zones group the items:
 * AddItemToZone inserts after the last item of a lower or equal zone, and MoveUp and MoveDown
 * refuse to cross a zone boundary. ReorderFromTree rebuilds order and zones from an editor
 * outline. Items are stored as an i32 count, then a kind code and record for each.
 */
#include "model/SGNUnits.h"

#include "items/ItemFactory.h"
#include "items/SGNSendMsg.h"
#include "model/BinaryStream.h"
#include "model/SGNPanel.h"

#include <algorithm>
#include <set>

TSGNUnits::TSGNUnits(TSGNPanel* owner) : Owner(owner) {}

TSGNUnits::~TSGNUnits() = default;

TSGNSendMsg* TSGNUnits::Items(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return items_[i].get();
}

std::unique_ptr<TSGNSendMsg> TSGNUnits::CreateItem(uint16_t kind)
{
    return CreateItemOfKind(kind);
}

TSGNSendMsg* TSGNUnits::Place(int index, std::unique_ptr<TSGNSendMsg> item)
{
    if (!item)
        return nullptr;
    // An index of -3 becomes 0; any index past the end appends.
    index = std::clamp(index, 0, Count());
    TSGNSendMsg* raw = item.get();
    raw->Owner = Owner;
    items_.insert(items_.begin() + index, std::move(item));
    // Registered before the page is assigned, so the assigned page is counted.
    raw->StartPage.CountIn(&startPages_);
    // Computed after insertion: the new item's own StartPage is still 0.
    raw->StartPage = NextFreeStartPage();
    return raw;
}

TSGNSendMsg* TSGNUnits::AddItem(uint16_t kind)
{
    return Place(Count(), CreateItem(kind));
}

TSGNSendMsg* TSGNUnits::InsertItem(int index, uint16_t kind)
{
    return Place(index, CreateItem(kind));
}

TSGNSendMsg* TSGNUnits::AddItemToZone(int zone, uint16_t kind)
{
    auto item = CreateItem(kind);
    if (!item)
        return nullptr;
    // Finds the first item in a higher zone. For example, with zones [1, 1, 2, 3] and zone 2 the
    // index is 3, just after the last zone-2 item; with none higher it appends.
    int index = Count();
    for (int i = 0; i < Count(); ++i) {
        if (items_[i]->Params.Zone() > zone) {
            index = i;
            break;
        }
    }
    TSGNSendMsg* raw = Place(index, std::move(item));
    // The zone is set after Place, so the item's zone plays no part in its placement.
    raw->Params.SetZone(static_cast<uint8_t>(zone));
    return raw;
}

int TSGNUnits::IndexOf(const TSGNSendMsg* item) const
{
    for (int i = 0; i < Count(); ++i) {
        if (items_[i].get() == item)
            return i;
    }
    return -1;
}

bool TSGNUnits::DeleteItem(const TSGNSendMsg* item)
{
    const int i = IndexOf(item);
    // An item not in the list gives false without calling DeleteAt.
    return i >= 0 && DeleteAt(i);
}

bool TSGNUnits::DeleteAt(int i)
{
    if (i < 0 || i >= Count())
        return false;
    items_.erase(items_.begin() + i);
    return true;
}

bool TSGNUnits::MoveUp(const TSGNSendMsg* item)
{
    const int i = IndexOf(item);
    // i <= 0 covers an item not found (-1) and the first item.
    if (i <= 0 || Count() == 1)
        return false;
    // Without an owner the zones are still compared; a panel with no zones lets items move freely.
    const bool zoned = Owner == nullptr || Owner->Zones.ZoneCount() > 0;
    if (zoned && items_[i]->Params.Zone() != items_[i - 1]->Params.Zone())
        return false;
    std::swap(items_[i], items_[i - 1]);
    return true;
}

bool TSGNUnits::MoveDown(const TSGNSendMsg* item)
{
    const int i = IndexOf(item);
    // Rejects an item not found and the last item.
    if (i < 0 || i >= Count() - 1)
        return false;
    const bool zoned = Owner == nullptr || Owner->Zones.ZoneCount() > 0;
    if (zoned && items_[i]->Params.Zone() != items_[i + 1]->Params.Zone())
        return false;
    std::swap(items_[i], items_[i + 1]);
    return true;
}

bool TSGNUnits::ReorderFromTree(const std::vector<std::vector<TSGNSendMsg*>>& outline)
{
    std::vector<TSGNSendMsg*> order;
    for (const auto& group : outline)
        order.insert(order.end(), group.begin(), group.end());
    // The three checks together require the outline to be a permutation of the list: the same
    // count, no item twice, and no item that is not in it.
    if (static_cast<int>(order.size()) != Count())
        return false;
    const std::set<TSGNSendMsg*> distinct(order.begin(), order.end());
    if (static_cast<int>(distinct.size()) != Count())
        return false;
    for (TSGNSendMsg* item : order) {
        if (IndexOf(item) < 0)
            return false;
    }

    // With a layout, group k goes to zone k + 1 (the first group to zone 1); otherwise every item
    // goes to zone 0.
    const bool zoned = Owner != nullptr && Owner->Zones.LayoutType != 0;
    std::vector<std::unique_ptr<TSGNSendMsg>> rebuilt;
    rebuilt.reserve(items_.size());
    for (size_t k = 0; k < outline.size(); ++k) {
        for (TSGNSendMsg* item : outline[k]) {
            item->Params.SetZone(zoned ? static_cast<uint8_t>(k + 1) : 0);
            // Moved-from entries hold null and so never match, which keeps IndexOf finding each
            // remaining item.
            rebuilt.push_back(std::move(items_[IndexOf(item)]));
        }
    }
    items_ = std::move(rebuilt);
    return true;
}

int TSGNUnits::NextFreeStartPage() const
{
    return startPages_.SmallestFree().value_or(65535);
}

void TSGNUnits::SaveToFile(BinaryWriter& out) const
{
    out.WriteI32(Count());
    for (const auto& item : items_) {
        // The kind code comes before each record so that ReadItem can pick the class to build.
        out.WriteU16(item->KindCode);
        item->SaveToFile(out);
    }
}

void TSGNUnits::LoadFromFile(BinaryReader& in)
{
    // Every item is re-placed, so each gets a fresh StartPage from Place.
    items_.clear();
    const int count = ReadItemCount(in);
    for (int i = 0; i < count; ++i)
        Place(Count(), ReadItem(in));
}

int TSGNUnits::ReadItemCount(BinaryReader& in)
{
    const int32_t count = in.ReadI32("item count (i32)");
    if (count < 0 || count > MaxStoredItems)
        in.Fail(QStringLiteral("an item count of 0 to %1, not %2").arg(MaxStoredItems).arg(count));
    // Every item record is at least its kind code and parameter record.
    in.RequireFor(count, 2 + 56, "item records");
    return count;
}

std::unique_ptr<TSGNSendMsg> TSGNUnits::ReadItem(BinaryReader& in) const
{
    // The position is taken before the kind code, so the error points at the start of the record.
    const qint64 at = in.Position();
    const uint16_t kind = in.ReadU16("item kind code (u16)");
    std::unique_ptr<TSGNSendMsg> item = CreateItem(kind);
    if (!item) {
        throw FileFormatError(at, QStringLiteral("an item kind code (0x8001..0x8004, 0x8006, "
                                                 "0x8007 or 0x8009), not 0x%1")
                                      .arg(kind, 4, 16, QLatin1Char('0')));
    }
    // The item is left out of the list; callers such as LoadFromFile place it.
    item->Owner = Owner;
    item->LoadFromFile(in);
    return item;
}
