/*
 * Builds the Hardware Setup dialog and keeps a 16-byte working copy of the panel's hardware block,
 * which the controls edit byte by byte: width and height in units of 8 in bytes 0 and 1, colour
 * mode, the two polarities, the scan byte in byte 6, RG exchange and mirror. LoadFromPanel fills
 * the controls while no panel is bound, and only then binds the panel and copies its block. Every
 * edit handler first checks that binding, so none of them acts during loading. Read reloads the
 * controls from the panel after a connection; Send writes the working copy into the panel, sends
 * it, clears the card and then rebuilds the zone layout through a partition dialog. Both exchanges
 * run between EnterBusy and LeaveBusy.
 */
#include "config/PanelMorePropertyFrm.h"

#include "app/UserPrompts.h"
#include "authoring/Strings.h"
#include "config/CardMessages.h"
#include "config/OnExit.h"
#include "config/PartitionFrm.h"
#include "config/ScanIllustrations.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "serial/ConnectPanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Scan types in the high nibble of the scan byte.
constexpr int kScan16 = 0x0;
// A scan byte's low nibble is the wiring variant: 0x43 is type 1/4 (4 in the high nibble), variant
// 3.
constexpr int kScan8 = 0x8;
constexpr int kScan4 = 0x4;

// The wiring variants of each scan type, indexed by the low nibble.
const Strings::TStringTable& ScanModes(int type)
{
    // Any type other than 1/8 and 1/4, including an unknown one, falls back to the 1/16 table.
    return type == kScan8   ? Strings::ScanModes8
           : type == kScan4 ? Strings::ScanModes4
                            : Strings::ScanModes16;
}

// Only the 1/8 and 1/4 types have a variant list to choose from; LeaveBusy uses this to decide
// whether the variant group is enabled again.
bool HasVariants(uint8_t scanByte)
{
    const int type = scanByte >> 4;
    return type == kScan8 || type == kScan4;
}

