/*
 * Implements undo and redo as whole-model snapshots. `checkpoint` takes a fresh snapshot and, when
 * it differs from `current`, records a before/after step on `undone`. `undo` and `redo` move steps
 * between the two stacks and restore one side of each step. `current` always holds the state after
 * the last recorded or replayed step, which is what the next `checkpoint` compares against.
 */
#include "ui/mainwindow/undoHistory.h"

#include "settings/settingsParser.h"

#include <algorithm>

namespace {

// An object with static storage, so `undoName` and `redoName` can return a reference that stays
// valid when there is nothing to name.
const std::string noName;

// Compares the seven per-axis fields one by one; a field not listed here does not count as an axis
// change.
bool sameAxis(const settings::axisSettings& p, const settings::axisSettings& q) {
    return p.sensitivity == q.sensitivity && p.asymmetry == q.asymmetry &&
           p.baseDeadzone == q.baseDeadzone && p.variableDeadzone == q.variableDeadzone &&
           p.curvature == q.curvature && p.disabled == q.disabled && p.inverted == q.inverted;
}

// A change to a mode not in use sends nothing but is still a change to undo.
bool sameModes(const std::array<settings::mode, settings::modeCount>& a,
               const std::array<settings::mode, settings::modeCount>& b) {
    for (int m = 0; m < settings::modeCount; ++m)
        for (int x = 0; x < settings::axisCount; ++x)
            if (!sameAxis(a[m].axes[x], b[m].axes[x]))
                return false;
    return true;
}

} // namespace

undoHistory::snapshot undoHistory::snapshot::take() {
    snapshot s{};
    s.model = settings::modelSnapshot::take();
    // `modeUseConstant` is not part of the block, so it is copied and compared on its own.
    std::copy_n(modifySetting::modeUseConstant, modifySetting::groupCount, s.modeUseConstant);
    // The block, leaving the packet buffer as it was.
    std::uint8_t kept[settingsParser::packetSize];
    std::copy_n(settingsParser::data, settingsParser::packetSize, kept);
    s.block = settingsParser::buildBlock();
    std::copy_n(kept, settingsParser::packetSize, settingsParser::data);
    return s;
}

void undoHistory::snapshot::restore() const {
    // The mode the window shows is not a setting: an undo leaves it where it is.
    const std::uint8_t shown = settings::activeMode;
    // `restore` overwrites `activeMode` along with the rest of the model, hence the save before it
    // and the put-back after it.
    model.restore();
    settings::activeMode = shown;
    std::copy_n(modeUseConstant, modifySetting::groupCount, modifySetting::modeUseConstant);
}

bool undoHistory::snapshot::sameAs(const snapshot& other) const {
    return block == other.block && sameModes(model.modes, other.model.modes) &&
           std::equal(modeUseConstant, modeUseConstant + modifySetting::groupCount,
                      other.modeUseConstant);
}

void undoHistory::reset() {
    current = snapshot::take();
    started = true;
    undone.clear();
    redone.clear();
}

// The first call only records a starting point, because there is no earlier state to undo to.
// Merge example: three checkpoints named "X Sensitivity" with `merge` set, from state A to B, C
// and D, leave one step {A, D}, so a single undo returns to A.
void undoHistory::checkpoint(const std::string& name, bool merge) {
    if (!started) {
        reset();
        return;
    }
    snapshot now = snapshot::take();
    if (now.sameAs(current))
        return;
    // Any new change drops the redo stack, because its steps no longer follow from the present
    // state.
    redone.clear();
    if (merge && !undone.empty() && undone.back().name == name) {
        undone.back().after = now;
    } else {
        undone.push_back({name, current, now});
    }
    current = std::move(now);
}

// Scans mode by mode and returns the first axis index that differs from `current`. It does not say
// which mode the change was in.
int undoHistory::changedAxis() const {
    for (int m = 0; m < settings::modeCount; ++m)
        for (int x = 0; x < settings::axisCount; ++x)
            if (!sameAxis(settings::modes[m].axes[x], current.model.modes[m].axes[x]))
                return x;
    return -1;
}

const std::string& undoHistory::undoName() const {
    return undone.empty() ? noName : undone.back().name;
}

const std::string& undoHistory::redoName() const {
    return redone.empty() ? noName : redone.back().name;
}

bool undoHistory::undo() {
    if (undone.empty())
        return false;
    step s = std::move(undone.back());
    undone.pop_back();
    s.before.restore();
    // `current` follows the restored state so that the next `checkpoint` compares against what is
    // now shown.
    current = s.before;
    redone.push_back(std::move(s));
    return true;
}

bool undoHistory::redo() {
    if (redone.empty())
        return false;
    step s = std::move(redone.back());
    redone.pop_back();
    // Redo restores the step's `after` snapshot and moves the step back onto `undone`, mirroring
    // `undo`.
    s.after.restore();
    current = s.after;
    undone.push_back(std::move(s));
    return true;
}
