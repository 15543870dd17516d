// Cards that answer later than the reply budget, over the real serial engine
// on a pseudo-terminal: every command either gets its own answer or fails,
// and a late reply is never taken as the answer to a later command.
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "serial/PortList.h"
#include "serial/Rs232unit.h"
#include "support/CardPorts.h"
#include "vcard/VirtualCard.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A card whose every read answers with something no other read gives.
VirtualCardState DistinctCard()
{
    VirtualCardState s;
    s.Version = {0x21, 0x03, 0x04, 0x05};
    s.HardwareParams = {32, 8, 3, 1, 0, 2};
    s.Brightness = 11;
    s.SleepMode = 1;
    s.WakeHour = 6;
    s.WakeMinute = 45;
    s.SleepHour = 23;
    s.SleepMinute = 15;
    return s;
}

QString Hex(const uint8_t* bytes, int n)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::number(bytes[i], 16);
    return parts.join(' ');
}

// One read command: puts a marker value where its answer goes, runs it, and
// describes what is there afterwards.
struct Read
{
    const char* Name;
    std::function<bool(TSGNPanel&, QString&)> Run;
};

const std::vector<Read>& Reads()
{
    static const std::vector<Read> reads = {
        {"version",
         [](TSGNPanel& p, QString& out) {
             p.VersionText = QStringLiteral("marker");
             const bool ok = p.ReadVersion();
             out = p.VersionText;
             return ok;
         }},
        {"hardware block",
         [](TSGNPanel& p, QString& out) {
             const auto known = p.HardwareParams;
             p.HardwareParams.fill(0xEE);
             const bool ok = p.ReadHardwareParams();
             out = Hex(p.HardwareParams.data(), 16);
             if (!ok)
                 p.HardwareParams = known; // the zones are read for the panel's size
             return ok;
         }},
        {"zones",
         [](TSGNPanel& p, QString& out) {
             p.Zones.Clear();
             p.Zones.AddZone(0, 0, 8, 8);
             const bool ok = p.ReadZoneLayout();
             QStringList zones;
             for (int i = 0; i < p.Zones.ZoneCount(); ++i) {
                 const TZoneRect z = *p.Zones.Zone(i);
                 zones << QStringLiteral("%1,%2,%3,%4")
                              .arg(z.Left)
                              .arg(z.Top)
                              .arg(z.Right)
                              .arg(z.Bottom);
             }
             out = QStringLiteral("%1: %2").arg(p.Zones.LayoutType).arg(zones.join(' '));
             return ok;
         }},
        {"brightness",
         [](TSGNPanel& p, QString& out) {
             std::array<uint8_t, 32> bright;
             bright.fill(0xEE);
             const bool ok = p.ReadBrightness(bright);
             out = Hex(bright.data(), 32);
             return ok;
         }},
        {"schedule",
         [](TSGNPanel& p, QString& out) {
             uint8_t status = 0xEE, mode = 0xEE;
             int times[4] = {-1, -1, -1, -1};
             const bool ok =
                 p.ReadSleepSchedule(status, mode, times[0], times[1], times[2], times[3]);
             out = QStringLiteral("%1 %2 %3:%4 %5:%6")
                       .arg(status)
                       .arg(mode)
                       .arg(times[0])
                       .arg(times[1])
                       .arg(times[2])
                       .arg(times[3]);
             return ok;
         }},
    };
    return reads;
}

// The card's delay before every reply, as a multiple of the reply budget.
class LateReplies : public ::testing::TestWithParam<double>
{
};

} // namespace

TEST_P(LateReplies, EveryCommandGetsItsOwnAnswerOrFails)
{
    VirtualCard card({}, DistinctCard());
    ASSERT_TRUE(card.Start()) << card.Error();
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    project.PortNumber = PortList::RegisterDevice(DevicePathOf(card));
    ASSERT_TRUE(panel->OpenLink());

    // Two zones on the card, then what each read answers on a card in time,
    // and what it leaves when it fails.
    panel->HardwareParams = DistinctCard().HardwareParams;
    panel->Zones.Clear();
    panel->Zones.AddZone(0, 0, 96, 64);
    panel->Zones.AddZone(96, 0, 256, 64);
    ASSERT_TRUE(panel->WriteZoneLayout());
    std::vector<QString> own, untouched;
    for (const Read& read : Reads()) {
        QString answer;
        ASSERT_TRUE(read.Run(*panel, answer)) << read.Name;
        own.push_back(answer);
    }
    panel->CloseLink(); // every read fails at once
    for (const Read& read : Reads()) {
        QString left;
        ASSERT_FALSE(read.Run(*panel, left)) << read.Name;
        untouched.push_back(left);
    }
    ASSERT_TRUE(panel->OpenLink());
    for (size_t i = 0; i < own.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            ASSERT_NE(own[i], own[j]) << "the card's answers must tell the commands apart";
    }

    const uint32_t budgetMs = ComReadBudgetMs(57600, 52, panel->ReceivePolls);
    VirtualCardOptions slow;
    slow.ReplyDelayMs = static_cast<int>(GetParam() * budgetMs);
    card.SetOptions(slow);
    card.ClearRequests();
    int answered = 0;
    for (size_t i = 0; i < Reads().size(); ++i) {
        QString result;
        const bool ok = Reads()[i].Run(*panel, result);
        answered += ok;
        EXPECT_EQ(result, ok ? own[i] : untouched[i])
            << Reads()[i].Name << (ok ? " answered" : " failed");
    }
    const int requests = static_cast<int>(card.Requests().size());
    if (GetParam() < 1) {
        // In time: every command answered at the first request.
        EXPECT_EQ(answered, 5);
        EXPECT_EQ(requests, 5);
    } else if (GetParam() < 2) {
        // The second attempt catches the first one's late reply.
        EXPECT_GT(answered, 0);
    }

    // Nothing late is left on the line: a prompt card's next answer is the
    // next command's own, at the first request.
    card.SetOptions({});
    card.ClearRequests();
    QString version;
    EXPECT_TRUE(Reads()[0].Run(*panel, version));
    EXPECT_EQ(version, own[0]);
    EXPECT_EQ(card.Requests().size(), 1u);
    panel->CloseLink();
}

INSTANTIATE_TEST_SUITE_P(DelayTimesBudget, LateReplies, ::testing::Values(0.5, 1.3, 2.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "x" + std::to_string(static_cast<int>(info.param * 10));
                         });
