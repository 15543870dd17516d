/*
 * Renders a panel's zone layout into an image shown in a scrolling label. ShowZone binds a
 * borrowed panel and a zone index and redraws. ForgetPanel unbinds and redraws blank. DrawZones
 * rebuilds image_ at one pixel per LED from the panel's size and its zone list. Until the first
 * draw, the image is a white 1024 x 1024 placeholder.
 */
#include "config/framePartition.h"

#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

TPartitionFrame::TPartitionFrame(QWidget* parent)
    : QFrame(parent), image_(1024, 1024, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("PartitionFrame"));
    image_.fill(Qt::white);
    Label1 = new QLabel(QStringLiteral("Area:"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Zones"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setWidget(Image1);
    scroll->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(scroll, 1);
    Image1->setPixmap(QPixmap::fromImage(image_));
}

void TPartitionFrame::ShowZone(TSGNPanel* panel, int index)
{
    panel_ = panel;
    index_ = index;
    Label1->setText(QStringLiteral("Area:%1").arg(index + 1));
    DrawZones();
}

void TPartitionFrame::ForgetPanel(const TSGNPanel* panel)
{
    // A null argument always unbinds; a panel other than the bound one leaves the page untouched.
    if (panel_ != panel && panel)
        return;
    panel_ = nullptr;
    index_ = 0;
    Label1->setText(QStringLiteral("Area:"));
    DrawZones();
}

void TPartitionFrame::DrawZones()
{
    if (!panel_) {
        image_.fill(Qt::white);
        Image1->setPixmap(QPixmap::fromImage(image_));
        return;
    }
    const int W = panel_->Width();
    const int H = panel_->Height();
    // Each side is at least 1, so a panel with a zero or negative size still gets a valid 1 x 1
    // image.
    image_ = QImage(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
    image_.fill(Qt::white);
    QPainter p(&image_);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // The 2-pixel frame is centred on the panel's edge, so part of it falls outside the image.
    p.drawRect(0, 0, W, H);

    QFont font = p.font();
    font.setPointSize(10);
    p.setFont(font);
    const QFontMetrics metrics(font);
    for (int i = 0; i < panel_->Zones.ZoneCount(); ++i) {
        const TZoneRect z = *panel_->Zones.Zone(i);
        const QRect r(z.Left, z.Top, z.Width(), z.Height());
        // Only the zone at index_ is filled red; an index past the last zone leaves every zone
        // white.
        const bool shown = i == index_;
        p.setPen(QPen(shown ? Qt::white : QColor(128, 128, 128), 1));
        p.setBrush(shown ? QColor(208, 32, 32) : QColor(Qt::white));
        // The outline runs along the zone's last row and column inside it.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QString number = QString::number(i + 1);
        // Centres the number: for a 64-pixel-wide zone and a 7-pixel-wide glyph, x is Left + 28.
        const int x = z.Left + (z.Width() - metrics.horizontalAdvance(number)) / 2;
        const int y = z.Top + (z.Height() - metrics.height()) / 2;
        p.setPen(Qt::blue);
        p.drawText(QRect(x, y, metrics.horizontalAdvance(number), metrics.height()),
                   Qt::AlignLeft | Qt::AlignTop, number);
    }
    p.end();
    Image1->setPixmap(QPixmap::fromImage(image_));
}
