// The live output's reading on the joystick's real HID interface: finds the joystick
// as the window does and parses game-controller reports until one carries the state
// given, or five seconds have passed. Prints what it parsed last.
// usage: usb-live-probe X Y Z RX RY RZ KL KR HAT BUTTONS
#include "device/hidConnection.h"
#include "device/joystickOutputParser.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 11) {
        std::fprintf(stderr, "usage: usb-live-probe X Y Z RX RY RZ KL KR HAT BUTTONS\n");
        return 2;
    }
    std::int32_t axes[8];
    for (int i = 0; i < 8; ++i)
        axes[i] = std::atoi(argv[i + 1]);
    const std::int32_t hat = std::atoi(argv[9]);
    const std::uint64_t buttons = std::strtoull(argv[10], nullptr, 0);

    hidConnection::init();
    hidConnection::connectDevice();
    if (!hidConnection::isConnected) {
        std::printf("no joystick HID interface\n");
        return 1;
    }
    joystickOutputParser::setDefaults();
    int reports = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!joystickOutputParser::receiveAndParse())
            continue;
        ++reports;
        bool same = joystickOutputParser::hatVal == hat &&
                    joystickOutputParser::buttonVals == buttons &&
                    joystickOutputParser::hasKnobOutput;
        for (int i = 0; i < 8; ++i)
            same = same && joystickOutputParser::axisValues[i] == axes[i];
        if (same)
            break;
    }
    std::printf("%d reports; axes", reports);
    for (auto value : joystickOutputParser::axisValues)
        std::printf(" %d", static_cast<int>(value));
    std::printf(" hat %d buttons 0x%" PRIx64 " knobs %s\n",
                static_cast<int>(joystickOutputParser::hatVal), joystickOutputParser::buttonVals,
                joystickOutputParser::hasKnobOutput ? "yes" : "no");
    bool same = joystickOutputParser::hatVal == hat && joystickOutputParser::buttonVals == buttons;
    for (int i = 0; i < 8; ++i)
        same = same && joystickOutputParser::axisValues[i] == axes[i];
    return same ? 0 : 1;
}
