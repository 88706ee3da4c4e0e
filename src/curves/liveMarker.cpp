/*
 * Places and draws the live marker on the curve graphs. For an axis it bisects for the input at
 * which the edited curve gives the marker's output. For a knob it scans every raw position for the
 * nearest output. Drawing and erasing share one path; erase only swaps in the bitmap's background
 * colour.
 */
#include "curves/liveMarker.h"

#include "curves/curveGraphs.h"
#include "curves/responseCurves.h"
#include "settings/modifySetting.h"

#include <cmath>
#include <cstdlib>

namespace curveGraphs {

namespace {

namespace ms = modifySetting;

constexpr int dotRadius = 3;
// Sixty halvings shrink the interval by a factor of 2^60, finer than a double resolves for a
// finite range.
constexpr int bisections = 60;

void put(pixelBmp& bmp, int column, int row, bool erase) {
    if (erase)
        bmp.setPixel(column, row, bmp.pixelColour);
    else
        bmp.setPixel(column, row, liveMarkerColour);
}

// Inside the two-pixel frame, which the marker leaves alone.
void horizontalLine(pixelBmp& bmp, int row, bool erase) {
    // Rows on or outside the frame draw nothing, so a marker placed off the picture leaves no
    // line.
    if (row < 2 || row > bmp.height - 3)
        return;
    for (int column = 2; column < bmp.width - 2; ++column)
        put(bmp, column, row, erase);
}

void verticalLine(pixelBmp& bmp, int column, bool erase) {
    if (column < 2 || column > bmp.width - 3)
        return;
    for (int row = 2; row < bmp.height - 2; ++row)
        put(bmp, column, row, erase);
}

void dot(pixelBmp& bmp, graphPixel centre, bool erase) {
    // The bound is 10, not 9, which adds (±3, ±1) and (±1, ±3) and rounds the disc's edge.
    for (int dy = -dotRadius; dy <= dotRadius; ++dy)
        for (int dx = -dotRadius; dx <= dotRadius; ++dx)
            if (dx * dx + dy * dy <= dotRadius * dotRadius + 1)
                put(bmp, centre.column + dx, centre.row + dy, erase);
}

} // namespace

double axisInputForOutput(double output) {
    // Output 0 maps to the centre input, and a non-finite output cannot be searched for.
    if (!std::isfinite(output) || output == 0)
        return 0;
    const double asymmetry = ms::tempAxis.asymmetry.value;
    const double m = ms::getTempAxisMaxInput(false, false);
    // The same range the axis sweep plots; for example, m = 1 and asymmetry 2 give -0.5 to 1.
    double low = -m / asymmetry;
    double high = m;
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low))
        return 0;
    // Rising whether or not the axis is inverted.
    const double sign = ms::tempAxis.inverted ? -1.0 : 1.0;
    auto rising = [&](double x) {
        return sign * ms::getTempAxisOutputFromInput(static_cast<float>(x), false);
    };
    // The target takes the same sign, so comparisons against rising keep their order.
    const double target = sign * output;
    // Outputs beyond the curve's ends clamp to the range's end instead of being searched for.
    if (target >= rising(high))
        return high;
    if (target <= rising(low))
        return low;
    for (int i = 0; i < bisections; ++i) {
        const double middle = (low + high) / 2;
        // Keeps rising(low) below target and rising(high) at or above it.
        if (rising(middle) < target)
            low = middle;
        else
            high = middle;
    }
    return (low + high) / 2;
}

double knobPositionForOutput(double output) {
    // Ties only move last, so a flat stretch yields its midpoint; equal outputs from 100 to 120
    // give 110.
    double nearest = 1e9;
    int first = 0;
    int last = 0;
    for (int raw = 0; raw <= 4095; ++raw) {
        const double distance =
            std::abs(ms::getIndividualKnobOutput(static_cast<std::uint16_t>(raw)) - output);
        if (distance < nearest) {
            nearest = distance;
            first = last = raw;
        } else if (distance == nearest) {
            last = raw;
        }
    }
    return (first + last) / 2.0;
}

void drawLiveMarker(pixelBmp& bmp, const liveMarker& marker, bool erase, double plotScale) {
    switch (marker.what) {
    case liveMarker::kind::none:
        return;
    case liveMarker::kind::axisOutput: {
        const double x = axisInputForOutput(marker.value);
        // The default plotScale of 0 falls back to the edited axis's own scale; a zero or
        // non-finite scale puts the marker at the centre column.
        const double scale = plotScale > 0 ? plotScale : axisPlotScale();
        const double u = scale > 0 && std::isfinite(scale) ? x / scale : 0.0;
        const graphPixel at = toGraphPixel(bmp, u, marker.value);
        horizontalLine(bmp, at.row, erase);
        dot(bmp, at, erase);
        return;
    }
    case liveMarker::kind::knobOutput: {
        const double raw = knobPositionForOutput(marker.value);
        // Maps the raw position to u the same way the knob graph does; the row is not used by a
        // vertical line.
        verticalLine(bmp, toGraphPixel(bmp, (raw - 2047.5) / 2047.5, 0).column, erase);
        return;
    }
    }
}

} // namespace curveGraphs
