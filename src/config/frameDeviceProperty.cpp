/*
 * Shows the bound panel's type above three buttons that open the hardware, brightness and zone
 * dialogs for that panel. Each button carries a tag (1, 2 or 3) that picks its drawn picture and
 * lets the zone handler tell which button invoked it. The hardware and zone handlers emit
 * ZonesChanged after their dialog closes, whether or not anything was sent. The brightness and
 * zone handlers grey out all three buttons while their dialog runs. Every handler does nothing
 * while no panel is bound.
 */
#include "config/frameDeviceProperty.h"

#include "app/InuptPwdFrm.h"
#include "config/CardMessages.h"
#include "config/Lighteness.h"
#include "config/OnExit.h"
#include "config/PanelMorePropertyFrm.h"
#include "config/PartitionFrm.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "serial/ConnectPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kTag = "tag";

int TagOf(const QObject* invoker)
{
    // Returns 0 for a null invoker or one without the property, because an invalid QVariant
    // converts to 0.
    return invoker ? invoker->property(kTag).toInt() : 0;
}

void DrawHardware(QPainter& p)
{
    // A control card: a board with a chip and connector pins.
    p.setPen(QPen(QColor(27, 94, 32), 2));
    p.setBrush(QColor(67, 160, 71));
    p.drawRoundedRect(QRectF(4, 10, 40, 28), 3, 3);
    p.setBrush(QColor(33, 33, 33));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(16, 16, 16, 16));
    p.setPen(QPen(QColor(255, 193, 7), 2));
    for (int i = 0; i < 5; ++i) {
        const double x = 10 + i * 7;
        p.drawLine(QPointF(x, 38), QPointF(x, 44));
    }
    p.setPen(QPen(QColor(189, 189, 189), 1));
    for (int i = 0; i < 4; ++i) {
        p.drawLine(QPointF(13, 18 + i * 4), QPointF(16, 18 + i * 4));
        p.drawLine(QPointF(32, 18 + i * 4), QPointF(35, 18 + i * 4));
    }
}

void DrawBrightness(QPainter& p)
{
    // A sun: brighter towards the right half.
    const QPointF centre(24, 24);
    p.setPen(QPen(QColor(245, 124, 0), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        QLineF ray(centre, centre + QPointF(20, 0));
        ray.setAngle(i * 45.0);
        QLineF outer(ray.pointAt(0.65), ray.p2());
        p.drawLine(outer);
    }
    p.setPen(QPen(QColor(245, 124, 0), 2));
    p.setBrush(QColor(255, 213, 79));
    p.drawEllipse(centre, 9, 9);
    QPainterPath half;
    half.moveTo(centre);
    half.arcTo(QRectF(15, 15, 18, 18), -90, 180);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 160, 0));
    p.drawPath(half);
}

void DrawZones(QPainter& p)
{
    // A sign split into three zones, the first highlighted.
    const QRectF sign(3, 10, 42, 28);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::black);
    p.drawRect(sign);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(208, 32, 32));
    p.drawRect(QRectF(5, 12, 18, 24));
    p.setBrush(QColor(67, 160, 71));
    p.drawRect(QRectF(25, 12, 18, 11));
    p.setBrush(QColor(30, 136, 229));
    p.drawRect(QRectF(25, 25, 18, 11));
}

} // namespace

QPixmap TDevicePropertyFrame::ButtonPicture(int tag)
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Tag 1 draws the card, tag 2 the sun, and any other tag (3 included) the zones.
    if (tag == 1)
        DrawHardware(p);
    else if (tag == 2)
        DrawBrightness(p);
    else
        DrawZones(p);
    return picture;
}

TDevicePropertyFrame::TDevicePropertyFrame(TUserPrompts& prompts, QWidget* parent)
    : QFrame(parent), prompts_(prompts)
{
    setObjectName(QStringLiteral("DevicePropertyFrame"));
    setAutoFillBackground(true);
    // The id selector matches only the object named DevicePropertyFrame, so the green fill does
    // not cascade to the child buttons and caption.
    setStyleSheet(QStringLiteral("#DevicePropertyFrame { background: #2e7d32; }"));

    TypeCaption = new QLabel(QStringLiteral("TYPE : Unkown"));
    TypeCaption->setObjectName(QStringLiteral("TypeCaption"));
    TypeCaption->setAlignment(Qt::AlignCenter);
    TypeCaption->setMinimumHeight(40);
    TypeCaption->setStyleSheet(QStringLiteral(
        "background: #e8f5e9; border: 2px outset #a5d6a7; font-size: 19px; font-weight: bold;"));

    TntBitBtn1 = MakeButton(QStringLiteral("Hardware"), "TntBitBtn1", 1);
    TntBitBtn2 = MakeButton(QStringLiteral("Brightness"), "TntBitBtn2", 2);
    TntBitBtn8 = MakeButton(QStringLiteral("Zone Setup"), "TntBitBtn8", 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(TntBitBtn1);
    buttons->addWidget(TntBitBtn2);
    buttons->addWidget(TntBitBtn8);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TypeCaption);
    layout->addLayout(buttons);
    layout->addStretch();

    // Each lambda passes its own button as invoker, so TagOf reads 1, 2 or 3.
    connect(TntBitBtn1, &QPushButton::clicked, this, [this] { TntBitBtn1Click(TntBitBtn1); });
    connect(TntBitBtn2, &QPushButton::clicked, this, [this] { TntBitBtn2Click(TntBitBtn2); });
    connect(TntBitBtn8, &QPushButton::clicked, this, [this] { TntBitBtn8Click(TntBitBtn8); });
}

