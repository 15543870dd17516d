/*
 * Connects a panel by opening its link and reading the card version and, with withLayout, hardware
 * parameters and zone layout; any failure closes the link and records NoAnswer.
 */
#include "serial/ConnectPanel.h"

#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"

bool ConnectPanel(TSGNPanel* panel, bool withLayout)
{
    if (!panel)
        return false;
    bool ok = panel->OpenLink() && panel->ReadVersion();
    if (ok && withLayout)
        ok = panel->ReadHardwareParams() && panel->ReadZoneLayout();
    if (!ok)
        panel->CloseLink();
    panel->LastAnswer = ok ? TSGNPanel::CardAnswer::Answered : TSGNPanel::CardAnswer::NoAnswer;
    panel->LastAnswerPort = panel->PortNumber();
    return ok;
}
