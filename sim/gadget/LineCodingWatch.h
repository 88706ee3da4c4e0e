#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sim {

// The 1200-baud touch as the USB bus carries it. The device's side of a gadget's ACM
// function never learns the host's baud rate (the kernel keeps the line coding to
// itself), so this reads the CDC requests off usbmon's text interface: a
// SET_LINE_CODING of 1200 baud and a SET_CONTROL_LINE_STATE dropping DTR, in either
// order, make one touch.
class LineCodingWatch {
public:
    // `onTouch` runs on the watch's own thread. Throws std::runtime_error when usbmon
    // cannot be read (module not loaded, debugfs not mounted).
    explicit LineCodingWatch(std::function<void()> onTouch,
                             const std::string& monitorFile = "/sys/kernel/debug/usb/usbmon/0u");
    // The file cannot be polled: a blocked read ends with the process.
    ~LineCodingWatch();
    LineCodingWatch(const LineCodingWatch&) = delete;
    LineCodingWatch& operator=(const LineCodingWatch&) = delete;

    struct state;

private:
    std::shared_ptr<state> shared;
};

// One line of usbmon's text format; true when it was a touch for the device it names.
// Exposed for the parser's own check.
class LineCodingTracker {
public:
    bool take(const std::string& line);

private:
    struct line {
        unsigned baud = 9600;
        bool dtr = false;
    };
    std::string lastDevice;
    line current;
};

} // namespace sim
