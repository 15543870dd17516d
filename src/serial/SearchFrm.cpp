/*
 * A modal "Auto Search" dialog that runs the port search for one panel, once shortly after it is
 * shown and again on each Search click. Close closes it, and Custom stays disabled. While the
 * search runs, the status callbacks write to the label and the progress bar. Because the search
 * pumps the interface, searching_ keeps a second search from starting on the same link while one
 * is running.
 */
#include "serial/SearchFrm.h"

#include "serial/PortSearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TSearchForm::TSearchForm(QWidget* owner, TSGNPanel* panel) : QDialog(owner), panel_(panel)
{
    setWindowTitle(QStringLiteral("Auto Search"));
    resize(482, 129);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    // The bar shows full until the first search resets it to 0.
    ProgressBar1->setValue(100);
    Label1 = new QLabel(QStringLiteral("Test:"), this);
    TntButton1 = new QPushButton(QStringLiteral("Search"), this);
    TntButton2 = new QPushButton(QStringLiteral("Custom"), this);
    TntButton3 = new QPushButton(QStringLiteral("Close"), this);
    // With no auto-default button, pressing Enter in the dialog clicks none of them, so it cannot
    // start or repeat a search.
    TntButton1->setAutoDefault(false);
    TntButton2->setAutoDefault(false);
    TntButton3->setAutoDefault(false);
    // "Custom" has no command: shown, never enabled.
    TntButton2->setEnabled(false);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    TntButton1->setObjectName(QStringLiteral("TntButton1"));
    TntButton2->setObjectName(QStringLiteral("TntButton2"));
    TntButton3->setObjectName(QStringLiteral("TntButton3"));
    // The bar is read by the label above the buttons.
    ProgressBar1->setAccessibleName(QStringLiteral("Progress"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TntButton1);
    buttons->addWidget(TntButton2);
    buttons->addWidget(TntButton3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    // The timer starts in showEvent and fires from the dialog's event loop, so the dialog is
    // already on screen before the search takes over the thread.
    Timer1->setInterval(80);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TSearchForm::Timer1Timer);
    connect(TntButton1, &QPushButton::clicked, this, &TSearchForm::Search);
    connect(TntButton3, &QPushButton::clicked, this, &QDialog::close);
}

void TSearchForm::ShowSearch(TSGNPanel* panel, QWidget* owner)
{
    // The dialog lives on the stack; exec() blocks until the dialog closes, and the form is
    // destroyed on return.
    TSearchForm form(owner, panel);
    if (owner) {
        const QRect o = owner->frameGeometry();
        // Centres the dialog on the owner's frame.
        form.move(o.center() - form.rect().center());
    }
    form.exec();
}

void TSearchForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing restarts the single-shot timer, so every showing starts one search.
    Timer1->start();
}

void TSearchForm::Timer1Timer()
{
    Timer1->stop();
    Search();
}

void TSearchForm::Search()
{
    // The search lets the interface run while it waits; a second click or
    // timer must not start another one on the same link.
    if (!panel_ || searching_)
        return;
    searching_ = true;
    TntButton1->setEnabled(false);
    TPortSearchView view;
    // Both lambdas capture `this`. They are used only during the RunPortSearch call below, while
    // the form is alive.
    view.Label = [this](const QString& text) { Label1->setText(text); };
    view.Progress = [this](int value) { ProgressBar1->setValue(value); };
    RunPortSearch(panel_, view);
    // Re-enabled whether or not a card was found, so the user can search again.
    TntButton1->setEnabled(true);
    searching_ = false;
}
