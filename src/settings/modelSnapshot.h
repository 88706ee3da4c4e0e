#pragma once

#include "settings/settings.h"

#include <array>
#include <cstdint>

namespace settings {

// Every value of the model, taken at once and put back at once: a file read that is
// not adopted, an undo step.
struct modelSnapshot {
    std::uint8_t LEDoutput;
    bool ledHighBrightness, knobsDisabled, loadCellDiagnosticMode, digitalOutputDiagnosticMode,
        useRightKnobForSettings;
    std::uint8_t numModes;
    bool useModeCycleButton;
    bool useModeMomentary[2];
    std::uint8_t modeButtons[3];
    std::uint8_t activeMode;
    std::array<mode, modeCount> modes;

    static modelSnapshot take();
    void restore() const;
};

} // namespace settings
