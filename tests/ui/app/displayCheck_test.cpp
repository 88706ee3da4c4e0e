/*
 * Checks displayAvailable, which decides from DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and a
 * -platform argument whether a display platform can be used. Each row sets the three variables
 * through scoped environment guards and builds an argv of a program name plus the row's arguments.
 */
#include "ui/app/displayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets or clears an environment variable for one test, putting it back afterwards.
class environment {
public:
    // Saves the old value before changing it; a null value unsets the variable.
    environment(const char* n, const char* value) : name(n) {
        if (const char* old = std::getenv(n))
            kept = old;
        value ? setenv(n, value, 1) : unsetenv(n);
    }
    // A variable that was unset and one that was set but empty both end up unset.
    ~environment() { kept.empty() ? unsetenv(name) : setenv(name, kept.c_str(), 1); }

private:
    const char* name;
    std::string kept;
};

TEST(displayCheck, followsThePlatformQtWouldLoad) {
    struct row {
        const char* display;
        const char* wayland;
        const char* platformVariable;
        std::vector<const char*> arguments;
        bool available;
    };
    // A named platform needs its display variable, offscreen needs none, a list is usable when a
    // display for one of its entries is set, and a -platform argument overrides QT_QPA_PLATFORM.
    const row rows[] = {
        {nullptr, nullptr, nullptr, {}, false},
        {":0", nullptr, nullptr, {}, true},
        {nullptr, "wayland-0", nullptr, {}, true},
        {"", "", nullptr, {}, false}, // set but empty
        {nullptr, nullptr, "offscreen", {}, true},
        {nullptr, nullptr, "xcb", {}, false},
        {nullptr, nullptr, "wayland;xcb", {}, false},
        {":0", nullptr, "wayland;xcb", {}, true},
        {nullptr, nullptr, "xcb:nograb", {}, false},
        {nullptr, nullptr, nullptr, {"-platform", "offscreen"}, true},
        {nullptr, nullptr, "offscreen", {"-platform", "xcb"}, false}, // the argument wins
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.platformVariable ? r.platformVariable : "-") + " " +
                     (r.display ? r.display : "-"));
        const environment display("DISPLAY", r.display);
        const environment wayland("WAYLAND_DISPLAY", r.wayland);
        const environment platform("QT_QPA_PLATFORM", r.platformVariable);
        // argv has no terminating null pointer; its length is passed separately.
        std::vector<char*> argv{const_cast<char*>("marlovan-settings")};
        for (const char* a : r.arguments)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(displayAvailable(static_cast<int>(argv.size()), argv.data()), r.available);
    }
}

} // namespace
