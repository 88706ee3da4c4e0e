#pragma once

#include "settings/modelSnapshot.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Undo and redo for every step that changes the settings: a snapshot of the whole model
// (a few hundred bytes) after each step; undoing puts the one before it back.
class undoHistory {
public:
    struct snapshot {
        settings::modelSnapshot model;
        bool modeUseConstant[modifySetting::groupCount];
        std::vector<std::uint8_t> block; // to tell whether a step changed anything

        static snapshot take();
        void restore() const;
        bool sameAs(const snapshot& other) const;
    };

    // Starts over from the model as it is (start-up, tests).
    void reset();
    // A step ended: when the model changed since the last one, the step can be undone
    // under `name` ("X Sensitivity"). Steps of one kind in a row (a slider dragged)
    // become one when `merge` is set.
    void checkpoint(const std::string& name, bool merge = false);

    // The axis (0-5) whose settings differ from those after the last step, in any mode;
    // -1 when none does. Names an axis edit before it is taken as a step.
    int changedAxis() const;

    bool canUndo() const { return !undone.empty(); }
    bool canRedo() const { return !redone.empty(); }
    const std::string& undoName() const;
    const std::string& redoName() const;
    // Puts the model back to before the last step (after the last undone one).
    bool undo();
    bool redo();

private:
    struct step {
        std::string name;
        snapshot before;
        snapshot after;
    };
    snapshot current;
    bool started = false;
    std::vector<step> undone; // steps that can be undone, the last on top
    std::vector<step> redone; // steps undone that can be redone
};
