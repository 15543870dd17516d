#pragma once
// The editor page of plain text items: the play-property pane, a text box
// of at most 256 characters whose lines are the item's lines, a counter
// under it, and the preview of the card's character grid.
#include "authoring/frameCellEditor.h"

class QLabel;
class QTimer;
class TLimitedTextEdit;
class TSGNText;

class TTextFrame : public TCellEditorFrame
{
    Q_OBJECT
public:
    // Typing pause after which the text is stored and drawn, in ms.
    static constexpr int EditDelay = 300;

    explicit TTextFrame(QWidget* parent = nullptr);

    // item must be a text item; anything else leaves the page unbound.
    void BindItem(TSGNSendMsg* item, TSGNPanel* panel) override;
    void UnbindItem() override;
    // Stores the box's lines as the item's lines, all of them.
    void CommitItem() override;

    // Draws the preview again, updates the counter, shows the pages and
    // tells the window the caption may have changed.
    void RefreshPreview() override;

    // The counter line for the lines of text: "n/256", then the characters
    // the sign cannot show, if any.
    static QString CounterText(const QStringList& lines);

    TLimitedTextEdit* TextMemo = nullptr;
    QLabel* CounterLabel = nullptr;
    QTimer* EditTimer = nullptr;

protected:
    void DrawPreview() override;
    void PageLeft() override;

private:
    QStringList BoxLines() const;
    void TextMemoChange();
    void EditTimerTimer();

    TSGNText* item_ = nullptr;
};
