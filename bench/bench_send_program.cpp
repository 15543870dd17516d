// Whole programs sent through the real serial engine to the virtual card
// pacing its line at 57600 baud: 80 text items of 31 characters (a full
// program of one-page items), and five multi-block pictures between two
// texts. Prints each send's time and its ratio to the line's lower bound
// (every request and reply byte at 10 bits a byte), and to that bound plus
// the pauses the card sees (20 ms after each acknowledged reply, 10 ms after
// each item).
//
// Usage: bench_send_program [ROUNDS]   (default 3)
#include "items/SGNImage.h"
#include "items/SGNText.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "protocol/ProgramSend.h"
#include "serial/ConnectPanel.h"
#include "serial/PortList.h"
#include "vcard/VirtualCard.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

constexpr int kBaud = 57600;

struct Program
{
    const char* Name;
    std::function<void(TSGNPanel&)> Fill;
};

void EightyTexts(TSGNPanel& panel)
{
    for (int i = 0; i < 80; ++i) {
        static_cast<TSGNText*>(panel.Items.AddItem(KindCodes::Text))->Lines = {
            QStringLiteral("Program item %1 of 80, welcome!").arg(i + 1, 2, 10, QLatin1Char('0'))};
    }
}

// Five pictures of 6144 bytes (six blocks each) between two texts.
void Pictures(TSGNPanel& panel)
{
    static_cast<TSGNText*>(panel.Items.AddItem(KindCodes::Text))->Lines = {QStringLiteral("Start")};
    for (int i = 0; i < 5; ++i) {
        auto* picture = static_cast<TSGNImage*>(panel.Items.AddItem(KindCodes::Image));
        picture->BlankPicture(panel.HardwareParams, TZoneRect{0, 0, 256, 64});
        for (int b = 0; b < picture->ImageSize; ++b)
            picture->ImageData[b] = static_cast<char>(b * 7 + i);
    }
    static_cast<TSGNText*>(panel.Items.AddItem(KindCodes::Text))->Lines = {QStringLiteral("End")};
}

bool Run(const Program& program, int rounds)
{
    VirtualCardOptions options;
    options.LineBaud = kBaud;
    VirtualCardState state;
    state.HardwareParams = {32, 8, 3}; // 256 x 64, three colours
    state.ZoneTable = {1, 0, 0, 32, 8};
    VirtualCard card(options, state);
    if (!card.Start()) {
        std::fprintf(stderr, "cannot start the virtual card: %s\n", card.Error().c_str());
        return false;
    }
    TSGNPanels project;
    TSGNPanel* panel = project.AddPanel();
    project.PortNumber = PortList::RegisterDevice(QString::fromStdString(card.DevicePath()));
    panel->HardwareParams = state.HardwareParams;
    program.Fill(*panel);

    ProgramSend::SendHooks hooks;
    hooks.Connect = [](TSGNPanel& p) { return ConnectPanel(&p, true); };

    std::vector<double> times;
    double lineBound = 0, pauses = 0;
    int packets = 0;
    for (int round = 0; round < rounds; ++round) {
        card.ClearRequests();
        ProgramSend::ProgramReport report;
        QElapsedTimer timer;
        timer.start();
        const ProgramSend::SendOutcome outcome = ProgramSend::SendAllItems(panel, hooks, &report);
        const double seconds = timer.nsecsElapsed() / 1e9;
        // A program that fills page 80 exactly ends with "Play Over." once
        // every item is out.
        if (report.ItemsSent != panel->Items.Count() ||
            (outcome != ProgramSend::SendOutcome::Success &&
             outcome != ProgramSend::SendOutcome::PlayOver)) {
            std::fprintf(stderr, "%s: send failed: %s after %d items\n", program.Name,
                         ProgramSend::OutcomeText(outcome).toUtf8().constData(), report.ItemsSent);
            return false;
        }
        long bytes = 0;
        const auto requests = card.Requests();
        for (const VirtualCardRequest& r : requests)
            bytes += r.Length + 52;
        packets = static_cast<int>(requests.size());
        lineBound = bytes * 10.0 / kBaud;
        pauses = packets * 0.020 + panel->Items.Count() * 0.010;
        times.push_back(seconds);
    }
    card.Stop();
    std::sort(times.begin(), times.end());
    const double best = times.front(), worst = times.back();
    const double median = times[times.size() / 2];
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    std::printf("%s: %d items, %d exchanges (connect, begin, item packets, end)\n", program.Name,
                panel->Items.Count(), packets);
    std::printf("  line lower bound at %d baud: %.3f s; with the pauses the card sees: %.3f s "
                "(%.3f x the line)\n",
                kBaud, lineBound, lineBound + pauses, (lineBound + pauses) / lineBound);
    std::printf("  send-all over %d rounds: best %.3f s, median %.3f s, mean %.3f s, "
                "worst %.3f s\n",
                rounds, best, median, mean, worst);
    std::printf("  ratio to the line bound: best %.3f, median %.3f; to line + pauses: "
                "median %.3f\n",
                best / lineBound, median / lineBound, median / (lineBound + pauses));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const Program programs[] = {{"80 text items", EightyTexts},
                                {"5 pictures between 2 texts", Pictures}};
    bool ok = true;
    for (const Program& program : programs)
        ok = Run(program, rounds) && ok;
    return ok ? 0 : 1;
}
