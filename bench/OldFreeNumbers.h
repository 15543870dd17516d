#pragma once
// The start page and panel Id answers as they were found before the lists
// tallied them: every holder scanned for every candidate. For comparison in
// the benchmarks only.
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"

// The smallest free multiple of 16 among the first count items.
inline int OldNextFreeStartPage(const TSGNUnits& items, int count)
{
    for (int page = 16; page < 65535; page += 16) {
        bool taken = false;
        for (int i = 0; i < count && !taken; ++i)
            taken = items.Items(i)->StartPage == page;
        if (!taken)
            return page;
    }
    return 65535;
}

// The smallest free Id among the first count panels.
inline int OldNextFreeId(const TSGNPanels& panels, int count)
{
    for (int id = 1; id <= 65534; ++id) {
        bool taken = false;
        for (int i = 0; i < count && !taken; ++i)
            taken = panels.Items(i)->Id == id;
        if (!taken)
            return id;
    }
    return 65535;
}
