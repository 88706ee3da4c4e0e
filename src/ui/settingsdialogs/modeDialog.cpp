/*
 * Builds and registers the Mode Settings and Arrange Modes dialogs. modeDialog places its own
 * controls in dialog units, each named by its template id. It fills them from the settings on
 * opening and keeps the dependent controls shown and enabled through updateDependentControls
 * whenever the mode count, the cycle box or a momentary box changes. Only setAndClose writes back
 * into settings and modifySetting, and it then asks the main window layout to redo its tabs and
 * mode-constant groups. The close box and Escape end with 2 and store nothing.
 */
#include "ui/settingsdialogs/modeDialogs.h"

#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/app/defaultFont.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/dialogScreenFit.h"
#include "ui/widgets/dialogUnits.h"
#include "ui/widgets/joystickButtonLabels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <memory>

namespace {

// Box 714 + g is group g.
constexpr int firstGroupBoxId = 714;
// Label g goes with modifySetting::modeUseConstant[g], so this order must match the group order of
// that array.
const char* const groupBoxTexts[modeDialog::groupBoxCount] = {
    "Base Sensitivity", "Smoothing",         "Axis Disabled",      "Axis Inverted",
    "Axis Sensitivity", "Axis Asymmetry",    "Axis Base Deadzone", "Axis Var. Deadzone",
    "Axis Curvature",   "Reordered Axes",    "Cruise Control",     "Knob Add to Axis",
    "Disabled Buttons", "Toggled Buttons",   "Autofire",           "Modified Buttons",
    "Motor Constant",   "Motor Pulse",       "Handle Center",      "Disable Hat Switch",
    "Knob Inverted",    "Knob Use Deadzone", "Knob Minimum",       "Knob Maximum",
    "Knob Center",      "Knob Deadzone End",
};

// Names the control by its id as text and converts the dialog-unit rectangle, returning the
// control typed so callers can keep the pointer.
template <typename Control>
Control* place(Control* control, int id, int left, int top, int width, int height) {
    control->setObjectName(QString::number(id));
    control->setGeometry(dialogUnits::rect(left, top, width, height));
    return control;
}

} // namespace

