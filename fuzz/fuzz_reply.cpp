// Card replies: the frame check and every decoder of a read command's reply
// (version, hardware block, parameter write status, sleep schedule,
// brightness, zone table), on each 52-byte reply the input holds.
#include "FuzzSupport.h"
#include "model/SGNPartition.h"
#include "protocol/CardCommands.h"
#include "protocol/GetHWParam.h"
#include "protocol/GetHWVersion.h"
#include "protocol/SetHWParam.h"
#include "protocol/ZoneLayout.h"

#include <algorithm>
#include <array>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kReply = TSGNUnit::ReplySize;
    for (size_t at = 0; at < size; at += kReply) {
        std::array<uint8_t, kReply> reply{};
        std::memcpy(reply.data(), data + at, std::min(kReply, size - at));
        TSGNUnit bare;
        const bool framed = bare.ParseReply(reply.data());
        TGetHWVersion version;
        TGetHWParam params;
        TSetHWParam write;
        if (version.ParseReply(reply.data()) != framed || params.ParseReply(reply.data()) != framed)
            std::abort(); // the read replies carry nothing that can refuse them
        write.ParseReply(reply.data());
        (void)CardCommands::DecodeSleepSchedule(reply.data());
        (void)CardCommands::DecodeBrightness(reply.data());
        TSGNPartition zones;
        // The panel size the table is read for comes from the reply too.
        ZoneLayout::DecodeEntries(reply.data() + 16, reply[1] * 8, reply[2] * 8, zones);
        std::array<uint8_t, ZoneLayout::TableSize> table{};
        ZoneLayout::EncodeEntries(zones, table.data());
    }
    return 0;
}
