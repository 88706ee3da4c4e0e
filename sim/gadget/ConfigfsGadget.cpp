/*
 * Builds a USB gadget under configfs from a description and takes it down again. The constructor
 * makes the gadget folder, its ids and strings, and one configuration. It then makes the functions
 * and links them into that configuration, recording every folder and link in `made`. bind() plugs
 * the finished gadget into the first controller listed under /sys/class/udc by writing that
 * controller's name to UDC, and unbind() clears UDC again. The destructor unbinds, then removes
 * what `made` lists in reverse, so links go before the folders they sit in.
 */
#include "sim/gadget/ConfigfsGadget.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

const std::string gadgets = "/sys/kernel/config/usb_gadget";

// Reads errno when it runs, so it must be called before anything else can change errno.
std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// One write(): configfs keeps only what the last write of an open file gave it.
void writeFile(const std::string& path, const void* data, std::size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(failure("cannot open", path));
    ssize_t n = ::write(fd, data, size);
    // errno is saved before close(), which may overwrite it, and restored so the message reports
    // the write's own error; a short write also counts as a failure.
    int error = errno;
    ::close(fd);
    if (n != static_cast<ssize_t>(size)) {
        errno = error;
        throw std::runtime_error(failure("cannot write", path));
    }
}

void writeText(const std::string& path, const std::string& text) {
    writeFile(path, text.data(), text.size());
}

// Returns an empty string when the file cannot be opened or is empty. Only the first 256 bytes of
// a single read are kept, and trailing newlines and spaces are stripped, so "0\n" becomes "0".
std::string readText(const std::string& path) {
    std::string text;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[256];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n > 0)
        text.assign(buffer, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Pads to four hex digits after the prefix, so 5 gives "0x0005"; the 8-byte buffer holds those six
// characters and the terminator.
std::string hex(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

// Takes the first entry in readdir order that does not start with a dot, which skips "." and "..".
// The result is empty when the folder is missing or lists no controller.
std::string firstController() {
    std::string name;
    if (DIR* d = ::opendir("/sys/class/udc")) {
        while (dirent* entry = ::readdir(d)) {
            if (entry->d_name[0] != '.') {
                name = entry->d_name;
                break;
            }
        }
        ::closedir(d);
    }
    return name;
}

} // namespace

// makeDir and link add a path to `made` only after it exists, so the destructor removes only what
// was made.
ConfigfsGadget::ConfigfsGadget(const description& device) : root(gadgets + "/" + device.name) {
    auto makeDir = [&](const std::string& path) {
        if (::mkdir(path.c_str(), 0755) != 0)
            throw std::runtime_error(failure("cannot make", path));
        made.push_back(path);
    };
    makeDir(root);
    writeText(root + "/idVendor", hex(device.vendor));
    writeText(root + "/idProduct", hex(device.product));
    writeText(root + "/bcdDevice", "0x0100");
    makeDir(root + "/strings/0x409");
    writeText(root + "/strings/0x409/manufacturer", "Marlovan");
    writeText(root + "/strings/0x409/product", device.productText);
    writeText(root + "/strings/0x409/serialnumber", device.name);
    makeDir(root + "/configs/c.1");
    writeText(root + "/configs/c.1/MaxPower", "100");

    // The symlink from configs/c.1 to the function's folder is what puts the function into the
    // configuration.
    auto link = [&](const std::string& function) {
        std::string target = root + "/configs/c.1/" + function;
        if (::symlink((root + "/functions/" + function).c_str(), target.c_str()) != 0)
            throw std::runtime_error(failure("cannot link", target));
        made.push_back(target);
    };
    if (!device.reportDescriptor.empty()) {
        const std::string function = root + "/functions/hid.0";
        makeDir(function);
        writeText(function + "/protocol", "0");
        writeText(function + "/subclass", "0");
        writeText(function + "/report_length", "64");
        writeFile(function + "/report_desc", device.reportDescriptor.data(),
                  device.reportDescriptor.size());
        // "major:minor"; the node is named after the minor.
        std::string dev = readText(function + "/dev");
        // "239:0" gives "/dev/hidg0". Without a colon, find returns npos, npos + 1 wraps to 0, and
        // the whole text is used.
        hid = "/dev/hidg" + dev.substr(dev.find(':') + 1);
        link("hid.0");
    }
    const std::string acm = root + "/functions/acm.0";
    makeDir(acm);
    // A port_num of "0" gives "/dev/ttyGS0"; an unreadable file leaves just "/dev/ttyGS".
    tty = "/dev/ttyGS" + readText(acm + "/port_num");
    link("acm.0");
}

ConfigfsGadget::~ConfigfsGadget() {
    unbind();
    // rmdir fails on the symlinks recorded by link(), and unlink removes those instead. Other
    // errors are ignored.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (::rmdir(it->c_str()) != 0)
            ::unlink(it->c_str());
    }
}

