#pragma once
// "Device Property": the main window's page for a panel. It shows the kind
// of control card the panel has and opens the panel's configuration
// dialogs: "Hardware" behind the access code, "Brightness" and "Zone Setup".
// The Setup menu runs the same actions through TntBitBtn1Click and its kin.
#include <QFrame>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;
class TSGNPanel;
class TUserPrompts;

class TDevicePropertyFrame : public QFrame
{
    Q_OBJECT
public:
    // The access codes: the basic one opens the hardware dialog, the
    // advanced one also unlocks RG exchange, mirror and RAM start.
    static constexpr const char* BasicCode = "739";
    static constexpr const char* AdvancedCode = "739739";

    explicit TDevicePropertyFrame(TUserPrompts& prompts, QWidget* parent = nullptr);

    // Binds the panel (borrowed) and shows "TYPE : " and its card's version.
    void ShowPanel(TSGNPanel* panel);
    // Lets go of the panel (it is about to be freed): the buttons then do
    // nothing until the next ShowPanel.
    void ForgetPanel(const TSGNPanel* panel);
    TSGNPanel* BoundPanel() const { return panel_; }
    // The access code last confirmed this run (empty at first).
    const QString& AccessCode() const { return accessCode_; }

    QLabel* TypeCaption = nullptr;
    QPushButton* TntBitBtn1 = nullptr; // "Hardware", tag 1
    QPushButton* TntBitBtn2 = nullptr; // "Brightness", tag 2
    QPushButton* TntBitBtn8 = nullptr; // "Zone Setup", tag 3

    // A 48 x 48 picture for the buttons: 1 hardware, 2 brightness, 3 zones.
    static QPixmap ButtonPicture(int tag);

public Q_SLOTS:
    // invoker: the button or menu entry used; its "tag" property (0 when
    // unset or no invoker) decides whether the zone dialog may be cancelled.
    void TntBitBtn1Click(QObject* invoker = nullptr);
    void TntBitBtn2Click(QObject* invoker = nullptr);
    void TntBitBtn8Click(QObject* invoker = nullptr);

Q_SIGNALS:
    // A dialog may have changed the panel's zones or its items' zones: the
    // window rebuilds its tree, preview and free space.
    void ZonesChanged(TSGNPanel* panel);

private:
    QPushButton* MakeButton(const QString& caption, const char* name, int tag);
    void SetButtonsEnabled(bool enabled);
    // Runs the access gate; true to open the dialog, advanced set for the
    // advanced code.
    bool PassAccessGate(bool& advanced);

    TUserPrompts& prompts_;
    TSGNPanel* panel_ = nullptr;
    QString accessCode_;
};
