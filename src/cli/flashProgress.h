#pragma once

#include "firmwareuploader/firmwareUpdate.h"

#include <ostream>

namespace cli {

// The flash command's progress without --verbose: one line per phase with its
// percentage. On a terminal the line is rewritten in place as the phase goes on;
// otherwise (a pipe, a file) each phase's line is written once, when it ends.
class flashProgress {
public:
    flashProgress(std::ostream& out, bool terminal) : out(out), terminal(terminal) {}

    void report(firmwareUpdate::phase p, double fraction);
    void attemptStarted(int attempt);
    // Ends the line of the phase in progress.
    void finish();

    static const char* phaseName(firmwareUpdate::phase p);

private:
    void show();

    std::ostream& out;
    bool terminal;
    bool lineOpen = false;
    firmwareUpdate::phase current = firmwareUpdate::phase::restart;
    int percent = 0;
};

} // namespace cli