bool ConfigfsGadget::bind() {
    std::string controller = firstController();
    if (controller.empty())
        return false;
    try {
        writeText(root + "/UDC", controller);
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

void ConfigfsGadget::unbind() {
    // An empty UDC means the gadget is not bound; write errors are swallowed so the destructor
    // always goes on to remove the folders.
    if (readText(root + "/UDC").empty())
        return;
    try {
        writeText(root + "/UDC", "\n");
    } catch (const std::runtime_error&) {
    }
}

std::vector<std::uint8_t> joystickReportDescriptor() {
    // clang-format off
    return {
        0x05, 0x01,                   // usage page: generic desktop
        0x09, 0x04,                   // usage: joystick
        0xA1, 0x01,                   // collection: application
        0x85, 0x01,                   //   report ID 1
        0x09, 0x30, 0x09, 0x31, 0x09, 0x32,
        0x09, 0x33, 0x09, 0x34, 0x09, 0x35, // X, Y, Z, Rx, Ry, Rz
        0x15, 0x00, 0x26, 0xFF, 0x03, //   0..1023
        0x75, 0x0A, 0x95, 0x06,       //   six of 10 bits
        0x81, 0x02,                   //   input
        0x09, 0x39,                   //   hat switch
        0x15, 0x00, 0x25, 0x0F,       //   0..15
        0x75, 0x04, 0x95, 0x01,       //   one of 4 bits
        0x81, 0x42,                   //   input, null state
        0x09, 0x36, 0x09, 0x36,       //   two sliders: the knobs
        0x15, 0x00, 0x26, 0xFF, 0x03, //   0..1023
        0x75, 0x0A, 0x95, 0x02,       //   two of 10 bits
        0x81, 0x02,                   //   input
        0x75, 0x04, 0x95, 0x01,       //   padding to a whole byte
        0x81, 0x03,                   //   input, constant
        0x05, 0x09, 0x19, 0x01, 0x29, 0x40, // buttons 1-64
        0x15, 0x00, 0x25, 0x01,       //   0..1
        0x75, 0x01, 0x95, 0x40,       //   64 of 1 bit
        0x81, 0x02,                   //   input
        0xC0,                         // end collection
        0x06, 0x00, 0xFF,             // usage page: vendor 0xFF00
        0x09, 0x01,                   // usage 1
        0xA1, 0x01,                   // collection: application
        0x85, 0x02,                   //   report ID 2
        0x09, 0x02,                   //   usage 2
        0x15, 0x00, 0x26, 0xFF, 0x00, //   0..255
        0x75, 0x08, 0x95, 0x07,       //   seven bytes
        0x81, 0x02,                   //   input
        0x09, 0x03,                   //   usage 3
        0x15, 0x00, 0x26, 0xFF, 0x00, //   0..255
        0x75, 0x08, 0x95, 0x07,       //   seven bytes
        0x91, 0x02,                   //   output
        0xC0,                         // end collection
    };
    // clang-format on
}

} // namespace sim
