#pragma once
// "Hardware Setup": edits a panel's 16-byte hardware parameter block (size,
// colours, polarities, scan wiring, and with advanced access RG exchange and
// mirror) in a working copy, reads it back from the card and sends it. A
// send also clears the card and re-applies the zone layout for the new size.
#include <QDialog>

#include <array>
#include <cstdint>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TSGNPanel;
class TUserPrompts;

class TPanelMoreForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPanelMoreForm(TUserPrompts& prompts, QWidget* owner = nullptr);

    // Shows the panel's block in the controls, then binds the panel and
    // takes the working copy (so loading itself edits nothing).
    void LoadFromPanel(TSGNPanel* panel);
    // Advanced access enables RG Exch, Mirror and RAM Start. Set before
    // showing.
    void SetAdvancedAccess(bool advanced);
    bool AdvancedAccess() const { return advanced_; }

    const std::array<uint8_t, 16>& WorkingCopy() const { return work_; }
    // The name of the scan illustration on show (BMP_ST_...).
    const QString& ShownIllustration() const { return shownIllustration_; }
    bool Busy() const { return busy_; }

    QGroupBox* GroupBox1 = nullptr; // "Panel Setup"
    QLabel* WidthLabel = nullptr;
    QSpinBox* TntUpDown3 = nullptr; // width, its edit TntEdit3
    QLineEdit* TntEdit3 = nullptr;
    QLabel* HeightLabel = nullptr;
    QSpinBox* TntUpDown2 = nullptr; // height, its edit TntEdit2
    QLineEdit* TntEdit2 = nullptr;
    QLabel* ColorLabel = nullptr;
    QComboBox* TntComboBox3 = nullptr; // colour mode
    QLabel* DataPolaLabel = nullptr;
    QComboBox* TntComboBox2 = nullptr;
    QLabel* OEPolaLabel = nullptr;
    QComboBox* TntComboBox1 = nullptr;
    QLabel* RGExchLabel = nullptr;
    QComboBox* TntComboBox5 = nullptr;
    QLabel* MirrorLabel = nullptr;
    QComboBox* TntComboBox7 = nullptr;
    QLabel* RamStartLabel = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* TntEdit1 = nullptr; // "New ID"
    QGroupBox* ScanTypeGroup = nullptr;
    std::array<QRadioButton*, 5> ScanRadios{}; // "1/16", "1/8", "1/4", "1/2", "Static"
    QGroupBox* ScanGroup = nullptr;            // the right "Scan" group
    QComboBox* TntComboBox9 = nullptr;         // scan variant
    QLabel* Image1 = nullptr;                  // 414 x 138 illustration
    QPushButton* TntButton1 = nullptr;         // "Send"
    QPushButton* TntButton2 = nullptr;         // "Read current setting"

public Q_SLOTS:
    void SendClick();
    void ReadClick();

private:
    QComboBox* AddList(const QString& caption, const char* name, const QStringList& entries,
                       int row, QLabel** label);
    QSpinBox* AddSpinner(const QString& caption, const char* name, const char* editName, int row,
                         QLabel** label, QLineEdit** edit);
    void ShowVariantList(uint8_t scanByte);
    void ShowIllustration(uint8_t scanByte);
    void ScanTypeChosen(int type);
    void VariantChosen(int index);
    void EnterBusy();
    void LeaveBusy();

    TUserPrompts& prompts_;
    TSGNPanel* panel_ = nullptr;
    std::array<uint8_t, 16> work_{};
    bool advanced_ = false;
    bool busy_ = false;
    QString shownIllustration_;
    QButtonGroup* scanButtons_ = nullptr;
};
