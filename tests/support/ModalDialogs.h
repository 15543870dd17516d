#pragma once
// Playing the user in front of modal dialogs: each step is given the next
// modal dialog that opens (while the code under test waits in its exec())
// and acts on it, typically pressing one of its buttons. A dialog that opens
// when no step is left is rejected and counted, so a test never hangs.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

class TModalScript : public QObject
{
public:
    TModalScript();
    ~TModalScript() override;

    // Adds a step: it gets the dialog and acts on it, closing it; a step
    // that returns false is offered the next dialog again. Clicks made by a
    // step may run card exchanges that process events, and may open nested
    // dialogs, which the following steps get.
    void Then(std::function<bool(QWidget*)> step);
    // Steps not yet run.
    int Pending() const { return static_cast<int>(steps_.size()); }
    // Object names of the modal dialogs met, in order.
    QStringList Met;
    // Dialogs that opened with no step left (rejected).
    int Unexpected = 0;

private:
    void Look();

    QTimer timer_;
    std::deque<std::function<bool(QWidget*)>> steps_;
    QPointer<QWidget> lastMet_;
    // The dialog a step is acting on, and the dialogs steps have finished.
    QPointer<QWidget> busy_;
    QList<QPointer<QWidget>> done_;
};
