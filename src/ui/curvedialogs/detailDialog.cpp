/*
 * Holds the behaviour that the axis, knob and handle-centre dialogs share. Control ids come from
 * uniqueID: the constructor marks a stack point, and the ids are handed back exactly once, through
 * finish or, for a dialog that never ends, through the destructor. Every ending goes through
 * finish, with Escape and the close box giving 2. The helpers bind check boxes and slider/edit
 * pairs to settings values and keep a knob-controlled setting under knob control until the user
 * really changes it.
 */
#include "ui/curvedialogs/detailDialog.h"

#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/app/defaultFont.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogScreenFit.h"
#include "ui/widgets/dialogUnits.h"
#include "ui/widgets/numberFormat.h"
#include "ui/widgets/settingsBoolCheckbox.h"
#include "ui/widgets/settingsLineEdit.h"
#include "ui/widgets/sliderEditPairs.h"
#include "ui/widgets/uniqueID.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <algorithm>

detailDialog::detailDialog(QWidget* owner, int widthUnits, int heightUnits, const QString& title)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    // Ids that the subclass constructors take after this point are the ones returnToStackPoint
    // later gives back.
    uniqueID::setStackPoint();
    setWindowTitle(title);
    setFixedSize(dialogUnits::x(widthUnits), dialogUnits::y(heightUnits));
    applyDefaultFont(this);
}

detailDialog::~detailDialog() {
    // A dialog built but never run (a preview) gives its ids back too.
    if (!idsReturned)
        uniqueID::returnToStackPoint();
}

void detailDialog::reject() {
    finish(2);
}

void detailDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        reject();
        return;
    // Swallowed rather than passed to QDialog, whose handling would click a default button and end
    // the dialog.
    case Qt::Key_Enter:
    case Qt::Key_Return:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void detailDialog::finish(int result) {
    // Once only: a second return would take a position some other dialog saved.
    if (!idsReturned) {
        idsReturned = true;
        uniqueID::returnToStackPoint();
    }
    // done ends the modal loop, so exec returns this result.
    done(result);
}

// With a single mode, or with mode A (index 0) active, nothing is locked.
bool detailDialog::lockedByGroup(int group) {
    return settings::numModes > 1 && settings::activeMode != 0 &&
           !mainWindowLayout::allowed(settings::activeMode, group);
}

void detailDialog::createFlagBox(settingsBoolCheckbox& box, const QString& caption, int x, int y,
                                 int width, bool* reference) {
    box.id = uniqueID::getNew();
    box.window = new QCheckBox(caption, this);
    setControlId(box.window, box.id);
    applyDefaultFont(box.window);
    // 15 pixels high; widthForCaption decides the width from the caption and the requested width.
    box.window->setGeometry(x, y, widthForCaption(box.window, width), 15);
    box.reference = reference;
    box.showReference();
}

void detailDialog::showPair(settingsFloatSliderEditPair& pair) {
    if (!pair.reference)
        return;
    pair.showReference();
    // Records the text shown, so pairEditDone can tell a retyped number from a box that was only
    // visited.
    pair.editWindow->setProperty("shownText", pair.editWindow->text());
}

void detailDialog::pairEditDone(settingsFloatSliderEditPair& pair) {
    if (!pair.reference)
        return;
    const bool untouched =
        pair.editWindow->text() == pair.editWindow->property("shownText").toString();
    // A setting that is not knob-controlled is always validated, even when its text is unchanged.
    if (pair.reference->knobControlled && untouched)
        return;
    pair.validate();
    // The slider follows the value that validation accepted.
    pair.setSliderFromReference();
}

void detailDialog::modeConstantCopy(int group) {
    // Goes through the main window's layout when one exists, else straight to modifySetting.
    if (winLayout)
        winLayout->updateSettingFromModeConstants(true, group);
    else
        modifySetting::updateSettingFromModeConstants(true, group);
}

int activeModeIndex() {
    // Clamped to the last mode: with modeCount 3 and activeMode 4, the index is 2.
    return std::min<int>(settings::activeMode, settings::modeCount - 1);
}

void detailDialog::showEvent(QShowEvent* event) {
    // Fitted before Qt shows the dialog, so it opens at its final size.
    fitDialogToScreen(*this);
    QDialog::showEvent(event);
}
