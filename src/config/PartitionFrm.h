#pragma once
// "Paratition": the zone layout editor. The operator picks one of the nine
// layouts, sizes its zones with spinners or by dragging the splitters of a
// one-pixel-per-LED preview, and "Send" rebuilds the panel's zones, moves
// items into zones that exist, stores the layout type and writes the zones
// to the card. Used unshown (LoadFromPanel, ApplyLayout) after the panel's
// size changed.
#include "model/PartitionLayouts.h"

#include <QDialog>

#include <array>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class TSGNPanel;
class TUserPrompts;

class TPartitionForm : public QDialog
{
    Q_OBJECT
public:
    // prompts shows the send's messages; borrowed.
    explicit TPartitionForm(TUserPrompts& prompts, QWidget* owner = nullptr);

    // Takes the panel's size, marks which layouts it supports, puts every
    // layout's defaults in place, selects the stored layout (a type above 8
    // selects ThreePartition04) and, when the zone list holds that layout's
    // zones, starts from their sizes. The panel is borrowed.
    void LoadFromPanel(TSGNPanel* panel);
    // Rebuilds the panel's zones for the selected layout (NoPartition when
    // the panel is too small for it), moves items into existing zones,
    // stores the type and sends the zones to the card with its messages.
    void ApplyLayout();

    // The selected layout type, 0..8.
    int SelectedType() const;
    void SelectType(int type);
    bool IsSupported(int type) const { return supported_[type]; }
    // The sizes the editor holds for a layout (see PartitionLayouts::Values).
    const PartitionLayouts::Values& ValuesOf(int type) const { return values_[type]; }

    // One page of a layout: its red label, preview and spinner rows.
    struct TLayoutPage
    {
        QWidget* Page = nullptr;
        QLabel* Unsupported = nullptr;
        QScrollArea* PreviewArea = nullptr;
        QWidget* Preview = nullptr;
        // Splitter 0 is the outer one; splitter 1 the inner one of layouts
        // 5 to 8 (layouts 3 and 4 use both handles of splitter 0).
        std::array<QSplitter*, 2> Splitters{};
        std::vector<QLabel*> Parts;    // one per zone, captioned "48x32"
        std::vector<QLabel*> Captions; // "WidthOfArea1:" ...
        std::vector<QSpinBox*> Spinners;
    };

    QGroupBox* ParatitionType = nullptr;
    std::array<QRadioButton*, PartitionLayouts::LayoutCount> RadioItems{};
    QStackedWidget* PageControl1 = nullptr;
    std::array<TLayoutPage, PartitionLayouts::LayoutCount> Pages;
    QPushButton* TntButton1 = nullptr; // "Send"
    QPushButton* TntButton2 = nullptr; // "Cancel"

public Q_SLOTS:
    void SendClick();

private:
    void BuildPage(int type);
    void BuildPreview(int type, TLayoutPage& page);
    // Shows a layout's held sizes in its preview, captions and spinners.
    void ShowValues(int type);
    void SpinnerChanged(int type, int index, int position);
    void SplitterMoved(int type, int splitter, int handle);

    TUserPrompts& prompts_;
    TSGNPanel* panel_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::array<bool, PartitionLayouts::LayoutCount> supported_{};
    std::array<PartitionLayouts::Values, PartitionLayouts::LayoutCount> values_{};
    QButtonGroup* group_ = nullptr;
    // Set while the dialog itself moves spinners and splitters.
    bool showing_ = false;
};