// Selects entry index, or none when the list has no such entry.
void SelectEntry(QComboBox* list, int index)
{
    // Out-of-range indexes, negative ones included, clear the selection instead of keeping a stale
    // entry, so a block byte the list cannot show leaves the list blank.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

// Builds the controls top to bottom, then connects each control to the byte of work_ it edits;
// every handler does nothing until LoadFromPanel binds a panel.
TPanelMoreForm::TPanelMoreForm(TUserPrompts& prompts, QWidget* owner)
    : QDialog(owner), prompts_(prompts)
{
    setObjectName(QStringLiteral("PanelMoreForm"));
    setWindowTitle(QStringLiteral("Hardware Setup"));
    setModal(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Panel Setup"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // AddList and AddSpinner find this grid through GroupBox1's layout, so it must exist before
    // they are called.
    auto* grid = new QGridLayout(GroupBox1);

    auto* idLabel = new QLabel(QStringLiteral("New ID"));
    TntEdit1 = new QLineEdit;
    TntEdit1->setObjectName(QStringLiteral("TntEdit1"));
    TntEdit1->setAccessibleName(QStringLiteral("New ID"));
    // The ID is only shown; no handler in this dialog edits it.
    TntEdit1->setEnabled(false);
    idLabel->setBuddy(TntEdit1);
    grid->addWidget(idLabel, 0, 0);
    grid->addWidget(TntEdit1, 0, 1);

    TntUpDown3 =
        AddSpinner(QStringLiteral("Width:"), "TntUpDown3", "TntEdit3", 1, &WidthLabel, &TntEdit3);
    // Width 16..2040 divided by 8 gives block byte 0 values 2..255; each step of 16 moves the byte
    // by 2.
    TntUpDown3->setRange(16, 2040);
    TntUpDown3->setSingleStep(16);
    TntUpDown2 =
        AddSpinner(QStringLiteral("Height:"), "TntUpDown2", "TntEdit2", 2, &HeightLabel, &TntEdit2);
    // Height 16..256 gives byte 1 values 2..32.
    TntUpDown2->setRange(16, 256);
    TntUpDown2->setSingleStep(8);
    TntComboBox3 =
        AddList(QStringLiteral("Color:"), "TntComboBox3",
                {QStringLiteral("R"), QStringLiteral("RG"), QStringLiteral("RGB")}, 3, &ColorLabel);
    const QStringList polarities{QStringLiteral("L"), QStringLiteral("H")};
    TntComboBox2 =
        AddList(QStringLiteral("Data Pola:"), "TntComboBox2", polarities, 4, &DataPolaLabel);
    TntComboBox1 = AddList(QStringLiteral("OE Pola:"), "TntComboBox1", polarities, 5, &OEPolaLabel);
    TntComboBox5 = AddList(QStringLiteral("RG Exch:"), "TntComboBox5", Strings::Rates.Entries(), 6,
                           &RGExchLabel);
    TntComboBox7 = AddList(QStringLiteral("Mirror:"), "TntComboBox7", Strings::Rates.Entries(), 7,
                           &MirrorLabel);
    ComboBox1 = AddList(QStringLiteral("RAM Start："), "ComboBox1", {}, 8, &RamStartLabel);

    ScanTypeGroup = new QGroupBox(QStringLiteral("Scan"));
    ScanTypeGroup->setObjectName(QStringLiteral("ScanTypeGroup"));
    auto* radios = new QVBoxLayout(ScanTypeGroup);
    scanButtons_ = new QButtonGroup(this);
    // Each enabled radio's button-group id is its scan type, which is the scan byte's high nibble,
    // so LoadFromPanel can find the radio with button(scan >> 4).
    const char* const kScanCaptions[] = {"1/16", "1/8", "1/4", "1/2", "Static"};
    const int kScanTypes[] = {kScan16, kScan8, kScan4, -1, -1};
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QLatin1String(kScanCaptions[i]));
        radio->setObjectName(QStringLiteral("ScanRadio%1").arg(i + 1));
        radio->setAccessibleName(QLatin1String(kScanCaptions[i]));
        radios->addWidget(radio);
        ScanRadios[i] = radio;
        if (kScanTypes[i] < 0) {
            // No scan byte is known for these wirings: shown, not choosable.
            radio->setEnabled(false);
            continue;
        }
        scanButtons_->addButton(radio, kScanTypes[i]);
    }
    radios->addStretch();

    ScanGroup = new QGroupBox(QStringLiteral("Scan"));
    ScanGroup->setObjectName(QStringLiteral("ScanGroup"));
    auto* scanLayout = new QVBoxLayout(ScanGroup);
    TntComboBox9 = new QComboBox;
    TntComboBox9->setObjectName(QStringLiteral("TntComboBox9"));
    TntComboBox9->setAccessibleName(QStringLiteral("Scan"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Scan wiring"));
    Image1->setFixedSize(ScanIllustrations::Width, ScanIllustrations::Height);
    scanLayout->addWidget(TntComboBox9);
    scanLayout->addWidget(Image1);

    TntButton1 = new QPushButton(QStringLiteral("Send"));
    TntButton1->setObjectName(QStringLiteral("TntButton1"));
    TntButton1->setAccessibleName(QStringLiteral("Send"));
    TntButton2 = new QPushButton(QStringLiteral("Read current setting"));
    TntButton2->setObjectName(QStringLiteral("TntButton2"));
    TntButton2->setAccessibleName(QStringLiteral("Read current setting"));

    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(ScanTypeGroup);
    scanRow->addWidget(ScanGroup, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TntButton2);
    buttons->addWidget(TntButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(scanRow);
    layout->addLayout(buttons);

    // Shows the illustration for scan byte 0 (type 1/16, variant 0) until a panel is loaded.
    ShowIllustration(0);

    // Values are stored in block units: a width of 128 stores 16 in byte 0. valueChanged also
    // fires on setValue, so only the panel_ check keeps LoadFromPanel from editing here.
    connect(TntUpDown3, qOverload<int>(&QSpinBox::valueChanged), this, [this](int position) {
        if (panel_)
            work_[0] = static_cast<uint8_t>(position / 8);
    });
    connect(TntUpDown2, qOverload<int>(&QSpinBox::valueChanged), this, [this](int position) {
        if (panel_)
            work_[1] = static_cast<uint8_t>(position / 8);
    });
    // activated fires only on a user choice. Colour entry 0 (R) is stored as 1, so RGB, entry 2,
    // is stored as 3.
    connect(TntComboBox3, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
        if (panel_)
            work_[2] = static_cast<uint8_t>(entry + 1);
    });
    connect(TntComboBox2, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
        if (panel_)
            work_[3] = static_cast<uint8_t>(entry);
    });
    connect(TntComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
        if (panel_)
            work_[4] = static_cast<uint8_t>(entry);
    });
    // The card takes RG exchange as on (any level) or off.
    connect(TntComboBox5, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
        if (panel_)
            work_[7] = entry == 0 ? 0 : 1;
    });
    connect(TntComboBox7, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
        if (panel_)
            work_[10] = static_cast<uint8_t>(entry);
    });
    // Only the radio being switched on acts; the one switching off also fires and is ignored.
    connect(scanButtons_, &QButtonGroup::idToggled, this, [this](int type, bool on) {
        if (on)
            ScanTypeChosen(type);
    });
    connect(TntComboBox9, qOverload<int>(&QComboBox::activated), this,
            &TPanelMoreForm::VariantChosen);
    connect(TntButton1, &QPushButton::clicked, this, &TPanelMoreForm::SendClick);
    connect(TntButton2, &QPushButton::clicked, this, &TPanelMoreForm::ReadClick);

    // Starts with the advanced rows disabled.
    SetAdvancedAccess(false);
}

