/*
 * Copies the current settings into the main window's controls. setAllValuesFromSettings updates
 * the top indicators, then every group of every mode, and then the enabling. refreshGroup sends
 * one group to its controls' showReference or getValueFromReferences and skips groups whose page
 * is not built yet, so building a page later still shows current values. The file also turns the
 * button masks into counts and gives each group a display name. It passes a group edit on to
 * modifySetting and then reports it through the edited callback.
 */
#include "ui/mainwindow/mainWindowLayout.h"

#include "settings/modifySetting.h"

#include <QCheckBox>
#include <QLabel>
#include <bit>

void mainWindowLayout::setAllValuesFromSettings() {
    tab.updateTabsPresent();
    if (usingDiagnosticsWindow)
        usingDiagnosticsWindow->setChecked(settings::digitalOutputDiagnosticMode ||
                                           settings::loadCellDiagnosticMode);
    // Shows the global knobs-disabled setting, which is shared by all modes.
    disableKnobs.showReference();
    for (int m = 0; m < settings::modeCount; ++m)
        setModeValuesFromSettings(m);
    // Enabling follows the values because its rules read the same settings, such as each feature's
    // enabled flag and each axis's disabled flag.
    updateCheckBoxEffects();
}

void mainWindowLayout::setModeValuesFromSettings(int m) {
    for (int g = 0; g < modifySetting::groupCount; ++g)
        refreshGroup(m, g);
}

void mainWindowLayout::refreshGroup(int m, int group) {
    namespace ms = modifySetting;
    // A page not built yet shows its settings when it is.
    if (!tab.built[pageOf(m, group)])
        return;
    // Single controls call showReference, per-axis and per-knob groups loop over the mode's array,
    // and float edits read through getValueFromReferences.
    switch (group) {
    case ms::baseSensitivityGroup:
        baseSensitivity[m].showReference();
        break;
    case ms::smoothingGroup:
        smoothing[m].showReference();
        break;
    case ms::axisDisabledGroup:
        for (auto& box : axisDisabled[m])
            box.showReference();
        break;
    case ms::axisInvertedGroup:
        for (auto& box : axisInverted[m])
            box.showReference();
        break;
    case ms::axisSensitivityGroup:
        for (auto& edit : axisSensitivity[m])
            edit.getValueFromReferences();
        break;
    case ms::axisAsymmetryGroup:
        for (auto& edit : axisAsymmetry[m])
            edit.getValueFromReferences();
        break;
    case ms::axisBaseDeadzoneGroup:
        for (auto& edit : axisBaseDeadzone[m])
            edit.getValueFromReferences();
        break;
    case ms::axisVariableDeadzoneGroup:
        for (auto& edit : axisVariableDeadzone[m])
            edit.getValueFromReferences();
        break;
    case ms::axisCurvatureGroup:
        for (auto& edit : axisCurvature[m])
            edit.getValueFromReferences();
        break;
    case ms::reorderedAxesGroup:
        useReorderedAxes[m].showReference();
        break;
    case ms::cruiseControlGroup:
        useCruiseControl[m].showReference();
        break;
    case ms::knobAddToAxisGroup:
        useKnobAddedToAxis[m].showReference();
        break;
    // Both masks share one routine that redraws both counts.
    case ms::disabledButtonsGroup:
    case ms::toggledButtonsGroup:
        updateDisableToggledDisplays(m);
        break;
    case ms::autofireGroup:
        useAutofire[m].showReference();
        break;
    case ms::modifiedButtonsGroup:
        useModifiedButtons[m].showReference();
        break;
    case ms::motorConstantGroup:
        useConstantOutput[m].showReference();
        break;
    case ms::motorPulseGroup:
        usePulsedOutput[m].showReference();
        break;
    case ms::disableHatSwitchGroup:
        disableHatSwitch[m].showReference();
        break;
    case ms::knobInvertedGroup:
        for (auto& box : knobInverted[m])
            box.showReference();
        break;
    case ms::knobUseDeadzoneGroup:
        for (auto& box : knobUseDeadzone[m])
            box.showReference();
        break;
    case ms::knobMinimumGroup:
        for (auto& edit : knobMinimum[m])
            edit.getValueFromReferences();
        break;
    case ms::knobMaximumGroup:
        for (auto& edit : knobMaximum[m])
            edit.getValueFromReferences();
        break;
    case ms::knobCenterGroup:
        for (auto& edit : knobCenter[m])
            edit.getValueFromReferences();
        break;
    case ms::knobDeadzoneEndGroup:
        for (auto& edit : knobDeadzoneEnd[m])
            edit.getValueFromReferences();
        break;
    default:
        // The handle centre has no control in the main window.
        break;
    }
}

// Each label counts set bits, so a mask of binary 1011 shows 3. A label whose page is not built is
// null and is skipped.
void mainWindowLayout::updateDisableToggledDisplays(int m) {
    const settings::mode& md = settings::modes[m];
    if (disabledButtonsLabel[m].window)
        disabledButtonsLabel[m].window->setText(
            QStringLiteral("Disabled Buttons: ") +
            QString::number(std::popcount(md.disabledButtons.buttons)));
    if (toggledButtonsLabel[m].window)
        toggledButtonsLabel[m].window->setText(
            QStringLiteral("Toggled Buttons: ") +
            QString::number(std::popcount(md.toggledButtons.buttons)));
}

// modifySetting applies the change first. Only after an edit, and only if edited is set, the
// callback receives the group and whether it is base sensitivity or smoothing.
void mainWindowLayout::updateSettingFromModeConstants(bool afterEdit, int group) {
    modifySetting::updateSettingFromModeConstants(afterEdit, group);
    if (afterEdit && edited)
        edited(group, group == modifySetting::baseSensitivityGroup ||
                          group == modifySetting::smoothingGroup);
}

// The array is indexed by group number, so its order must match modifySetting's numbering. A group
// outside the range, such as -1, gives "Edit".
std::string mainWindowLayout::groupName(int group) {
    static const char* const names[modifySetting::groupCount] = {
        "Base Sensitivity", "Smoothing",         "Axis Disabled",      "Axis Inverted",
        "Axis Sensitivity", "Axis Asymmetry",    "Axis Base Deadzone", "Axis Var. Deadzone",
        "Axis Curvature",   "Reordered Axes",    "Cruise Control",     "Knob Add to Axis",
        "Disabled Buttons", "Toggled Buttons",   "Autofire",           "Modified Buttons",
        "Motor Constant",   "Motor Pulse",       "Handle Center",      "Disable Hat Switch",
        "Knob Inverted",    "Knob Use Deadzone", "Knob Minimum",       "Knob Maximum",
        "Knob Center",      "Knob Deadzone End",
    };
    return group >= 0 && group < modifySetting::groupCount ? names[group] : "Edit";
}
