/*
 * Opens a HID path through an opener registered for exactly that path, or else through hidapi. The
 * registry is a process-wide map behind a mutex. open copies the opener out under the lock and
 * calls it only after the lock is released, so an opener may itself register or unregister
 * devices. For other paths, a plain open of the node first sorts failures by errno. Only after
 * that is hidapi initialised, once, and asked for the handle.
 */
#include "platform/hid.h"

#include <cerrno>
#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace platform::hid {

namespace {

struct registeredDevice {
    opener open;
    openError failure = openError::notFound;
};

struct registered {
    std::mutex lock;
    std::map<std::string, registeredDevice> devices;
};

registered& registry() {
    // A function-local static, so the map and mutex are built on first use and their construction
    // is thread-safe.
    static registered r;
    return r;
}

class hidapiDevice final : public device {
public:
    explicit hidapiDevice(hid_device* handle) : handle(handle) {}
    ~hidapiDevice() override { hid_close(handle); }
    int write(const std::uint8_t* report, std::size_t size) override {
        return hid_write(handle, report, size);
    }
    int read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        return hid_read_timeout(handle, buffer, size, timeoutMs);
    }

private:
    hid_device* handle;
};

bool hidapiReady() {
    // hid_init is tried once only; if it failed, every later hidapi open fails with failed and
    // errno 0.
    static const bool ready = hid_init() == 0;
    return ready;
}

openError classify(int errorNumber) {
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return openError::permissionDenied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return openError::notFound;
    default:
        return openError::failed;
    }
}

} // namespace

openResult open(const std::string& path) {
    opener registeredOpener;
    openError registeredFailure = openError::notFound;
    {
        auto& r = registry();
        std::lock_guard guard(r.lock);
        auto it = r.devices.find(path);
        if (it != r.devices.end()) {
            registeredOpener = it->second.open;
            registeredFailure = it->second.failure;
        }
    }
    if (registeredOpener) {
        openResult result;
        result.handle = registeredOpener();
        if (!result.handle) {
            result.error = registeredFailure;
            // A registered failure has no real errno, so one is supplied: EACCES for
            // permissionDenied, ENODEV otherwise. These map back to permissionDenied and notFound
            // through classify.
            result.errorNumber = registeredFailure == openError::permissionDenied ? EACCES : ENODEV;
        }
        return result;
    }

    // hidapi does not say why an open failed; a plain open of the node does, so a
    // device the user may not open is told apart from a missing one.
    int probe = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (probe < 0) {
        int e = errno;
        return {nullptr, classify(e), e};
    }
    ::close(probe);
    if (!hidapiReady())
        return {nullptr, openError::failed, 0};
    hid_device* handle = hid_open_path(path.c_str());
    if (!handle)
        return {nullptr, openError::failed, 0};
    return {std::make_unique<hidapiDevice>(handle), openError::none, 0};
}

void registerDevice(const std::string& path, opener open, openError failure) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    // Replaces any opener already registered under the same path.
    r.devices[path] = registeredDevice{std::move(open), failure};
}

void unregisterDevice(const std::string& path) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    // Erasing an unknown path does nothing; afterwards opens of that path go to hidapi.
    r.devices.erase(path);
}

} // namespace platform::hid
