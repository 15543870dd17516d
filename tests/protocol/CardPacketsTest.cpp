// The bytes of the card commands and the decoding of their replies.
#include "model/SGNPartition.h"
#include "protocol/CardCommands.h"
#include "protocol/ExportRecord.h"
#include "protocol/GetHWParam.h"
#include "protocol/GetHWVersion.h"
#include "protocol/SetHWParam.h"
#include "protocol/ZoneLayout.h"
#include "serial/UiHooks.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Copies only the first PacketLength() bytes of SendBuffer, so a test compares exactly what goes
// on the line and not the unused rest of the buffer.
std::vector<uint8_t> Bytes(const TSGNUnit& u)
{
    return std::vector<uint8_t>(u.SendBuffer.begin(), u.SendBuffer.begin() + u.PacketLength());
}

// Copies n bytes from offset from; callers keep from + n within the built packet.
std::vector<uint8_t> Slice(const TSGNUnit& u, int from, int n)
{
    return std::vector<uint8_t>(u.SendBuffer.begin() + from, u.SendBuffer.begin() + from + n);
}

// A valid reply with the given result bytes at 16.., sealed like a card does.
std::array<uint8_t, 52> Reply(std::vector<uint8_t> results = {}, uint8_t status = 0)
{
    // Start byte 0xAF at 0, the status at 13 and up to 32 result bytes at 16..47. The 16-bit sum
    // of bytes 0..47 goes low byte first at 48..49, and the end byte 0x5F goes at 51.
    std::array<uint8_t, 52> r{};
    r[0] = 0xAF;
    r[13] = status;
    for (size_t i = 0; i < results.size(); ++i)
        r[16 + i] = results[i];
    // The cast makes the sum wrap at 16 bits, the same rule the packets themselves use.
    uint16_t sum = 0;
    for (int i = 0; i < 48; ++i)
        sum = static_cast<uint16_t>(sum + r[i]);
    PutU16(r.data() + 48, sum);
    r[51] = 0x5F;
    return r;
}

} // namespace

TEST(CardPackets, ClearCardForId1IsTheKnown52Bytes)
{
    TSGNUnit u;
    CardCommands::BuildBare(u, CardCommands::ClearCard, 1);
    // Start 0xA0, then length 52 (0x34) low byte first, then card id 1 at 3..4. The command bytes
    // at 13..15 follow the repeated-then-one-less pattern 6, 6, 5 seen in every command.
    std::vector<uint8_t> expected = {0xA0, 0x34, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x06, 0x05};
    expected.insert(expected.end(), 32, 0x00);
    // Checksum 0xA0 + 0x34 + 0x01 + 6 + 6 + 5 = 230 = 0xE6, stored as E6 00, then 0x00 and the end
    // byte 0x50.
    expected.insert(expected.end(), {0xE6, 0x00, 0x00, 0x50});
    EXPECT_EQ(Bytes(u), expected);
}

TEST(CardPackets, ReadVersionHeaderAndChecksum)
{
    TGetHWVersion u;
    u.Address = 1;
    u.BuildPacket();
    ASSERT_EQ(u.PacketLength(), 52);
    EXPECT_EQ(Slice(u, 13, 3), (std::vector<uint8_t>{53, 53, 52}));
    // 0xA0 + 0x34 + 1 + 53 + 53 + 52 = 371 = 0x0173, stored low byte first as 73 01.
    EXPECT_EQ(Slice(u, 48, 4), (std::vector<uint8_t>{0x73, 0x01, 0x00, 0x50}));
    EXPECT_EQ(u.GetName(), QStringLiteral("TGetHWVersion"));
    EXPECT_EQ(u.KindCode, 0x0002);
}