modeDialog::modeDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Mode Settings"));
    // 330 by 288 dialog units, converted to pixels for the current font.
    setFixedSize(dialogUnits::x(330), dialogUnits::y(288));

    place(new QLabel(QStringLiteral("Number of Modes:"), this), 701, 10, 12, 70, 10);
    numModeDropDown = place(new QComboBox(this), 702, 85, 10, 40, 14);
    numModeDropDown->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    useCycleCheck = place(new QCheckBox(QStringLiteral("Cycle Modes with Button"), this), 703, 140,
                          12, 105, 10);
    auto* arrange =
        place(new QPushButton(QStringLiteral("Arrange Modes"), this), 713, 255, 9, 65, 14);

    // The cycle text and the mode A text share one position; updateDependentControls shows exactly
    // one, so the first row reads either as the cycle button or as mode A's button.
    cycleText = place(new QLabel(QStringLiteral("Mode Cycle Button:"), this), 704, 10, 32, 70, 10);
    buttonAText = place(new QLabel(QStringLiteral("Mode A Button:"), this), 705, 10, 32, 70, 10);
    place(new QLabel(QStringLiteral("Mode B Button:"), this), 707, 10, 50, 70, 10);
    place(new QLabel(QStringLiteral("Mode C Button:"), this), 710, 10, 68, 70, 10);
    // The drop-down ids interleave with the label and momentary ids; rows are 18 units apart, at y
    // 30, 48 and 66.
    const int dropDownIds[3] = {706, 708, 711};
    for (int i = 0; i < 3; ++i)
        modeButtonDropDowns[i] =
            place(new QComboBox(this), dropDownIds[i], 85, 30 + 18 * i, 150, 14);
    modeBMomentaryCheck =
        place(new QCheckBox(QStringLiteral("Momentary"), this), 709, 245, 50, 60, 10);
    modeCMomentaryCheck =
        place(new QCheckBox(QStringLiteral("Momentary"), this), 712, 245, 68, 60, 10);

    // The group box is a sibling of the checks, not their parent.
    auto* group = place(new QGroupBox(QStringLiteral("Settings Changed Between Modes"), this), 740,
                        7, 88, 316, 174);
    // Lowering it paints it behind all siblings, so it does not cover the checks placed over its
    // area.
    group->lower();
    // Two columns of thirteen, in group order down the first column.
    for (int g = 0; g < groupBoxCount; ++g)
        modeConstantChecks[g] =
            place(new QCheckBox(QString::fromLatin1(groupBoxTexts[g]), this), firstGroupBoxId + g,
                  g < 13 ? 17 : 167, 102 + 10 * (g % 13), 140, 10);
    // Below the last row of checks, which for g = 12 or 25 sits at y 102 + 10 * 12 = 222.
    modeConstantCheckAllButton =
        place(new QPushButton(QStringLiteral("Check/Uncheck All"), this), 741, 17, 240, 75, 14);
    auto* setClose =
        place(new QPushButton(QStringLiteral("Set/Close"), this), 742, 255, 268, 65, 14);
    // Turning off auto-default keeps Return from pressing one of these buttons as the dialog's
    // default.
    for (QPushButton* b : {arrange, modeConstantCheckAllButton, setClose})
        b->setAutoDefault(false);

    // Opening: the dialog shows the model as it is.
    for (int g = 0; g < groupBoxCount; ++g)
        modeConstantChecks[g]->setChecked(modifySetting::modeUseConstant[g]);
    // The mode count 1 to 3 maps to index 0 to 2.
    numModeDropDown->setCurrentIndex(settings::modesInUse() - 1);
    useCycleCheck->setChecked(settings::useModeCycleButton);
    modeBMomentaryCheck->setChecked(settings::useModeMomentary[0]);
    modeCMomentaryCheck->setChecked(settings::useModeMomentary[1]);
    for (int i = 0; i < 3; ++i) {
        for (const char* label : joystickButtonLabels)
            modeButtonDropDowns[i]->addItem(QString::fromLatin1(label));
        // A button number outside the list (a file may hold up to 63) leaves the
        // drop-down without a selection, and Set/Close then keeps the number.
        modeButtonDropDowns[i]->setCurrentIndex(
            settings::modeButtons[i] < joystickButtonLabels.size() ? settings::modeButtons[i] : -1);
        // Applied after the items are added, so the font covers the entries too.
        applyDefaultFont(modeButtonDropDowns[i]);
    }
    applyDefaultFont(numModeDropDown);
    // Run once before the signals are connected, so the opening state already matches the rules.
    updateDependentControls();

    // activated and clicked fire only for user actions, not for setCurrentIndex or setChecked
    // calls from code.
    connect(numModeDropDown, &QComboBox::activated, this, [this] { updateDependentControls(); });
    for (QCheckBox* box : {useCycleCheck, modeBMomentaryCheck, modeCMomentaryCheck})
        connect(box, &QCheckBox::clicked, this, [this] { updateDependentControls(); });
    connect(arrange, &QPushButton::clicked, this, [this] { openArrangeModes(); });
    connect(modeConstantCheckAllButton, &QPushButton::clicked, this, [this] { checkUncheckAll(); });
    connect(setClose, &QPushButton::clicked, this, [this] { setAndClose(); });
}

