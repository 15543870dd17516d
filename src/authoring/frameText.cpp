#include "authoring/frameText.h"

#include "authoring/CellPreview.h"
#include "authoring/frameLimitedText.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNText.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TTextFrame::TTextFrame(QWidget* parent) : TCellEditorFrame(parent)
{
    TextMemo = new TLimitedTextEdit(MaxLength);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setAccessibleName(QStringLiteral("Text"));
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CounterLabel = new QLabel;
    CounterLabel->setObjectName(QStringLiteral("CounterLabel"));
    CounterLabel->setWordWrap(true);
    EditTimer = new QTimer(this);
    EditTimer->setObjectName(QStringLiteral("EditTimer"));
    EditTimer->setInterval(EditDelay);
    EditTimer->setSingleShot(true);
    // The counter line names what the sign cannot show.
    UnshownLabel->hide();
    ContentLayout()->addWidget(TextMemo, 1);
    ContentLayout()->addWidget(CounterLabel);

    connect(TextMemo, &QPlainTextEdit::textChanged, this, &TTextFrame::TextMemoChange);
    connect(EditTimer, &QTimer::timeout, this, &TTextFrame::EditTimerTimer);
    connect(SendMsgPropertyFrame1, &TSendMsgPropertyFrame::ColorChanged, this,
            &TTextFrame::RefreshPreview);
    UnbindItem();
}

void TTextFrame::BindItem(TSGNSendMsg* item, TSGNPanel* panel)
{
    UnbindItem();
    auto* text = dynamic_cast<TSGNText*>(item);
    if (!text || !panel)
        return;
    TextMemo->setEnabled(true);
    // Filled before the item is bound, so filling stores nothing; a text
    // longer than the box takes is shown whole.
    TextMemo->setPlainText(text->Lines.join(QLatin1Char('\n')));
    BindCells(text, panel);
    item_ = text;
    DrawPreview();
    ShowCells();
}

void TTextFrame::UnbindItem()
{
    EditTimer->stop();
    item_ = nullptr;
    UnbindCells();
    TextMemo->clear();
    TextMemo->setEnabled(false);
    CounterLabel->setText(CounterText({}));
}

void TTextFrame::CommitItem()
{
    if (item_)
        item_->Lines = BoxLines();
}

QStringList TTextFrame::BoxLines() const
{
    const QString text = TextMemo->toPlainText();
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

QString TTextFrame::CounterText(const QStringList& lines)
{
    int used = 0;
    for (const QString& line : lines)
        used += static_cast<int>(line.size()) + 2;
    // The last line's end is counted too, so a full box would count past the
    // limit: it shows the limit. A longer text (from a project file) shows
    // its real count.
    if (TLimitedTextEdit::CountedLength(lines.join(QLatin1Char('\n'))) <= MaxLength)
        used = std::min(used, MaxLength);
    QString counter = QStringLiteral("%1/%2").arg(used).arg(MaxLength);
    const QString note = CellPreview::UnshownNote(lines.join(QString()));
    if (!note.isEmpty())
        counter += QStringLiteral(" — ") + note;
    return counter;
}

void TTextFrame::DrawPreview()
{
    const QStringList lines = BoxLines();
    // Line ends do not start a new row: the card runs the lines on.
    DrawCells(lines.join(QString()));
    CounterLabel->setText(CounterText(lines));
}

void TTextFrame::RefreshPreview()
{
    if (!item_)
        return;
    TCellEditorFrame::RefreshPreview();
    Q_EMIT ItemChanged(item_);
}

void TTextFrame::TextMemoChange()
{
    if (item_)
        EditTimer->start();
}

void TTextFrame::EditTimerTimer()
{
    EditTimer->stop();
    if (!item_)
        return;
    CommitItem();
    RefreshPreview();
}

void TTextFrame::PageLeft()
{
    if (EditTimer->isActive())
        EditTimerTimer();
}
