/*
 * Builds the Paratition dialog, which picks one of PL::LayoutCount zone layouts for a panel and
 * sizes its zones. Each layout type has a page in a stack, indexed by type like its radio button,
 * with a preview made of splitters of black labels sized one pixel per LED and a set of spinners.
 * values_ holds the sizes for each type. Spinner changes and splitter drags both go through
 * PartitionLayouts to new values, and ShowValues then redraws spinners and preview from them, with
 * showing_ set so the redraw is not taken as an edit. ApplyLayout writes the selected type's
 * values to the panel and sends them.
 */
#include "config/PartitionFrm.h"

#include "config/SendZoneLayout.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace PL = PartitionLayouts;

namespace {

// Also added per handle to the preview's fixed size, so the parts themselves stay at one pixel per
// LED.
constexpr int kHandle = 3; // splitter width between preview parts, in pixels

QSplitter* MakeSplitter(Qt::Orientation orientation, const QString& name)
{
    auto* splitter = new QSplitter(orientation);
    splitter->setObjectName(name);
    splitter->setHandleWidth(kHandle);
    // Dragging cannot collapse a part to nothing; with the 1-pixel minimum from MakePart, even a
    // narrow zone stays visible.
    splitter->setChildrenCollapsible(false);
    splitter->setOpaqueResize(true);
    return splitter;
}

QLabel* MakePart(int zone)
{
    auto* part = new QLabel;
    // Zone numbers are 1-based, so the labels are named Area1, Area2 and so on.
    part->setObjectName(QStringLiteral("Area%1").arg(zone));
    part->setAlignment(Qt::AlignCenter);
    part->setMinimumSize(1, 1);
    part->setAutoFillBackground(true);
    part->setStyleSheet(QStringLiteral("background: black; color: #ffd54f; font-size: 10px;"));
    return part;
}

} // namespace

