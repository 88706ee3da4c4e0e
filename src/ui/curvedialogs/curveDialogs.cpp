/*
 * Registers the axis, knob and handle-centre dialogs with dialogRegistry in two ways: a function
 * that runs one modally, and named previews that build a dialog without running it. The dialogs'
 * constructors read modifySetting's temporary copies, so every preview fills those from the active
 * mode before constructing. The live previews also load joystickOutputParser with a fixed report
 * and make the dialog's poll treat it as current, so no stick is needed.
 */
#include "ui/curvedialogs/curveDialogs.h"

#include "device/joystickOutputParser.h"
#include "device/lastExchange.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/curvedialogs/handleShiftDialog.h"
#include "ui/curvedialogs/singleAxisDialog.h"
#include "ui/curvedialogs/singleKnobDialog.h"
#include "ui/widgets/dialogRegistry.h"

#include <memory>

namespace {

// Built on the stack and run modally; exec's result is what finish gave, 1 for Set/Close and 2 for
// the close box or Escape.
template <typename dialog> int runDialog(QWidget* owner) {
    dialog d(owner);
    return d.exec();
}

// Previews show the active mode's first axis, left knob and balance point, as the
// main window's buttons would open them.
settings::mode& previewMode() {
    // activeModeIndex keeps an out-of-range active mode on the last one that exists.
    return settings::modes[activeModeIndex()];
}

} // namespace

void registerCurveDialogs() {
    namespace ms = modifySetting;
    dialogRegistry::add(dialogRegistry::singleAxisDialog, runDialog<singleAxisDialog>);
    dialogRegistry::add(dialogRegistry::singleKnobDialog, runDialog<singleKnobDialog>);
    dialogRegistry::add(dialogRegistry::handleShiftDialog, runDialog<handleShiftDialog>);

    dialogRegistry::addPreview(dialogRegistry::singleAxisDialog, "single-axis",
                               [](QWidget* owner) -> std::unique_ptr<QDialog> {
                                   // Must come before the dialog is made, because its constructor
                                   // binds the sliders to ms::tempAxis and shows its values.
                                   ms::tempAxis = previewMode().axes[0];
                                   ms::whichTempAxis = 0;
                                   return std::make_unique<singleAxisDialog>(owner);
                               });
    // The stick at 60 % of full output on the first axis, as a report would show it.
    dialogRegistry::addPreview(dialogRegistry::singleAxisDialog, "single-axis-live",
                               [](QWidget* owner) -> std::unique_ptr<QDialog> {
                                   ms::tempAxis = previewMode().axes[0];
                                   ms::whichTempAxis = 0;
                                   auto dialog = std::make_unique<singleAxisDialog>(owner);
                                   // Clears whatever the parser held, so only the value set below
                                   // is shown.
                                   joystickOutputParser::setDefaults();
                                   // The dialog maps a reading r to (r - 511) / 511, so 818 gives
                                   // 307 / 511 = 0.6008, shown as "Live: 60 %".
                                   joystickOutputParser::axisValues[0] = 511 + 307; // 60 %
                                   // Stops the dialog's timer, so no real read replaces the value
                                   // set above, and triggers the live marker's redraw.
                                   dialog->livePoll().showWithoutReading();
                                   return dialog;
                               });
    // After a send: the edited curve differs from the stick's, whose curve the live dot
    // follows, and the legend names both.
    dialogRegistry::addPreview(dialogRegistry::singleAxisDialog, "single-axis-stick",
                               [](QWidget* owner) -> std::unique_ptr<QDialog> {
                                   // Comes first, so the remembered exchange stands for the
                                   // stick's curve, which the sensitivity of 0.6 and curvature of
                                   // 2.4 set below then differ from.
                                   lastExchange::remember();
                                   ms::tempAxis = previewMode().axes[0];
                                   ms::tempAxis.sensitivity.set(0.6f);
                                   ms::tempAxis.curvature.set(2.4f);
                                   ms::whichTempAxis = 0;
                                   joystickOutputParser::setDefaults();
                                   joystickOutputParser::axisValues[0] = 511 + 307; // 60 %
                                   auto dialog = std::make_unique<singleAxisDialog>(owner);
                                   dialog->livePoll().showWithoutReading();
                                   return dialog;
                               });
    dialogRegistry::addPreview(dialogRegistry::singleKnobDialog, "single-knob",
                               [](QWidget* owner) -> std::unique_ptr<QDialog> {
                                   // Only the left knob, index 0, is previewed.
                                   ms::tempKnobRange = previewMode().knobRange[0];
                                   ms::tempKnobCenter = previewMode().knobCenter[0];
                                   ms::whichTempKnob = 0;
                                   return std::make_unique<singleKnobDialog>(owner);
                               });
    dialogRegistry::addPreview(dialogRegistry::handleShiftDialog, "handle-center",
                               [](QWidget* owner) -> std::unique_ptr<QDialog> {
                                   ms::tempShiftX = previewMode().shiftX;
                                   ms::tempShiftY = previewMode().shiftY;
                                   return std::make_unique<handleShiftDialog>(owner);
                               });
}
