/*
 * Builds the inert placeholder page: one fixed "Device Well......" label at the top, held there by
 * a stretch below it.
 */
#include "config/frameDeviceWell.h"

#include <QLabel>
#include <QVBoxLayout>

TDeviceWellFrame::TDeviceWellFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("DeviceWellFrame"));
    Label1 = new QLabel(QStringLiteral("Device Well......"));
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addStretch();
}
