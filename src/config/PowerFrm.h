#pragma once
// "Sleep Setup": reads and sets a card's daily sleep schedule (sleep
// automatically or never, the wake and sleep times). The card is read
// quietly when the dialog is loaded; "Read" and "Send" tell their outcome.
#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TSGNPanel;
class TUserPrompts;

class TPowerForm : public QDialog
{
    Q_OBJECT
public:
    // The schedule the dialog holds: mode 1 sleeps automatically, 0 never
    // (a card may also report 2); hours 0..23, minutes 0..59.
    struct Schedule
    {
        int Mode = 0;
        int WakeHour = 9;
        int WakeMinute = 0;
        int SleepHour = 21;
        int SleepMinute = 0;
    };

    explicit TPowerForm(TUserPrompts& prompts, QWidget* owner = nullptr);

    // Binds the panel (borrowed), reads its schedule without messages
    // (out-of-range values replaced by the defaults) and shows it.
    void LoadFromPanel(TSGNPanel* panel);
    const Schedule& Values() const { return values_; }

    QGroupBox* GroupBox1 = nullptr; // "Option:"
    QRadioButton* AutoSleep = nullptr;
    QRadioButton* DontSleep = nullptr;
    QLabel* WakeLabel = nullptr;
    QLabel* SleepLabel = nullptr;
    std::array<QLabel*, 4> UnitLabels{}; // "Hou", "Min", "Hou", "Min"
    QComboBox* WakeHourList = nullptr;
    QComboBox* WakeMinuteList = nullptr;
    QComboBox* SleepHourList = nullptr;
    QComboBox* SleepMinuteList = nullptr;
    QPushButton* TntButton1 = nullptr; // "Send"
    QPushButton* TntButton2 = nullptr; // "Read"

public Q_SLOTS:
    void SendClick();
    void ReadClick();

private:
    void ShowValues();
    // A radio button became selected: sets the mode and enables the times.
    void ModeChosen(bool autoSleep);

    TUserPrompts& prompts_;
    TSGNPanel* panel_ = nullptr;
    Schedule values_;
};
