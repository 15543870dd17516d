// The panel's request/reply exchange: write the packet, read the 52-byte
// reply in bounded steps, resynchronise on the reply's start byte, check it,
// and retry. A card answers its requests one after another and in order,
// however late; a reply still due when an exchange ends is waited for and
// dropped, so that it is never taken as the answer to a later request.
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "protocol/SGNUnit.h"
#include "serial/Deadline.h"
#include "serial/Rs232unit.h"
#include "serial/UiHooks.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr uint8_t kReplyStart = 0xAF; // first byte of every reply

// Two pauses of 10 ms. Both are timed from the start, so that a late
// wake-up from the first does not lengthen the second.
void PauseTwice10Ms()
{
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(from + std::chrono::milliseconds(10));
    std::this_thread::sleep_until(from + std::chrono::milliseconds(20));
}

// The requests written during one exchange and the reply frames taken for
// them. The card answers in order, so the n-th frame taken is the answer to
// the n-th request written; a frame that comes after a later request was
// already written is late, and shows how slow the card is just now.
class TReplyBook
{
public:
    void Written() { written_.push_back(Clock::now()); }

    void Taken()
    {
        const Clock::time_point now = Clock::now();
        if (taken_ + 1 < written_.size()) {
            // The card starts on a request once it has it and has sent the
            // reply before it.
            Clock::time_point since = written_[taken_];
            if (taken_ > 0)
                since = std::max(since, lastTaken_);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - since);
            slowestMs_ = std::max<uint32_t>(slowestMs_, static_cast<uint32_t>(ms.count()));
        }
        lastTaken_ = now;
        ++taken_;
    }

    // Replies the card may still send for requests of this exchange.
    size_t Owed() const { return written_.size() > taken_ ? written_.size() - taken_ : 0; }

    // How long the line must stay quiet before a reply still due counts as
    // lost: one reply budget beyond the slowest late reply seen.
    uint32_t QuietMs(uint32_t replyBudgetMs) const { return replyBudgetMs + slowestMs_; }

private:
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> written_;
    size_t taken_ = 0;
    Clock::time_point lastTaken_;
    uint32_t slowestMs_ = 0;
};

// Waits up to waitMs for one more reply frame (52 bytes from a reply start
// byte) in the panel's receive buffer and drops it with the bytes before its
// start; bytes after it stay. False when none was complete in time.
bool DiscardReply(TSGNPanel& panel, uint32_t waitMs)
{
    constexpr int kReply = TSGNUnit::ReplySize;
    const TDeadline deadline(waitMs);
    uint8_t* begin = panel.ReceiveBuffer.data();
    for (;;) {
        // Bytes before a frame start cannot belong to a reply.
        const uint8_t* start = std::find(begin, begin + panel.ReceiveCount, kReplyStart);
        if (start != begin) {
            panel.ReceiveCount -= static_cast<int32_t>(start - begin);
            std::memmove(begin, start, static_cast<size_t>(panel.ReceiveCount));
        }
        if (panel.ReceiveCount >= kReply) {
            panel.ReceiveCount -= kReply;
            std::memmove(begin, begin + kReply, static_cast<size_t>(panel.ReceiveCount));
            return true;
        }
        if (!ComWaitBytes(*panel.Link, begin, panel.ReceiveCount, kReply, deadline))
            return false;
    }
}

} // namespace

bool TSGNPanel::Transact(TSGNUnit& unit, uint8_t* reply, int tries)
{
    constexpr int kReply = TSGNUnit::ReplySize;
    LastTransactOutcome = TransactOutcome::NoReply;
    if (!reply || tries <= 0)
        return false;
    const int length = unit.PacketLength();
    if (length < TSGNUnit::FrameOverhead || length > TSGNUnit::FrameOverhead + TSGNUnit::MaxData)
        return false;
    TReplyBook book;
    bool accepted = false;
    for (int attempt = 0; attempt < tries && !accepted; ++attempt) {
        // Every attempt starts from an empty buffer: stray bytes and the
        // rest of a damaged frame are gone.
        FlushInput();
        WriteBytes(unit.SendBuffer.data(), length);
        book.Written();
        if (!ReceiveExact(reply, kReply)) {
            LastTransactOutcome = TransactOutcome::NoReply;
            UiHooks::Pump();
            continue;
        }
        book.Taken();
        int start = 0;
        while (start < kReply && reply[start] != kReplyStart)
            ++start;
        if (start == kReply) {
            // Something else talks on this line (or at another speed):
            // retrying, or waiting for more, would only repeat it.
            LastTransactOutcome = TransactOutcome::Foreign;
            return false;
        }
        if (start > 0) {
            // Stray bytes came first: the frame begins at start, and its
            // last start bytes are still on the way. The check below
            // decides whether they came.
            std::memmove(reply, reply + start, kReply - start);
            std::memset(reply + kReply - start, 0, start);
            ReceiveExact(reply + kReply - start, start);
        }
        if (!unit.TSGNUnit::ParseReply(reply)) {
            // A damaged frame: whatever else is pending belongs to it.
            LastTransactOutcome = TransactOutcome::BadChecksum;
            FlushInput();
        } else if (unit.ParseReply(reply)) {
            LastTransactOutcome = TransactOutcome::Acknowledged;
            accepted = true;
            continue;
        } else {
            LastTransactOutcome = TransactOutcome::Rejected;
        }
        UiHooks::Pump();
        PauseTwice10Ms();
    }
    // An attempt that timed out still has its reply coming: the accepted
    // frame may be an earlier attempt's (the same request, so the same
    // answer), and the rest would otherwise be read as the answers to the
    // next requests. Drop them as they come; one that does not come while
    // the line stays quiet long enough is lost.
    const uint32_t budgetMs =
        ComReadBudgetMs(static_cast<uint32_t>(BaudRate), kReply, ReceivePolls);
    while (book.Owed() > 0 && DiscardReply(*this, book.QuietMs(budgetMs)))
        book.Taken();
    if (accepted) {
        // The card needs a moment before it takes the next packet.
        PauseTwice10Ms();
    }
    return accepted;
}
