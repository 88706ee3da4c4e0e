#pragma once

#include "sim/gadget/ConfigfsGadget.h"
#include "sim/gadget/LineCodingWatch.h"
#include "sim/joystick/Joystick.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sim {

// The simulated joystick on the kernel's USB stack: the same Joystick (and the boot
// monitor it restarts into) as in-process, with its links carried over gadgets: the
// HID reports through /dev/hidgN, the serial bytes through /dev/ttyGSN. The host side
// sees a real hidraw node and ttyACM port. The 1200-baud touch is seen on usbmon;
// the joystick's gadget then leaves the bus and the boot monitor's (239A:000B, serial
// only) takes its place until the monitor's reset brings the joystick back.
class GadgetJoystick {
public:
    // `note` gets one line for every change on the bus ("joystick plugged", "touch").
    // Throws std::runtime_error when the gadgets cannot be made.
    explicit GadgetJoystick(std::function<void(const std::string&)> note);
    ~GadgetJoystick();
    GadgetJoystick(const GadgetJoystick&) = delete;
    GadgetJoystick& operator=(const GadgetJoystick&) = delete;

    Joystick& joystick() { return stick; }
    // Pulls the device off the bus and plugs it back in (as the joystick).
    void unplug();
    void plug();
    // Pulls the device off the bus once `bytes` more have gone over its serial port
    // towards the host (`toHost`) or from it, in the middle of whatever moves then;
    // with `inMonitor`, only bytes of the boot monitor count. Returns at once.
    void unplugAfter(bool toHost, std::size_t bytes, bool inMonitor);

private:
    enum class bound { none, joystick, monitor };
    void supervise();
    void pumpSerial();
    void pumpHidOut();
    void pumpHidIn();
    void touched();
    void bindTo(bound wanted);
    bool isMonitorPort();

    std::function<void(const std::string&)> note;
    // The boot monitor's port while its session lasts: the joystick's port changes
    // twice on the way back from it, and neither is the monitor's.
    struct monitorPort {
        std::mutex lock;
        std::string path;
    };
    std::shared_ptr<monitorPort> monitorPty = std::make_shared<monitorPort>();
    static JoystickOptions options(std::shared_ptr<monitorPort> monitorPty);
    Joystick stick;
    ConfigfsGadget joystickGadget;
    ConfigfsGadget monitorGadget;

    std::mutex lock;
    bound current = bound::none;
    bool unplugged = false;
    bool restarting = false; // the touch was seen; the joystick has not gone yet
    std::string serialGadgetPath, serialSimPath; // what pumpSerial joins now
    int serialGeneration = 0;
    bool closeAtTouch = false;
    // unplugAfter: bytes still to pass in that direction; the joystick's own unplug
    // (its threads) is left to the supervisor.
    bool countToHost = false;
    bool countInMonitor = false;
    std::optional<std::size_t> bytesBeforeUnplug;
    bool joystickUnplugPending = false;

    std::atomic<bool> stopping{false};
    std::unique_ptr<LineCodingWatch> watch;
    std::thread supervisor, serialPump, hidOut, hidIn;
};

} // namespace sim
