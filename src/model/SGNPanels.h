#pragma once
// The project: the ordered list of panels and the one serial port number
// all of them are reached through.
#include "model/FreeNumbers.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class BinaryReader;
class BinaryWriter;
class TSGNPanel;
class TSGNSendMsg;

// Why a project could not be read: the byte offset and what was expected.
struct TProjectLoadError
{
    qint64 Offset = 0;
    QString Expected;
    QString Describe() const;
};

// Receives a stored project one item at a time (TSGNPanels::ReadStored).
class TStoredProjectVisitor
{
public:
    virtual ~TStoredProjectVisitor() = default;
    // The panel with its fields read and no items.
    // Before the first panel, once the whole image has been read: the
    // PortNumber a load would give the project.
    virtual void ProjectStart(int portNumber) = 0;
    virtual void PanelStart(const TSGNPanel& panel) = 0;
    // An item of that panel, with the start page a load gives it; it is
    // destroyed once this returns.
    virtual void Item(const TSGNPanel& panel, const TSGNSendMsg& item) = 0;
    virtual void PanelEnd(const TSGNPanel& panel) = 0;
};

class TSGNPanels
{
public:
    // Largest panel count the file reader accepts (Ids are 1..65534).
    static constexpr int MaxStoredPanels = 65534;

    TSGNPanels();
    ~TSGNPanels();
    TSGNPanels(const TSGNPanels&) = delete;
    TSGNPanels& operator=(const TSGNPanels&) = delete;

    int Count() const { return static_cast<int>(panels_.size()); }
    // Panel i, or nullptr when i is out of range.
    TSGNPanel* Items(int i) const;
    int IndexOf(const TSGNPanel* panel) const;

    // Appends a new panel with the smallest free Id.
    TSGNPanel* AddPanel();
    // Smallest Id in 1..65534 no panel has; 65535 when all are taken.
    // Constant time: the project tallies its panels' Ids as they change.
    int NextFreeId() const;
    bool DeletePanel(int i);
    void Clear();

    // The project file image. Fails with the reason when a value cannot be
    // stored (a text of 65536 or more characters, for example); nothing is
    // written then.
    std::optional<QString> SaveToFile(QByteArray* bytes) const;
    // Rebuilds the project from a file image. On failure the project,
    // PortNumber included, is left exactly as it was.
    std::optional<TProjectLoadError> LoadFromFile(const QByteArray& bytes);
    // Reads a project file image keeping one item at a time, for reading
    // projects too large to hold: the whole image is checked first, then,
    // when it reads, handed to visitor (when given) panel by panel and item
    // by item. *portNumber gets the PortNumber a load would set (it starts
    // from the value passed in).
    static std::optional<TProjectLoadError>
    ReadStored(const QByteArray& bytes, TStoredProjectVisitor* visitor, int* portNumber);
    // Exchanges the panels and PortNumber of the two projects.
    void Swap(TSGNPanels& other);

    int PortNumber = 1;

private:
    static int ReadPanelCount(BinaryReader& in);
    void ReadPanels(BinaryReader& in);
    static void ReadPanelsOneItemAtATime(BinaryReader& in, TStoredProjectVisitor* visitor,
                                         int* portNumber);

    // Declared before the panels, which take their Id out of it when they
    // are destroyed.
    TFreeNumbers ids_{1, 65534, 1};
    std::vector<std::unique_ptr<TSGNPanel>> panels_;
};