TEST(CardPackets, FullDataPacketIs1076BytesAndItsChecksumWraps)
{
    TSGNUnit u;
    u.Command = 3;
    u.DataCount = 1024;
    u.Data.fill(0xFF); // 1024 x 255 alone overflows 16 bits
    // The checksum checked at 1072 covers the copied data bytes, so in this test the data is
    // copied after the packet is built and before it is sealed.
    u.BuildPacket();
    u.CopyDataToPacket();
    u.SealPacket();
    ASSERT_EQ(u.PacketLength(), 1076);
    // 52 header and trailer bytes plus 1024 data bytes give 1076, written low byte first at 1..2.
    EXPECT_EQ(GetU16(u.SendBuffer.data() + 1), 1076);
    uint32_t sum = 0;
    for (int i = 0; i < 1072; ++i)
        sum += u.SendBuffer[i];
    // The raw sum is at least 1024 × 255 = 261120, which guarantees that the wrap to the low 16
    // bits is exercised.
    EXPECT_GT(sum, 0xFFFFu);
    EXPECT_EQ(GetU16(u.SendBuffer.data() + 1072), sum & 0xFFFF);
    EXPECT_EQ(u.SendBuffer[1074], 0x00);
    EXPECT_EQ(u.SendBuffer[1075], 0x50);
}

TEST(CardPackets, ReplyCheck)
{
    TSGNUnit u;
    auto good = Reply({1, 2, 3});
    EXPECT_TRUE(u.ParseReply(good.data()));
    auto badEnd = good;
    // Byte 51 lies outside the summed bytes 0..47, so only the end-byte check can reject this
    // reply.
    badEnd[51] = 0x5E; // checksum still matches
    EXPECT_FALSE(u.ParseReply(badEnd.data()));
    auto badSum = good;
    badSum[48] ^= 1;
    EXPECT_FALSE(u.ParseReply(badSum.data()));
    auto badStart = good;
    badStart[0] = 0xAE;
    EXPECT_FALSE(u.ParseReply(badStart.data()));
}

TEST(CardPackets, Bcd)
{
    EXPECT_EQ(ToBcd(7), 0x07);
    EXPECT_EQ(ToBcd(45), 0x45);
    // Only the last two decimal digits survive: 123 becomes 0x23.
    EXPECT_EQ(ToBcd(123), 0x23);
    EXPECT_EQ(FromBcd(0x23), 23);
    EXPECT_EQ(FromBcd(0x59), 59);
}

TEST(CardPackets, VersionText)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {{0x12, 0x01, 0x0A, 0x00}, "KIVO-12 V1 .A .0"},
        {{0x05, 0x10, 0x00, 0x03}, "KIVO-05 V10 .0 .3"},
        {{0xAB, 0xFF, 0xC0, 0x0D}, "KIVO-AB VFF .C0 .D"},
    };
    for (const Case& c : cases) {
        TGetHWVersion u;
        auto r = Reply(c.bytes);
        ASSERT_TRUE(u.ParseReply(r.data()));
        EXPECT_EQ(u.VersionText, QString::fromLatin1(c.text));
    }
    TGetHWVersion u;
    auto r = Reply({0x12});
    // Byte 49 is the checksum's high byte, so the reply is refused and VersionText stays empty
    // instead of keeping a partial text.
    r[49] ^= 1;
    EXPECT_FALSE(u.ParseReply(r.data()));
    EXPECT_TRUE(u.VersionText.isEmpty());
}

TEST(CardPackets, HardwareParamReply)
{
    TGetHWParam u;
    // 16..28 block bytes 0..12, then junk at 29..31 the card does not define.
    auto r = Reply({16, 4, 2, 1, 1, 0xF3, 0x85, 5, 9, 3, 2, 7, 11, 0xEE, 0xEE, 0xEE});
    ASSERT_TRUE(u.ParseReply(r.data()));
    // Bytes 0..12 of the block come back as sent, except index 7, which the test expects as 1 when
    // the card sent 5. Indexes 13..15 are zeroed rather than copied from the junk 0xEE bytes.
    const std::array<uint8_t, 16> expected = {16, 4, 2, 1, 1,  0xF3, 0x85, 1,
                                              9,  3, 2, 7, 11, 0,    0,    0};
    EXPECT_EQ(u.Params, expected);

    // Erased-memory values of the polarity and scan mode read as 0; other
    // 0xFF bytes are kept.
    TGetHWParam erased;
    auto e = Reply({8, 8, 1, 0xFF, 0xFF, 0, 0xFF});
    ASSERT_TRUE(erased.ParseReply(e.data()));
    EXPECT_EQ(erased.Params[3], 0);
    EXPECT_EQ(erased.Params[4], 0xFF);
    EXPECT_EQ(erased.Params[6], 0);
}

