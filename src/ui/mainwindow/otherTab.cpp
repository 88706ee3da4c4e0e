/*
 * Builds the controls of one mode's "Other" tab page and wires them to that mode's settings. Each
 * checkbox gets a `reference` pointer into `settings::modes[m]`. A click reads the box, pushes the
 * change for its `modifySetting` group through `updateSettingFromModeConstants`, then refreshes
 * the checkbox effects. Each "Set" button opens a dialog from `dialogRegistry`; the knob and
 * handle-center buttons first copy the mode's values into `modifySetting` temporaries. Knob
 * position edits commit when they lose focus. `createOtherTabAreaControls` calls
 * `createKnobControls` once per knob, so all members it fills must be arrays indexed by mode (and
 * by knob).
 */
#include "ui/mainwindow/mainWindowLayout.h"

#include "settings/modifySetting.h"
#include "ui/mainwindow/toolTipText.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Converts as UTF-8 because the tooltip strings contain the right single quotation mark encoded in
// UTF-8; a Latin-1 conversion would garble it.
QString tip(const char* text) {
    return QString::fromUtf8(text);
}

// Reads `owner` once, at connect time, so the button must already sit on its page when this runs.
// Using `b.window` as the connection context ends the connection when the button is destroyed.
void opensDialog(button& b, int templateId) {
    QWidget* owner = b.window->parentWidget();
    QObject::connect(b.window, &QPushButton::clicked, b.window,
                     [owner, templateId] { dialogRegistry::run(templateId, owner); });
}

} // namespace

