#pragma once

#include "curves/curveGraphs.h"
#include "curves/liveMarker.h"
#include "curves/pixelBmp.h"
#include "ui/curvedialogs/curveLegend.h"
#include "ui/curvedialogs/detailDialog.h"
#include "ui/curvedialogs/liveOutputPoll.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/settingsBoolCheckbox.h"
#include "ui/widgets/sliderEditPairs.h"

#include <optional>

class pixelBmpView;

// One axis of the active mode with its curve: edits modifySetting::tempAxis (axis
// whichTempAxis), which the opener fills, and stores it with "Set/Close".
class singleAxisDialog : public detailDialog {
public:
    explicit singleAxisDialog(QWidget* owner);

    // Sensitivity, asymmetry, base deadzone, variable deadzone, curvature.
    static constexpr int pairCount = 5;

    pixelBmpView* axisGraph = nullptr;
    groupBox checkBoxGroup;
    textLabel forceDisplayTop;
    textLabel forceDisplayBottom;
    settingsBoolCheckbox disabledCheckbox;
    settingsBoolCheckbox invertedCheckbox;
    button copyCheckboxes;
    button undoChanges;
    settingsFloatSliderEditPair pairs[pairCount];
    button copyButtons[pairCount];
    button setClose;
    liveReadout liveText;
    curveLegend legend;

    // The stick's output now, polled while the dialog is open.
    liveOutputPoll& livePoll() { return *live; }
    // The marker drawn on the graph at the last cycle.
    const curveGraphs::liveMarker& marker() const { return shownMarker; }

    // The picture kept between openings: grid and background only between redraws.
    static pixelBmp& graphBitmap();

private:
    void redraw();
    // A report came or went (or, `redrawing`, an edit is about to redraw anyway).
    void liveChanged(bool redrawing);
    void showLiveText();
    void sliderMoved(int pair);
    void editDone(int pair);
    void flagClicked(settingsBoolCheckbox& box);
    void undo();
    void copyFlags();
    void copyValue(int pair);
    void store();

    // The stick's curve while it is known and differs from the edited one.
    std::optional<curveGraphs::stickAxis> stickCurve() const;
    void drawGraph();

    liveOutputPoll* live = nullptr;
    curveGraphs::liveMarker shownMarker;
    // The stick reports, but the axis it uses is disabled: no marker, "Disabled".
    bool liveButDisabled = false;
};