// Adds a captioned list as one row of the Panel Setup grid and hands the caption back through
// label, so the caller keeps both widgets.
QComboBox* TPanelMoreForm::AddList(const QString& caption, const char* name,
                                   const QStringList& entries, int row, QLabel** label)
{
    auto* list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(caption);
    list->addItems(entries);
    *label = new QLabel(caption);
    (*label)->setBuddy(list);
    auto* grid = static_cast<QGridLayout*>(GroupBox1->layout());
    grid->addWidget(*label, row, 0);
    grid->addWidget(list, row, 1);
    return list;
}

// Works like AddList, but also hands back the spin box's own line edit, found as its child, so
// that edit can be named and made read-only.
QSpinBox* TPanelMoreForm::AddSpinner(const QString& caption, const char* name, const char* editName,
                                     int row, QLabel** label, QLineEdit** edit)
{
    auto* spin = new QSpinBox;
    spin->setObjectName(QLatin1String(name));
    spin->setAccessibleName(caption);
    // The number changes only through the arrows.
    *edit = spin->findChild<QLineEdit*>();
    (*edit)->setObjectName(QLatin1String(editName));
    (*edit)->setReadOnly(true);
    *label = new QLabel(caption);
    (*label)->setBuddy(spin);
    auto* grid = static_cast<QGridLayout*>(GroupBox1->layout());
    grid->addWidget(*label, row, 0);
    grid->addWidget(spin, row, 1);
    return spin;
}

// Stores the flag and enables the three advanced rows, captions included, only when it is set;
// EnterBusy and LeaveBusy do not touch these rows.
void TPanelMoreForm::SetAdvancedAccess(bool advanced)
{
    advanced_ = advanced;
    for (QWidget* w : std::initializer_list<QWidget*>{RGExchLabel, TntComboBox5, MirrorLabel,
                                                      TntComboBox7, RamStartLabel, ComboBox1})
        w->setEnabled(advanced);
}

void TPanelMoreForm::LoadFromPanel(TSGNPanel* panel)
{
    // Unbound while the controls are filled, so no handler edits anything.
    panel_ = nullptr;
    if (!panel)
        return;
    const auto& block = panel->HardwareParams;
    TntEdit1->setText(QString::number(panel->Id));
    // Block bytes map back the other way: a byte 1 of 16 shows a height of 128.
    TntUpDown2->setValue(block[1] * 8);
    TntUpDown3->setValue(block[0] * 8);
    // Only bit 0 of each polarity byte picks L or H.
    SelectEntry(TntComboBox2, block[3] & 1);
    SelectEntry(TntComboBox1, block[4] & 1);
    // Colour is stored 1-based; through the signed cast, both 0 and 255 fall below zero (-1 and
    // -2), which SelectEntry shows as no selection.
    SelectEntry(TntComboBox3, static_cast<int8_t>(block[2]) - 1);
    SelectEntry(TntComboBox5, block[7]);
    SelectEntry(TntComboBox7, block[10]);

    const uint8_t scan = block[6];
    // A scan type without a radio leaves the radios as they were; signals are blocked while the
    // radio is checked, so the idToggled handler does not run during a load.
    if (QAbstractButton* radio = scanButtons_->button(scan >> 4)) {
        const bool blocked = scanButtons_->blockSignals(true);
        radio->setChecked(true);
        scanButtons_->blockSignals(blocked);
    }
    ShowVariantList(scan);
    ShowIllustration(scan);

    // Binding comes last: from here on the handlers edit work_, which starts as an exact copy of
    // the block.
    panel_ = panel;
    work_ = block;
}

// Refills the variant list for the scan byte's type and selects its variant. Variants past the
// table fall back to entry 1: 0x85 selects entry 1, 0x82 selects entry 2. 1/16 offers no choice,
// so its list is disabled at entry 0.
void TPanelMoreForm::ShowVariantList(uint8_t scanByte)
{
    const int type = scanByte >> 4;
    const int variant = scanByte & 0x0F;
    if (type == kScan16) {
        FillComboFromTable(*TntComboBox9, ScanModes(kScan16), ScanModes(kScan16).Count);
        ScanGroup->setEnabled(false);
        TntComboBox9->setCurrentIndex(0);
    } else if (type == kScan8) {
        FillComboFromTable(*TntComboBox9, ScanModes(kScan8), ScanModes(kScan8).Count);
        ScanGroup->setEnabled(true);
        TntComboBox9->setCurrentIndex(variant > 2 ? 1 : variant);
    } else if (type == kScan4) {
        FillComboFromTable(*TntComboBox9, ScanModes(kScan4), ScanModes(kScan4).Count);
        ScanGroup->setEnabled(true);
        TntComboBox9->setCurrentIndex(variant > 8 ? 1 : variant);
    } else {
        // An unknown scan type keeps the list as it is.
        SelectEntry(TntComboBox9, variant);
    }
}