// Example: 2 modes, no cycle, B momentary: allMomentary is true, so mode A's drop-down is disabled
// while B's drop-down and box stay enabled and C's are disabled. With 3 modes, B momentary and C
// not, mode A's drop-down is enabled again.
void modeDialog::updateDependentControls() {
    const int n = numModeDropDown->currentIndex() + 1;
    const bool cycle = useCycleCheck->isChecked();
    const bool momentaryB = modeBMomentaryCheck->isChecked();
    const bool momentaryC = modeCMomentaryCheck->isChecked();

    cycleText->setVisible(cycle);
    buttonAText->setVisible(!cycle);

    const bool several = n >= 2;
    modeConstantCheckAllButton->setEnabled(several);
    for (QCheckBox* box : modeConstantChecks)
        box->setEnabled(several);

    // With every other mode momentary, mode A is the mode while no button is held.
    const bool allMomentary = n == 2 ? momentaryB : momentaryB && momentaryC;
    // With one mode, the cycle box, every mode button and every mode-constant check are disabled.
    useCycleCheck->setEnabled(several);
    // In cycle mode this drop-down holds the cycle button, so it stays enabled whatever the
    // momentary boxes say.
    modeButtonDropDowns[0]->setEnabled(several && (cycle || !allMomentary));
    const bool modeB = several && !cycle;
    modeButtonDropDowns[1]->setEnabled(modeB);
    modeBMomentaryCheck->setEnabled(modeB);
    // Mode C's row needs three modes and no cycle button.
    const bool modeC = n == 3 && !cycle;
    modeButtonDropDowns[2]->setEnabled(modeC);
    modeCMomentaryCheck->setEnabled(modeC);
}

// If every box is checked, all are unchecked; if even one is unchecked, all become checked.
void modeDialog::checkUncheckAll() {
    const bool allChecked =
        std::all_of(std::begin(modeConstantChecks), std::end(modeConstantChecks),
                    [](const QCheckBox* box) { return box->isChecked(); });
    for (QCheckBox* box : modeConstantChecks)
        box->setChecked(!allChecked);
}

// Settings are written before the main window calls below, which read them.
void modeDialog::setAndClose() {
    settings::numModes = static_cast<std::uint8_t>(numModeDropDown->currentIndex() + 1);
    settings::useModeCycleButton = useCycleCheck->isChecked();
    settings::useModeMomentary[0] = modeBMomentaryCheck->isChecked();
    settings::useModeMomentary[1] = modeCMomentaryCheck->isChecked();
    for (int g = 0; g < groupBoxCount; ++g)
        modifySetting::modeUseConstant[g] = modeConstantChecks[g]->isChecked();
    for (int i = 0; i < 3; ++i) {
        // -1 means no entry showed the stored number, so the number is kept.
        const int chosen = modeButtonDropDowns[i]->currentIndex();
        if (chosen >= 0)
            settings::modeButtons[i] = static_cast<std::uint8_t>(chosen);
    }
    // Without a main window layout only the settings are stored.
    if (winLayout) {
        winLayout->tab.updateTabsPresent();
        // Groups now held constant take mode A's values in the other modes.
        for (int g = 0; g < modifySetting::groupCount; ++g)
            winLayout->updateSettingFromModeConstants(false, g);
        winLayout->updateCheckBoxEffects();
        winLayout->updateModeConstantDisabling();
    }
    // Ends with 1 only after storing and updating.
    done(1);
}

void modeDialog::openArrangeModes() {
    // Through the registry: its swaps and copies are a step of their own to undo.
    dialogRegistry::run(dialogRegistry::arrangeModesDialog, this);
}

// Calls done(2) instead of QDialog::reject, which would end with 0, so Escape and the close box
// give the same result.
void modeDialog::reject() {
    done(2);
}

// Run callbacks build the dialog on the stack and return exec's result; previews build it on the
// heap and pass ownership to the caller.
void registerModeDialogs() {
    dialogRegistry::add(dialogRegistry::modeDialog, [](QWidget* owner) {
        modeDialog dialog(owner);
        return dialog.exec();
    });
    dialogRegistry::add(dialogRegistry::arrangeModesDialog, [](QWidget* owner) {
        arrangeModesDialog dialog(owner);
        return dialog.exec();
    });
    dialogRegistry::addPreview(dialogRegistry::modeDialog, "mode-settings", [](QWidget* owner) {
        return std::unique_ptr<QDialog>(new modeDialog(owner));
    });
    dialogRegistry::addPreview(
        dialogRegistry::arrangeModesDialog, "arrange-modes",
        [](QWidget* owner) { return std::unique_ptr<QDialog>(new arrangeModesDialog(owner)); });
}

// Fitted before the base event runs.
void modeDialog::showEvent(QShowEvent* event) {
    fitDialogToScreen(*this);
    QDialog::showEvent(event);
}
