/*
 * Runs the rich-text item editor. A text box is edited on a QTextDocument; after EditDelay
 * milliseconds without changes it is written out as RTF into the bound item, laid out by the
 * shared renderer for the item's zone, and turned into the page image the preview shows. BindItem
 * goes the other way, loading the box from the item's stored RTF before rendering. The rendering_
 * flag is raised whenever code changes the box (clearing, loading, rendering), so those changes
 * never start the edit timer. Each of the font, colour, layout, save and load commands ends by
 * storing the box or rendering again.
 */
#include "authoring/frameRTF.h"

#include "app/UserPrompts.h"
#include "authoring/ItemZone.h"
#include "authoring/RTFDecodeUnit.h"
#include "authoring/RtfReader.h"
#include "authoring/RtfWriter.h"
#include "authoring/Strings.h"
#include "authoring/framePreview.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNRtf.h"
#include "model/SGNPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

const QString TRTFFrame::RtfFilter = QStringLiteral("*.rtf (*.rtf)");

namespace {

// The caption also serves as the button's accessible name.
QPushButton* MakeButton(const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    return button;
}

// The box's text before its first line end.
QString FirstLine(const QTextDocument& doc)
{
    // Soft line breaks inside the first paragraph appear as LineSeparator, so the caption is cut
    // there as well as at the paragraph's end.
    return doc.firstBlock().text().section(QChar::LineSeparator, 0, 0);
}

} // namespace

TRTFFrame::TRTFFrame(TRTFDecodeUnit* renderer, QWidget* parent)
    : TItemEditorFrame(parent), renderer_(renderer)
{
    SendMsgPropertyFrame1 = new TSendMsgPropertyFrame;
    RichEdit1 = new QTextEdit;
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAccessibleName(QStringLiteral("RTF"));
    RichEdit1->setAcceptRichText(true);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette colours = RichEdit1->palette();
    // Text that has no colour of its own shows in the renderer's default colour on black.
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, TRTFDecodeUnit::DefaultTextColor);
    RichEdit1->setPalette(colours);
    QFont boxFont(QStringLiteral("宋体"));
    boxFont.setPixelSize(13);
    RichEdit1->document()->setDefaultFont(boxFont);
    // With a custom policy, the connection below shows PopupMenu1 in place of the standard menu.
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    lastFont_ = boxFont;

    FontButton = MakeButton("FontButton", QStringLiteral("Font"));
    SaveButton = MakeButton("SaveButton", QStringLiteral("Save"));
    LoadButton = MakeButton("LoadButton", QStringLiteral("Load"));
    SpliteLabel = new QLabel(QStringLiteral("Splite:"));
    SpliteLabel->setObjectName(QStringLiteral("SpliteLabel"));
    SpliteBox = new QComboBox;
    SpliteBox->setObjectName(QStringLiteral("SpliteBox"));
    SpliteBox->setAccessibleName(SpliteLabel->text());
    SpliteLabel->setBuddy(SpliteBox);
    FillComboFromTable(*SpliteBox, Strings::PageLayouts, Strings::PageLayouts.Count);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    CopyItem = PopupMenu1->addAction(QStringLiteral("复制"));
    CopyItem->setObjectName(QStringLiteral("CopyItem"));
    CutItem = PopupMenu1->addAction(QStringLiteral("剪切"));
    CutItem->setObjectName(QStringLiteral("CutItem"));
    PasteItem = PopupMenu1->addAction(QStringLiteral("粘贴"));
    PasteItem->setObjectName(QStringLiteral("PasteItem"));

    EditTimer = new QTimer(this);
    EditTimer->setObjectName(QStringLiteral("EditTimer"));
    // The single-shot timer restarts on every change, so one commit follows a 300 ms pause after
    // the last change.
    EditTimer->setInterval(EditDelay);
    EditTimer->setSingleShot(true);

    auto* commands = new QHBoxLayout;
    commands->addWidget(FontButton);
    commands->addSpacing(12);
    commands->addWidget(SpliteLabel);
    commands->addWidget(SpliteBox);
    commands->addStretch(1);
    commands->addWidget(SaveButton);
    commands->addWidget(LoadButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SendMsgPropertyFrame1);
    auto* box = new QVBoxLayout;
    box->setContentsMargins(8, 0, 8, 8);
    box->addLayout(commands);
    box->addWidget(RichEdit1, 1);
    layout->addLayout(box, 1);

    connect(RichEdit1, &QTextEdit::textChanged, this, &TRTFFrame::RichEditChange);
    connect(EditTimer, &QTimer::timeout, this, &TRTFFrame::EditTimerTimer);
    connect(SpliteBox, &QComboBox::activated, this, &TRTFFrame::SpliteBoxClick);
    connect(FontButton, &QPushButton::clicked, this, &TRTFFrame::FontButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TRTFFrame::SaveButtonClick);
    connect(LoadButton, &QPushButton::clicked, this, &TRTFFrame::LoadButtonClick);
    connect(SendMsgPropertyFrame1, &TSendMsgPropertyFrame::ColorChanged, this,
            &TRTFFrame::ColorChange);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1Popup();
        PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(at));
    });
    connect(CopyItem, &QAction::triggered, RichEdit1, &QTextEdit::copy);
    connect(CutItem, &QAction::triggered, RichEdit1, &QTextEdit::cut);
    connect(PasteItem, &QAction::triggered, RichEdit1, &QTextEdit::paste);
    // Every control starts disabled until BindItem succeeds.
    UnbindItem();
}

