/*
 * A 15 ms timer polls for the active modal widget and gives each newly seen dialog to the front
 * step. A step that returns false stays at the front for the next look. A dialog that appears when
 * no step is left is rejected, or closed if it is not a QDialog, and counted.
 */
#include "support/ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

TModalScript::TModalScript()
{
    timer_.setInterval(15);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start();
}

TModalScript::~TModalScript() = default;

void TModalScript::Then(std::function<bool(QWidget*)> step)
{
    steps_.push_back(std::move(step));
}

void TModalScript::Look()
{
    QWidget* modal = QApplication::activeModalWidget();
    // Look re-enters while a step runs its own modal loop, so the dialog being acted on and
    // dialogs already finished but still visible are passed over.
    if (!modal || !modal->isVisible() || modal == busy_ || done_.contains(modal))
        return;
    if (modal != lastMet_) {
        lastMet_ = modal;
        Met << modal->objectName();
    }
    if (steps_.empty()) {
        ++Unexpected;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    // The step may open a nested modal loop itself; take it off first.
    auto step = std::move(steps_.front());
    steps_.pop_front();
    // Saving the outer busy dialog lets a nested step on an inner dialog restore it afterwards.
    const QPointer<QWidget> outer = busy_;
    busy_ = modal;
    const bool finished = step(modal);
    busy_ = outer;
    if (finished)
        done_ << QPointer<QWidget>(modal);
    else
        steps_.push_front(std::move(step));
}
