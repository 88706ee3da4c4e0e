#pragma once

#include "settings/settings.h"

#include <cstdint>

// Three modes whose every feature and axis differs: the largest block the model makes.
inline void differentModes() {
    settings::init();
    settings::numModes = 3;
    for (int m = 0; m < settings::modeCount; ++m) {
        auto& mode = settings::modes[m];
        mode.autofire.enabled = true;
        mode.autofire.button = static_cast<std::uint8_t>(m);
        mode.disabledButtons.buttons = static_cast<std::uint32_t>(m);
        mode.smoothing.set(static_cast<float>(m));
        for (int a = 0; a < settings::axisCount; ++a) {
            mode.axes[a].sensitivity.set(static_cast<float>(a + m));
            mode.axes[a].curvature.knobControlled = true;
        }
    }
}
