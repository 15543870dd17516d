/*
 * Edits a card's sleep schedule held in values_. The radio buttons set the mode and enable the
 * time lists, the lists write hours and minutes as the user picks them, and ShowValues pushes
 * values_ back into the widgets. LoadFromPanel binds the panel and reads the card without
 * messages. ReadClick and SendClick each connect, exchange the schedule, close the link and then
 * report. A panel must be bound first: both slots return at once while panel_ is null.
 */
#include "config/PowerFrm.h"

#include "config/CardMessages.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "serial/ConnectPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Entries run "0" to count-1 in order, so an entry's index is its value. ShowNumber and the
// activated handlers rely on that: picking entry 7 of the hour list stores hour 7.
QComboBox* NumberList(const char* name, const QString& accessible, int count)
{
    auto* list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(accessible);
    for (int i = 0; i < count; ++i)
        list->addItem(QString::number(i));
    return list;
}

// Selects entry value, or none when the list has no such entry.
void ShowNumber(QComboBox* list, int value)
{
    // An index of -1 clears the list. So an out-of-range value that ReadClick took as the card
    // held it, say a wake hour of 30, shows as a blank list instead of a wrong hour.
    list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
}

} // namespace

TPowerForm::TPowerForm(TUserPrompts& prompts, QWidget* owner) : QDialog(owner), prompts_(prompts)
{
    setObjectName(QStringLiteral("PowerForm"));
    setWindowTitle(QStringLiteral("Sleep Setup"));
    setModal(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Option:"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    AutoSleep = new QRadioButton(QStringLiteral("Auto Sleep"));
    AutoSleep->setObjectName(QStringLiteral("AutoSleep"));
    AutoSleep->setAccessibleName(QStringLiteral("Auto Sleep"));
    DontSleep = new QRadioButton(QStringLiteral("Don't Sleep"));
    DontSleep->setObjectName(QStringLiteral("DontSleep"));
    DontSleep->setAccessibleName(QStringLiteral("Don't Sleep"));
    // This button is checked before the toggled handlers are connected, so ModeChosen does not run
    // here; ShowValues sets the selection from values_ later.
    AutoSleep->setChecked(true);

    WakeLabel = new QLabel(QStringLiteral("Wake Up:"));
    WakeLabel->setObjectName(QStringLiteral("WakeLabel"));
    SleepLabel = new QLabel(QStringLiteral("Sleep:"));
    SleepLabel->setObjectName(QStringLiteral("SleepLabel"));
    WakeHourList = NumberList("WakeHourList", QStringLiteral("Wake Up: Hou"), 24);
    WakeMinuteList = NumberList("WakeMinuteList", QStringLiteral("Wake Up: Min"), 60);
    SleepHourList = NumberList("SleepHourList", QStringLiteral("Sleep: Hou"), 24);
    SleepMinuteList = NumberList("SleepMinuteList", QStringLiteral("Sleep: Min"), 60);
    for (int i = 0; i < 4; ++i) {
        UnitLabels[i] = new QLabel(i % 2 == 0 ? QStringLiteral("Hou") : QStringLiteral("Min"));
        UnitLabels[i]->setObjectName(QStringLiteral("UnitLabel%1").arg(i + 1));
    }
    WakeLabel->setBuddy(WakeHourList);
    SleepLabel->setBuddy(SleepHourList);

    auto* grid = new QGridLayout(GroupBox1);
    auto* radios = new QHBoxLayout;
    radios->addWidget(AutoSleep);
    radios->addWidget(DontSleep);
    radios->addStretch();
    grid->addLayout(radios, 0, 0, 1, 5);
    grid->addWidget(WakeLabel, 1, 0);
    grid->addWidget(WakeHourList, 1, 1);
    grid->addWidget(UnitLabels[0], 1, 2);
    grid->addWidget(WakeMinuteList, 1, 3);
    grid->addWidget(UnitLabels[1], 1, 4);
    grid->addWidget(SleepLabel, 2, 0);
    grid->addWidget(SleepHourList, 2, 1);
    grid->addWidget(UnitLabels[2], 2, 2);
    grid->addWidget(SleepMinuteList, 2, 3);
    grid->addWidget(UnitLabels[3], 2, 4);

    TntButton1 = new QPushButton(QStringLiteral("Send"));
    TntButton1->setObjectName(QStringLiteral("TntButton1"));
    TntButton1->setAccessibleName(QStringLiteral("Send"));
    TntButton2 = new QPushButton(QStringLiteral("Read"));
    TntButton2->setObjectName(QStringLiteral("TntButton2"));
    TntButton2->setAccessibleName(QStringLiteral("Read"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TntButton1);
    buttons->addWidget(TntButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    connect(AutoSleep, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ModeChosen(true);
    });
    connect(DontSleep, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ModeChosen(false);
    });
    // activated fires only for the user's own picks, not for setCurrentIndex, so ShowValues never
    // writes back into values_. The index passed is the picked number.
    connect(WakeHourList, qOverload<int>(&QComboBox::activated), this,
            [this](int k) { values_.WakeHour = k; });
    connect(WakeMinuteList, qOverload<int>(&QComboBox::activated), this,
            [this](int k) { values_.WakeMinute = k; });
    connect(SleepHourList, qOverload<int>(&QComboBox::activated), this,
            [this](int k) { values_.SleepHour = k; });
    connect(SleepMinuteList, qOverload<int>(&QComboBox::activated), this,
            [this](int k) { values_.SleepMinute = k; });
    connect(TntButton1, &QPushButton::clicked, this, &TPowerForm::SendClick);
    connect(TntButton2, &QPushButton::clicked, this, &TPowerForm::ReadClick);
}

void TPowerForm::ModeChosen(bool autoSleep)
{
    values_.Mode = autoSleep ? 1 : 0;
    // Disabling the lists under Don't Sleep leaves the held times in values_, and SendClick still
    // sends them with mode 0.
    for (QWidget* w : std::initializer_list<QWidget*>{WakeHourList, WakeMinuteList, SleepHourList,
                                                      SleepMinuteList, WakeLabel, SleepLabel})
        w->setEnabled(autoSleep);
    for (QLabel* label : UnitLabels)
        label->setEnabled(autoSleep);
}

void TPowerForm::ShowValues()
{
    // Selecting the button already selected changes nothing, so a mode of 2
    // stays 2 unless the selection moves.
    if (values_.Mode == 1)
        AutoSleep->setChecked(true);
    else
        DontSleep->setChecked(true);
    // The setChecked above emits toggled when the selection moves, which runs ModeChosen and
    // rewrites values_.Mode before the times are shown.
    ShowNumber(WakeHourList, values_.WakeHour);
    ShowNumber(WakeMinuteList, values_.WakeMinute);
    ShowNumber(SleepHourList, values_.SleepHour);
    ShowNumber(SleepMinuteList, values_.SleepMinute);
}

void TPowerForm::LoadFromPanel(TSGNPanel* panel)
{
    panel_ = panel;
    if (!panel_)
        return;
    // A failed connect or a missing answer leaves values_ as it was, which on a first load means
    // the defaults (wake 9:00, sleep 21:00), and shows no message.
    if (ConnectPanel(panel_, false)) {
        uint8_t status = 0, mode = 0;
        int wakeHour = 0, wakeMinute = 0, sleepHour = 0, sleepMinute = 0;
        if (panel_->ReadSleepSchedule(status, mode, wakeHour, wakeMinute, sleepHour, sleepMinute)) {
            // Each field is checked on its own. A wake hour of 25 becomes 9 while a valid wake
            // minute of 30 is kept, and a mode above 2 becomes 0 (Don't Sleep).
            values_.Mode = mode > 2 ? 0 : mode;
            values_.WakeHour = wakeHour > 23 ? 9 : wakeHour;
            values_.WakeMinute = wakeMinute > 59 ? 0 : wakeMinute;
            values_.SleepHour = sleepHour > 23 ? 21 : sleepHour;
            values_.SleepMinute = sleepMinute > 59 ? 0 : sleepMinute;
        }
    }
    // Reached on every path once a panel is bound, including when the connect failed.
    panel_->CloseLink();
    ShowValues();
}

void TPowerForm::ReadClick()
{
    if (!panel_)
        return;
    if (!ConnectPanel(panel_, false)) {
        CardMessages::Say(prompts_, this, CardMessages::CannotConnect());
        return;
    }
    uint8_t status = 0, mode = 0;
    int wakeHour = 0, wakeMinute = 0, sleepHour = 0, sleepMinute = 0;
    const bool answered =
        panel_->ReadSleepSchedule(status, mode, wakeHour, wakeMinute, sleepHour, sleepMinute);
    // The link is closed before the answer is checked, so both the timeout and the success paths
    // leave it closed.
    panel_->CloseLink();
    if (!answered) {
        CardMessages::Say(prompts_, this, CardMessages::Timeout());
        return;
    }
    // Taken as the card holds them, so "Send" gives back what was read.
    values_ = {mode, wakeHour, wakeMinute, sleepHour, sleepMinute};
    CardMessages::Say(prompts_, this, CardMessages::Success());
    ShowValues();
}

void TPowerForm::SendClick()
{
    if (!panel_)
        return;
    if (!ConnectPanel(panel_, false)) {
        CardMessages::Say(prompts_, this, CardMessages::CannotConnect());
        return;
    }
    // Each field goes as one byte. List picks give at most 59 and modes give 0..2, while values
    // that ReadClick took raw are narrowed to their low byte here.
    const bool answered = panel_->WriteSleepSchedule(
        static_cast<uint8_t>(values_.Mode), static_cast<uint8_t>(values_.WakeHour),
        static_cast<uint8_t>(values_.WakeMinute), static_cast<uint8_t>(values_.SleepHour),
        static_cast<uint8_t>(values_.SleepMinute));
    panel_->CloseLink();
    // The outcome shown depends only on whether the card answered the write.
    CardMessages::SayAnswered(prompts_, this, answered);
}
