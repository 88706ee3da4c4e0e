#include "ui/app/simulation.h"

#include "device/hidConnection.h"
#include "device/serialConnection.h"
#include "sim/joystick/Joystick.h"

bool linksSimulated = false;

void pinLinksToSimulation(sim::Joystick& joystick) {
    linksSimulated = true;
    if (auto* hid = joystick.hid())
        hidConnection::onlyPath = hid->path();
    // The port is asked for at each search: the boot monitor comes up on a new one.
    auto* port = joystick.serial();
    serial.onlyPort = [port] { return port ? port->portPath() : std::string(); };
}
