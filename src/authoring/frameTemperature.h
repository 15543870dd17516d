#pragma once
// The editor page of temperature and humidity items: a template where "{W}"
// stands for the temperature and "{S}" for the humidity the card's sensor
// measures; the preview shows marks in their place.
#include "authoring/frameCellEditor.h"

class QComboBox;
class QLabel;
class QTimer;
class TSGNTemperature;

class TTemperatureFrame : public TCellEditorFrame
{
    Q_OBJECT
public:
    // Typing pause before a template is stored, in ms.
    static constexpr int EditDelay = 1000;

    explicit TTemperatureFrame(QWidget* parent = nullptr);

    // item must be a temperature item; anything else leaves the page unbound.
    void BindItem(TSGNSendMsg* item, TSGNPanel* panel) override;
    void UnbindItem() override;
    // Stores a template still waiting on the edit timer, so typing is not
    // lost when the selection leaves within the pause.
    void CommitItem() override;

    QLabel* FormatLabel = nullptr;
    QComboBox* FormatBox = nullptr;
    QLabel* DescriptionLabel = nullptr;
    QLabel* TipLabel = nullptr;
    QTimer* EditTimer = nullptr;

protected:
    // The template with marks in place of the readings.
    void DrawPreview() override;
    QString* Template() override;
    void PageLeft() override;

private:
    void FormatBoxEdited();
    void EditTimerTimer();

    TSGNTemperature* item_ = nullptr;
};
