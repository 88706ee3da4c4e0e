/*
 * Builds "LED Settings" from the global LED settings, and stores the two drop-downs back into them
 * when Set/Close runs store().
 */
#include "ui/settingsdialogs/ledDialog.h"

#include <QComboBox>

ledDialog::ledDialog(QWidget* owner)
    : featureDialogBase(owner, templateId, QStringLiteral("LED Settings"), 128, 67) {
    addLabel(401, QStringLiteral("Brightness:"), 10, 10, 48);
    addLabel(402, QStringLiteral("Mode Output:"), 10, 28, 48);
    brightness = addDropDown(403, {QStringLiteral("Low"), QStringLiteral("High")}, 60, 8, 58);
    modeOutput = addDropDown(404,
                             {QStringLiteral("Off"), QStringLiteral("Left-to-Right"),
                              QStringLiteral("Symmetrical"), QStringLiteral("Sym. with Cruise")},
                             60, 26, 58);
    addSetClose(405, 39, 47, 50);

    // Brightness is a bool: index 0 is Low, 1 is High.
    brightness->setCurrentIndex(settings::ledHighBrightness ? 1 : 0);
    showIndex(modeOutput, settings::LEDoutput);
    // Called last because it walks control ids upward while they exist, here 401 to 405, so every
    // control must already be added.
    applyTemplateFont();
}

void ledDialog::store() {
    // With nothing selected, storeIndex keeps the current value.
    storeIndex(brightness, settings::ledHighBrightness);
    storeIndex(modeOutput, settings::LEDoutput);
}
