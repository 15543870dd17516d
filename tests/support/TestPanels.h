#pragma once
// Panels the widget and authoring tests set up again and again.
class TSGNPanel;

// Makes panel 128 x 32 in the given colour mode (1 red, 2 red and green,
// 3 full colour), split into two 64-pixel zones side by side (LRPartition).
void MakeSideBySidePanel(TSGNPanel& panel, int colourMode);