TEST(CardPackets, WriteHardwareParamsRequestForTheDefaultBlock)
{
    TSetHWParam u;
    u.Address = 1;
    u.Params = {8, 8, 1};
    u.BuildPacket();
    std::vector<uint8_t> expected = {8, 8, 1};
    // A short Params list is padded with zeros to a 16-byte block at 16..31, and bytes 32..47 stay
    // zero.
    expected.insert(expected.end(), 13, 0);
    EXPECT_EQ(Slice(u, 16, 16), expected);
    EXPECT_EQ(Slice(u, 13, 3), (std::vector<uint8_t>{0x23, 0x23, 0x22}));
    EXPECT_EQ(Slice(u, 32, 16), std::vector<uint8_t>(16, 0));
    // A request starts with 0xA0, not the reply start byte 0xAF, so ParseReply refuses its own
    // request bytes.
    EXPECT_TRUE(TSGNUnit().ParseReply(u.SendBuffer.data()) == false); // a request is no reply
}

TEST(CardPackets, RefusedParameterBlockIsNotifiedOnce)
{
    std::vector<QString> shown;
    UiHooks::SetNotifier([&](const QString& m) { shown.push_back(m); });
    TSetHWParam u;
    // Status byte 4 makes ParseReply fail and raises one notice with the code as two hex digits.
    // The accepted reply with status 0 raises none.
    auto refused = Reply({}, 4);
    EXPECT_FALSE(u.ParseReply(refused.data()));
    auto accepted = Reply({}, 0);
    EXPECT_TRUE(u.ParseReply(accepted.data()));
    // Clearing the notifier before asserting keeps the lambda, which captures the local vector,
    // from being called after this test ends.
    UiHooks::SetNotifier(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QStringLiteral("Send msg fail。error code (0x04)"));
}

TEST(CardPackets, SetClockOnAFriday)
{
    TSGNUnit u;
    CardCommands::BuildSetClock(u, 1, QDateTime(QDate(2024, 3, 15), QTime(14, 7, 9)));
    EXPECT_EQ(Slice(u, 13, 3), (std::vector<uint8_t>{33, 33, 32}));
    // Year, month, day, hour, minute and second are BCD (2024 keeps only 24). Then comes the
    // weekday counted from Monday = 1, so a Friday is 5, then a trailing 1.
    EXPECT_EQ(Slice(u, 16, 8),
              (std::vector<uint8_t>{0x24, 0x03, 0x15, 0x14, 0x07, 0x09, 0x05, 0x01}));
    TSGNUnit sunday;
    CardCommands::BuildSetClock(sunday, 1, QDateTime(QDate(2000, 1, 2), QTime(0, 0, 0)));
    // The Sunday case pins the top of the weekday range at 7, and the year 2000 pins the BCD year
    // at 0x00.
    EXPECT_EQ(Slice(sunday, 16, 8), (std::vector<uint8_t>{0x00, 0x01, 0x02, 0, 0, 0, 0x07, 1}));
}

