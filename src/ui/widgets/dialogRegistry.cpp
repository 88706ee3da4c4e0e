/*
 * Two function-local static tables: openers by template id, and screenshot previews by template id
 * and picture name. Because the tables are made on first use, modules can register from anywhere,
 * in any order, before a dialog is run. run looks up the opener, calls it, and then tells afterRun
 * the dialog's display name.
 */
#include "ui/widgets/dialogRegistry.h"

#include <QDialog>
#include <map>
#include <string>
#include <utility>

namespace dialogRegistry {

namespace {
std::map<int, opener>& openers() {
    static std::map<int, opener> table;
    return table;
}
// A dialog may have more than one picture ("output-display", "output-display-live").
std::map<std::pair<int, std::string>, preview>& previewTable() {
    static std::map<std::pair<int, std::string>, preview> table;
    return table;
}
} // namespace

void add(int templateId, opener open) {
    // Adding again for the same id replaces the earlier opener.
    openers()[templateId] = std::move(open);
}

bool has(int templateId) {
    // An empty opener still counts here, though run treats it as absent.
    return openers().count(templateId) != 0;
}

std::function<void(const std::string& name)> afterRun;

namespace {

// Ids without a case here (firmware, output display, game profiles) are named "Dialog".
std::string nameOf(int templateId) {
    switch (templateId) {
    case ledDialog:
        return "LED Settings";
    case cruiseControlDialog:
        return "Cruise Control";
    case arrangeModesDialog:
        return "Arrange Modes";
    case modeDialog:
        return "Mode Settings";
    case disableButtonsDialog:
        return "Disabled Buttons";
    case reorderAxesDialog:
        return "Axis Order";
    case singleAxisDialog:
        return "Axis Settings";
    case singleKnobDialog:
        return "Knob Settings";
    case autofireDialog:
        return "Autofire";
    case toggledButtonsDialog:
        return "Toggled Buttons";
    case motorConstantDialog:
        return "Motor Constant";
    case motorPulseDialog:
        return "Motor Pulse";
    case addKnobToAxisDialog:
        return "Knob Added To Axis";
    case modifiedButtonsDialog:
        return "Modified Buttons";
    case handleShiftDialog:
        return "Handle Center";
    case diagnosticOptionsDialog:
        return "Diagnostic Options";
    default:
        return "Dialog";
    }
}

} // namespace

int run(int templateId, QWidget* owner) {
    const auto it = openers().find(templateId);
    // A missing or empty opener returns 0 and does not call afterRun.
    if (it == openers().end() || !it->second)
        return 0;
    const int result = it->second(owner);
    // afterRun runs only after an opener has actually run.
    if (afterRun)
        afterRun(nameOf(templateId));
    return result;
}

void addPreview(int templateId, const char* name, previewer make) {
    // The same id and name replace an earlier preview.
    previewTable()[{templateId, name}] = preview{templateId, name, std::move(make)};
}

std::vector<preview> previews() {
    std::vector<preview> all;
    // The map orders its keys by id, then by name as a string, which gives the order the header
    // promises.
    for (const auto& [id, p] : previewTable())
        all.push_back(p);
    return all;
}

} // namespace dialogRegistry
