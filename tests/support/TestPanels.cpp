/*
 * Sets up a test panel by writing its size and colour bytes and replacing its zones.
 */
#include "support/TestPanels.h"

#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"

void MakeSideBySidePanel(TSGNPanel& panel, int colourMode)
{
    // Width and height count units of 8 pixels: 16 × 8 = 128 and 4 × 8 = 32.
    panel.HardwareParams[0] = 16;
    panel.HardwareParams[1] = 4;
    panel.HardwareParams[2] = static_cast<uint8_t>(colourMode);
    panel.Zones.Clear();
    panel.Zones.AddZone(0, 0, 64, 32);
    panel.Zones.AddZone(64, 0, 128, 32);
    panel.Zones.LayoutType = 1;
}