TEST(CardPackets, ShortCommandParameters)
{
    TSGNUnit sleep;
    CardCommands::BuildWriteSleepSchedule(sleep, 1, 1, 7, 30, 22, 0);
    // The mode is followed by the wake time 07:30 and the sleep time 22:00, each hour and minute
    // in BCD.
    EXPECT_EQ(Slice(sleep, 13, 8), (std::vector<uint8_t>{38, 38, 37, 0x01, 0x07, 0x30, 0x22, 0}));

    TSGNUnit id;
    CardCommands::BuildSetPanelId(id, 3, 0x1234);
    // The card id in the header is 3 while the panel id 0x1234 goes into the parameters low byte
    // first, as 34 12.
    EXPECT_EQ(GetU16(id.SendBuffer.data() + 3), 3);
    EXPECT_EQ(Slice(id, 13, 5), (std::vector<uint8_t>{37, 37, 36, 0x34, 0x12}));

    TSGNUnit stop; // a rich text of 4 pages at start page 1
    CardCommands::BuildStopInsert(stop, 1, 1, 1 + 4);
    // The end page is the start page plus the page count: 1 + 4 gives 5.
    EXPECT_EQ(Slice(stop, 13, 5), (std::vector<uint8_t>{5, 5, 4, 0x01, 0x05}));

    TSGNUnit bright;
    CardCommands::BuildSetBrightness(bright, 1, 12);
    // Brightness 12 is sent as plain 12, not as BCD 0x12.
    EXPECT_EQ(Slice(bright, 13, 4), (std::vector<uint8_t>{16, 16, 15, 12}));

    TSGNUnit end;
    CardCommands::BuildProgramBoundary(end, 2, 1);
    std::vector<uint8_t> expected = {0xA0, 0x34, 0x00, 0x02, 0,    0,    0,    0,   0,
                                     0,    0,    0,    0,    0x19, 0x19, 0x18, 0x01};
    expected.insert(expected.end(), 31, 0);
    // Checksum 0xA0 + 0x34 + 2 + 0x19 + 0x19 + 0x18 + 1 = 289 = 0x0121.
    expected.insert(expected.end(), {0x21, 0x01, 0x00, 0x50});
    EXPECT_EQ(Bytes(end), expected);
}

TEST(CardPackets, SleepAndBrightnessReplies)
{
    // Result bytes from 16: the mode at the second byte, then wake hour, wake minute, sleep hour
    // and sleep minute, each decoded from BCD (0x45 gives 45).
    auto r = Reply({0x00, 0x01, 0x06, 0x45, 0x23, 0x15});
    const auto s = CardCommands::DecodeSleepSchedule(r.data());
    EXPECT_EQ(s.Mode, 1);
    EXPECT_EQ(s.WakeHour, 6);
    EXPECT_EQ(s.WakeMinute, 45);
    EXPECT_EQ(s.SleepHour, 23);
    EXPECT_EQ(s.SleepMinute, 15);

    auto b = Reply({0xA7, 1, 2});
    // The brightness bytes come back raw; the level sits in the low nibble of the first byte, so
    // 0xA7 gives 7.
    const auto bytes = CardCommands::DecodeBrightness(b.data());
    EXPECT_EQ(bytes[0] & 0x0F, 7);
    EXPECT_EQ(bytes[2], 2);
}

TEST(CardPackets, ZoneLayoutRequest)
{
    TSGNPartition two;
    two.AddZone(0, 0, 64, 32);
    two.AddZone(0, 32, 64, 64);
    TSGNUnit u;
    CardCommands::BuildWriteZoneLayout(u, 1, two);
    // Each 8-byte entry holds flag 1, then left, top, width and height in units of 8 pixels. The
    // zone (0,32)-(64,64) becomes 0, 4, 8, 4, and bytes 5..7 of each entry are 0.
    std::vector<uint8_t> expected = {1, 0, 0, 8, 4, 0, 0, 0, 1, 0, 4, 8, 4, 0, 0, 0};
    expected.insert(expected.end(), 16, 0);
    EXPECT_EQ(Slice(u, 16, 32), expected);
    EXPECT_EQ(Slice(u, 13, 3), (std::vector<uint8_t>{41, 41, 40}));

    TSGNPartition five;
    for (int i = 0; i < 5; ++i)
        five.AddZone(i * 8, 0, i * 8 + 8, 8);
    CardCommands::BuildWriteZoneLayout(u, 1, five);
    // Only four entries fit in bytes 16..47, and entry k carries left k because each zone starts 8
    // pixels further right.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(u.SendBuffer[16 + 8 * k], 1);
        EXPECT_EQ(u.SendBuffer[17 + 8 * k], k);
    }
    EXPECT_EQ(u.PacketLength(), 52); // no room for, and no trace of, the fifth
}

