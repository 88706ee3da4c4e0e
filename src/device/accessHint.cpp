/*
 * Builds user-facing text for when the joystick's HID interface or serial port was found but
 * opening it was refused, judged from the open errors the HID and serial connections leave behind.
 * accessHint combines both cases, and the serial hint adds a group suggestion taken from the
 * device node's owner. The grant text names an installed rules file when one exists; otherwise it
 * spells out udev rules for the joystick and boot-monitor ids. It ends with the reload commands
 * either way.
 */
#include "device/accessHint.h"

#include "device/hidConnection.h"
#include "device/joystickIds.h"
#include "device/serialConnection.h"

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef MARLOVAN_UDEV_RULES_FILE
#error "MARLOVAN_UDEV_RULES_FILE must be defined by the build"
#endif

namespace sendReceive {

namespace {

// Four lowercase hex digits, as udev compares ids; the mask keeps wider values to four, so 0x2a
// gives 002a.
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFFu);
    return text;
}

// The group owning a device node, or empty when it cannot be told.
std::string owningGroup(const std::string& path) {
    struct stat info {};
    // An empty path or a failed stat gives an empty name, which the serial hint replaces with
    // dialout.
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        return {};
    }
    const group* g = ::getgrgid(info.st_gid);
    // A group id with no entry in the group database also gives an empty name.
    return g != nullptr ? g->gr_name : std::string{};
}

bool serialRefused() {
    // Only these two errno values count as refusal; other open errors give no hint.
    return serial.openError == EACCES || serial.openError == EPERM;
}

bool hidRefused() {
    return hidConnection::lastOpenError == platform::hid::openError::permissionDenied;
}

std::string rule(const char* match, unsigned vendor, unsigned product) {
    // uaccess gives the device to the logged-in user; ID_MM_DEVICE_IGNORE keeps ModemManager away
    // from the serial ports.
    return std::string("  ") + match + ", ATTRS{idVendor}==\"" + hex4(vendor) +
           "\", ATTRS{idProduct}==\"" + hex4(product) +
           "\", TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n";
}

// Where the rules are, or the rules to write; then how udev takes them.
std::string grantAccess() {
    std::string text;
    const std::string installed = installedRulesFile();
    if (!installed.empty()) {
        text += "The udev rules that give the joystick to the user at this computer are "
                "installed in " +
                installed + ".\nIf they were installed while the joystick was plugged in, ";
    } else {
        text += std::string("Give the joystick to the user at this computer with these udev "
                            "rules, for example in /etc/udev/rules.d/") +
                rulesFileName() + ":\n" +
                rule("SUBSYSTEM==\"hidraw\"", joystickIds::vendor, joystickIds::product) +
                rule("SUBSYSTEM==\"tty\"", joystickIds::vendor, joystickIds::product) +
                rule("SUBSYSTEM==\"tty\"", joystickIds::bootMonitorVendor,
                     joystickIds::bootMonitorProduct) +
                "Then ";
    }
    // Both branches lead into this sentence: the installed branch with its "If they were
    // installed…" clause and the rules branch with "Then".
    text += "have udev apply them:\n"
            "  sudo udevadm control --reload-rules\n"
            "  sudo udevadm trigger\n"
            "and plug the joystick in again.\n";
    return text;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

const char* rulesFileName() {
    return "70-marlovan.rules";
}

std::string installedRulesFile() {
    // Checked in order, the build's own install path first and then the usual udev folders; the
    // first that exists wins.
    const std::string candidates[] = {
        MARLOVAN_UDEV_RULES_FILE,
        std::string("/etc/udev/rules.d/") + rulesFileName(),
        std::string("/usr/lib/udev/rules.d/") + rulesFileName(),
        std::string("/lib/udev/rules.d/") + rulesFileName(),
    };
    for (const std::string& path : candidates) {
        if (::access(path.c_str(), F_OK) == 0) {
            return path;
        }
    }
    return {};
}

std::string refusedDeviceName() {
    // A HID refusal wins when its node path was recorded; otherwise the serial port's name, or the
    // base name of its path.
    if (hidRefused() && !hidConnection::refusedPath.empty()) {
        return baseName(hidConnection::refusedPath);
    }
    if (serialRefused()) {
        return serial.portName.empty() ? baseName(serial.portPath) : serial.portName;
    }
    return {};
}

std::string serialPortAccessHint(const std::string& portPath) {
    std::string hint = "The joystick's serial port " + portPath +
                       " is present but may not be opened (permission denied).\n";
    hint += grantAccess();
    std::string groupName = owningGroup(portPath);
    if (groupName.empty()) {
        groupName = "dialout";
    }
    // No group is suggested when root owns the port; the udev rules are then the only advice.
    if (groupName != "root") {
        hint += "Or add your user to the group '" + groupName +
                "' that owns the port ('sudo "
                "usermod -aG " +
                groupName + " $USER', then log in again).\n";
    }
    return hint;
}

std::string accessHint() {
    std::string hint;
    // The HID sentence comes first; when serial was also refused, the serial hint brings the grant
    // text, so it appears once.
    if (hidRefused()) {
        const std::string node =
            hidConnection::refusedPath.empty() ? std::string() : " " + hidConnection::refusedPath;
        hint += "The joystick's HID interface" + node +
                " is present but may not be opened (permission denied).\n";
    }
    if (serialRefused()) {
        hint += serialPortAccessHint(serial.portPath);
    } else if (!hint.empty()) {
        // A HID refusal alone still needs the grant text that the serial hint would otherwise add.
        hint += grantAccess();
    }
    return hint;
}

} // namespace sendReceive
