#pragma once

#include <functional>
#include <string>

// The user's firmware update: the joystick restarted into its boot monitor by the
// 1200-baud touch, the monitor found, the chip identified, the image erased, written
// and verified, and the chip reset into it. Errors of the uploader are caught here and
// only here; their text becomes firmwareUploadErrorMessage.
//
// The window asks its question (prepare) on its own thread and runs the attempts
// (runAttempts) on a worker; the CLI and the tests run both in one go (uploadFirmware).
namespace firmwareUpdate {

// Results of an attempt and of the whole update.
inline constexpr int uploaded = 0;
inline constexpr int notStarted = 1; // nothing to repeat: no file, or no joystick known
inline constexpr int attemptFailed = 2;
inline constexpr int cancelled = 3; // at the serial-test warning
// A failure no further attempt can change: the image does not fit the chip's flash,
// the chip or its flash geometry is unsupported, the file cannot be read. Told at once.
inline constexpr int refused = 4;
// prepare: the attempts may begin.
inline constexpr int ready = -1;

inline constexpr int maxAttempts = 5;
// After the touch the joystick has up to 10 s to come up as its boot monitor: a chip
// on a fast machine is back at once, but a slow hub, a busy udev or a loaded machine
// take seconds, and the search ends the moment the port is there. Without a touch
// (the joystick may sit in its monitor already) three searches 150 ms apart.
inline constexpr int restartWaitMilliseconds = 10000;
inline constexpr int monitorSearches = 3;
inline constexpr int monitorSearchWaitMilliseconds = 150;
// How often the port list is looked at meanwhile.
inline constexpr int monitorPollMilliseconds = 10;
inline constexpr int fallbackBaud = 115200;

// What an attempt is doing, in order.
enum class phase { restart, search, connect, erase, write, verify, reset };
// Called with the phase and the part of it done, 0.0 to 1.0.
using progress = std::function<void(phase, double fraction)>;
// Called as each attempt begins, from 1.
using attemptNotice = std::function<void(int attempt)>;

struct options {
    // Non-empty: the boot monitor's port (a name under /dev or a path); the restart and
    // the search are skipped.
    std::string monitorPort;
    // False: the monitor sits on a plain serial line (auto-baud, XMODEM blocks).
    bool usb = true;
    // The monitor client's trace, the device information and the flasher's bars on
    // standard output. Off: nothing is printed.
    bool printout = true;
    progress report;
    attemptNotice attemptStarted;
};

// The chosen firmware image; empty when none is chosen.
extern std::string filewareUploadFilename;
// Why the last attempt failed.
extern std::string firmwareUploadErrorMessage;

// Before the attempts, on the thread that may ask the user: the image is checked and,
// while the settings serial link is up, tested and closed (the serial-test warning).
// Returns `ready`, or the result to end with. Notes the link state the attempts go by.
int prepare(const options& opts = {});

// prepare in its steps, for a caller that keeps its thread free while the link is
// tested. The image: `ready`, or notStarted with the reason.
int checkImageFile();
// The serial test's request over the settings link: true when it answered or no link
// is up. Blocks up to the link's reply time-out.
bool serialLinkAnswers();
// The serial-test warning: true when the user goes on.
bool proceedDespiteSerialTest();
// Closes the settings link and notes the link state the attempts go by.
void beginAttempts();

// The attempts after prepare, on any thread; no message box, no question. Until one
// succeeds, or a result of notStarted on the first or of refused on any ends them, or
// five have failed. Returns the last attempt's result.
int runAttempts(const options& opts = {});

// The "Upload failed" message box for a result that the user must hear of.
void tellOutcome(int result);

// One attempt, prepare included; returns one of the results above. The settings
// serial link is closed afterwards, except when the user cancelled.
int runFirmwareUploadSequence(const options& opts = {});

// prepare, runAttempts and tellOutcome on the calling thread. Returns the result.
int uploadFirmware(const options& opts = {});

// The path after its last "/" and then after its last "\".
std::string shortenedFilename(const std::string& path);

} // namespace firmwareUpdate
