/*
 * Builds, stores and reads one panel record. A new panel gets an 8 x 8 unit parameter block (64 x
 * 64 pixels), colour mode 1 and one zone covering the whole panel. SaveToFile writes the tag,
 * port, parameter block, Id, a zero word, version text, name, zones and items in that order.
 * LoadFieldsFromFile reads the same order back, stopping before the items, so the project's
 * item-at-a-time reader can take the item list itself.
 */
#include "model/SGNPanel.h"

#include "items/SGNSendMsg.h"
#include "model/BinaryStream.h"
#include "model/SGNPanels.h"

namespace {
const QString kUnknownVersion = QStringLiteral("Unkown");
} // namespace

TSGNPanel::TSGNPanel(TSGNPanels* project)
    : VersionText(kUnknownVersion), Name(QStringLiteral("Panel?")), Items(this), project_(project)
{
    KindCode = KindCodes::Panel;
    // Eight units of 8 pixels each way make a 64 x 64 pixel panel.
    HardwareParams[0] = 8;
    HardwareParams[1] = 8;
    HardwareParams[2] = 1;
    // Width() and Height() read HardwareParams, so this zone can only be added after the block is
    // set; it spans 0,0 to 64,64.
    Zones.Owner = this;
    Zones.AddZone(0, 0, Width(), Height());
}

TSGNPanel::~TSGNPanel()
{
    // Items go before the zone layout they refer to.
    Items.Clear();
}

int TSGNPanel::PortNumber() const
{
    // A panel outside any project uses port 1.
    return project_ ? project_->PortNumber : 1;
}

void TSGNPanel::SaveToFile(BinaryWriter& out) const
{
    out.WriteTag("SGN PANEL");
    out.WriteI32(PortNumber());
    out.WriteBytes(HardwareParams.data(), HardwareParams.size());
    out.WriteU16(Id);
    // Two reserved bytes, which the reader skips.
    out.WriteU16(0);
    out.WriteWideString(VersionText, "panel version text");
    out.WriteWideString(Name, "panel name");
    Zones.SaveToFile(out);
    Items.SaveToFile(out);
}

void TSGNPanel::LoadFromFile(BinaryReader& in)
{
    LoadFieldsFromFile(in);
    Items.LoadFromFile(in);
}

void TSGNPanel::LoadFieldsFromFile(BinaryReader& in)
{
    in.Skip(16, "panel tag (16 bytes)");
    const int32_t port = in.ReadI32("serial port number (i32)");
    const QByteArray params =
        in.ReadBytes(HardwareParamsSize, "hardware parameter block (16 bytes)");
    std::copy(params.begin(), params.end(), HardwareParams.begin());
    Id = in.ReadU16("panel Id (u16)");
    in.Skip(2, "panel reserved bytes");
    // The stored text is read only to move past it.
    in.ReadWideString("panel version text");
    Name = in.ReadWideString("panel name");
    Zones.LoadFromFile(in);
    // The stored version is stale: only a card answer sets it.
    VersionText = kUnknownVersion;
    // Every panel record carries the port, and each load overwrites the project's value, so the
    // last panel read decides it.
    if (project_)
        project_->PortNumber = port;
}
