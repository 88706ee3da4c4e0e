/*
 * Decides, before Qt starts, whether the chosen window-system platform can open a display. The
 * platform comes from a "-platform" argument, else QT_QPA_PLATFORM, else it is guessed from
 * DISPLAY and WAYLAND_DISPLAY.
 */
#include "ui/app/displayCheck.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] != '\0';
}

// One candidate of a "wayland;xcb" list, without its ":option=value" tail.
bool candidateAvailable(std::string_view candidate) {
    candidate = candidate.substr(0, candidate.find(':'));
    if (candidate == "xcb")
        return set("DISPLAY");
    if (candidate.substr(0, 7) == "wayland")
        return set("WAYLAND_DISPLAY");
    // Any other non-empty platform, such as "offscreen", counts as available. An empty candidate,
    // as after the final ';' of "xcb;", does not.
    return !candidate.empty();
}

} // namespace

bool displayAvailable(int argc, char** argv) {
    std::string platform;
    // `i + 1 < argc` makes sure the option has a value after it; when the option is given more
    // than once, the last one wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    if (platform.empty() && set("QT_QPA_PLATFORM"))
        platform = std::getenv("QT_QPA_PLATFORM");
    if (platform.empty())
        return set("DISPLAY") || set("WAYLAND_DISPLAY");
    // Qt tries the candidates in turn.
    std::string_view rest = platform;
    while (true) {
        const auto semicolon = rest.find(';');
        if (candidateAvailable(rest.substr(0, semicolon)))
            return true;
        if (semicolon == std::string_view::npos)
            return false;
        rest.remove_prefix(semicolon + 1);
    }
}
