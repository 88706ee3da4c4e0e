#include "curves/curveGraphs.h"
#include "curves/liveMarker.h"
#include "curves/responseCurves.h"

#include "settings/modifySetting.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace curveGraphs;
namespace ms = modifySetting;

struct recordingWindow : pixelSink {
    std::vector<pixelBmp> shown;
    void show(const pixelBmp& bmp) override { shown.push_back(bmp); }
};

bool onGrid(const pixelBmp& bmp, int x, int y) {
    const int w = bmp.width, h = bmp.height;
    return x == w / 2 || x <= 1 || x >= w - 2 || y == h / 2 || y <= 1 || y >= h - 2;
}

void expectOnlyGrid(const pixelBmp& bmp) {
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x)
            ASSERT_EQ(bmp.pixelAt(x, y), onGrid(bmp, x, y) ? gridColour : graphBackground)
                << x << "," << y;
}

// The rows that hold the marker's colour in at least half of the picture's width.
std::vector<int> markerRows(const pixelBmp& bmp) {
    std::vector<int> rows;
    for (int y = 0; y < bmp.height; ++y) {
        int n = 0;
        for (int x = 0; x < bmp.width; ++x)
            n += bmp.pixelAt(x, y) == liveMarkerColour;
        if (n > bmp.width / 2)
            rows.push_back(y);
    }
    return rows;
}

class liveMarkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::init();
        ms::reset();
        ms::whichTempAxis = 0;
        ms::whichTempKnob = 0;
        setUpAxisGraph(axis);
        setUpKnobGraph(knob);
    }
    pixelBmp axis, knob;
};

TEST_F(liveMarkerTest, theAxisMarkerIsALineAtTheOutputWithADotOnTheCurve) {
    ms::tempAxis.curvature.value = 2.0f;
    ms::tempAxis.asymmetry.value = 2.0f;
    ms::tempAxis.baseDeadzone.value = 0.1f;
    // Row 185 - trunc(0.95 x 185 x output): upward for positive outputs.
    struct rowCase {
        double output;
        int row;
    };
    for (const rowCase c :
         {rowCase{0.6, 185 - 105}, rowCase{-0.25, 185 + 43}, rowCase{1.0, 185 - 175}}) {
        SCOPED_TRACE(c.output);
        recordingWindow window;
        singleAxisDialogUpdateGraph(window, axis, {liveMarker::kind::axisOutput, c.output});
        ASSERT_EQ(window.shown.size(), 1u);
        const pixelBmp& shown = window.shown[0];
        EXPECT_EQ(markerRows(shown), std::vector<int>{c.row});
        // The dot sits where the bright curve gives that output.
        const double x = axisInputForOutput(c.output);
        EXPECT_NEAR(ms::getTempAxisOutputFromInput(static_cast<float>(x), false), c.output, 1e-4);
        const graphPixel at = toGraphPixel(shown, x / axisPlotScale(), c.output);
        EXPECT_EQ(at.row, c.row);
        for (int d : {-2, 2}) {
            EXPECT_EQ(shown.pixelAt(at.column + d, at.row - 1), liveMarkerColour);
            EXPECT_EQ(shown.pixelAt(at.column - 1, at.row + d), liveMarkerColour);
        }
        // Erased with the curve: grid and background only.
        expectOnlyGrid(axis);
    }
}