// `m` is the mode index, and its page is `pageWindows[2 * m + 1]`, the odd page of the Axes/Other
// pair. For example, m = 1 gives page 3, named "Mode B - Other" in tabs.cpp. `md` is taken by
// reference, so every `reference` pointer set below points at the live settings of mode `m`, not
// at a copy.
void mainWindowLayout::createOtherTabAreaControls(int m) {
    QWidget* page = tab.pageWindows[2 * m + 1];
    settings::mode& md = settings::modes[m];
    namespace ms = modifySetting;
    namespace dr = dialogRegistry;

    additionalAxisGroup[m].create(page, QStringLiteral("Additional Axis Settings"), 46, 42, 173,
                                  212);
    useReorderedAxes[m].create(page, QStringLiteral("Use Reordered Axes"), 73, 72, 130,
                               tip(toolTipText::reorderCheck));
    // Ties the checkbox to the setting it shows and changes; the click handler below relies on
    // this pointer being set before the first click.
    useReorderedAxes[m].reference = &md.reorderAxes.enabled;
    setAxisOrder[m].create(page, QStringLiteral("Set Axis Order"), 78, 92, 100, true, 0,
                           tip(toolTipText::reorderButton));
    useCruiseControl[m].create(page, QStringLiteral("Use Cruise Control"), 75, 135, 130,
                               tip(toolTipText::cruiseControlCheck));
    useCruiseControl[m].reference = &md.cruiseControl.enabled;
    setCruiseControl[m].create(page, QStringLiteral("Set Cruise Control"), 75, 155, 116, true, 0,
                               tip(toolTipText::cruiseControlButton));
    useKnobAddedToAxis[m].create(page, QStringLiteral("Use Knob Added To Axis"), 61, 198, 150,
                                 tip(toolTipText::addKnobToAxisCheck));
    useKnobAddedToAxis[m].reference = &md.addKnobToAxis.enabled;
    setKnobAddedToAxis[m].create(page, QStringLiteral("Set Knob Added To Axis"), 62, 218, 144, true,
                                 0, tip(toolTipText::addKnobToAxisButton));

    buttonSettingsGroup[m].create(page, QStringLiteral("Button Settings"), 265, 30, 175, 248);
    // The count in the label is only a starting text; nothing in this file rewrites it.
    disabledButtonsLabel[m].create(page, QStringLiteral("Disabled Buttons: 0"), 291, 56, 120);
    // Disabled so the label reads as information, not as a control.
    disabledButtonsLabel[m].window->setEnabled(false);
    setDisabledButtons[m].create(page, QStringLiteral("Set Disabled Buttons"), 289, 72, 124, true,
                                 0, tip(toolTipText::disabledButtonsButton));
    toggledButtonsLabel[m].create(page, QStringLiteral("Toggled Buttons: 0"), 291, 107, 120);
    toggledButtonsLabel[m].window->setEnabled(false);
    setToggledButtons[m].create(page, QStringLiteral("Set Toggled Buttons"), 289, 123, 124, true, 0,
                                tip(toolTipText::toggledButtonsButton));
    useAutofire[m].create(page, QStringLiteral("Use Autofire"), 309, 162, 85,
                          tip(toolTipText::autofireCheck));
    useAutofire[m].reference = &md.autofire.enabled;
    setAutofire[m].create(page, QStringLiteral("Set Autofire"), 304, 182, 92, true, 0,
                          tip(toolTipText::autofireButton));
    useModifiedButtons[m].create(page, QStringLiteral("Use Modified Buttons"), 288, 222, 130,
                                 tip(toolTipText::modifiedButtonsCheck));
    useModifiedButtons[m].reference = &md.extendedButtons.useModifiedButtons;
    setModifiedButtons[m].create(page, QStringLiteral("Set Modified Buttons"), 291, 242, 124, true,
                                 0, tip(toolTipText::modifiedButtonsButton));

    motorGroup[m].create(page, QStringLiteral("Vibration Motor Feedback"), 486, 31, 158, 150);
    useConstantOutput[m].create(page, QStringLiteral("Use Constant Output"), 501, 61, 130,
                                tip(toolTipText::motorConstantCheck));
    useConstantOutput[m].reference = &md.motorConstant.enabled;
    setMotorConstant[m].create(page, QStringLiteral("Set Motor Constant"), 503, 81, 124, true, 0,
                               tip(toolTipText::motorConstantButton));
    usePulsedOutput[m].create(page, QStringLiteral("Use Pulsed Output"), 501, 124, 130,
                              tip(toolTipText::motorPulseCheck));
    usePulsedOutput[m].reference = &md.motorPulse.enabled;
    setMotorPulse[m].create(page, QStringLiteral("Set Motor Pulse"), 503, 144, 124, true, 0,
                            tip(toolTipText::motorPulseButton));

    // Handle center has a button but no "use" checkbox, so it takes no part in the checkbox table
    // below.
    setHandleCenter[m].create(page, QStringLiteral("Set Handle Center"), 515, 211, 110, true, 0,
                              tip(toolTipText::handleCenterButton));
    disableHatSwitch[m].create(page, QStringLiteral("Disable Hat Switch Output"), 490, 256, 170,
                               tip(toolTipText::disableHatSwitchCheck));
    disableHatSwitch[m].reference = &md.extendedButtons.disableHatSwitch;

    // The two knob panels share y = 311 and differ only in x. The last argument picks
    // `knobRange[k]` and `knobCenter[k]`: 0 for the left knob, 1 for the right.
    createKnobControls(m, page, 116, 311, QStringLiteral("LEFT  KNOB"), 0);
    createKnobControls(m, page, 358, 311, QStringLiteral("RIGHT  KNOB"), 1);

    // Pairs each of the eight checkboxes with the `modifySetting` group its value belongs to, so a
    // single loop connects them all. A new checkbox needs an entry here, or clicking it changes
    // nothing beyond its own state.
    const std::pair<settingsBoolCheckbox*, int> checks[] = {
        {&useReorderedAxes[m], ms::reorderedAxesGroup},
        {&useCruiseControl[m], ms::cruiseControlGroup},
        {&useKnobAddedToAxis[m], ms::knobAddToAxisGroup},
        {&useAutofire[m], ms::autofireGroup},
        {&useModifiedButtons[m], ms::modifiedButtonsGroup},
        {&useConstantOutput[m], ms::motorConstantGroup},
        {&usePulsedOutput[m], ms::motorPulseGroup},
        {&disableHatSwitch[m], ms::disableHatSwitchGroup},
    };
    for (const auto& [box, group] : checks) {
        // Copies the structured bindings into plain locals because a lambda cannot capture
        // structured bindings before C++20. The pointer copied points into the member arrays,
        // which outlive the local `checks` table.
        settingsBoolCheckbox* b = box;
        const int g = group;
        // `clicked` fires on a user click, not on `setChecked`, so filling the boxes from settings
        // does not feed back into this handler.
        QObject::connect(b->window, &QCheckBox::clicked, b->window,
                         [this, b, g] { otherPageCheckClicked(*b, g); });
    }

    // All nine dialog buttons get the same wiring. Set Handle Center is connected separately
    // because it must copy the mode's shift values before its dialog opens.
    opensDialog(setAxisOrder[m], dr::reorderAxesDialog);
    opensDialog(setCruiseControl[m], dr::cruiseControlDialog);
    opensDialog(setKnobAddedToAxis[m], dr::addKnobToAxisDialog);
    opensDialog(setAutofire[m], dr::autofireDialog);
    opensDialog(setDisabledButtons[m], dr::disableButtonsDialog);
    opensDialog(setToggledButtons[m], dr::toggledButtonsDialog);
    opensDialog(setModifiedButtons[m], dr::modifiedButtonsDialog);
    opensDialog(setMotorConstant[m], dr::motorConstantDialog);
    opensDialog(setMotorPulse[m], dr::motorPulseDialog);
    QObject::connect(setHandleCenter[m].window, &QPushButton::clicked, setHandleCenter[m].window,
                     [this, m] { otherPageHandleCenter(m); });
}

