#include "model/FreeNumbers.h"

namespace {

constexpr uint64_t AllSet = ~uint64_t{0};

// Index of the lowest clear bit of a word that has one.
int LowestClear(uint64_t word)
{
    return __builtin_ctzll(~word);
}

} // namespace

TFreeNumbers::TFreeNumbers(int first, int last, int step)
    : first_(first), step_(step), slots_(last >= first ? (last - first) / step + 1 : 0),
      uses_(slots_), used_((slots_ + 63) / 64), full_((used_.size() + 63) / 64)
{
}

int TFreeNumbers::SlotOf(int64_t value) const
{
    if (value < first_)
        return -1;
    const int64_t offset = value - first_;
    if (offset % step_ != 0 || offset / step_ >= slots_)
        return -1;
    return static_cast<int>(offset / step_);
}

void TFreeNumbers::Add(int64_t value)
{
    const int slot = SlotOf(value);
    if (slot < 0 || uses_[slot]++ > 0)
        return;
    uint64_t& word = used_[slot / 64];
    word |= uint64_t{1} << (slot % 64);
    if (word == AllSet)
        full_[slot / 4096] |= uint64_t{1} << (slot / 64 % 64);
}

void TFreeNumbers::Remove(int64_t value)
{
    const int slot = SlotOf(value);
    if (slot < 0 || uses_[slot] == 0 || --uses_[slot] > 0)
        return;
    used_[slot / 64] &= ~(uint64_t{1} << (slot % 64));
    full_[slot / 4096] &= ~(uint64_t{1} << (slot / 64 % 64));
}

std::optional<int> TFreeNumbers::SmallestFree() const
{
    for (size_t f = 0; f < full_.size(); ++f) {
        if (full_[f] == AllSet)
            continue;
        const size_t w = f * 64 + LowestClear(full_[f]);
        // Bits past the last slot are never set, so the last word may look
        // free when every real slot is used.
        if (w >= used_.size())
            return std::nullopt;
        const int64_t slot = static_cast<int64_t>(w) * 64 + LowestClear(used_[w]);
        if (slot >= slots_)
            return std::nullopt;
        return static_cast<int>(first_ + slot * step_);
    }
    return std::nullopt;
}
