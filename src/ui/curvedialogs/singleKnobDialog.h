#pragma once

#include "curves/liveMarker.h"
#include "curves/pixelBmp.h"
#include "ui/curvedialogs/detailDialog.h"
#include "ui/curvedialogs/liveOutputPoll.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/settingsBoolCheckbox.h"
#include "ui/widgets/sliderEditPairs.h"

class pixelBmpView;

// One knob of the active mode with its curve: edits modifySetting::tempKnobRange and
// tempKnobCenter (knob whichTempKnob), which the opener fills, and stores them with
// "Set/Close".
class singleKnobDialog : public detailDialog {
public:
    explicit singleKnobDialog(QWidget* owner);

    // The four positions, in the order of their controls.
    enum position : int { minimumPosition, maximumPosition, centerPosition, deadzoneEndPosition };
    static constexpr int pairCount = 4;

    pixelBmpView* knobGraph = nullptr;
    groupBox checkBoxGroup;
    settingsBoolCheckbox invertedCheckbox;
    settingsBoolCheckbox useCenterDeadzoneCheckbox;
    settingsUint16SliderEditPair pairs[pairCount];
    button setClose;
    liveReadout liveText;

    // The stick's output now, polled while the dialog is open.
    liveOutputPoll& livePoll() { return *live; }
    const curveGraphs::liveMarker& marker() const { return shownMarker; }

    static pixelBmp& graphBitmap();

    // Keeps minimum < center < deadzone end < maximum after `moved` changed, by moving
    // the others that break their margin with it.
    void applyOrdering(int moved);
    // `value` for the moved position, kept clear of the positions its group locks.
    int lockedBound(int moved, int value);

private:
    void redraw();
    void liveChanged();
    void showLiveText();
    void sliderMoved(int pair);
    void editDone(int pair);
    void updateDeadzoneEndEnabled();
    void store();

    liveOutputPoll* live = nullptr;
    curveGraphs::liveMarker shownMarker;
};
