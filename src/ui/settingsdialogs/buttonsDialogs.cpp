/*
 * Builds three dialogs over one base that edits a 32-bit button mask of the edited mode with a
 * check-box selector. Each subclass passes a buttonSet with its template, caption, height,
 * selector position, group and the mask by reference. The base shows the mask in the selector, and
 * store writes the selector's value back into it. The uniqueID stack point is set before the
 * selector makes its controls and is returned to in the destructor. The disable and toggled
 * dialogs then refresh the main window's button counts; the modified dialog also stores its
 * modifier button.
 */
#include "ui/settingsdialogs/buttonsDialogs.h"

#include "settings/modifySetting.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/uniqueID.h"

#include <QComboBox>

buttonSelectorDialogBase::buttonSelectorDialogBase(QWidget* owner, const buttonSet& b)
    : featureDialogBase(owner, b.templateId, QString::fromLatin1(b.caption), 263, b.heightUnits),
      target(b) {
    // Set before the selector takes its ids, so the destructor hands back exactly the ids taken
    // from here on.
    uniqueID::setStackPoint();
    selector.create(this, 0, b.selectorY);
    selector.setFromButtonValue(b.mask);
}

buttonSelectorDialogBase::~buttonSelectorDialogBase() {
    uniqueID::returnToStackPoint();
}

void buttonSelectorDialogBase::addButtonRow(int checkUncheckAllId, int setCloseId, int y) {
    addButton(checkUncheckAllId, QStringLiteral("Check/Uncheck All"), 20, y, 70,
              [this] { selector.checkUncheckAll(); });
    addSetClose(setCloseId, 190, y, 50);
}

void buttonSelectorDialogBase::store() {
    target.mask = selector.buttonValue();
}

void buttonSelectorDialogBase::refreshButtonCounts() {
    if (winLayout)
        winLayout->updateDisableToggledDisplays(editedModeIndex());
}

disableButtonsDialog::disableButtonsDialog(QWidget* owner)
    : buttonSelectorDialogBase(owner, {templateId, "Disable Buttons", 176, 0,
                                       modifySetting::disabledButtonsGroup,
                                       editedMode().disabledButtons.buttons}) {
    // The Check/Uncheck All id, the Set/Close id and the row's top in dialog units.
    addButtonRow(801, 802, 155);
    applyTemplateFont();
}

toggledButtonsDialog::toggledButtonsDialog(QWidget* owner)
    : buttonSelectorDialogBase(owner, {templateId, "Toggled Buttons", 176, 0,
                                       modifySetting::toggledButtonsGroup,
                                       editedMode().toggledButtons.buttons}) {
    addButtonRow(1301, 1302, 155);
    applyTemplateFont();
}

modifiedButtonsDialog::modifiedButtonsDialog(QWidget* owner)
    : buttonSelectorDialogBase(owner, {templateId, "Modified Buttons", 201, 48,
                                       modifySetting::modifiedButtonsGroup,
                                       editedMode().modifiedButtons.buttons}) {
    addLabel(1701, QStringLiteral("Modifier Button:"), 10, 8, 60);
    modifierButton = addButtonDropDown(1702, 72, 6, 100);
    // The row sits lower here, below the modifier button's drop-down.
    addButtonRow(1703, 1704, 180);
    showIndex(modifierButton, editedMode().extendedButtons.modifierButton);
    applyTemplateFont();
}

void modifiedButtonsDialog::store() {
    // The base stores the mask first, then the modifier button is stored.
    buttonSelectorDialogBase::store();
    storeIndex(modifierButton, editedMode().extendedButtons.modifierButton);
}
