/*
 * Puts each feature dialog into the dialog registry twice: once as a modal run keyed by its
 * template id, and once as a named preview that only builds the dialog. The ten registerDialog
 * calls differ only in the dialog type and the preview name.
 */
#include "ui/settingsdialogs/featureDialogs.h"

#include "ui/settingsdialogs/addKnobToAxisDialog.h"
#include "ui/settingsdialogs/autofireDialog.h"
#include "ui/settingsdialogs/buttonsDialogs.h"
#include "ui/settingsdialogs/cruiseControlDialog.h"
#include "ui/settingsdialogs/ledDialog.h"
#include "ui/settingsdialogs/motorDialogs.h"
#include "ui/settingsdialogs/reorderAxesDialog.h"
#include "ui/widgets/dialogRegistry.h"

#include <memory>

namespace {

// Each dialog type must have a static templateId and a constructor taking the owner. The run
// callback builds the dialog on the stack, so it is destroyed when exec returns, and exec's result
// (1 for Set/Close, 2 for the close box) goes back to the registry.
template <class dialog> void registerDialog(const char* previewName) {
    dialogRegistry::add(dialog::templateId, [](QWidget* owner) {
        dialog d(owner);
        return d.exec();
    });
    // The preview builds the dialog on the heap without showing it and hands its ownership to the
    // caller.
    dialogRegistry::addPreview(
        dialog::templateId, previewName,
        [](QWidget* owner) -> std::unique_ptr<QDialog> { return std::make_unique<dialog>(owner); });
}

} // namespace

void registerFeatureDialogs() {
    registerDialog<ledDialog>("led-settings");
    registerDialog<cruiseControlDialog>("cruise-control");
    registerDialog<disableButtonsDialog>("disable-buttons");
    registerDialog<reorderAxesDialog>("reorder-axes");
    registerDialog<autofireDialog>("autofire");
    registerDialog<toggledButtonsDialog>("toggled-buttons");
    registerDialog<motorConstantDialog>("motor-constant");
    registerDialog<motorPulseDialog>("motor-pulse");
    registerDialog<addKnobToAxisDialog>("add-knob-to-axis");
    registerDialog<modifiedButtonsDialog>("modified-buttons");
}
