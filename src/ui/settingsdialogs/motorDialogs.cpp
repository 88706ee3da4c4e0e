/*
 * Builds the two motor dialogs from one layout. Each subclass passes an output record whose
 * references point into the edited mode's motor settings. The base copies activation point and
 * pulse time into its own fields, points the edits at those copies, and store() writes the copies,
 * the speed and the axis bits back through the references. group() returns the record's group for
 * the base's group call after storing.
 */
#include "ui/settingsdialogs/motorDialogs.h"

#include "settings/modifySetting.h"
#include "ui/widgets/numberFormat.h"

#include <QComboBox>

motorDialogBase::motorDialogBase(QWidget* owner, const output& o)
    : featureDialogBase(owner, o.templateId, QString::fromLatin1(o.caption), 131, 116), target(o) {
    const int id = o.templateId;
    // The edits are pointed at these copies, not at the mode, so focus-out stores only change the
    // copies.
    activation = o.activationPoint;
    pulse = o.pulseTime;

    addLabel(id + 10, QStringLiteral("Motor Speed:"), 10, 8, 48);
    speed = addDropDown(id + 11, {QStringLiteral("Low"), QStringLiteral("High")}, 60, 6, 58);

    activationPoint.create(this, QStringLiteral("Activation Point:"), 105, 42, 95, 1.0f, 0.5f, 5.0f,
                           false, id + 9);
    // getValueFromReferences and the edit's own stores go through this pointer.
    activationPoint.reference = &activation;
    addEdit(activationPoint);

    pulseLabel.create(this, QString::fromLatin1(o.pulseCaption), 10, 75, 150);
    pulseTime.createWindows(this, QString(), 0, 0, o.pulseEditX, 72, false, id + 8,
                            QString::fromStdString(intToString(pulse)), QString());
    pulseTime.current = pulse;
    // 0 to 255 is the full range of the uint8 pulse field.
    pulseTime.minimum = 0;
    pulseTime.maximum = 255;
    pulseTime.reference = &pulse;
    addEdit(pulseTime);

    // The axis boxes take ids id + 2 to id + 7, just after the group's id + 1.
    addGroup(id + 1, QStringLiteral("Axes"), 10, 54, 111, 34);
    addAxisBoxes(id + 2, 18, 64, axes);
    addSetClose(id + 12, 40, 94, 50);

    // Speed is a bool: index 0 is Low, 1 is High.
    speed->setCurrentIndex(o.highSpeed ? 1 : 0);
    activationPoint.getValueFromReferences();
    pulseTime.getValueFromReferences();
    showAxisBits(axes, o.axes);
    applyTemplateFont();
}

void motorDialogBase::store() {
    storeIndex(speed, target.highSpeed);
    target.activationPoint = activation;
    target.pulseTime = pulse;
    target.axes = axisBits(axes);
}

// Constant and pulse outputs differ in caption, edit x (160 or 162), group and the mode fields
// bound; the constant dialog binds pulsePeriod.
motorConstantDialog::motorConstantDialog(QWidget* owner)
    : motorDialogBase(owner,
                      {templateId, "Motor Constant Settings", "Pulse Period (x1/120th sec):", 160,
                       modifySetting::motorConstantGroup, editedMode().motorConstant.highSpeed,
                       editedMode().motorConstant.activationPoint,
                       editedMode().motorConstant.pulsePeriod,
                       editedMode().motorExtended.constantAxes}) {}

// The pulse dialog binds pulseLength as its pulse time; both take their axis bits from
// motorExtended.
motorPulseDialog::motorPulseDialog(QWidget* owner)
    : motorDialogBase(owner,
                      {templateId, "Motor Pulse Settings", "Pulse Length (x1/120th sec):", 162,
                       modifySetting::motorPulseGroup, editedMode().motorPulse.highSpeed,
                       editedMode().motorPulse.activationPoint, editedMode().motorPulse.pulseLength,
                       editedMode().motorExtended.pulseAxes}) {}
