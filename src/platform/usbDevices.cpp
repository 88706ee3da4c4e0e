#include "platform/usbDevices.h"
#include "platform/usbRegistry.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <libudev.h>
#include <string_view>
#include <sys/epoll.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::usbDevices {

namespace {

properties propertiesOf(udev_device* device) {
    properties result;
    udev_list_entry* item;
    udev_list_entry_foreach(item, udev_device_get_properties_list_entry(device)) {
        const char* value = udev_list_entry_get_value(item);
        result[udev_list_entry_get_name(item)] = value ? value : "";
    }
    return result;
}

std::optional<properties> usbDeviceAttributes(udev_device* device) {
    // Borrowed from the child; not to be unreferenced.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (!usb)
        return std::nullopt;
    properties attributes;
    for (const char* name : {"idVendor", "idProduct"})
        if (const char* value = udev_device_get_sysattr_value(usb, name))
            attributes[name] = value;
    return attributes;
}

// The devices of a class, in the order of their paths in the device tree. The class
// folder links each one into that tree; those under /sys/devices/virtual/ (virtual
// terminals, ptys, ptmx, the console: dozens on any machine, none of them a port)
// are left out by their link alone when `skipVirtual` is set (not for hidraw: a HID
// device over uhid, Bluetooth's among them, is virtual). udev's own enumeration would
// read every one's attributes first, which made up most of the cost of a scan.
template <typename visit>
void enumerate(const char* subsystem, bool skipVirtual, visit&& onDevice) {
    const std::string folder = std::string("/sys/class/") + subsystem;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char target[PATH_MAX];
        const ssize_t n = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target - 1);
        if (skipVirtual && n > 0 &&
            std::string_view(target, static_cast<std::size_t>(n)).find("/devices/virtual/") !=
                std::string_view::npos)
            continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);

    udev* context = udev_new();
    if (!context)
        return;
    std::vector<std::pair<std::string, udev_device*>> devices;
    for (const auto& name : names)
        if (udev_device* device =
                udev_device_new_from_subsystem_sysname(context, subsystem, name.c_str()))
            devices.emplace_back(udev_device_get_syspath(device), device);
    std::sort(devices.begin(), devices.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [syspath, device] : devices) {
        onDevice(device);
        udev_device_unref(device);
    }
    udev_unref(context);
}

} // namespace

std::vector<serialPort> listSerialPorts() {
    std::vector<serialPort> result;
    enumerate("tty", true, [&](udev_device* device) {
        ttyRecord record;
        const char* sysname = udev_device_get_sysname(device);
        record.sysname = sysname ? sysname : "";
        record.device = propertiesOf(device);
        record.hasParent = udev_device_get_parent(device) != nullptr;
        record.usbDeviceAttributes = usbDeviceAttributes(device);
        if (auto port = serialPortFromRecord(record))
            result.push_back(*port);
    });
    for (auto& port : registry::serialPorts())
        result.push_back(port);
    return result;
}

std::vector<hidInterface> listHidInterfaces() {
    std::vector<hidInterface> result;
    enumerate("hidraw", false, [&](udev_device* device) {
        hidrawRecord record;
        record.device = propertiesOf(device);
        if (udev_device* hid =
                udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr))
            record.hidParent = propertiesOf(hid);
        if (auto interface = hidInterfaceFromRecord(record))
            result.push_back(*interface);
    });
    for (auto& interface : registry::hidInterfaces())
        result.push_back(interface);
    return result;
}

struct watch::udevState {
    ::udev* context = nullptr;
    udev_monitor* monitor = nullptr;
};

watch::watch() {
    pollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (pollFd < 0)
        return;
    registryFd = registry::subscribe();
    if (registryFd >= 0) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = registryFd;
        ::epoll_ctl(pollFd, EPOLL_CTL_ADD, registryFd, &e);
    }
    // Without netlink (some containers) only the registered entries are watched.
    monitorState = new udevState;
    monitorState->context = udev_new();
    // udev's own events come after the node has its name and permissions; without a
    // udev daemon (containers) only the kernel's are sent.
    const char* source = ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    if (monitorState->context)
        monitorState->monitor = udev_monitor_new_from_netlink(monitorState->context, source);
    if (monitorState->monitor) {
        udev_monitor_filter_add_match_subsystem_devtype(monitorState->monitor, "tty", nullptr);
        udev_monitor_filter_add_match_subsystem_devtype(monitorState->monitor, "hidraw", nullptr);
        if (udev_monitor_enable_receiving(monitorState->monitor) >= 0) {
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.fd = udev_monitor_get_fd(monitorState->monitor);
            ::epoll_ctl(pollFd, EPOLL_CTL_ADD, e.data.fd, &e);
        }
    }
}

watch::~watch() {
    if (monitorState) {
        if (monitorState->monitor)
            udev_monitor_unref(monitorState->monitor);
        if (monitorState->context)
            udev_unref(monitorState->context);
        delete monitorState;
    }
    if (registryFd >= 0)
        registry::unsubscribe(registryFd);
    if (pollFd >= 0)
        ::close(pollFd);
}

std::vector<event> watch::drain() {
    std::vector<event> result;
    if (monitorState && monitorState->monitor) {
        // The monitor's socket is non-blocking: receive returns null when empty.
        while (udev_device* device = udev_monitor_receive_device(monitorState->monitor)) {
            const char* action = udev_device_get_action(device);
            const char* node = udev_device_get_devnode(device);
            std::string what = action ? action : "";
            if (what == "add" || what == "remove")
                result.push_back(
                    {what == "add" ? event::kind::added : event::kind::removed, node ? node : ""});
            udev_device_unref(device);
        }
    }
    if (registryFd >= 0)
        for (auto& e : registry::take(registryFd))
            result.push_back(std::move(e));
    return result;
}

} // namespace platform::usbDevices
