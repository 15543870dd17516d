#pragma once
// Writing a panel's zones to its card, as the zone editor's "Send" does.
class QWidget;
class TSGNPanel;
class TUserPrompts;

// Connects to the panel's card (without reading its layout), clears the
// card's program (it was laid out for the old zones), writes the zone table
// and closes the link. Tells the user "Cannot connect control card" (and
// stops, the link closed by the failed connect), "Timeout." for a clear that
// was not answered (and goes on), then "Send msg success" or "Timeout." for
// the zone write. UI thread only.
void SendZoneLayout(TSGNPanel* panel, TUserPrompts& prompts, QWidget* owner);
