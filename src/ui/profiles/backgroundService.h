#pragma once

#include <QString>

// The user's systemd unit that runs `marlovan-cli watch` in the background: whether it
// is enabled and running, and switching it on and off. A machine without systemd (or
// without a user session of it) has no such service; that is told, not an error.
class backgroundService {
public:
    static constexpr const char* unitName = "marlovan-watch.service";

    struct status {
        bool available = false; // systemctl answers for the user
        bool installed = false; // the unit file is there
        bool enabled = false;
        bool active = false;
        QString text; // "enabled, running", "not installed", "not available: ..."
    };

    // Asks systemctl --user (is-enabled, is-active); a few seconds at most.
    static status query();
    // enable --now or disable --now; false with systemctl's words in `error`.
    static bool setEnabled(bool enabled, QString* error);
};
