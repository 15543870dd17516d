#pragma once
// The editor page of clock items: a text clock ("String") whose look is a
// template with time fields, or a dial clock ("Dial"); the preview shows
// the template at the current moment, redrawn every second.
#include "authoring/frameCellEditor.h"

#include <QDateTime>
#include <functional>

class QComboBox;
class QLabel;
class QRadioButton;
class QTimer;
class TSGNTimer;

class TTimerFrame : public TCellEditorFrame
{
    Q_OBJECT
public:
    // The live preview's step, and the typing pause before a template is
    // stored, in ms.
    static constexpr int ClockStep = 1000;

    explicit TTimerFrame(QWidget* parent = nullptr);

    // item must be a clock item; anything else leaves the page unbound.
    void BindItem(TSGNSendMsg* item, TSGNPanel* panel) override;
    void UnbindItem() override;
    // Stores the format box's text as the template when it differs.
    void CommitItem() override;

    // The clock the preview reads (the computer's local time unless a test
    // sets another).
    void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    QRadioButton* StringRadio = nullptr;
    QRadioButton* DialRadio = nullptr;
    QLabel* FormatLabel = nullptr;
    QComboBox* FormatBox = nullptr;
    QTimer* ClockTimer = nullptr;

protected:
    // The template expanded at the current moment.
    void DrawPreview() override;
    QString* Template() override;
    void PageLeft() override;
    void PageShown() override;

private:
    void FormatBoxEdited();
    void ClockTimerTimer();
    void ModeClick();

    TSGNTimer* item_ = nullptr;
    std::function<QDateTime()> clock_;
};