TPartitionForm::TPartitionForm(TUserPrompts& prompts, QWidget* owner)
    : QDialog(owner), prompts_(prompts)
{
    setObjectName(QStringLiteral("PartitionForm"));
    setWindowTitle(QStringLiteral("Paratition"));
    setModal(true);

    ParatitionType = new QGroupBox(QStringLiteral("ParatitionType"));
    ParatitionType->setObjectName(QStringLiteral("ParatitionType"));
    auto* radios = new QVBoxLayout(ParatitionType);
    group_ = new QButtonGroup(this);
    // Radio ids are layout types, and pages are added in the same order, so a checked id is also
    // the page index.
    for (int t = 0; t < PL::LayoutCount; ++t) {
        RadioItems[t] = new QRadioButton(PL::Name(t));
        RadioItems[t]->setObjectName(PL::Name(t));
        RadioItems[t]->setAccessibleName(PL::Name(t));
        radios->addWidget(RadioItems[t]);
        group_->addButton(RadioItems[t], t);
    }
    radios->addStretch();
    // Nothing to choose from until a panel is loaded.
    ParatitionType->setEnabled(false);

    // The radio group alone chooses the page: no tabs are shown.
    PageControl1 = new QStackedWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // BuildPage appends each page to the stack, so pages must be built in type order.
    for (int t = 0; t < PL::LayoutCount; ++t)
        BuildPage(t);

    TntButton1 = new QPushButton(QStringLiteral("Send"));
    TntButton1->setObjectName(QStringLiteral("TntButton1"));
    TntButton1->setAccessibleName(QStringLiteral("Send"));
    TntButton2 = new QPushButton(QStringLiteral("Cancel"));
    TntButton2->setObjectName(QStringLiteral("TntButton2"));
    TntButton2->setAccessibleName(QStringLiteral("Cancel"));

    auto* body = new QHBoxLayout;
    body->addWidget(ParatitionType);
    body->addWidget(PageControl1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TntButton1);
    buttons->addWidget(TntButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(640, 360);

    // Only the radio being switched on changes the page; the one switching off is ignored.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            PageControl1->setCurrentIndex(id);
    });
    connect(TntButton1, &QPushButton::clicked, this, &TPartitionForm::SendClick);
    connect(TntButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TPartitionForm::BuildPage(int type)
{
    TLayoutPage& page = Pages[type];
    page.Page = new QWidget;
    page.Page->setObjectName(QStringLiteral("Page%1").arg(type));
    auto* layout = new QVBoxLayout(page.Page);
    PageControl1->addWidget(page.Page);
    // The NoPartition page is only a stretch, with no unsupported label, preview or spinners, so
    // code that touches those widgets must skip it.
    if (type == PL::NoPartition) {
        layout->addStretch();
        return;
    }

    page.Unsupported = new QLabel(QStringLiteral("The panel size does not support this type of "
                                                 "division"));
    page.Unsupported->setObjectName(QStringLiteral("UnsupportedLabel%1").arg(type));
    page.Unsupported->setStyleSheet(QStringLiteral("color: red;"));
    page.Unsupported->setWordWrap(true);
    page.Unsupported->hide();
    layout->addWidget(page.Unsupported);

    BuildPreview(type, page);
    page.PreviewArea = new QScrollArea;
    page.PreviewArea->setObjectName(QStringLiteral("PreviewArea%1").arg(type));
    page.PreviewArea->setWidget(page.Preview);
    page.PreviewArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page.PreviewArea->setFrameShape(QFrame::NoFrame);
    layout->addWidget(page.PreviewArea, 1);

    auto* rows = new QGridLayout;
    rows->setVerticalSpacing(8);
    // Spinners step by MinZoneSize and start there; the maximum depends on the panel and is set in
    // LoadFromPanel.
    const std::vector<PL::Spinner> spinners = PL::Spinners(type);
    for (int k = 0; k < static_cast<int>(spinners.size()); ++k) {
        auto* caption = new QLabel(spinners[k].Caption);
        caption->setObjectName(QStringLiteral("Caption%1_%2").arg(type).arg(k + 1));
        auto* spin = new QSpinBox;
        spin->setObjectName(QStringLiteral("Spinner%1_%2").arg(type).arg(k + 1));
        spin->setAccessibleName(spinners[k].Caption);
        spin->setSingleStep(PL::MinZoneSize);
        spin->setMinimum(PL::MinZoneSize);
        // The number changes only through the arrows.
        if (auto* edit = spin->findChild<QLineEdit*>())
            edit->setReadOnly(true);
        caption->setBuddy(spin);
        rows->addWidget(caption, k, 0);
        rows->addWidget(spin, k, 1);
        page.Captions.push_back(caption);
        page.Spinners.push_back(spin);
        // type and k are captured by value, so each spinner reports its own page and position.
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this,
                [this, type, k](int position) { SpinnerChanged(type, k, position); });
    }
    rows->setColumnStretch(2, 1);
    layout->addLayout(rows);
}

void TPartitionForm::BuildPreview(int type, TLayoutPage& page)
{
    // Types whose first cut runs between rows stack the outer splitter vertically; the three-zone
    // types nest a second splitter, turned the other way, for the split part.
    const bool rowsFirst = type == PL::UDPartition || type == PL::UMDPartition ||
                           type == PL::ThreePartition01 || type == PL::ThreePartition02;
    QSplitter* outer = MakeSplitter(rowsFirst ? Qt::Vertical : Qt::Horizontal,
                                    QStringLiteral("Splitter%1").arg(type));
    page.Splitters[0] = outer;
    page.Preview = outer;
    const int zones = PL::ZoneCount(type);
    for (int z = 1; z <= zones; ++z)
        page.Parts.push_back(MakePart(z));

    // Types up to UMDPartition are strips: every part sits in the single outer splitter.
    if (type <= PL::UMDPartition) {
        for (QLabel* part : page.Parts)
            outer->addWidget(part);
    } else {
        QSplitter* inner = MakeSplitter(rowsFirst ? Qt::Horizontal : Qt::Vertical,
                                        QStringLiteral("InnerSplitter%1").arg(type));
        page.Splitters[1] = inner;
        // Types 5 and 7 split zones 1 and 2 inside the first part; 6 and 8
        // keep zone 1 whole and split zones 2 and 3 inside the second.
        const bool innerFirst = type == PL::ThreePartition01 || type == PL::ThreePartition03;
        if (innerFirst) {
            inner->addWidget(page.Parts[0]);
            inner->addWidget(page.Parts[1]);
            outer->addWidget(inner);
            outer->addWidget(page.Parts[2]);
        } else {
            outer->addWidget(page.Parts[0]);
            inner->addWidget(page.Parts[1]);
            inner->addWidget(page.Parts[2]);
            outer->addWidget(inner);
        }
        connect(inner, &QSplitter::splitterMoved, this,
                [this, type](int, int handle) { SplitterMoved(type, 1, handle); });
    }
    // QSplitter numbers handles from 1, so the second handle (2) of a three-part strip is reported
    // as splitter 1, and every other outer drag as splitter 0.
    connect(outer, &QSplitter::splitterMoved, this, [this, type](int, int handle) {
        const bool strip = type == PL::LMRPartition || type == PL::UMDPartition;
        SplitterMoved(type, strip && handle == 2 ? 1 : 0, handle);
    });
}

