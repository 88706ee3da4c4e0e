#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// A USB device of the kernel's gadget framework, made in configfs and plugged into
// the first USB device controller (dummy_hcd's in the test machine): a HID function
// when given a report descriptor, and an ACM serial function.
class ConfigfsGadget {
public:
    struct description {
        std::string name; // folder under usb_gadget
        std::uint16_t vendor = 0;
        std::uint16_t product = 0;
        std::string productText;
        std::vector<std::uint8_t> reportDescriptor; // empty: no HID function
    };

    // Throws std::runtime_error when configfs or a function is missing.
    explicit ConfigfsGadget(const description& device);
    ~ConfigfsGadget();
    ConfigfsGadget(const ConfigfsGadget&) = delete;
    ConfigfsGadget& operator=(const ConfigfsGadget&) = delete;

    // Plugs the device in; false when the controller refused it.
    bool bind();
    void unbind();

    // The device's side of its functions: "/dev/ttyGS0", "/dev/hidg0" (empty without HID).
    const std::string& ttyPath() const { return tty; }
    const std::string& hidPath() const { return hid; }

private:
    std::string root;
    std::string tty, hid;
    std::vector<std::string> made; // removed in reverse order
};

// The joystick's report descriptor: report ID 1, the game-controller report (six
// 10-bit axes, a hat, two 10-bit knobs, 64 buttons: 19 bytes after the ID) in a
// joystick collection; report ID 2, the 7-byte packet in and out, in a vendor one.
std::vector<std::uint8_t> joystickReportDescriptor();

} // namespace sim