TEST(CardPackets, ZoneTableOfExtremeZonesIsHeldAtItsEnds)
{
    // Corners a damaged project file may hold: the sizes are worked out
    // without wrapping around, and each table field keeps to 0..255 units.
    TSGNPartition zones;
    zones.AddZone(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    zones.AddZone(INT32_MAX, 0, INT32_MIN + 63, 16); // wraps to 64 wide in 32 bits
    // Width and height are clamped to INT32_MAX instead of wrapping to -1.
    EXPECT_EQ(zones.Zone(0)->Width(), INT32_MAX);
    EXPECT_EQ(zones.Zone(0)->Height(), INT32_MAX);
    EXPECT_EQ(zones.Zone(1)->Width(), INT32_MIN);
    EXPECT_EQ(zones.Zone(1)->Height(), 16);
    TSGNUnit u;
    CardCommands::BuildWriteZoneLayout(u, 1, zones);
    // Each field is clamped to 0..255 after dividing by 8: INT32_MIN goes to 0 and INT32_MAX to
    // 255. A negative width becomes 0, and the height 16 becomes 2.
    EXPECT_EQ(Slice(u, 16, 16), (std::vector<uint8_t>{1, 0, 0, 255, 255, 0, 0, 0, //
                                                      1, 255, 0, 0, 2, 0, 0, 0}));
}

TEST(CardPackets, ExportRecordIsPaddedTo2048)
{
    TSGNUnit u;
    CardCommands::BuildBare(u, CardCommands::ClearCard, 1);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ExportRecord::Append(file, u));
    const QByteArray& bytes = file.data();
    ASSERT_EQ(bytes.size(), 2048);
    EXPECT_EQ(bytes.left(52), QByteArray(reinterpret_cast<const char*>(u.SendBuffer.data()), 52));
    // The 52 packet bytes are followed by 1996 zero bytes, making one fixed 2048-byte record.
    EXPECT_EQ(bytes.mid(52), QByteArray(2048 - 52, '\0'));
    QBuffer closed; // not open: nothing can be written
    EXPECT_FALSE(ExportRecord::Append(closed, u));

    // A unit whose data count is out of range is no packet: nothing of it
    // (and nothing beyond its buffers) goes into the file.
    for (int count : {-1, TSGNUnit::MaxData + 1, 4000}) {
        TSGNUnit bad;
        CardCommands::BuildBare(bad, CardCommands::ClearCard, 1);
        bad.DataCount = count;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_FALSE(ExportRecord::Append(out, bad)) << count;
        EXPECT_TRUE(out.data().isEmpty()) << count;
    }
}

namespace {
// One decode case: the table entries, the LayoutType set before decoding, and the LayoutType
// expected after it.
struct ZoneCase
{
    const char* name;
    std::vector<std::array<uint8_t, 4>> entries; // x, y, w, h in units of 8
    uint8_t previous;
    uint8_t layout;
};

// Builds a 32-byte zone table with flag 1 and the four given values in each 8-byte entry; unused
// entries stay all zero.
std::array<uint8_t, 32> Table(const std::vector<std::array<uint8_t, 4>>& entries)
{
    std::array<uint8_t, 32> t{};
    for (size_t k = 0; k < entries.size(); ++k) {
        t[8 * k] = 1;
        for (int i = 0; i < 4; ++i)
            t[8 * k + 1 + i] = entries[k][i];
    }
    return t;
}
} // namespace

