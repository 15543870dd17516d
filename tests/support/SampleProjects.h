#pragma once
// Project files the command tests run the programs on.
#include <QString>

// Saves DIR/project.sgn: one 128 x 32 panel with a single zone in the given
// colour mode (1 red, 2 red and green, 3 full colour), holding a new
// rich-text item (Welcome in red) and a text item "Hi". Returns the path.
QString SaveRichTextProject(const QString& dir, int colourMode);

// Saves DIR/every-kind.sgn: two panels (port 3), the first 128 x 32 in full
// colour with two zones and an item of every kind, some with unusual but
// storable values (a date before 1899-12-30, reserved bytes, a rich text
// stored without a caption, a picture item never given a picture), the
// second with Id 40 and no name or items. Returns the path.
QString SaveEveryKindProject(const QString& dir);
