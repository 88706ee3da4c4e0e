/*
 * Copies every model value held in the settings namespace's globals into a modelSnapshot, and
 * writes them back. take() reads the globals field by field and returns the copy; restore() writes
 * the same fields back in the same order. A snapshot taken before a change can therefore undo it,
 * or hold a model that is read but not adopted.
 */
#include "settings/modelSnapshot.h"

#include <algorithm>

namespace settings {

// Starts value-initialised so that no field is left indeterminate, then fills each field from its
// global.
modelSnapshot modelSnapshot::take() {
    modelSnapshot s{};
    s.LEDoutput = settings::LEDoutput;
    s.ledHighBrightness = settings::ledHighBrightness;
    s.knobsDisabled = settings::knobsDisabled;
    s.loadCellDiagnosticMode = settings::loadCellDiagnosticMode;
    s.digitalOutputDiagnosticMode = settings::digitalOutputDiagnosticMode;
    s.useRightKnobForSettings = settings::useRightKnobForSettings;
    s.numModes = settings::numModes;
    s.useModeCycleButton = settings::useModeCycleButton;
    // The counts 2 and 3 are the array sizes of useModeMomentary and modeButtons; resizing either
    // array means changing them here and in restore.
    std::copy_n(settings::useModeMomentary, 2, s.useModeMomentary);
    std::copy_n(settings::modeButtons, 3, s.modeButtons);
    s.activeMode = settings::activeMode;
    for (int m = 0; m < modeCount; ++m)
        s.modes[m] = settings::modes[m];
    return s;
}

// Overwrites the live model outright; nothing is merged and no value is checked against its rule.
void modelSnapshot::restore() const {
    settings::LEDoutput = LEDoutput;
    settings::ledHighBrightness = ledHighBrightness;
    settings::knobsDisabled = knobsDisabled;
    settings::loadCellDiagnosticMode = loadCellDiagnosticMode;
    settings::digitalOutputDiagnosticMode = digitalOutputDiagnosticMode;
    settings::useRightKnobForSettings = useRightKnobForSettings;
    settings::numModes = numModes;
    settings::useModeCycleButton = useModeCycleButton;
    std::copy_n(useModeMomentary, 2, settings::useModeMomentary);
    std::copy_n(modeButtons, 3, settings::modeButtons);
    settings::activeMode = activeMode;
    // Mode assignment copies the values and keeps each mode's own table.
    for (int m = 0; m < modeCount; ++m)
        settings::modes[m] = modes[m];
}

} // namespace settings
