/*
 * Searches the listed COM ports for the panel's card and leaves the project set to the first port
 * where it answers. For each listed port number it sets the project's port, reopens the link and
 * needs the version, hardware parameters and zone layout reads all to succeed. The optional view
 * callbacks receive the status text and a 0..100 progress value, and UiHooks::Pump lets the
 * interface run between steps. The link ends closed, and the outcome and port are recorded on the
 * panel.
 */
#include "serial/PortSearch.h"

#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "serial/Rs232unit.h"
#include "serial/UiHooks.h"

// For example, port 3 at 57600 baud gives "COM3 @ 57600".
QString PortSearchPortText(int port, int baudRate)
{
    return QStringLiteral("COM%1 @ %2").arg(port).arg(baudRate);
}

bool RunPortSearch(TSGNPanel* panel, const TPortSearchView& view)
{
    if (!panel || !panel->Project())
        return false;
    const auto label = [&](const QString& text) {
        if (view.Label)
            view.Label(text);
    };
    int position = 0;
    const auto progress = [&](int value) {
        position = value;
        if (view.Progress)
            view.Progress(value);
    };
    TSGNPanels& project = *panel->Project();

    QStringList ports;
    GetComPortList(ports);
    // Each port that gets past a step advances the bar by this much, twice at most, so 3 ports
    // give 100 / 6 = 16. Integer division keeps the bar below 100 until the final progress(100).
    // With no ports the step is 0, the loop is skipped and the search reports "Not Found Panel".
    const int step = ports.isEmpty() ? 0 : 100 / (2 * ports.size());
    progress(0);
    const int previousPort = project.PortNumber;
    bool found = false;
    for (const QString& entry : ports) {
        const int port = entry.toInt();
        project.PortNumber = port;
        const QString portText = PortSearchPortText(port, panel->BaudRate);
        label(QStringLiteral("Test ") + portText);
        UiHooks::Pump();
        panel->CloseLink();
        if (!panel->OpenLink())
            continue;
        UiHooks::Pump();
        if (!panel->ReadVersion())
            continue;
        // The bar grows from where it stands, so a port that fails later keeps its advance. With a
        // step of 16, a port that answers the version and then fails leaves 16, and a following
        // port that passes everything brings the bar to 48.
        progress(position + step);
        UiHooks::Pump();
        if (!panel->ReadHardwareParams() || !panel->ReadZoneLayout())
            continue;
        progress(position + step);
        UiHooks::Pump();
        label(QStringLiteral("Found ") + panel->VersionText + QLatin1Char(' ') + portText);
        panel->CloseLink();
        found = true;
        break;
    }
    progress(100);
    if (!found) {
        label(QStringLiteral("Not Found Panel"));
        // A failed search must not leave the project on the last port it tried.
        project.PortNumber = previousPort;
    }
    panel->CloseLink();
    // Recorded whether or not a card was found, so the panel keeps the result of the most recent
    // search.
    panel->LastAnswer = found ? TSGNPanel::CardAnswer::Answered : TSGNPanel::CardAnswer::NoAnswer;
    panel->LastAnswerPort = project.PortNumber;
    return found;
}
