// A whole program sent over the real serial engine to the virtual card with
// its line paced at 57600 baud and its reply faults: the outcome, and the
// bytes of every packet the card keeps, are those of the same program
// written to an SD/USB export file.
#include "items/SGNImage.h"
#include "items/SGNText.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "protocol/ProgramSend.h"
#include "serial/ConnectPanel.h"
#include "serial/PortList.h"
#include "support/CardPorts.h"
#include "vcard/VirtualCard.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Frame = std::vector<uint8_t>;

// Two texts around a 1536-byte picture (a first and a continuation block).
void AddProgram(TSGNPanel& panel)
{
    static_cast<TSGNText*>(panel.Items.AddItem(KindCodes::Text))->Lines = {QStringLiteral("Open")};
    auto* picture = static_cast<TSGNImage*>(panel.Items.AddItem(KindCodes::Image));
    picture->BlankPicture(panel.HardwareParams, TZoneRect{0, 0, 128, 32});
    for (int b = 0; b < picture->ImageSize; ++b)
        picture->ImageData[b] = static_cast<char>(b * 13);
    static_cast<TSGNText*>(panel.Items.AddItem(KindCodes::Text))->Lines = {QStringLiteral("Shut")};
}

bool IsProgramPacket(const Frame& f)
{
    return f.size() > 13 && (f[13] == 2 || f[13] == 3 || f[13] == 25);
}

// The message and program-boundary packets of an export file.
std::vector<Frame> ExportedPackets(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::vector<Frame> packets;
    for (int at = 0; at + 2048 <= bytes.size(); at += 2048) {
        const auto* record = reinterpret_cast<const uint8_t*>(bytes.constData() + at);
        const Frame f(record, record + (record[1] | record[2] << 8));
        if (IsProgramPacket(f))
            packets.push_back(f);
    }
    return packets;
}

} // namespace

TEST(PacedSend, PacketsAndOutcomeAreThoseOfTheExportWhateverTheLine)
{
    QTemporaryDir dir;
    const VirtualCardState state = [] {
        VirtualCardState s;
        s.HardwareParams = {16, 4, 3}; // 128 x 32, three colours
        s.ZoneTable = {1, 0, 0, 16, 4};
        return s;
    }();
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    panel->HardwareParams = state.HardwareParams;
    AddProgram(*panel);
    const QString sd = dir.filePath(QStringLiteral("led.sd"));
    ASSERT_EQ(ProgramSend::ExportSdFile(panel, sd, nullptr, nullptr),
              ProgramSend::ExportOutcome::Saved);
    // Four message packets and the program end.
    const std::vector<Frame> expected = ExportedPackets(sd);
    ASSERT_EQ(expected.size(), 5u);

    struct Case
    {
        const char* name;
        VirtualCardOptions options;
    };
    auto paced = [](auto set) {
        VirtualCardOptions o;
        o.LineBaud = 57600;
        set(o);
        return o;
    };
    const Case cases[] = {
        {"paced line", paced([](auto&) {})},
        {"stray bytes before every reply", paced([](auto& o) { o.StrayBytes = 3; })},
        {"slow card within the budget", paced([](auto& o) { o.ReplyDelayMs = 300; })},
        {"the picture's first block answered late", paced([](auto& o) {
             o.DropReply = 6; // version, block, zones, begin, text, then this one
         })},
    };
    for (const Case& c : cases) {
        VirtualCard card(c.options, state);
        ASSERT_TRUE(card.Start()) << card.Error();
        project.PortNumber = PortList::RegisterDevice(DevicePathOf(card));
        ProgramSend::SendHooks hooks;
        hooks.Connect = [](TSGNPanel& p) { return ConnectPanel(&p, true); };
        EXPECT_EQ(ProgramSend::SendAllItems(panel, hooks), ProgramSend::SendOutcome::Success)
            << c.name;
        card.Stop();
        // A packet sent again after a lost reply is the same packet; the
        // card keeps it once.
        std::vector<Frame> received;
        for (const VirtualCardRequest& r : card.Requests()) {
            if (IsProgramPacket(r.Frame) && (received.empty() || received.back() != r.Frame))
                received.push_back(r.Frame);
        }
        // The export ends the program the same way, but the card was told
        // to begin one first.
        ASSERT_FALSE(received.empty()) << c.name;
        EXPECT_EQ(received.front()[13], 25) << c.name;
        received.erase(received.begin());
        EXPECT_EQ(received, expected) << c.name;
        EXPECT_TRUE(card.Program().Complete) << c.name;
    }
}
