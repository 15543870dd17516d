#pragma once
// "Device Well": the inert page shown when nothing is selected.
#include <QFrame>

class QLabel;

class TDeviceWellFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TDeviceWellFrame(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
};