TEST(ZoneLayoutRead, Classification)
{
    const ZoneCase cases[] = {
        {"side by side", {{0, 0, 8, 4}, {8, 0, 8, 4}}, 7, 1},
        {"one above the other", {{0, 0, 16, 2}, {0, 2, 16, 2}}, 7, 2},
        {"two neither way keep the previous", {{0, 0, 8, 2}, {8, 2, 8, 2}}, 7, 7},
        {"three in a row", {{0, 0, 4, 4}, {4, 0, 4, 4}, {8, 0, 4, 4}}, 0, 3},
        {"three stacked", {{0, 0, 8, 1}, {0, 1, 8, 1}, {0, 2, 8, 1}}, 0, 4},
        {"tops 0 0 16, lefts 0 64 0", {{0, 0, 8, 2}, {8, 0, 8, 2}, {0, 2, 16, 2}}, 0, 5},
        {"tops 0 16 16, lefts 0 0 64", {{0, 0, 16, 2}, {0, 2, 8, 2}, {8, 2, 8, 2}}, 0, 6},
        {"left of 0 and 1 shared", {{0, 0, 4, 2}, {0, 2, 4, 2}, {4, 1, 4, 2}}, 0, 7},
        {"left of 1 and 2 shared", {{0, 0, 4, 4}, {4, 1, 4, 1}, {4, 3, 4, 1}}, 0, 8},
        {"three matching nothing", {{0, 0, 4, 1}, {4, 1, 4, 1}, {8, 2, 4, 1}}, 0, 9},
        {"four zones", {{0, 0, 4, 2}, {4, 0, 4, 2}, {0, 2, 4, 2}, {4, 2, 4, 2}}, 0, 9},
    };
    for (const ZoneCase& c : cases) {
        TSGNPartition zones;
        zones.LayoutType = c.previous;
        const auto table = Table(c.entries);
        // The panel is 128 × 32 pixels. Only the second zone is checked below: its Left is x × 8,
        // and its Bottom is (y + h) × 8.
        EXPECT_TRUE(ZoneLayout::DecodeEntries(table.data(), 128, 32, zones)) << c.name;
        EXPECT_EQ(zones.LayoutType, c.layout) << c.name;
        ASSERT_EQ(zones.ZoneCount(), static_cast<int>(c.entries.size())) << c.name;
        const TZoneRect z = *zones.Zone(1);
        EXPECT_EQ(z.Left, c.entries[1][0] * 8) << c.name;
        EXPECT_EQ(z.Bottom, (c.entries[1][1] + c.entries[1][3]) * 8) << c.name;
    }
}

// Zero or one usable entry always yields a single zone covering the whole 128 × 32 panel, with
// LayoutType reset to 0.
TEST(ZoneLayoutRead, AtMostOneZoneBecomesTheWholePanel)
{
    const TZoneRect whole{0, 0, 128, 32};
    {
        TSGNPartition zones;
        zones.LayoutType = 4;
        const auto table = Table({{0, 0, 4, 4}});
        EXPECT_TRUE(ZoneLayout::DecodeEntries(table.data(), 128, 32, zones));
        ASSERT_EQ(zones.ZoneCount(), 1);
        EXPECT_EQ(*zones.Zone(0), whole);
        EXPECT_EQ(zones.LayoutType, 0);
    }
    {
        TSGNPartition zones;
        std::array<uint8_t, 32> table;
        table.fill(0xFF);
        // A table of 0xFF bytes makes DecodeEntries return false, while an absent first entry
        // (flag 0) returns true. Both still leave the whole panel as the only zone.
        EXPECT_FALSE(ZoneLayout::DecodeEntries(table.data(), 128, 32, zones));
        ASSERT_EQ(zones.ZoneCount(), 1);
        EXPECT_EQ(*zones.Zone(0), whole);
        EXPECT_EQ(zones.LayoutType, 0);
    }
    {
        // An absent first entry ends the list even when later ones are set.
        TSGNPartition zones;
        auto table = Table({{0, 0, 8, 4}, {8, 0, 8, 4}});
        table[0] = 0;
        EXPECT_TRUE(ZoneLayout::DecodeEntries(table.data(), 128, 32, zones));
        ASSERT_EQ(zones.ZoneCount(), 1);
        EXPECT_EQ(*zones.Zone(0), whole);
    }
}
