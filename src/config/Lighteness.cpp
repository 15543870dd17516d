/*
 * Runs the brightness dialog: a slider from 0 to 15 picks a level, Send writes it to the panel's
 * card, and Read fetches the card's current level into the slider. LoadFromPanel must be called
 * first; until a panel is set, both commands do nothing and the label does not follow the slider.
 * Each command connects, makes one request, closes the link, and then reports a success, a timeout
 * or a failed connection through CardMessages.
 */
#include "config/Lighteness.h"

#include "config/CardMessages.h"
#include "config/OnExit.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "serial/ConnectPanel.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <array>

TLightForm::TLightForm(TUserPrompts& prompts, QWidget* owner) : QDialog(owner), prompts_(prompts)
{
    setObjectName(QStringLiteral("LightForm"));
    setWindowTitle(QStringLiteral("Brightness Setup"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Brightness:0"));
    Label1->setObjectName(QStringLiteral("Label1"));
    MinLabel = new QLabel(QStringLiteral("Min"));
    MinLabel->setObjectName(QStringLiteral("MinLabel"));
    MaxLabel = new QLabel(QStringLiteral("Max"));
    MaxLabel->setObjectName(QStringLiteral("MaxLabel"));
    MaxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TrackBar1 = new QSlider(Qt::Horizontal);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setAccessibleName(QStringLiteral("Brightness"));
    // Sixteen levels; a page step of 1 makes each click on the track move the slider by one level.
    TrackBar1->setRange(0, 15);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    TntButton1 = new QPushButton(QStringLiteral("Send"));
    TntButton1->setObjectName(QStringLiteral("TntButton1"));
    TntButton1->setAccessibleName(QStringLiteral("Send"));
    TntButton2 = new QPushButton(QStringLiteral("Read  Current  Brightness"));
    TntButton2->setObjectName(QStringLiteral("TntButton2"));
    TntButton2->setAccessibleName(QStringLiteral("Read  Current  Brightness"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(TrackBar1, 1, 0, 1, 2);
    grid->addWidget(MinLabel, 2, 0);
    grid->addWidget(MaxLabel, 2, 1);
    grid->addWidget(TntButton2, 3, 0);
    grid->addWidget(TntButton1, 3, 1);
    setFixedWidth(360);

    Label1->setText(LevelText(0));
    // The label follows the slider only once a panel is set; until then it shows level 0.
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int level) {
        if (panel_)
            Label1->setText(LevelText(level));
    });
    connect(TntButton1, &QPushButton::clicked, this, &TLightForm::SendClick);
    connect(TntButton2, &QPushButton::clicked, this, &TLightForm::ReadClick);
}

QString TLightForm::LevelText(int level)
{
    // The percentage is truncated: level 7 gives 46.67, shown as 46, and level 15 gives 100.
    const int percent = static_cast<int>(level * 100.0 / 15.0);
    return QStringLiteral("Lighteness:%1 [%2%]").arg(level).arg(percent);
}

void TLightForm::LoadFromPanel(TSGNPanel* panel)
{
    panel_ = panel;
    // A silent read: on failure the slider keeps its value and no box is shown.
    ReadLevel(false);
}

void TLightForm::ReadLevel(bool withMessages)
{
    if (!panel_)
        return;
    if (!ConnectPanel(panel_, false)) {
        if (withMessages)
            CardMessages::Say(prompts_, this, CardMessages::CannotConnect());
        return;
    }
    std::array<uint8_t, 32> data{};
    const bool answered = panel_->ReadBrightness(data);
    // The link is closed whether or not the card answered, before the result is used.
    panel_->CloseLink();
    if (answered) {
        // Only the low four bits are kept, which gives 0 to 15, matching the slider's range.
        const int level = data[0] & 0x0F;
        TrackBar1->setValue(level);
        // This replaces the text the slider's valueChanged handler may have just set, so after a
        // read the label shows no percentage until the slider moves.
        Label1->setText(QStringLiteral("Lighteness:%1").arg(level));
    }
    if (withMessages)
        CardMessages::SayAnswered(prompts_, this, answered);
}

void TLightForm::ReadClick()
{
    TntButton1->setEnabled(false);
    TntButton2->setEnabled(false);
    // The lambda given to enable processes pending events and then turns both buttons back on.
    const TOnExit enable([this] {
        QApplication::processEvents();
        TntButton1->setEnabled(true);
        TntButton2->setEnabled(true);
    });
    ReadLevel(true);
}

void TLightForm::SendClick()
{
    if (!panel_)
        return;
    if (!ConnectPanel(panel_, false)) {
        CardMessages::Say(prompts_, this, CardMessages::CannotConnect());
        return;
    }
    // The slider is limited to 0 to 15, so the value always fits the uint8_t.
    const bool answered = panel_->SetBrightness(static_cast<uint8_t>(TrackBar1->value()));
    panel_->CloseLink();
    // Reports "Send msg success" when the card answered, and "Timeout." otherwise.
    CardMessages::SayAnswered(prompts_, this, answered);
}