// Every position is an offset from the panel corner (`x`, `y`), so the same code draws either
// knob. `k` selects which of the mode's two knob entries the controls read and write.
void mainWindowLayout::createKnobControls(int m, QWidget* page, int x, int y, const QString& title,
                                          int k) {
    settings::mode& md = settings::modes[m];
    namespace ms = modifySetting;

    knobGroups[m][k].create(page, title, x, y, 210, 180);
    knobGraphs[m][k].create(page, QStringLiteral("Graph"), x + 148, y + 20, 45, true, 0,
                            QStringLiteral("Opens larger view of knob settings, with knob curve "
                                           "graph and settings sliders."));
    knobInverted[m][k].create(page, QStringLiteral("Inverted"), x + 15, y + 25, 70);
    knobInverted[m][k].reference = &md.knobRange[k].inverted;
    knobUseDeadzone[m][k].create(page, QStringLiteral("Use Deadzone"), x + 15, y + 45, 95);
    knobUseDeadzone[m][k].reference = &md.knobRange[k].useCenterDeadzone;
    // Across the four position edits, the pair of numbers after 2000 is shifted by one for each
    // edit, in the order minimum, center, deadzone end, maximum: 0–4092, 1–4093, 2–4094, 3–4095.
    knobMinimum[m][k].create(page, QStringLiteral("Minimum Position:"), x + 152, y + 70, 107, 2000,
                             0, 4092, true, 0);
    knobMinimum[m][k].reference = &md.knobRange[k].minimum;
    knobMaximum[m][k].create(page, QStringLiteral("Maximum Position:"), x + 152, y + 95, 109, 2000,
                             3, 4095, true, 0);
    knobMaximum[m][k].reference = &md.knobRange[k].maximum;
    knobCenter[m][k].create(page, QStringLiteral("Center Position:"), x + 152, y + 120, 89, 2000, 1,
                            4093, true, 0);
    knobCenter[m][k].reference = &md.knobCenter[k].center;
    knobDeadzoneEnd[m][k].create(page, QStringLiteral("Deadzone End Position:"), x + 152, y + 145,
                                 129, 2000, 2, 4094, true, 0);
    knobDeadzoneEnd[m][k].reference = &md.knobCenter[k].deadzoneEnd;

    QObject::connect(knobGraphs[m][k].window, &QPushButton::clicked, knobGraphs[m][k].window,
                     [this, m, k] { otherPageKnobGraph(m, k); });
    // These lambdas capture `m` and `k` and look up the member arrays when clicked, instead of
    // capturing pointers as the loops do; both forms reach the same object.
    QObject::connect(
        knobInverted[m][k].window, &QCheckBox::clicked, knobInverted[m][k].window,
        [this, m, k] { otherPageCheckClicked(knobInverted[m][k], ms::knobInvertedGroup); });
    QObject::connect(
        knobUseDeadzone[m][k].window, &QCheckBox::clicked, knobUseDeadzone[m][k].window,
        [this, m, k] { otherPageCheckClicked(knobUseDeadzone[m][k], ms::knobUseDeadzoneGroup); });
    // Pairs each position edit with its group, as `checks` does for the checkboxes; this loop
    // needs the same local copies before capturing.
    const std::pair<settingsUint16Edit*, int> edits[] = {
        {&knobMinimum[m][k], ms::knobMinimumGroup},
        {&knobMaximum[m][k], ms::knobMaximumGroup},
        {&knobCenter[m][k], ms::knobCenterGroup},
        {&knobDeadzoneEnd[m][k], ms::knobDeadzoneEndGroup},
    };
    for (const auto& [edit, group] : edits) {
        settingsUint16Edit* e = edit;
        const int g = group;
        // Values commit on `focusLost`, not on each keystroke, so partly typed numbers are never
        // validated or sent.
        QObject::connect(e->window, &settingsLineEdit::focusLost, e->window,
                         [this, e, g] { otherPageKnobEditDone(*e, g); });
    }
}

// The order matters. The box writes its state into the setting first, the group change is then
// taken from the updated mode, and the effects are refreshed last, so each step sees the new
// value.
void mainWindowLayout::otherPageCheckClicked(settingsBoolCheckbox& box, int group) {
    box.updateValue();
    updateSettingFromModeConstants(true, group);
    updateCheckBoxEffects();
}

// Validates the typed value before it is propagated. Unlike a checkbox click, no checkbox-effect
// refresh follows.
void mainWindowLayout::otherPageKnobEditDone(settingsUint16Edit& edit, int group) {
    edit.validate();
    updateSettingFromModeConstants(true, group);
}

// Hands the dialog a copy of knob `k`'s range and center in the `modifySetting` temporaries, plus
// the knob's index. After the dialog returns, every control is refilled from the settings, because
// the dialog may have changed them behind these widgets.
void mainWindowLayout::otherPageKnobGraph(int m, int k) {
    modifySetting::tempKnobRange = settings::modes[m].knobRange[k];
    modifySetting::tempKnobCenter = settings::modes[m].knobCenter[k];
    modifySetting::whichTempKnob = static_cast<std::uint8_t>(k);
    dialogRegistry::run(dialogRegistry::singleKnobDialog, tab.pageWindows[2 * m + 1]);
    setAllValuesFromSettings();
}

// Copies the mode's shift values into the `modifySetting` temporaries for the dialog, which opens
// over mode `m`'s page. Unlike the knob graph, no refill of the controls follows.
void mainWindowLayout::otherPageHandleCenter(int m) {
    modifySetting::tempShiftX = settings::modes[m].shiftX;
    modifySetting::tempShiftY = settings::modes[m].shiftY;
    dialogRegistry::run(dialogRegistry::handleShiftDialog, tab.pageWindows[2 * m + 1]);
}
