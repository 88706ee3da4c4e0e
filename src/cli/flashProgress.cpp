/*
 * Prints the flash command's progress as one line per phase with its percentage. `report` feeds
 * each phase and fraction in. A change of phase first calls `finish`, which closes the old line,
 * and then opens a new one. `show` formats the line from the shared `lineOpen`, `current` and
 * `percent`. On a terminal it rewrites that line in place after '\r'. Elsewhere the line is
 * printed only by `finish`.
 */
#include "cli/flashProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cli {

const char* flashProgress::phaseName(firmwareUpdate::phase p) {
    using firmwareUpdate::phase;
    switch (p) {
    case phase::restart:
        return "Restarting the joystick";
    case phase::search:
        return "Finding its boot monitor";
    case phase::connect:
        return "Connecting";
    case phase::erase:
        return "Erasing";
    case phase::write:
        return "Writing";
    case phase::verify:
        return "Verifying";
    case phase::reset:
        return "Resetting";
    }
    return "";
}

void flashProgress::show() {
    char line[64];
    // A restart that never got done found no joystick in its normal firmware.
    if (!lineOpen && current == firmwareUpdate::phase::restart && percent < 100)
        std::snprintf(line, sizeof line, "%-26s%s", phaseName(current), "no joystick found");
    else
        std::snprintf(line, sizeof line, "%-26s%3d%%", phaseName(current), percent);
    if (terminal)
        out << '\r';
    out << line;
    if (!terminal)
        out << '\n';
    out.flush();
}

void flashProgress::report(firmwareUpdate::phase p, double fraction) {
    // The fraction is clamped to 0..1 and floored, so 0.996 gives 99, and 100 shows only at 1.0;
    // -0.2 gives 0.
    const int now = static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0));
    if (lineOpen && p == current) {
        // An unchanged percent draws nothing, so frequent callbacks do not flood the output.
        if (now == percent)
            return;
        percent = now;
        // Off a terminal the percent is only kept; `finish` prints it once.
        if (terminal)
            show();
        return;
    }
    // The old phase is closed before `current` changes, because `finish` prints `current`.
    finish();
    current = p;
    percent = now;
    lineOpen = true;
    if (terminal)
        show();
}

void flashProgress::attemptStarted(int attempt) {
    finish();
    // The first attempt gets no header line.
    if (attempt > 1) {
        out << "Attempt " << attempt << " of " << firmwareUpdate::maxAttempts << '\n';
        out.flush();
    }
}

void flashProgress::finish() {
    if (!lineOpen)
        return;
    // Cleared before `show`, so that an unfinished restart prints "no joystick found" in place of
    // its percent.
    lineOpen = false;
    if (terminal) {
        if (current == firmwareUpdate::phase::restart && percent < 100)
            show();
        out << '\n';
        out.flush();
    } else {
        show();
    }
}

} // namespace cli
