#pragma once
// The zone page of the main window: draws a panel's zones at one pixel per
// LED, the zone selected in the project tree filled red.
#include <QFrame>
#include <QImage>

class QLabel;
class TSGNPanel;

class TPartitionFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TPartitionFrame(QWidget* parent = nullptr);

    // Binds the panel (borrowed) and the zero-based zone index, shows
    // "Area:" and index + 1, and draws.
    void ShowZone(TSGNPanel* panel, int index);
    // Lets go of the panel (it is about to be freed).
    void ForgetPanel(const TSGNPanel* panel);
    // Draws the bound panel's zones into Image (white when none is bound).
    void DrawZones();

    TSGNPanel* BoundPanel() const { return panel_; }
    int ShownIndex() const { return index_; }
    const QImage& Image() const { return image_; }

    QLabel* Label1 = nullptr; // "Area:n"
    QLabel* Image1 = nullptr;

private:
    TSGNPanel* panel_ = nullptr;
    int index_ = 0;
    QImage image_;
};