void TRTFFrame::BindItem(TSGNSendMsg* item, TSGNPanel* panel)
{
    // Unbinding first means a non-rich-text item or a null panel leaves the page empty and
    // disabled rather than still showing the previous item.
    UnbindItem();
    auto* rtf = dynamic_cast<TSGNRtf*>(item);
    if (!rtf || !panel)
        return;
    SendMsgPropertyFrame1->BindItem(rtf);
    for (QWidget* control : {static_cast<QWidget*>(RichEdit1), static_cast<QWidget*>(FontButton),
                             static_cast<QWidget*>(SpliteBox), static_cast<QWidget*>(SaveButton),
                             static_cast<QWidget*>(LoadButton)})
        control->setEnabled(true);
    item_ = rtf;
    panel_ = panel;
    // Loading is not an edit: it stores nothing.
    LoadBox();
    // Any nonzero stored layout selects the second entry.
    SpliteBox->setCurrentIndex(rtf->PageLayout != 0 ? 1 : 0);
    zone_ = ItemZone::Rect(*panel, *rtf);
    // Render fills the item's pages before RtfPagesImage reads them, so this order must hold.
    Render();
    pageImage_ = ItemZone::RtfPagesImage(*item_, zone_);
    // The preview gets a pointer to pageImage_, which this page owns. ShowRendered reassigns the
    // image in place, so the pointer stays valid.
    if (preview_)
        preview_->ShowItem(&pageImage_, item_, panel_);
}

void TRTFFrame::UnbindItem()
{
    EditTimer->stop();
    // This runs while item_ still names the outgoing item, before it is cleared.
    ReleasePreviewOf(item_);
    item_ = nullptr;
    panel_ = nullptr;
    SendMsgPropertyFrame1->UnbindItem();
    {
        // Clearing the box fires textChanged; the raised flag keeps RichEditChange from starting
        // the timer, and the rollback restores the flag at the end of the block.
        const QScopedValueRollback<bool> quiet(rendering_, true);
        RichEdit1->clear();
    }
    if (renderer_)
        renderer_->Detach();
    for (QWidget* control : {static_cast<QWidget*>(RichEdit1), static_cast<QWidget*>(FontButton),
                             static_cast<QWidget*>(SpliteBox), static_cast<QWidget*>(SaveButton),
                             static_cast<QWidget*>(LoadButton)})
        control->setEnabled(false);
}

TSGNSendMsg* TRTFFrame::BoundItem() const
{
    return item_;
}

void TRTFFrame::CommitItem()
{
    if (!item_)
        return;
    EditTimer->stop();
    // The new RTF bytes exist before ResetContent drops the item's old content.
    QByteArray rtf = RtfWriter::Write(*RichEdit1->document());
    item_->ResetContent();
    item_->RtfStream = std::move(rtf);
    Render();
    item_->GetPageCount();
}

