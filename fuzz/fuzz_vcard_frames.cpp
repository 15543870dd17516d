// The virtual card's request side: any bytes written on its line (frame
// search, lengths, checksums, every command's parameters, message blocks
// into the program it holds). The card runs on its own thread on a
// pseudo-terminal, as when the application talks to it.
#include "FuzzSupport.h"
#include "vcard/VirtualCard.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

VirtualCard* card = nullptr;
int line = -1;
long long repliesRead = 0; // bytes of replies taken off the line in all

// A version read (command 53) for card address 1, with its checksum: the
// last frame of every run, so the run ends when the card has answered it.
std::vector<uint8_t> Sentinel()
{
    std::vector<uint8_t> f(52, 0);
    f[0] = 0xA0;
    f[1] = 52;
    f[3] = 1;
    f[13] = 53;
    f[14] = 53;
    f[15] = 52;
    unsigned sum = 0;
    for (int i = 0; i < 48; ++i)
        sum += f[i];
    f[48] = sum & 0xFF;
    f[49] = (sum >> 8) & 0xFF;
    f[51] = 0x50;
    return f;
}

void TakeReplies()
{
    std::array<uint8_t, 4096> buffer;
    for (;;) {
        const ssize_t n = read(line, buffer.data(), buffer.size());
        if (n <= 0)
            return;
        repliesRead += n;
    }
}

// Writes all bytes, taking the card's replies meanwhile so neither side
// waits on a full line.
void WriteAll(const uint8_t* bytes, size_t size)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (size > 0) {
        const ssize_t n = write(line, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN)
            std::abort();
        TakeReplies();
        pollfd p{line, POLLOUT | POLLIN, 0};
        poll(&p, 1, 10);
        if (std::chrono::steady_clock::now() > giveUp)
            std::abort(); // the card stopped reading its line
    }
}

bool SentinelAnswered(const std::vector<uint8_t>& sentinel)
{
    const std::vector<VirtualCardRequest> requests = card->Requests();
    return !requests.empty() && requests.back().Frame == sentinel;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    card = new VirtualCard();
    if (!card->Start()) {
        std::fprintf(stderr, "cannot start the virtual card: %s\n", card->Error().c_str());
        std::abort();
    }
    line = open(card->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    if (line < 0 || tcgetattr(line, &t) != 0)
        std::abort();
    cfmakeraw(&t);
    tcsetattr(line, TCSANOW, &t);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> sentinel = Sentinel();
    // Bytes that complete any frame the input left open (its declared
    // length is at most 1076), then the sentinel.
    static const std::vector<uint8_t> filler(1076, 0);
    // Every run starts from a fresh card state (the program it holds stays,
    // bounded by what a card can hold).
    card->ClearRequests();
    card->SetState(VirtualCardState{});
    WriteAll(data, size);
    WriteAll(filler.data(), filler.size());
    WriteAll(sentinel.data(), sentinel.size());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!SentinelAnswered(sentinel) || repliesRead < 52LL * card->RepliesSent()) {
        TakeReplies();
        pollfd p{line, POLLIN, 0};
        poll(&p, 1, 5);
        if (std::chrono::steady_clock::now() > giveUp)
            std::abort(); // the card never answered the sentinel
    }
    if (card->HungUp())
        std::abort();
    return 0;
}
