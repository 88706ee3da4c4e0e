/*
 * Works out which main-window controls can be edited. Three checks combine: allowed says whether a
 * mode may change a group, each feature's use checkbox gates its set button, and axis and
 * knob-deadzone controls also follow the axis-disabled and use-deadzone settings. Controls of
 * pages not built yet are skipped, through null window tests in most places and through tab.built
 * in updateModeConstantDisabling. Every mode is handled on each call, so later tab switches need
 * no extra work.
 */
#include "ui/mainwindow/mainWindowLayout.h"

#include "settings/modifySetting.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QCheckBox>
#include <QPushButton>

namespace ms = modifySetting;

// The rules are applied to the pages of every mode, each by its own mode, so a page is
// right whichever tab is brought to the front next.

void mainWindowLayout::updateAxesDisabled() {
    for (int m = 0; m < settings::modeCount; ++m) {
        for (int a = 0; a < settings::axisCount; ++a) {
            // The inverted checkbox stands for the axis page: while it is null, none of this
            // axis's edits are touched.
            if (!axisInverted[m][a].window)
                continue;
            const axisSettings& axis = settings::modes[m].axes[a];
            const bool on = !axis.disabled;
            // An axis whose disabled box is ticked greys its inverted box even in mode 0, where
            // allowed is always true.
            axisInverted[m][a].window->setEnabled(on && allowed(m, ms::axisInvertedGroup));
            const std::pair<settingsFloatEdit*, int> edits[] = {
                {&axisSensitivity[m][a], ms::axisSensitivityGroup},
                {&axisAsymmetry[m][a], ms::axisAsymmetryGroup},
                {&axisBaseDeadzone[m][a], ms::axisBaseDeadzoneGroup},
                {&axisVariableDeadzone[m][a], ms::axisVariableDeadzoneGroup},
                {&axisCurvature[m][a], ms::axisCurvatureGroup},
            };
            for (const auto& [edit, group] : edits) {
                // A knob-controlled value stays disabled: it shows "knob", not a number.
                const bool knob = edit->reference && edit->reference->knobControlled;
                edit->window->setEnabled(on && allowed(m, group) && !knob);
            }
        }
    }
}

// The use checkbox depends only on allowed, while the set button also needs the feature switched
// on. For example, in mode 0 with autofire off, the box is enabled and Set Autofire is greyed.
void mainWindowLayout::featureEnabling(int m, int group, settingsBoolCheckbox& use, button& set,
                                       bool on) {
    if (!use.window || !set.window)
        return;
    const bool ok = allowed(m, group);
    use.window->setEnabled(ok);
    set.window->setEnabled(ok && on);
}

// Does, for every mode, only the cruise-control step that updateCheckBoxEffects also does.
void mainWindowLayout::updateCruiseControlDisabled() {
    for (int m = 0; m < settings::modeCount; ++m)
        featureEnabling(m, ms::cruiseControlGroup, useCruiseControl[m], setCruiseControl[m],
                        settings::modes[m].cruiseControl.enabled);
}

void mainWindowLayout::updateCheckBoxEffects() {
    // Axis controls come first; the feature buttons and the knob deadzone ends are then handled
    // mode by mode.
    updateAxesDisabled();
    for (int m = 0; m < settings::modeCount; ++m) {
        const settings::mode& md = settings::modes[m];
        featureEnabling(m, ms::cruiseControlGroup, useCruiseControl[m], setCruiseControl[m],
                        md.cruiseControl.enabled);
        featureEnabling(m, ms::reorderedAxesGroup, useReorderedAxes[m], setAxisOrder[m],
                        md.reorderAxes.enabled);
        featureEnabling(m, ms::autofireGroup, useAutofire[m], setAutofire[m], md.autofire.enabled);
        featureEnabling(m, ms::motorConstantGroup, useConstantOutput[m], setMotorConstant[m],
                        md.motorConstant.enabled);
        featureEnabling(m, ms::motorPulseGroup, usePulsedOutput[m], setMotorPulse[m],
                        md.motorPulse.enabled);
        featureEnabling(m, ms::knobAddToAxisGroup, useKnobAddedToAxis[m], setKnobAddedToAxis[m],
                        md.addKnobToAxis.enabled);
        featureEnabling(m, ms::modifiedButtonsGroup, useModifiedButtons[m], setModifiedButtons[m],
                        md.extendedButtons.useModifiedButtons);
        // A knob's deadzone end can be edited only while that knob's centre deadzone is in use and
        // the mode is allowed the group.
        for (int k = 0; k < settings::knobCount; ++k)
            if (knobDeadzoneEnd[m][k].window)
                knobDeadzoneEnd[m][k].window->setEnabled(md.knobRange[k].useCenterDeadzone &&
                                                         allowed(m, ms::knobDeadzoneEndGroup));
    }
}

// These controls depend only on allowed. They are found through tab.built rather than null checks,
// so a page's controls must exist whenever its flag is set. buildPage meets this by calling here
// only after it has created them.
void mainWindowLayout::updateModeConstantDisabling() {
    for (int m = 0; m < settings::modeCount; ++m) {
        // Page 2m holds mode m's axis controls and page 2m+1 holds the rest, as in pageOf.
        if (tab.built[2 * m]) {
            baseSensitivity[m].setEnabled(allowed(m, ms::baseSensitivityGroup));
            smoothing[m].setEnabled(allowed(m, ms::smoothingGroup));
            for (auto& box : axisDisabled[m])
                box.window->setEnabled(allowed(m, ms::axisDisabledGroup));
        }
        if (!tab.built[2 * m + 1])
            continue;
        setDisabledButtons[m].window->setEnabled(allowed(m, ms::disabledButtonsGroup));
        setToggledButtons[m].window->setEnabled(allowed(m, ms::toggledButtonsGroup));
        setHandleCenter[m].window->setEnabled(allowed(m, ms::handleCenterGroup));
        disableHatSwitch[m].window->setEnabled(allowed(m, ms::disableHatSwitchGroup));
        for (int k = 0; k < settings::knobCount; ++k) {
            knobInverted[m][k].window->setEnabled(allowed(m, ms::knobInvertedGroup));
            knobUseDeadzone[m][k].window->setEnabled(allowed(m, ms::knobUseDeadzoneGroup));
            knobMinimum[m][k].window->setEnabled(allowed(m, ms::knobMinimumGroup));
            knobMaximum[m][k].window->setEnabled(allowed(m, ms::knobMaximumGroup));
            knobCenter[m][k].window->setEnabled(allowed(m, ms::knobCenterGroup));
        }
    }
}
