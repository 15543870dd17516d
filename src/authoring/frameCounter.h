#pragma once
// The editor page of countdown items: a template where "{C}" stands for the
// days left, the target date, and how many digits the count shows; the
// preview shows today's count.
#include "authoring/frameCellEditor.h"

#include <QDate>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimer;
class TSGNConter;

class TCounterFrame : public TCellEditorFrame
{
    Q_OBJECT
public:
    static constexpr int EditDelay = 300;
    // Digits a countdown shows when its stored count is out of range.
    static constexpr int DefaultDigits = 3;

    explicit TCounterFrame(QWidget* parent = nullptr);

    // item must be a countdown item; anything else leaves the page unbound.
    void BindItem(TSGNSendMsg* item, TSGNPanel* panel) override;
    void UnbindItem() override;
    // Stores a template still waiting on the edit timer, so typing is not
    // lost when the selection leaves within the pause.
    void CommitItem() override;

    // The day the preview counts from (today unless a test sets another).
    void SetToday(std::function<QDate()> today) { today_ = std::move(today); }

    QLabel* FormatLabel = nullptr;
    QLineEdit* FormatEdit = nullptr;
    QLabel* TargetLabel = nullptr;
    QDateEdit* TargetDate = nullptr;
    QLabel* MaxLabel = nullptr;
    QComboBox* MaxBox = nullptr;
    QTimer* EditTimer = nullptr;

protected:
    // The template with today's count.
    void DrawPreview() override;
    QString* Template() override;
    void PageLeft() override;

private:
    void FormatEditChange();
    void EditTimerTimer();
    void TargetDateChange(const QDate& date);
    void MaxBoxChange(int index);

    TSGNConter* item_ = nullptr;
    std::function<QDate()> today_;
};
