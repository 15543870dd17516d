/*
 * Editor page of picture items. Binding fits the item's picture to its zone and lends the preview
 * pageImage_, an image of the planes that are sent. "Get Picture" loads a chosen file into the
 * item, rebuilds that image and asks the preview to redraw. The page holds the bound picture item
 * and its panel. UnbindItem releases the preview before clearing them, because the release
 * compares against the held item.
 */
#include "authoring/frameBitmap.h"

#include "app/UserPrompts.h"
#include "authoring/ItemZone.h"
#include "authoring/framePreview.h"
#include "authoring/frameSendMsg.h"
#include "items/SGNImage.h"
#include "model/SGNPanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

const QString TBitmapFrame::PictureFilter = QStringLiteral("(*.jpg;*.bmp) (*.jpg *.bmp)");

TBitmapFrame::TBitmapFrame(QWidget* parent) : TItemEditorFrame(parent)
{
    SendMsgPropertyFrame1 = new TSendMsgPropertyFrame;
    GetPictureButton = new QPushButton(QStringLiteral("Get Picture"));
    GetPictureButton->setObjectName(QStringLiteral("GetPictureButton"));
    GetPictureButton->setAccessibleName(GetPictureButton->text());
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(27, 8, 8, 8);
    buttons->addWidget(GetPictureButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SendMsgPropertyFrame1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(GetPictureButton, &QPushButton::clicked, this, &TBitmapFrame::GetPictureClick);
    // Starts unbound, so the button stays disabled until a bind succeeds.
    UnbindItem();
}

void TBitmapFrame::BindItem(TSGNSendMsg* item, TSGNPanel* panel)
{
    // Unbinding first means a failed cast or a missing panel leaves the page wholly unbound, not
    // half bound to the previous item.
    UnbindItem();
    auto* picture = dynamic_cast<TSGNImage*>(item);
    if (!picture || !panel)
        return;
    SendMsgPropertyFrame1->BindItem(picture);
    item_ = picture;
    panel_ = panel;
    GetPictureButton->setEnabled(true);
    // Fitting comes before the planes image is taken, so the preview matches the zone's current
    // size.
    picture->FitPicture(panel->HardwareParams, ItemZone::Rect(*panel, *picture));
    pageImage_ = ItemZone::PicturePlanesImage(*picture);
    // The preview keeps the address of pageImage_, so the member must stay in place while the
    // preview shows this item.
    if (preview_)
        preview_->ShowItem(&pageImage_, item_, panel_);
}

void TBitmapFrame::UnbindItem()
{
    // This has to run while item_ is still set, because the release only happens when the preview
    // shows that item.
    ReleasePreviewOf(item_);
    item_ = nullptr;
    panel_ = nullptr;
    SendMsgPropertyFrame1->UnbindItem();
    GetPictureButton->setEnabled(false);
}

TSGNSendMsg* TBitmapFrame::BoundItem() const
{
    return item_;
}

void TBitmapFrame::GetPictureClick()
{
    if (!item_)
        return;
    const QString file = Prompts().OpenFileName(this, PictureFilter);
    // A name the chooser gave that is gone by now is ignored.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const TZoneRect zone = ItemZone::Rect(*panel_, *item_);
    QString why;
    if (!item_->LoadPicture(file, panel_->HardwareParams, zone, &why)) {
        // The picture stayed as it was; its planes come back with it, so a
        // bad file loses nothing.
        if (!item_->Picture().isNull())
            item_->EncodePlanes(panel_->HardwareParams, zone);
        // The reason goes both to stderr and to a warning box that names the file.
        std::fprintf(stderr, "lumaxis: %s: %s\n", qPrintable(file), qPrintable(why));
        Prompts().Message(this, QStringLiteral(" "),
                          QStringLiteral("The picture could not be read; the item keeps its "
                                         "picture.\n\n%1: %2")
                              .arg(file, why),
                          TUserPrompts::Icon::Warning);
    }
    // Rebuilt on success and on failure alike. Assigning into the same member keeps the preview's
    // pointer valid, so a redraw is enough and ShowItem is not needed again.
    pageImage_ = ItemZone::PicturePlanesImage(*item_);
    if (preview_ && preview_->Item() == item_)
        preview_->ShowPages(false);
    // Emitted even after a failed load.
    Q_EMIT ItemChanged(item_);
}
