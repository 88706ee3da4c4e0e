// marlovan-gadget: the simulated joystick on the kernel's USB stack (GadgetJoystick),
// steered by the tests through a FIFO. Runs as root in the test machine.
//
// usage: marlovan-gadget DIR
// DIR/control   FIFO; one command a line: "ID COMMAND [ARGS]"; DIR/done.ID appears when
//               COMMAND has taken effect, holding "ok" or what went wrong
// DIR/events    one line per change on the bus ("joystick plugged", "touch", ...)
// DIR/ready     written once the joystick is plugged in
// Commands: unplug; plug; unplug-after to-host|from-host BYTES [monitor] (pulled off
// the bus once so many more bytes have passed its serial port that way, counting only
// the boot monitor's with "monitor"); dump (DIR/serial.bin: every byte
// the serial port received, DIR/hid.bin: every HID output packet, DIR/stored.bin: the stored
// settings block); split on|off (answers in two writes 200 ms apart); controller X Y Z RX RY RZ KL
// KR HAT BUTTONS (a fixed game-controller state); quit.

#include "sim/gadget/GadgetJoystick.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string dir;
std::mutex eventLock;
const auto started = std::chrono::steady_clock::now();

void note(const std::string& event) {
    std::lock_guard guard(eventLock);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - started)
                  .count();
    std::ofstream(dir + "/events", std::ios::app) << ms << " " << event << "\n";
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path + ".new", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::rename((path + ".new").c_str(), path.c_str());
}

std::string run(sim::GadgetJoystick& gadget, std::istringstream& words, bool& quit) {
    std::string command;
    words >> command;
    sim::Joystick& stick = gadget.joystick();
    if (command == "unplug") {
        gadget.unplug();
    } else if (command == "plug") {
        gadget.plug();
    } else if (command == "dump") {
        std::vector<std::uint8_t> serial;
        for (const auto& block : stick.serial()->received())
            serial.insert(serial.end(), block.begin(), block.end());
        std::vector<std::uint8_t> hid;
        for (const auto& p : stick.hid()->received())
            hid.insert(hid.end(), p.begin(), p.end());
        writeBytes(dir + "/serial.bin", serial);
        writeBytes(dir + "/hid.bin", hid);
        writeBytes(dir + "/stored.bin", stick.state().storedBlock());
    } else if (command == "unplug-after") {
        std::string direction, phase;
        std::size_t bytes = 0;
        words >> direction >> bytes;
        if (!words || (direction != "to-host" && direction != "from-host"))
            return "unplug-after to-host|from-host BYTES [monitor]";
        words >> phase;
        gadget.unplugAfter(direction == "to-host", bytes, phase == "monitor");
    } else if (command == "split") {
        std::string on;
        words >> on;
        stick.faults().splitReplies = on == "on";
    } else if (command == "controller") {
        sim::ControllerState state;
        unsigned hat = 8;
        std::string buttons;
        for (auto& axis : state.axes)
            words >> axis;
        words >> hat >> buttons;
        if (!words)
            return "controller: X Y Z RX RY RZ KL KR HAT BUTTONS";
        state.buttons = std::stoull(buttons, nullptr, 0); // "0x..." too
        state.hat = static_cast<std::uint8_t>(hat);
        stick.hid()->setControllerState(state);
    } else if (command == "quit") {
        quit = true;
    } else {
        return "unknown command " + command;
    }
    return "ok";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: marlovan-gadget DIR\n";
        return 2;
    }
    dir = argv[1];
    ::mkdir(dir.c_str(), 0755);
    const std::string control = dir + "/control";
    ::unlink(control.c_str());
    if (::mkfifo(control.c_str(), 0600) != 0) {
        std::perror(control.c_str());
        return 1;
    }
    try {
        sim::GadgetJoystick gadget(note);
        std::ofstream(dir + "/ready") << "ready\n";
        bool quit = false;
        while (!quit) {
            // Opened anew after every writer has gone.
            std::ifstream in(control);
            for (std::string line; !quit && std::getline(in, line);) {
                std::istringstream words(line);
                std::string id;
                words >> id;
                if (id.empty())
                    continue;
                std::string result = run(gadget, words, quit);
                std::ofstream(dir + "/done." + id + ".new") << result << "\n";
                std::rename((dir + "/done." + id + ".new").c_str(), (dir + "/done." + id).c_str());
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "marlovan-gadget: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
