/*
 * Runs the zone send as one exchange: connect, clear the card, write the zone table, close the
 * link, then report on the write.
 */
#include "config/SendZoneLayout.h"

#include "config/CardMessages.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "serial/ConnectPanel.h"

void SendZoneLayout(TSGNPanel* panel, TUserPrompts& prompts, QWidget* owner)
{
    if (!panel)
        return;
    if (!ConnectPanel(panel, false)) {
        CardMessages::Say(prompts, owner, CardMessages::CannotConnect());
        return;
    }
    if (!panel->ClearCard())
        CardMessages::Say(prompts, owner, CardMessages::Timeout());
    const bool written = panel->WriteZoneLayout();
    panel->CloseLink();
    CardMessages::SayAnswered(prompts, owner, written);
}
