#pragma once
// The play-property pane at the top of every item editor page: entry
// effect, rate, freeze time, colour frame and colour of the bound item,
// each change written straight into the item's play properties.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class TSGNSendMsg;
class TUpDown;

class TSendMsgPropertyFrame : public QWidget
{
    Q_OBJECT
public:
    // Largest freeze time, in the card's units.
    static constexpr int MaxStayTime = 255;

    explicit TSendMsgPropertyFrame(QWidget* parent = nullptr);

    // Shows item's play properties and then binds it (borrowed until
    // UnbindItem), so setting the controls stores nothing.
    void BindItem(TSGNSendMsg* item);
    // Forgets the item; every list shows its first entry, the freeze field
    // "0", and no control can change anything.
    void UnbindItem();
    TSGNSendMsg* BoundItem() const { return item_; }

    QLabel* AnimateLabel = nullptr;
    QComboBox* AnimateBox = nullptr; // Effect
    QLabel* RateLabel = nullptr;
    QComboBox* RateBox = nullptr; // Speed
    QLabel* FreezeLabel = nullptr;
    QLineEdit* FreezeEdit = nullptr; // StayTime
    TUpDown* FreezeSpin = nullptr;
    QLabel* ColorFrmLabel = nullptr;
    QComboBox* ColorFrmBox = nullptr; // frame style
    QLabel* ColorLabel = nullptr;
    QComboBox* ColorBox = nullptr; // Color - 1

Q_SIGNALS:
    // The colour list changed and the item's Color holds the new value; the
    // host page redraws its preview in it.
    void ColorChanged();

private:
    void AnimateBoxChange(int index);
    void RateBoxChange(int index);
    void ColorFrmBoxChange(int index);
    void ColorBoxChange(int index);
    void FreezeEditChange(const QString& text);
    void FreezeSpinClick();
    void SetControlsEnabled(bool enabled);

    TSGNSendMsg* item_ = nullptr;
    bool settingFreeze_ = false;
};
