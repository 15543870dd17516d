#pragma once
// Tallies which numbers of an evenly spaced range are in use (start pages,
// panel Ids) and answers the smallest unused one without looking at the
// holders: a use count per number and a two-level bitmap of the used ones.
#include <cstdint>
#include <optional>
#include <vector>

class TFreeNumbers
{
public:
    // The range first, first + step, ... up to last (inclusive); step >= 1.
    TFreeNumbers(int first, int last, int step);

    // One more / one fewer holder of value; values off the range are not
    // counted.
    void Add(int64_t value);
    void Remove(int64_t value);

    // Smallest number of the range no holder uses; nothing when all are used.
    std::optional<int> SmallestFree() const;

private:
    int SlotOf(int64_t value) const;

    int first_;
    int step_;
    int slots_;
    std::vector<uint32_t> uses_;
    std::vector<uint64_t> used_; // bit per slot: in use
    std::vector<uint64_t> full_; // bit per word of used_: every bit set
};

// A number field whose value is counted in a TFreeNumbers while it belongs
// to a list: every assignment moves the count, and destruction removes it.
// Reads and writes look like those of a plain number.
template <typename T> class TTalliedNumber
{
public:
    TTalliedNumber(T value = T{}) : value_(value) {}
    // A copy holds the value only; it is counted nowhere.
    TTalliedNumber(const TTalliedNumber& other) : value_(other.value_) {}
    TTalliedNumber& operator=(const TTalliedNumber& other) { return *this = other.value_; }
    ~TTalliedNumber() { CountIn(nullptr); }

    TTalliedNumber& operator=(T value)
    {
        if (tally_) {
            tally_->Remove(value_);
            tally_->Add(value);
        }
        value_ = value;
        return *this;
    }
    operator T() const { return value_; }

    // Moves the count of this number to tally (nullptr: counted nowhere).
    void CountIn(TFreeNumbers* tally)
    {
        if (tally_)
            tally_->Remove(value_);
        tally_ = tally;
        if (tally_)
            tally_->Add(value_);
    }

private:
    T value_;
    TFreeNumbers* tally_ = nullptr;
};
