#pragma once

#include "curves/pixelBmp.h"

#include <cstdint>

// Where the joystick is now, drawn over a curve graph after the curve and erased
// before it, so between cycles the bitmap still holds only grid and background.
namespace curveGraphs {

inline constexpr std::uint32_t liveMarkerColour = rgb(255, 255, 255);

struct liveMarker {
    enum class kind {
        none,
        axisOutput, // a horizontal line at the output, a dot where it meets the curve
        knobOutput, // a vertical line at the knob position that gives the output
    };
    kind what = kind::none;
    // axisOutput: -1 to 1, full output at the ends; knobOutput: 0 to 1022.
    double value = 0;
};

// The input at which the edited axis's curve (the one without the variable deadzone)
// gives `output`: 0 for output 0 (anywhere in the deadzone reads as the centre), the
// end of the plotted range beyond what the curve reaches.
double axisInputForOutput(double output);
// The raw position (0-4095) at which the edited knob gives the output nearest to
// `output`; the middle of the positions where the curve is flat at that output.
double knobPositionForOutput(double output);

// Draws the marker, or with `erase` paints its pixels in the background colour; the
// grid it crossed is for the curve's erase to draw again. An axis marker is placed on
// the horizontal scale `plotScale` (the input at the right edge), by default the edited
// axis's own.
void drawLiveMarker(pixelBmp& bmp, const liveMarker& marker, bool erase, double plotScale = 0);

} // namespace curveGraphs