void TPanelMoreForm::ShowIllustration(uint8_t scanByte)
{
    // Kept so that ShownIllustration reports the image Image1 shows.
    shownIllustration_ = ScanIllustrations::NameForScanByte(scanByte);
    Image1->setPixmap(QPixmap::fromImage(ScanIllustrations::Draw(shownIllustration_)));
}

// Choosing 1/8 sets the scan byte to 0x80 and choosing 1/4 sets it to 0x41; the variant list and
// image then follow the new byte.
void TPanelMoreForm::ScanTypeChosen(int type)
{
    if (!panel_)
        return;
    // 1/4 starts at variant 1: its entry 0 is reserved.
    const int variant = type == kScan4 ? 1 : 0;
    work_[6] = static_cast<uint8_t>(type << 4 | variant);
    ShowVariantList(work_[6]);
    ShowIllustration(work_[6]);
}

void TPanelMoreForm::VariantChosen(int index)
{
    if (!panel_ || index < 0)
        return;
    // Keeps the type nibble and replaces the variant: 0x41 with entry 3 becomes 0x43.
    work_[6] = static_cast<uint8_t>((work_[6] & 0xF0) | (index & 0x0F));
    ShowIllustration(work_[6]);
}

// Disables the editable controls and both buttons for the exchange; the advanced rows and the scan
// radios keep their state.
void TPanelMoreForm::EnterBusy()
{
    busy_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{
             HeightLabel, WidthLabel, DataPolaLabel, OEPolaLabel, ColorLabel, TntUpDown2,
             TntUpDown3, TntComboBox2, TntComboBox1, TntComboBox3, TntButton1, TntButton2,
             ScanGroup, TntComboBox9})
        w->setEnabled(false);
}

void TPanelMoreForm::LeaveBusy()
{
    // Clicks made during the exchange reach the disabled controls and go.
    QApplication::processEvents();
    for (QWidget* w : std::initializer_list<QWidget*>{
             HeightLabel, WidthLabel, DataPolaLabel, OEPolaLabel, ColorLabel, TntUpDown2,
             TntUpDown3, TntComboBox2, TntComboBox1, TntComboBox3, TntButton1, TntButton2,
             TntComboBox9})
        w->setEnabled(true);
    // The variant group comes back only for 1/8 and 1/4, the same rule ShowVariantList applies.
    ScanGroup->setEnabled(HasVariants(work_[6]));
    busy_ = false;
}

// After a successful ConnectPanel the panel is reloaded into the controls, so work_ becomes the
// panel's block again and unsent edits are dropped.
void TPanelMoreForm::ReadClick()
{
    TSGNPanel* panel = panel_;
    if (!panel)
        return;
    EnterBusy();
    // The guard re-enables the controls when the function returns, which happens after the message
    // box closes, or when an exception leaves it.
    const TOnExit leave([this] { LeaveBusy(); });
    if (ConnectPanel(panel, true)) {
        panel->CloseLink();
        LoadFromPanel(panel);
        prompts_.Message(this, QApplication::applicationDisplayName(), QStringLiteral("OK!"));
    } else {
        prompts_.Message(this, QApplication::applicationDisplayName(), QStringLiteral("Fail!"));
    }
}

void TPanelMoreForm::SendClick()
{
    TSGNPanel* panel = panel_;
    if (!panel)
        return;
    {
        // Opening its own scope lets the guard end busy state before the partition dialog runs.
        EnterBusy();
        const TOnExit leave([this] { LeaveBusy(); });
        // The working copy goes into the panel before connecting, so the panel holds the new block
        // whatever the exchange's outcome.
        panel->HardwareParams = work_;
        if (!ConnectPanel(panel, false)) {
            CardMessages::Say(prompts_, this, CardMessages::CannotConnect());
        } else if (!panel->WriteHardwareParams()) {
            CardMessages::Say(prompts_, this, CardMessages::CannotConnect());
            panel->CloseLink();
        } else {
            // The card is cleared only after a successful write, and the answer reports the result
            // of that clear.
            const bool cleared = panel->ClearCard();
            panel->CloseLink();
            CardMessages::SayAnswered(prompts_, this, cleared);
        }
    }
    // The zones were made for the old size: rebuild them for the new one.
    TPartitionForm zones(prompts_, this);
    // The partition dialog is never shown: it reads the panel's new size, applies the layout type
    // stored on the panel and sends it, whichever way the exchange above ended.
    zones.LoadFromPanel(panel);
    zones.ApplyLayout();
    accept();
}
