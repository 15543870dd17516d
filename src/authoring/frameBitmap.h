#pragma once
// The editor page of picture items: "Get Picture" loads a JPEG or BMP file
// into the item, which fits it to its zone and reduces it to the panel's
// colours; the preview shows the planes that are sent.
#include "authoring/frameItemEditor.h"

#include <QImage>

class QPushButton;
class TSGNImage;
class TSendMsgPropertyFrame;

class TBitmapFrame : public TItemEditorFrame
{
    Q_OBJECT
public:
    // The picture chooser's filter.
    static const QString PictureFilter;

    explicit TBitmapFrame(QWidget* parent = nullptr);

    // item must be a picture item; anything else leaves the page unbound.
    // The item's picture is fitted again when its zone's size changed.
    void BindItem(TSGNSendMsg* item, TSGNPanel* panel) override;
    void UnbindItem() override;
    TSGNSendMsg* BoundItem() const override;

    // "Get Picture": asks for a file and loads it into the bound item. A
    // file that cannot be read is reported and the item keeps its picture.
    void GetPictureClick();

    const QImage& PreviewImage() const { return pageImage_; }

    TSendMsgPropertyFrame* SendMsgPropertyFrame1 = nullptr;
    QPushButton* GetPictureButton = nullptr;

private:
    TSGNImage* item_ = nullptr;
    TSGNPanel* panel_ = nullptr;
    QImage pageImage_;
};