void TPartitionForm::LoadFromPanel(TSGNPanel* panel)
{
    panel_ = panel;
    if (!panel_)
        return;
    // The size comes from the panel, while the support check uses block bytes 0 and 1, which hold
    // width and height in units of 8.
    width_ = panel_->Width();
    height_ = panel_->Height();
    const int w8 = panel_->HardwareParams[0];
    const int h8 = panel_->HardwareParams[1];
    for (int t = 0; t < PL::LayoutCount; ++t) {
        supported_[t] = PL::Supported(t, w8, h8);
        // Every type starts at its defaults, so switching to a type not stored on the panel shows
        // those defaults.
        values_[t] = PL::Defaults(t, width_, height_);
    }
    const int stored = panel_->Zones.LayoutType;
    // A stored type past ThreePartition04 is clamped to it and then shown with defaults, because
    // stored no longer equals type.
    const int type = std::min(stored, static_cast<int>(PL::ThreePartition04));
    if (stored == type && stored != PL::NoPartition)
        values_[type] = PL::LoadValues(type, panel_->Zones, width_, height_);

    // Set for the whole loop, so valueChanged fired by setMaximum and setValue is not taken as an
    // edit.
    showing_ = true;
    // The loop leaves page 0 alone and expects every page it visits to have an unsupported label,
    // a preview and spinners.
    for (int t = 1; t < PL::LayoutCount; ++t) {
        TLayoutPage& page = Pages[t];
        page.Unsupported->setVisible(!supported_[t]);
        page.PreviewArea->setVisible(supported_[t]);
        for (QLabel* caption : page.Captions)
            caption->setVisible(supported_[t]);
        const std::vector<PL::Spinner> spinners = PL::Spinners(t);
        for (int k = 0; k < static_cast<int>(page.Spinners.size()); ++k) {
            page.Spinners[k]->setVisible(supported_[t]);
            const int dimension = spinners[k].Horizontal ? width_ : height_;
            // Leaves at least MinZoneSize for the other side; the outer max keeps the maximum from
            // falling below the minimum on a panel smaller than twice MinZoneSize.
            page.Spinners[k]->setMaximum(std::max(PL::MinZoneSize, dimension - PL::MinZoneSize));
        }
        if (supported_[t])
            ShowValues(t);
    }
    showing_ = false;
    ParatitionType->setEnabled(true);
    SelectType(type);
}

int TPartitionForm::SelectedType() const
{
    // checkedId is -1 when no radio is checked, which counts as type 0.
    return std::max(0, group_->checkedId());
}

void TPartitionForm::SelectType(int type)
{
    RadioItems[type]->setChecked(true);
    // Set directly as well, because checking a radio that is already checked emits no idToggled.
    PageControl1->setCurrentIndex(type);
}

