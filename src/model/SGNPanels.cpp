/*
 * Owns the panels in order and tallies their Ids in ids_, so the smallest free Id is found without
 * a scan. A save writes a u16 panel count and then each panel's record. A load reads into a fresh
 * project and swaps it in only when every record parsed, so a failed load changes nothing.
 * ReadStored parses the image twice without keeping items: first to check it, then, when given a
 * visitor, again to hand out each panel and item.
 */
#include "model/SGNPanels.h"

#include "items/SGNSendMsg.h"
#include "model/BinaryStream.h"
#include "model/SGNPanel.h"

#include <algorithm>

// For example, offset 12 with "panel count (u16)" gives "at byte 12: expected panel count (u16)".
QString TProjectLoadError::Describe() const
{
    return QStringLiteral("at byte %1: expected %2").arg(Offset).arg(Expected);
}

TSGNPanels::TSGNPanels() = default;

TSGNPanels::~TSGNPanels()
{
    // Panels go here, first to last, while ids_ still exists for them to leave.
    Clear();
}

TSGNPanel* TSGNPanels::Items(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return panels_[i].get();
}

int TSGNPanels::IndexOf(const TSGNPanel* panel) const
{
    for (int i = 0; i < Count(); ++i) {
        if (panels_[i].get() == panel)
            return i;
    }
    return -1;
}

TSGNPanel* TSGNPanels::AddPanel()
{
    panels_.push_back(std::make_unique<TSGNPanel>(this));
    TSGNPanel* panel = panels_.back().get();
    // The tally is attached before the Id is assigned, so the assigned Id is the one recorded in
    // ids_.
    panel->Id.CountIn(&ids_);
    // Computed after appending; the new panel's own Id is still 0.
    panel->Id = static_cast<uint16_t>(NextFreeId());
    return panel;
}

int TSGNPanels::NextFreeId() const
{
    return ids_.SmallestFree().value_or(65535);
}

bool TSGNPanels::DeletePanel(int i)
{
    if (i < 0 || i >= Count())
        return false;
    // Erasing destroys the panel, and later panels move down one index.
    panels_.erase(panels_.begin() + i);
    return true;
}

void TSGNPanels::Clear()
{
    // First to last, as they were listed, without shifting the rest each time.
    std::vector<std::unique_ptr<TSGNPanel>> doomed = std::move(panels_);
    // A moved-from vector is only valid, not surely empty; clear makes it empty.
    panels_.clear();
    for (auto& panel : doomed)
        panel.reset();
}

std::optional<QString> TSGNPanels::SaveToFile(QByteArray* bytes) const
{
    try {
        // The image is built in a local writer and copied to *bytes only after every panel has
        // been written, so a FileLimitError from any record leaves *bytes untouched.
        BinaryWriter out;
        out.WriteU16(static_cast<uint16_t>(Count()));
        for (const auto& panel : panels_)
            panel->SaveToFile(out);
        *bytes = out.Bytes();
        return std::nullopt;
    } catch (const FileLimitError& e) {
        return e.What();
    }
}

int TSGNPanels::ReadPanelCount(BinaryReader& in)
{
    const uint16_t count = in.ReadU16("panel count (u16)");
    // A panel record is at least 72 bytes: tag, port, block, Id, two empty
    // strings, a zone layout without zones and an empty item list.
    in.RequireFor(count, 72, "panel records");
    return count;
}

void TSGNPanels::ReadPanels(BinaryReader& in)
{
    const int count = ReadPanelCount(in);
    // AddPanel first hands out a free Id, which the Id in the record then replaces.
    for (int i = 0; i < count; ++i)
        AddPanel()->LoadFromFile(in);
}

void TSGNPanels::ReadPanelsOneItemAtATime(BinaryReader& in, TStoredProjectVisitor* visitor,
                                          int* portNumber)
{
    // Panel Ids and item start pages as a load gives them.
    TSGNPanels project;
    // Starting from the caller's value means an image with no panels leaves the port as passed.
    project.PortNumber = *portNumber;
    const int count = ReadPanelCount(in);
    for (int i = 0; i < count; ++i) {
        // Panels stay in the local project so that later panels are tallied against the Ids
        // already read, as in a real load.
        TSGNPanel* panel = project.AddPanel();
        panel->LoadFieldsFromFile(in);
        if (visitor)
            visitor->PanelStart(*panel);
        // A fresh tally for each panel, so every panel's item pages start over.
        TFreeNumbers startPages{16, 65534, 16};
        const int items = TSGNUnits::ReadItemCount(in);
        for (int k = 0; k < items; ++k) {
            // The item is not put in the panel's list, so it is destroyed at the end of this
            // iteration.
            std::unique_ptr<TSGNSendMsg> item = panel->Items.ReadItem(in);
            const int page = startPages.SmallestFree().value_or(65535);
            // Marking the page used makes the next item take the next free page.
            startPages.Add(page);
            item->StartPage = page;
            if (visitor)
                visitor->Item(*panel, *item);
        }
        if (visitor)
            visitor->PanelEnd(*panel);
        // Only the Ids are needed of the panels read so far.
        panel->Zones.Clear();
    }
    *portNumber = project.PortNumber;
}

std::optional<TProjectLoadError>
TSGNPanels::ReadStored(const QByteArray& bytes, TStoredProjectVisitor* visitor, int* portNumber)
{
    try {
        // The check works on a copy, so a FileFormatError leaves *portNumber as it was and reaches
        // the visitor with nothing.
        int checkedPort = *portNumber;
        BinaryReader check(bytes);
        ReadPanelsOneItemAtATime(check, nullptr, &checkedPort);
        // Without a visitor only the check pass runs.
        if (visitor) {
            visitor->ProjectStart(checkedPort);
            BinaryReader in(bytes);
            ReadPanelsOneItemAtATime(in, visitor, portNumber);
        }
        *portNumber = checkedPort;
    } catch (const FileFormatError& e) {
        return TProjectLoadError{e.Offset(), e.Expected()};
    }
    return std::nullopt;
}

std::optional<TProjectLoadError> TSGNPanels::LoadFromFile(const QByteArray& bytes)
{
    // Read into a fresh project and swap only when the whole file made sense.
    TSGNPanels loaded;
    // Starting from the current port means a file with no panels keeps it.
    loaded.PortNumber = PortNumber;
    try {
        BinaryReader in(bytes);
        loaded.ReadPanels(in);
    } catch (const FileFormatError& e) {
        return TProjectLoadError{e.Offset(), e.Expected()};
    }
    // The old panels move into loaded and are destroyed when it goes out of scope.
    Swap(loaded);
    return std::nullopt;
}

void TSGNPanels::Swap(TSGNPanels& other)
{
    std::swap(panels_, other.panels_);
    std::swap(PortNumber, other.PortNumber);
    // After the swap every panel points at its new project and re-registers its Id in that
    // project's tally; both sides need this, since the old panels must sit in other's tally before
    // other is destroyed.
    for (TSGNPanels* project : {this, &other}) {
        for (auto& panel : project->panels_) {
            panel->SetProject(project);
            panel->Id.CountIn(&project->ids_);
        }
    }
}
