#include "serial/Rs232unit.h"

#include "serial/CnComm.h"
#include "serial/Deadline.h"
#include "serial/PortList.h"
#include "serial/UiHooks.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

void GetComPortNames(QStringList& names)
{
    names.clear();
    for (const TSerialPortInfo& port : PortList::ListPorts())
        names << port.Name;
}

int ComPortNumber(const QString& name)
{
    bool ok = false;
    const int number = name.mid(3).toInt(&ok, 10);
    return ok && number > 0 ? number : 0;
}

void GetComPortList(QStringList& ports)
{
    QStringList names;
    GetComPortNames(names);
    ports.clear();
    for (const QString& name : names)
        ports << QString::number(ComPortNumber(name));
}

int FirstComPort()
{
    QStringList ports;
    GetComPortList(ports);
    return ports.isEmpty() ? 1 : ports.first().toInt();
}

bool ComOpen(CnComm& engine, int port, int baudRate)
{
    if (engine.IsOpen())
        return true;
    if (port < 1 || baudRate <= 0)
        return engine.Open(0, 0); // fails without touching a device, with the reason set
    return engine.Open(static_cast<uint32_t>(port), static_cast<uint32_t>(baudRate), TParity::None,
                       8, TStopBits::One);
}

bool ComClose(CnComm& engine)
{
    if (engine.IsOpen())
        engine.Close(ComCloseWaitMs);
    return true;
}

void ComWrite(CnComm& engine, const uint8_t* bytes, int length)
{
    if (bytes == nullptr)
        return;
    // Small chunks with a pause between them: the card's receiver has a
    // small buffer and takes a packet best in paced pieces.
    for (int done = 0; done < length;) {
        const int chunk = std::min(length - done, ComWriteChunk);
        engine.Write(bytes + done, static_cast<uint32_t>(chunk));
        SleepMs(ComWritePauseMs);
        done += chunk;
    }
}

void ComPull(CnComm& engine, int32_t& count, uint8_t* buffer)
{
    if (buffer == nullptr || count < 0 || count > ComReceiveBufferSize)
        return;
    const uint32_t queued = engine.GetQueueCount(true);
    uint32_t n = queued == 0xFFFFFFFFu ? 0 : queued;
    n = std::min<uint32_t>(n, static_cast<uint32_t>(ComReceiveBufferSize - count));
    if (n == 0)
        return;
    // Count what the engine stored, not what the queue announced, so that a
    // short read never leaves stale bytes counted as received.
    count += static_cast<int32_t>(engine.Read(buffer + count, n, 0));
}

uint32_t ComInitialWaitMs(uint32_t baudRate, uint32_t length)
{
    if (baudRate == 0)
        return 1;
    const uint32_t ms = ((14000000u / baudRate) * length / 1000u) * 2u;
    return ms == 0 ? 1 : ms;
}

uint32_t ComPollWaitMs(uint32_t length, uint32_t count)
{
    const uint32_t missing = count < length ? length - count : 0;
    const uint32_t ms = (length * missing / 1000u) * 2u;
    return ms == 0 ? 1 : ms;
}

uint32_t ComReadBudgetMs(uint32_t baudRate, uint32_t length, int tries)
{
    const uint64_t polls = tries > 0 ? static_cast<uint64_t>(tries) : 0;
    const uint64_t ms =
        ComInitialWaitMs(baudRate, length) + 10u + polls * (ComPollWaitMs(length, 0) + 10u);
    return static_cast<uint32_t>(std::min<uint64_t>(ms, TDeadline::Forever - 1));
}

uint32_t ComLineTimeUs(uint32_t baudRate, uint32_t bytes)
{
    if (baudRate == 0)
        return 0;
    return static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t(bytes) * 10u * 1000000u / baudRate, 0xFFFFFFFFu));
}

bool ComWaitBytes(CnComm& engine, uint8_t* buffer, int32_t& count, int length,
                  const TDeadline& deadline)
{
    if (buffer == nullptr || length < 1 || length > ComReceiveBufferSize)
        return false;
    const std::optional<TLineSettings> state = engine.GetState();
    const uint32_t baud = state ? state->BaudRate : 0;
    TDeadline sincePump(0);
    bool pumped = false;
    bool lineGone = false;
    for (;;) {
        const int32_t before = count;
        ComPull(engine, count, buffer);
        if (count >= length || lineGone)
            break;
        const uint32_t left = deadline.RemainingMs();
        if (left == 0)
            break;
        const uint32_t slice = std::min(left, ComPumpIntervalMs);
        // While a reply is coming in, its missing bytes cannot arrive sooner
        // than the line carries them: sleep that long rather than wake for
        // every few bytes, then wait on the line for whatever is still due.
        const uint32_t lineUs =
            count > before ? ComLineTimeUs(baud, static_cast<uint32_t>(length - count)) : 0;
        if (lineUs >= 500)
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::min<uint32_t>(lineUs, slice * 1000u)));
        else if (engine.WaitForInput(slice) == CnComm::TInputWait::LineGone)
            lineGone = true; // take what is queued, then give up
        if (sincePump.ElapsedMs() >= ComPumpIntervalMs) {
            UiHooks::Pump();
            sincePump = TDeadline(0);
            pumped = true;
        }
    }
    // The interface is served on every read, however quick the card.
    if (!pumped)
        UiHooks::Pump();
    return count >= length;
}

bool ComReadExact(CnComm& engine, uint8_t* dst, int length, uint8_t* buffer, int32_t& count,
                  int tries)
{
    if (dst == nullptr || buffer == nullptr || length < 1 || length > ComReceiveBufferSize ||
        count < 0 || count > ComReceiveBufferSize)
        return false;
    // Without an open engine there is no baud rate to time the wait by.
    const std::optional<TLineSettings> state = engine.GetState();
    if (!state || state->BaudRate == 0)
        return false;
    const TDeadline deadline(
        ComReadBudgetMs(state->BaudRate, static_cast<uint32_t>(length), tries));
    if (!ComWaitBytes(engine, buffer, count, length, deadline))
        return false;
    std::memcpy(dst, buffer, static_cast<size_t>(length));
    std::memmove(buffer, buffer + length, static_cast<size_t>(count - length));
    count -= length;
    return true;
}