void TPartitionForm::ShowValues(int type)
{
    TLayoutPage& page = Pages[type];
    const PL::Values& v = values_[type];
    // showing_ is saved and restored rather than cleared, so calls made from LoadFromPanel stay
    // guarded.
    const bool was = showing_;
    showing_ = true;
    // Spinner positions come from PartitionLayouts, not from v directly.
    const std::vector<int> positions = PL::SpinnerPositions(type, v, width_, height_);
    for (int k = 0; k < static_cast<int>(page.Spinners.size()); ++k)
        page.Spinners[k]->setValue(positions[k]);

    const std::vector<TZoneRect> zones = PL::ZoneRects(type, v, width_, height_);
    for (int z = 0; z < static_cast<int>(page.Parts.size()); ++z)
        page.Parts[z]->setText(
            QStringLiteral("%1x%2").arg(zones[z].Width()).arg(zones[z].Height()));

    // Sizes of the preview parts, one pixel per LED.
    const int r = v[0], c = v[1];
    QList<int> outer, inner;
    switch (type) {
    case PL::LRPartition:
    case PL::UDPartition:
        outer = {v[0], v[1]};
        break;
    case PL::LMRPartition:
    case PL::UMDPartition:
        outer = {v[0], v[1], v[2]};
        break;
    // For the three-zone types, r is the row cut and c the column cut: on a 128x32 panel with r 16
    // and c 64, ThreePartition01 gets outer {16, 16} and inner {64, 64}.
    case PL::ThreePartition01:
        outer = {r, height_ - r};
        inner = {c, width_ - c};
        break;
    // ThreePartition02 and 04 put the measured part last, so r and c size the bottom row and the
    // right column.
    case PL::ThreePartition02:
        outer = {height_ - r, r};
        inner = {c, width_ - c};
        break;
    case PL::ThreePartition03:
        outer = {c, width_ - c};
        inner = {r, height_ - r};
        break;
    case PL::ThreePartition04:
        outer = {width_ - c, c};
        inner = {r, height_ - r};
        break;
    default:
        break;
    }
    // Each handle adds kHandle pixels along the outer splitter's direction: a left-right split of
    // a 128x32 panel is fixed at 131x32.
    const int handles = static_cast<int>(outer.size()) - 1;
    const bool horizontal = page.Splitters[0]->orientation() == Qt::Horizontal;
    page.Preview->setFixedSize(width_ + (horizontal ? handles * kHandle : 0),
                               height_ + (horizontal ? 0 : handles * kHandle));
    page.Splitters[0]->setSizes(outer);
    if (page.Splitters[1])
        page.Splitters[1]->setSizes(inner);
    showing_ = was;
}

void TPartitionForm::SpinnerChanged(int type, int index, int position)
{
    if (showing_ || !panel_)
        return;
    // SetSpinner may change other values as well; ShowValues then sets every spinner and the
    // preview from the result.
    values_[type] = PL::SetSpinner(type, values_[type], index, position, width_, height_);
    ShowValues(type);
}

void TPartitionForm::SplitterMoved(int type, int splitter, int handle)
{
    if (showing_ || !panel_)
        return;
    // Strips have only the outer splitter, so for them the splitter index only tells which
    // boundary moved.
    QSplitter* moved = Pages[type].Splitters[type > PL::UMDPartition ? splitter : 0];
    const QList<int> sizes = moved->sizes();
    // The part this splitter resizes: the first, or for the second handle of
    // a three-zone strip the last.
    const int proposed = handle == 2 ? sizes.value(2) : sizes.value(0);
    // SplitterDrag decides the sizes that are kept; ShowValues then sets the splitter to exactly
    // those sizes.
    values_[type] =
        PL::SplitterDrag(type, splitter, proposed, values_[type], width_, height_).Sizes;
    ShowValues(type);
}

// Writes the selected type's values into the panel; when the panel takes a different type, the
// radio and page follow it.
void TPartitionForm::ApplyLayout()
{
    if (!panel_)
        return;
    const int type = SelectedType();
    const int applied = PL::ApplyToPanel(*panel_, type, values_[type]);
    if (applied != type)
        SelectType(applied);
    // When the dialog is not on screen, as when Hardware Setup uses it without showing it,
    // messages are parented to the owner instead.
    SendZoneLayout(panel_, prompts_, isVisible() ? this : parentWidget());
}

void TPartitionForm::SendClick()
{
    // Applies and sends the layout before closing the dialog as accepted.
    ApplyLayout();
    accept();
}
