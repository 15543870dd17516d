#include "app/RecFrm.h"

#include "serial/DiagnosticLog.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TRecodeForm::TRecodeForm(QWidget* owner) : QWidget(nullptr, Qt::Window), owner_(owner)
{
    // A window of its own, so it stays usable while the main window is
    // disabled; it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("RecodeForm"));
    setWindowTitle(QStringLiteral("RecodeForm"));
    resize(979, 563);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Memo1"));
    Memo1->setPlainText(QStringLiteral("Memo1"));
    // Lines are only ever appended, by the program.
    Memo1->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);

    // The serial link records what went wrong with a port (a device the
    // user may not open, a listing entry ignored); such lines may come from
    // another thread, so they reach the text box through the event loop.
    DiagnosticLog::SetListener([this](const QString& line) {
        QMetaObject::invokeMethod(
            this, [this, line] { AddLine(line); }, Qt::QueuedConnection);
    });
}

TRecodeForm::~TRecodeForm()
{
    DiagnosticLog::SetListener(nullptr);
}

void TRecodeForm::AddLine(const QString& line)
{
    Memo1->appendPlainText(line);
}

void TRecodeForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (placed_ || !owner_)
        return;
    // Over the main window the first time it is shown; where the user moves
    // it afterwards.
    placed_ = true;
    QRect frame = frameGeometry();
    frame.moveCenter(owner_->frameGeometry().center());
    move(frame.topLeft());
}

QStringList TRecodeForm::Lines() const
{
    return Memo1->toPlainText().split(QLatin1Char('\n'));
}
