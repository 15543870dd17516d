#pragma once
// The pictures of the project tree and of the toolbar's add buttons, drawn
// in code so that they scale to any size: a sign board for a panel, a split
// frame for a zone, and one picture for each item kind.
#include <QIcon>

#include <cstdint>

namespace TreeImages {

// Image indices of the tree's nodes.
enum Image
{
    PanelImage = 0,
    RtfImage = 1,
    PictureImage = 2,
    CounterImage = 3,
    ZoneImage = 4,
    TextImage = 5,
    ClockImage = 6,
    TemperatureImage = 7,
    ImageCount = 8,
};

// The image index of a node holding an object of that class code: a panel
// and any item kind without a picture of its own show the panel's image.
int ImageOfKind(uint16_t kind);

// Image index (0..7; anything else draws the panel) at size x size pixels.
QIcon Icon(int index, int size = 16);

} // namespace TreeImages