bool TRTFFrame::RenderForSend(TSGNRtf* item, TSGNPanel* panel)
{
    if (!item || !panel)
        return false;
    // What is being typed is stored in the currently bound item first, because BindItem calls
    // UnbindItem, which stops the timer and would lose the pending edit.
    CommitPending();
    BindItem(item, panel);
    // Empty Pages means the text laid out to nothing for this zone.
    return !item->Pages.empty();
}

void TRTFFrame::Render()
{
    if (!item_ || !renderer_)
        return;
    // The renderer may have served someone else since the last render.
    const QScopedValueRollback<bool> quiet(rendering_, true);
    // panel_ is set whenever item_ is, because BindItem assigns both. The zone is passed as its
    // four edges.
    renderer_->Attach(RichEdit1->document(), panel_->HardwareParams.data(), item_, zone_.Left,
                      zone_.Top, zone_.Right, zone_.Bottom);
    renderer_->Decode();
}

void TRTFFrame::ShowRendered()
{
    // The image is rebuilt after each render, since the number and size of the pages may change.
    pageImage_ = ItemZone::RtfPagesImage(*item_, zone_);
    // The preview is only updated while it still shows this item; false keeps the spinner's page
    // when that page still exists.
    if (preview_ && preview_->Item() == item_)
        preview_->ShowPages(false);
    item_->SetCaptionFromText(FirstLine(*RichEdit1->document()));
    Q_EMIT ItemChanged(item_);
}

void TRTFFrame::RefreshPages()
{
    if (!item_)
        return;
    Render();
    ShowRendered();
}

void TRTFFrame::ApplyEdits()
{
    if (!item_)
        return;
    CommitItem();
    ShowRendered();
}

void TRTFFrame::CommitPending()
{
    // A running timer means an edit is waiting; otherwise the item already holds the box's text.
    if (item_ && EditTimer->isActive())
        ApplyEdits();
}

void TRTFFrame::RichEditChange()
{
    if (item_ && !rendering_)
        EditTimer->start();
}

void TRTFFrame::EditTimerTimer()
{
    EditTimer->stop();
    ApplyEdits();
}

void TRTFFrame::SpliteBoxClick(int index)
{
    if (!item_ || index < 0)
        return;
    // The combo's index is stored as the item's layout byte.
    item_->PageLayout = static_cast<uint8_t>(index);
    RefreshPages();
}

void TRTFFrame::ColorChange()
{
    if (!item_)
        return;
    // With no selection, the colour goes to the whole text.
    QTextCursor cursor = RichEdit1->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::Document);
    QTextCharFormat colour;
    // The property frame has already stored the new colour in the item's parameters; it is mapped
    // to a display colour here.
    colour.setForeground(Strings::DisplayColor(item_->Params.Color));
    cursor.mergeCharFormat(colour);
    ApplyEdits();
}

void TRTFFrame::FontButtonClick()
{
    if (!item_)
        return;
    QTextCursor selection = RichEdit1->textCursor();
    // The caret is saved because selecting the whole document and merging formats below move the
    // cursor.
    const int position = selection.position();
    QFont initial = lastFont_;
    if (!selection.hasSelection()) {
        // Preset from the text's own font, taken at its first character.
        QTextCursor first(RichEdit1->document());
        // One step forward puts the cursor after the first character, and charFormat then reports
        // that character's format.
        first.movePosition(QTextCursor::NextCharacter);
        initial = first.charFormat().font();
        selection.select(QTextCursor::Document);
        // The whole-document selection is set on the box too, so the user sees what the font
        // applies to.
        RichEdit1->setTextCursor(selection);
    }
    const std::optional<QFont> chosen = Prompts().ChooseFont(this, initial);
    if (chosen) {
        lastFont_ = *chosen;
        // Face and style go to the selection; the colour stays.
        QTextCharFormat style;
        style.setFontFamilies(QStringList{chosen->family()});
        style.setFontWeight(chosen->weight());
        style.setFontItalic(chosen->italic());
        style.setFontUnderline(chosen->underline());
        style.setFontStrikeOut(chosen->strikeOut());
        selection.mergeCharFormat(style);
        // One size for the whole item.
        if (chosen->pointSizeF() > 0) {
            QTextCursor all(RichEdit1->document());
            all.select(QTextCursor::Document);
            QTextCharFormat size;
            size.setFontPointSize(chosen->pointSizeF());
            all.mergeCharFormat(size);
        }
        ApplyEdits();
    }
    QTextCursor caret = RichEdit1->textCursor();
    // The document's last cursor position is characterCount() - 1; clamping keeps the restored
    // caret inside the text.
    caret.setPosition(std::min(position, RichEdit1->document()->characterCount() - 1));
    RichEdit1->setTextCursor(caret);
}

