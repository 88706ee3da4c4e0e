#include "firmwareuploader/firmwareUpdate.h"

#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "firmwareuploader/FileError.h"
#include "firmwareuploader/Flash.h"
#include "firmwareuploader/FlashFactory.h"
#include "firmwareuploader/Flasher.h"
#include "firmwareuploader/PosixPortFactory.h"
#include "firmwareuploader/Samba.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/tty.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

namespace firmwareUpdate {

std::string filewareUploadFilename;
std::string firmwareUploadErrorMessage;

namespace {

constexpr const char* serialTestWarning = "Failed to receive serial message.\n"
                                          "New firmware might not upload successfully.\n"
                                          "Proceed anyway?";
constexpr const char* serialTestCaption = "Warning: Serial test failed";
constexpr const char* noConnectionMessage =
    "Failed to make serial connection. Check that the joystick\n"
    "is plugged in and that it can connect over serial.";

// Whether a settings link or the boot monitor was known when the update began; a
// monitor that cannot be found is then worth more attempts.
bool linkKnown = false;
// No attempt follows this one: a joystick whose flash it did not touch goes back to
// its firmware rather than waiting in its monitor for an attempt that never comes.
bool finalAttempt = false;

void tell(const options& opts, phase p, double fraction) {
    if (opts.report)
        opts.report(p, fraction);
}

enum class imageState { readable, missing, empty };

// A directory or anything else that is not a plain file cannot be an image.
imageState checkImage(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return imageState::missing;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return imageState::missing;
    const bool atEnd = std::fgetc(file) == EOF;
    const bool unreadable = atEnd && std::ferror(file);
    std::fclose(file);
    if (unreadable)
        return imageState::missing;
    return atEnd ? imageState::empty : imageState::readable;
}

std::uintmax_t imageSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::string kibibytes(std::uintmax_t bytes, bool roundUp) {
    return std::to_string(roundUp ? (bytes + 1023) / 1024 : bytes / 1024) + " KiB";
}

// The 1200-baud touch on the joystick's own port, when it has one: it may already
// sit in its boot monitor. True when it was touched.
bool restartIntoBootMonitor(const options& opts) {
    tell(opts, phase::restart, 0.0);
    if (!serial.getComPortPath(false, false))
        return false; // no joystick to restart: the phase is not reported done
    serial.bootloaderReset();
    tell(opts, phase::restart, 1.0);
    return true;
}

// Looks for the monitor's port until it is there or the joystick has had its time.
bool findBootMonitor(const options& opts, bool touched) {
    using clock = std::chrono::steady_clock;
    const int limit =
        touched ? restartWaitMilliseconds : monitorSearches * monitorSearchWaitMilliseconds;
    const auto start = clock::now();
    const auto deadline = start + std::chrono::milliseconds(limit);
    tell(opts, phase::search, 0.0);
    for (;;) {
        if (serial.getComPortPath(false, true)) {
            tell(opts, phase::search, 1.0);
            return true;
        }
        const auto now = clock::now();
        if (now >= deadline)
            return false;
        const auto elapsed = std::chrono::duration<double, std::milli>(now - start).count();
        if (elapsed > 0)
            tell(opts, phase::search, elapsed / limit);
        platform::sleepMilliseconds(monitorPollMilliseconds);
    }
}

phase phaseOf(Flasher::Phase p) {
    switch (p) {
    case Flasher::Phase::erase:
        return phase::erase;
    case Flasher::Phase::write:
        return phase::write;
    case Flasher::Phase::verify:
    case Flasher::Phase::read:
        break;
    }
    return phase::verify;
}

// A failure that another attempt cannot change; `what` is told with the state the
// joystick is left in.
struct refusal {
    std::string what;
};

// Nothing was written: the chip is reset, so that the joystick returns to the firmware
// it has. Says so, for the end of the message.
std::string resetUnwritten(Samba& samba) {
    try {
        if (samba.reset())
            return "Nothing was written.";
    } catch (const std::exception&) {
    }
    return "Nothing was written; the joystick stays in its boot monitor.";
}

// One attempt on the monitor's port. The objects are destroyed in reverse order on
// every way out, exceptions included: the driver first and the monitor client with
// its port last, so the port is closed when this returns.
int flashOnPort(const std::string& portName, const options& opts) {
    const std::string image = filewareUploadFilename;
    Samba samba;
    samba.setDebug(opts.printout);
    samba.setPrinting(opts.printout);
    PosixPortFactory portFactory;
    FlashFactory flashFactory;
    Flash::Ptr flash;
    bool connected = false;
    bool erasing = false;

    try {
        tell(opts, phase::connect, 0.0);
        if (!samba.connect(portFactory.create(portName, opts.usb), fallbackBaud)) {
            firmwareUploadErrorMessage = "No device found on " + portName + "\n";
            return attemptFailed;
        }
        connected = true;
        const std::uint32_t chipId = samba.connectedChipId();
        try {
            flash = flashFactory.create(samba, chipId);
        } catch (const FlashGeometryError& e) {
            throw refusal{std::string(e.what()) + "\n"};
        }
        if (!flash)
            throw refusal{FlashFactory::unsupportedMessage(chipId)};
        tell(opts, phase::connect, 1.0);

        Flasher flasher(flash, [&opts](Flasher::Phase p, double fraction) {
            tell(opts, phaseOf(p), fraction);
        });
        // The device information is only a print-out: without one, nothing is read
        // for it.
        flasher.setPrinting(opts.printout);
        if (opts.printout)
            flasher.info(samba);
        // Refused before the erase, so that the firmware in the joystick survives a
        // file that could never fit.
        const std::uintmax_t size = imageSize(image);
        const std::uintmax_t capacity = std::uintmax_t(flash->numPages()) * flash->pageSize();
        if (size > capacity)
            throw refusal{"The firmware file is " + kibibytes(size, true) +
                          "; this joystick's flash holds " + kibibytes(capacity, false) + ". "};

        erasing = true;
        flasher.erase();
        flasher.write(image);
        tell(opts, phase::verify, 0.0);
        if (!flasher.verify(image)) {
            // Not reset: the chip stays in its monitor for the next attempt.
            firmwareUploadErrorMessage = "Flash verification failed";
            return attemptFailed;
        }
        tell(opts, phase::verify, 1.0);
        tell(opts, phase::reset, 0.0);
        samba.reset();
        tell(opts, phase::reset, 1.0);
        return uploaded;
    } catch (const refusal& r) {
        firmwareUploadErrorMessage = r.what + resetUnwritten(samba);
    } catch (const FileError& e) {
        // The image went unreadable on the way: no attempt can do better.
        firmwareUploadErrorMessage = std::string(e.what()) + "\n" +
                                     (erasing ? "The flash was erased; the joystick stays in "
                                                "its boot monitor."
                                              : resetUnwritten(samba));
    } catch (...) {
        // Told by the caller as it is; only the joystick's state changes.
        if (finalAttempt && connected && !erasing)
            resetUnwritten(samba);
        throw;
    }
    return refused;
}

// The one place where the uploader's exceptions end; their text is what the user is
// told.
int attemptOnPort(const std::string& portName, const options& opts) {
    try {
        return flashOnPort(portName, opts);
    } catch (const std::exception& e) {
        firmwareUploadErrorMessage = e.what();
    } catch (...) {
        firmwareUploadErrorMessage = "Unhandled exception";
    }
    return attemptFailed;
}

// The image as prepare checks it; notStarted with the reason when it cannot be used.
int imageUsable() {
    switch (checkImage(filewareUploadFilename)) {
    case imageState::missing:
        firmwareUploadErrorMessage = "File not file: " + filewareUploadFilename;
        return notStarted;
    case imageState::empty:
        // Flashing nothing would erase the joystick's firmware and report success.
        firmwareUploadErrorMessage = "Firmware file is empty: " + filewareUploadFilename;
        return notStarted;
    case imageState::readable:
        break;
    }
    const std::uintmax_t size = imageSize(filewareUploadFilename);
    const std::uintmax_t largest = FlashFactory::largestFlash();
    if (size > largest) {
        // No chip could take it: the joystick is not even restarted.
        firmwareUploadErrorMessage = "The firmware file is " + kibibytes(size, true) +
                                     "; no supported joystick's flash holds more than " +
                                     kibibytes(largest, false) + ". Nothing was written.";
        return notStarted;
    }
    return ready;
}

// One attempt after prepare.
int attempt(const options& opts) {
    if (checkImage(filewareUploadFilename) != imageState::readable) {
        firmwareUploadErrorMessage = "File not file: " + filewareUploadFilename;
        return refused;
    }
    std::string portName = opts.monitorPort;
    if (portName.empty()) {
        const bool touched = restartIntoBootMonitor(opts);
        if (!findBootMonitor(opts, touched)) {
            firmwareUploadErrorMessage = noConnectionMessage;
            return linkKnown ? attemptFailed : notStarted;
        }
        portName = serial.portName;
    }
    return attemptOnPort(portName, opts);
}

} // namespace

int checkImageFile() {
    return imageUsable();
}

bool serialLinkAnswers() {
    return !serial.isConnected() ||
           serial.sendRequestFirmwareVersion() != serialConnection::noReply;
}

bool proceedDespiteSerialTest() {
    return platform::dialogs::messageBox(serialTestWarning, serialTestCaption,
                                         platform::dialogs::buttons::okCancelWarning) !=
           platform::dialogs::button::cancel;
}

void beginAttempts() {
    serial.disconnect();
    linkKnown = sendReceive::activeState == 1 ||
                sendReceive::currentConnection == sendReceive::connectionBootMonitor;
}

int prepare(const options&) {
    if (const int image = checkImageFile(); image != ready)
        return image;
    if (!serialLinkAnswers() && !proceedDespiteSerialTest())
        return cancelled;
    beginAttempts();
    return ready;
}

int runAttempts(const options& opts) {
    for (int failures = 0;;) {
        if (opts.attemptStarted)
            opts.attemptStarted(failures + 1);
        finalAttempt = failures + 1 >= maxAttempts;
        const int result = attempt(opts);
        finalAttempt = false;
        if (result == uploaded || result == refused)
            return result;
        if ((result == notStarted && failures == 0) || ++failures >= maxAttempts)
            return result;
    }
}

void tellOutcome(int result) {
    if (result != uploaded && result != cancelled)
        platform::dialogs::messageBox(firmwareUploadErrorMessage, "Upload failed");
}

int runFirmwareUploadSequence(const options& opts) {
    if (const int result = prepare(opts); result != ready)
        return result;
    return attempt(opts);
}

int uploadFirmware(const options& opts) {
    int result = prepare(opts);
    if (result == ready)
        result = runAttempts(opts);
    tellOutcome(result);
    return result;
}

std::string shortenedFilename(const std::string& path) {
    return platform::fileName(path);
}

} // namespace firmwareUpdate
