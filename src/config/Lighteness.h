#pragma once
// "Brightness Setup": shows and sets the brightness level (0..15) of one
// panel's card. The card's level is read quietly when the dialog is loaded
// and on request with messages; "Send" writes the level on the track bar.
#include <QDialog>

class QLabel;
class QPushButton;
class QSlider;
class TSGNPanel;
class TUserPrompts;

class TLightForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLightForm(TUserPrompts& prompts, QWidget* owner = nullptr);

    // Binds the panel (borrowed) and reads the card's level without messages.
    void LoadFromPanel(TSGNPanel* panel);
    // Reads the card's level into the track bar; with messages the outcome is
    // told ("Cannot connect control card", "Send msg success", "Timeout.").
    void ReadLevel(bool withMessages);
    // The label text for a level with its share of the brightest level,
    // truncated: "Lighteness:7 [46%]".
    static QString LevelText(int level);

    QLabel* Label1 = nullptr; // the level
    QLabel* MinLabel = nullptr;
    QLabel* MaxLabel = nullptr;
    QSlider* TrackBar1 = nullptr;
    QPushButton* TntButton1 = nullptr; // "Send"
    QPushButton* TntButton2 = nullptr; // "Read  Current  Brightness"

public Q_SLOTS:
    void SendClick();
    void ReadClick();

private:
    TUserPrompts& prompts_;
    TSGNPanel* panel_ = nullptr;
};