QPushButton* TDevicePropertyFrame::MakeButton(const QString& caption, const char* name, int tag)
{
    auto* button = new QPushButton(QIcon(ButtonPicture(tag)), caption);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    // The tag is stored in a dynamic property named "tag", which TagOf reads back.
    button->setProperty(kTag, tag);
    button->setIconSize(QSize(48, 48));
    button->setFixedSize(165, 53);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

void TDevicePropertyFrame::ShowPanel(TSGNPanel* panel)
{
    panel_ = panel;
    TypeCaption->setText(panel ? QStringLiteral("TYPE : ") + panel->VersionText
                               : QStringLiteral("TYPE : Unkown"));
}

void TDevicePropertyFrame::ForgetPanel(const TSGNPanel* panel)
{
    // A null argument clears the binding whichever panel is bound; any other panel clears it only
    // if it is the bound one.
    if (panel_ == panel || !panel)
        ShowPanel(nullptr);
}

void TDevicePropertyFrame::SetButtonsEnabled(bool enabled)
{
    TntBitBtn1->setEnabled(enabled);
    TntBitBtn2->setEnabled(enabled);
    TntBitBtn8->setEnabled(enabled);
}

bool TDevicePropertyFrame::PassAccessGate(bool& advanced)
{
    advanced = false;
    // Once the basic code has been entered, later calls pass without asking and never grant
    // advanced access. A stored advanced code is asked for again on each call.
    if (accessCode_ == QLatin1String(BasicCode))
        return true;
    TInputPasswordForm prompt(window());
    prompt.exec();
    // A cancelled prompt keeps the stored code, so the result then rests on the code from an
    // earlier call.
    if (prompt.Accepted())
        accessCode_ = prompt.Text();
    advanced = accessCode_ == QLatin1String(AdvancedCode);
    return advanced || accessCode_ == QLatin1String(BasicCode);
}

void TDevicePropertyFrame::TntBitBtn1Click(QObject*)
{
    if (!panel_)
        return;
    bool advanced = false;
    if (!PassAccessGate(advanced))
        return;
    // Kept locally so the dialog and the emitted signal use the same panel even if panel_ is
    // rebound while the modal dialog runs. The connect result below is not checked, and the dialog
    // opens either way.
    TSGNPanel* panel = panel_;
    // The dialog starts from what the card holds; its own exchanges close
    // the link.
    ConnectPanel(panel, true);
    {
        // Scoped so the dialog is destroyed before ZonesChanged is emitted.
        TPanelMoreForm form(prompts_, window());
        form.LoadFromPanel(panel);
        form.SetAdvancedAccess(advanced);
        form.exec();
    }
    // A send re-applies the zones for the new size.
    Q_EMIT ZonesChanged(panel);
}

void TDevicePropertyFrame::TntBitBtn2Click(QObject*)
{
    if (!panel_)
        return;
    SetButtonsEnabled(false);
    // back is declared before form, so it is destroyed after the dialog; it holds the step that
    // re-enables the buttons.
    const TOnExit back([this] { SetButtonsEnabled(true); });
    // Brightness skips the access gate and emits no ZonesChanged.
    TLightForm form(prompts_, window());
    form.LoadFromPanel(panel_);
    form.exec();
}

void TDevicePropertyFrame::TntBitBtn8Click(QObject* invoker)
{
    if (!panel_)
        return;
    TSGNPanel* panel = panel_;
    SetButtonsEnabled(false);
    const TOnExit back([this] { SetButtonsEnabled(true); });
    // A failed connect is reported, but the editor still opens with the panel as it stands. On
    // success the link is closed at once, before the dialog opens.
    if (ConnectPanel(panel, true))
        panel->CloseLink();
    else
        CardMessages::Say(prompts_, window(), CardMessages::CannotConnect());
    {
        // The zone button itself passes tag 3, so Cancel stays enabled; only an invoker tagged 1
        // disables it.
        TPartitionForm form(prompts_, window());
        // Opened from the hardware button's place: a layout must be sent.
        if (TagOf(invoker) == 1)
            form.TntButton2->setEnabled(false);
        form.LoadFromPanel(panel);
        form.exec();
    }
    // Emitted whether the dialog sent a layout or was cancelled.
    Q_EMIT ZonesChanged(panel);
}
