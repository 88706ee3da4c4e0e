/*
 * Registers, with the dialog registry, how each of three device dialogs is opened and how it is
 * previewed. The opening factories build the dialog on the stack for the given owner and return
 * the result of running it modally. The preview factories build it on the heap and hand ownership
 * back without running it. Some of them first put the dialog into a mid-use state.
 */
#include "ui/devicedialogs/diagnosticDialogs.h"

#include "device/joystickOutputParser.h"
#include "ui/devicedialogs/diagnosticOptionsDialog.h"
#include "ui/devicedialogs/firmwareDialog.h"
#include "ui/devicedialogs/outputDisplayDialog.h"
#include "ui/widgets/dialogRegistry.h"

#include <memory>

void registerDiagnosticDialogs() {
    // The dialog lives only for the exec call, so nothing from it outlasts the returned result.
    dialogRegistry::add(dialogRegistry::outputDisplayDialog, [](QWidget* owner) {
        outputDisplayDialog dialog(owner);
        return dialog.exec();
    });
    dialogRegistry::add(dialogRegistry::diagnosticOptionsDialog, [](QWidget* owner) {
        diagnosticOptionsDialog dialog(owner);
        return dialog.exec();
    });
    dialogRegistry::add(dialogRegistry::firmwareDialog, [](QWidget* owner) {
        firmwareDialog dialog(owner);
        return dialog.exec();
    });
    // The output display without its poll: a preview has no joystick to read.
    dialogRegistry::addPreview(dialogRegistry::outputDisplayDialog, "output-display",
                               [](QWidget* owner) -> std::unique_ptr<QDialog> {
                                   return std::make_unique<outputDisplayDialog>(owner, false);
                               });
    // The same with a report shown: buttons 1, 5 and 33, the hat to the right.
    dialogRegistry::addPreview(
        dialogRegistry::outputDisplayDialog, "output-display-live",
        [](QWidget* owner) -> std::unique_ptr<QDialog> {
            auto dialog = std::make_unique<outputDisplayDialog>(owner, false);
            // These writes go to the parser's shared static state, so they stay in place after the
            // preview is built.
            constexpr std::int32_t values[8] = {511, 300, 820, 640, 100, 1000, 256, 900};
            for (int i = 0; i < 8; ++i)
                joystickOutputParser::axisValues[i] = values[i];
            // Shifting a 64-bit 1ull keeps the bit 32 shift defined, which a plain int 1 could not
            // hold.
            joystickOutputParser::buttonVals = 1ull << 0 | 1ull << 4 | 1ull << 32;
            joystickOutputParser::hatVal = 2;
            joystickOutputParser::hasKnobOutput = true;
            // Called after the fields are set, since it reads them to fill the display.
            dialog->showReport();
            return dialog;
        });
    dialogRegistry::addPreview(dialogRegistry::diagnosticOptionsDialog, "diagnostic-options",
                               [](QWidget* owner) -> std::unique_ptr<QDialog> {
                                   return std::make_unique<diagnosticOptionsDialog>(owner);
                               });
    dialogRegistry::addPreview(dialogRegistry::firmwareDialog, "firmware-settings",
                               [](QWidget* owner) -> std::unique_ptr<QDialog> {
                                   return std::make_unique<firmwareDialog>(owner);
                               });
    // Part-way through an update: the progress bar and the phase under the status.
    dialogRegistry::addPreview(dialogRegistry::firmwareDialog, "firmware-updating",
                               [](QWidget* owner) -> std::unique_ptr<QDialog> {
                                   auto dialog = std::make_unique<firmwareDialog>(owner);
                                   dialog->showUpdateInProgress("stick.bin", 45);
                                   return dialog;
                               });
}