void TRTFFrame::SaveButtonClick()
{
    if (!item_)
        return;
    // What was typed in the last moments goes into the file too.
    CommitPending();
    QString path = Prompts().SaveFileName(this, RtfFilter);
    if (path.isEmpty())
        return;
    // The suffix is compared without case, so "a.RTF" stays as it is and "a.txt" becomes
    // "a.txt.rtf".
    if (QFileInfo(path).suffix().toLower() != QLatin1String("rtf"))
        path += QStringLiteral(".rtf");
    QByteArray rtf = item_->RtfStream;
    // A stored document may end in the terminating zero of its text form.
    while (rtf.endsWith('\0'))
        rtf.chop(1);
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
    // file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit()) {
        const QString why = file.errorString();
        std::fprintf(stderr, "lumaxis: %s: %s\n", qPrintable(path), qPrintable(why));
        Prompts().Message(this, QStringLiteral(" "),
                          QStringLiteral("The rich text was not saved.\n\n%1: %2").arg(path, why),
                          TUserPrompts::Icon::Warning);
    }
}

void TRTFFrame::LoadButtonClick()
{
    if (!item_)
        return;
    const QString path = Prompts().OpenFileName(this, RtfFilter);
    if (path.isEmpty())
        return;
    // The file is read whole before the item changes: a file that cannot be
    // read leaves the item as it was.
    QFile file(path);
    QString why;
    QByteArray rtf;
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
    } else {
        // Reading one byte past the limit tells a file of exactly MaxRtfBytes (65535) bytes from a
        // longer one without reading the whole file.
        rtf = file.read(MaxRtfBytes + 1);
        if (file.error() != QFileDevice::NoError)
            why = file.errorString();
        else if (rtf.size() > MaxRtfBytes)
            why = QStringLiteral("the file is larger than the %1 bytes a project keeps for one "
                                 "rich text")
                      .arg(MaxRtfBytes);
    }
    if (!why.isEmpty()) {
        std::fprintf(stderr, "lumaxis: %s: %s\n", qPrintable(path), qPrintable(why));
        Prompts().Message(this, QStringLiteral(" "),
                          QStringLiteral("The rich text could not be loaded; the item is "
                                         "unchanged.\n\n%1: %2")
                              .arg(path, why),
                          TUserPrompts::Icon::Warning);
        return;
    }
    // Stopping the timer keeps a pending edit from later writing the box's old text over the
    // loaded file.
    EditTimer->stop();
    item_->ResetContent();
    item_->RtfStream = rtf;
    // The box is loaded before RefreshPages because Render lays out the box, not the stored bytes.
    LoadBox();
    RefreshPages();
}

void TRTFFrame::LoadBox()
{
    const QScopedValueRollback<bool> quiet(rendering_, true);
    RichEdit1->clear();
    RtfReader::Read(item_->RtfStream, *RichEdit1->document());
}

void TRTFFrame::PopupMenu1Popup()
{
    const bool selected = RichEdit1->textCursor().hasSelection();
    CopyItem->setEnabled(selected);
    CutItem->setEnabled(selected);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    // Paste is offered for clipboard data in any format, not only text.
    PasteItem->setEnabled(clip && !clip->formats().isEmpty());
}

void TRTFFrame::PageLeft()
{
    // Leaving the page stores any pending typing at once instead of waiting for the timer.
    CommitPending();
}