TEST_F(liveMarkerTest, withTheSticksCurveTheDotSitsOnItOnTheEditedScale) {
    ms::tempAxis.curvature.value = 3.0f;
    stickAxis stick{settings::modes[0].axes[0], settings::modes[0].baseSensitivity};
    stick.axis.curvature.value = 1.0f;
    stick.baseSensitivity.value = 0.5f;
    const axisSettings edited = ms::tempAxis;
    const double scale = axisPlotScale();
    recordingWindow window;
    singleAxisDialogUpdateGraph(window, axis, {liveMarker::kind::axisOutput, 0.5}, &stick);
    ASSERT_EQ(window.shown.size(), 1u);
    const pixelBmp& shown = window.shown[0];
    int stickPixels = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            stickPixels += shown.pixelAt(x, y) == stickCurveColour;
    EXPECT_GT(stickPixels, 100);
    // Where the stick's curve gives half output, on the edited curve's scale.
    double x = 0;
    {
        const axisSettings kept = ms::tempAxis;
        const analogSetting keptBase = settings::modes[0].baseSensitivity;
        ms::tempAxis = stick.axis;
        settings::modes[0].baseSensitivity = stick.baseSensitivity;
        x = axisInputForOutput(0.5);
        ms::tempAxis = kept;
        settings::modes[0].baseSensitivity = keptBase;
    }
    EXPECT_NE(x, axisInputForOutput(0.5));
    const graphPixel at = toGraphPixel(shown, x / scale, 0.5);
    for (int d : {-2, 2})
        EXPECT_EQ(shown.pixelAt(at.column + d, at.row - 1), liveMarkerColour);
    // The edit copy and the mode are as they were; the bitmap holds the grid alone.
    EXPECT_EQ(ms::tempAxis.curvature.value, edited.curvature.value);
    EXPECT_EQ(settings::modes[0].baseSensitivity.value, 1.0f);
    expectOnlyGrid(axis);
}

TEST_F(liveMarkerTest, theDotFollowsTheEditedCurveAndSitsAtTheCentreInTheDeadzone) {
    ms::tempAxis.baseDeadzone.value = 0.2f;
    EXPECT_EQ(axisInputForOutput(0.0), 0.0);
    // Just above zero output the curve leaves the deadzone, away from the centre.
    EXPECT_GT(axisInputForOutput(0.001), 0.0);
    // Past full output the dot stays at the curve's ends.
    const double m = ms::getTempAxisMaxInput(false, false);
    EXPECT_DOUBLE_EQ(axisInputForOutput(1.5), m);
    EXPECT_DOUBLE_EQ(axisInputForOutput(-1.5), -m / ms::tempAxis.asymmetry.value);
    // Inverted: a positive output lies on the negative side of the input.
    ms::tempAxis.inverted = true;
    const double x = axisInputForOutput(0.5);
    EXPECT_LT(x, 0.0);
    EXPECT_NEAR(ms::getTempAxisOutputFromInput(static_cast<float>(x), false), 0.5, 1e-4);
    // A disabled curve never gets there: the dot goes to the end of the line.
    ms::tempAxis.inverted = false;
    ms::tempAxis.disabled = true;
    EXPECT_DOUBLE_EQ(axisInputForOutput(0.5), m);
}

TEST_F(liveMarkerTest, theKnobMarkerIsAVerticalLineAtThePositionOfTheOutput) {
    // Defaults: 511 holds from the centre 1980 into the deadzone up to 2116.
    const double centre = knobPositionForOutput(511);
    EXPECT_GE(centre, 1980);
    EXPECT_LE(centre, 2116);
    for (int output : {0, 100, 700, 1022}) {
        const double raw = knobPositionForOutput(output);
        EXPECT_EQ(ms::getIndividualKnobOutput(static_cast<std::uint16_t>(raw)), output) << output;
    }
    recordingWindow window;
    singleKnobDialogUpdateGraph(window, knob, {liveMarker::kind::knobOutput, 700});
    const pixelBmp& shown = window.shown[0];
    const int column =
        toGraphPixel(shown, (knobPositionForOutput(700) - 2047.5) / 2047.5, 0).column;
    int lit = 0;
    for (int y = 0; y < shown.height; ++y)
        lit += shown.pixelAt(column, y) == liveMarkerColour;
    EXPECT_EQ(lit, shown.height - 4); // inside the frame, over the curve
    expectOnlyGrid(knob);
}

} // namespace
