/*
 * Drives the single-axis and single-knob curve dialogs against a simulated joystick that reports
 * over HID, and checks how each dialog marks the stick's live output: the marker kind and value,
 * the white marker row or column in the shown picture, the live label and note, and the curve
 * legend. The fixture builds the stick, starts the window and sets the held controller state. Each
 * test then waits with QTest::qWaitFor until the dialog's polling catches up before it looks at
 * pixels or labels. The helpers read the rendered QImage, and onlyGrid checks that the dialog's
 * kept bitmap is back to grid and background after each draw.
 */
#include "uiTestSupport.h"

#include "curves/curveGraphs.h"
#include "device/hidConnection.h"
#include "device/joystickOutputParser.h"
#include "device/lastExchange.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "sim/joystick/Joystick.h"
#include "ui/curvedialogs/curveDialogs.h"
#include "ui/curvedialogs/singleAxisDialog.h"
#include "ui/curvedialogs/singleKnobDialog.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/widgets/pixelBmpView.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

namespace ms = modifySetting;
using marker = curveGraphs::liveMarker;

// Upper bound for every qWaitFor; a wait ends as soon as its condition holds, so this only limits
// how long a failing test hangs.
constexpr int waitMs = 60000;

// The curve dialogs with the simulated joystick's HID link, the window running as the
// program.
class liveView : public uiTest {
protected:
    void SetUp() override {
        uiTest::SetUp();
        registerCurveDialogs();
    }
    // After the base teardown the HID connection state is reset and the simulated stick destroyed,
    // so no test sees a link or stick left by the one before.
    void TearDown() override {
        uiTest::TearDown();
        hidConnection::init();
        joystick.reset();
    }

    // Builds an HID-only stick with a short controller period so reports arrive quickly, then
    // starts the window; the window must have found the HID link by the time start returns.
    mainWindow& startWithStick() {
        sim::JoystickOptions options;
        options.serial = false;
        options.hidOptions.controllerPeriodMs = 2;
        joystick = std::make_unique<sim::Joystick>(options);
        mainWindow& w = start();
        EXPECT_TRUE(hidConnection::isConnected);
        return w;
    }

    // The stick held still with `position` (0-7) at `value`, the rest centred.
    void hold(int position, std::uint16_t value) {
        sim::ControllerState state;
        // 511 is the centre of the 0-1022 readings, so every axis that is not held reports an
        // output of (511 - 511) / 511 = 0.
        for (auto& axis : state.axes)
            axis = 511;
        state.axes[position] = value;
        joystick->hid()->setControllerState(state);
    }

    std::unique_ptr<sim::Joystick> joystick;
};

// Looks a label up by object name; the result is null when the dialog has no such child.
QLabel* label(QWidget& d, const char* name) {
    return d.findChild<QLabel*>(QString::fromLatin1(name));
}

// Rows of the shown picture that the marker crosses from side to side.
std::vector<int> markerRows(const QImage& picture) {
    // A row counts as crossed when more than half its pixels are white in their RGB bits, with
    // alpha ignored, so only a line spanning most of the width is reported.
    const QRgb white = qRgb(255, 255, 255);
    std::vector<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
        int n = 0;
        for (int x = 0; x < picture.width(); ++x)
            n += (picture.pixel(x, y) & 0xFFFFFF) == (white & 0xFFFFFF);
        if (n > picture.width() / 2)
            rows.push_back(y);
    }
    return rows;
}

// True when each pixel on the centre column, the centre row and the two-pixel border is gridColour
// and every other pixel is graphBackground, so any curve or marker left in the bitmap fails it;
// for an 8-wide bitmap the grid columns are 0, 1, 4, 6 and 7.
bool onlyGrid(const pixelBmp& bmp) {
    const int w = bmp.width, h = bmp.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool grid =
                x == w / 2 || x <= 1 || x >= w - 2 || y == h / 2 || y <= 1 || y >= h - 2;
            if (bmp.pixelAt(x, y) !=
                (grid ? curveGraphs::gridColour : curveGraphs::graphBackground))
                return false;
        }
    return true;
}

TEST_F(liveView, theAxisDialogMarksTheReportedOutputUntilTheStickGoes) {
    mainWindow& w = startWithStick();
    ms::tempAxis = settings::modes[0].axes[0];
    ms::whichTempAxis = 0;
    singleAxisDialog d(&w);
    d.show();
    auto* graph = d.findChild<pixelBmpView*>(QStringLiteral("axisGraph"));
    ASSERT_NE(graph, nullptr);

    // Readings 0-1022 are full output down to full output up; the line's row is
    // 185 - trunc(0.95 x 185 x output).
    struct reading {
        std::uint16_t value;
        int row;
        const char* text;
    };
    // 818 gives 307/511 ≈ 0.6008 and 0.95 × 185 × 0.6008 ≈ 105.6, truncated to 105, row 80; 255
    // gives -256/511 ≈ -0.501 and about -88.05, truncated to -88, row 273; 1022 gives 1.0 and
    // 175.75, row 10.
    for (const reading r :
         {reading{818, 185 - 105, "Live: 60 %"}, reading{255, 185 + 88, "Live: -50 %"},
          reading{1022, 185 - 175, "Live: 100 %"}}) {
        SCOPED_TRACE(r.text);
        hold(0, r.value);
        // Computed exactly as the marker value must be, because the wait below compares the
        // doubles for equality.
        const double output = (r.value - 511) / 511.0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return d.marker().what == marker::kind::axisOutput && d.marker().value == output;
            },
            waitMs));
        // Exactly one crossed row, at the expected position, shows the marker is drawn once and
        // nowhere else.
        EXPECT_EQ(markerRows(graph->picture()), std::vector<int>{r.row});
        EXPECT_TRUE(label(d, "liveLabel")->isVisible());
        EXPECT_EQ(label(d, "liveLabel")->text(), r.text);
        // After the cycle the kept bitmap holds grid and background only.
        EXPECT_TRUE(onlyGrid(singleAxisDialog::graphBitmap()));
    }

    // Nothing was sent or received: the stick's curve is not known to be this one.
    EXPECT_TRUE(label(d, "liveNote")->isVisible());
    EXPECT_EQ(label(d, "liveNote")->text(), "the stick uses the settings last sent");
    // Once the current settings are recorded as the last exchange, the edited axis matches what
    // the stick is taken to hold, so the note goes with the next reading; moving the curvature
    // slider makes the edited curve differ again and brings the note straight back.
    lastExchange::remember();
    hold(0, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label(d, "liveNote")->isVisible(); }, waitMs));
    EXPECT_TRUE(label(d, "liveLabel")->isVisible());
    d.findChild<QSlider*>(QStringLiteral("curvatureSlider"))->setValue(700);
    EXPECT_TRUE(label(d, "liveNote")->isVisible());

    // The stick unplugged: no marker, no label, no message.
    joystick->unplug();
    // The window is told of the removal directly; the dialog must drop its marker and labels, stay
    // open and show no message box.
    w.deviceRemoved();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.marker().what == marker::kind::none; }, waitMs));
    EXPECT_TRUE(markerRows(graph->picture()).empty());
    EXPECT_FALSE(label(d, "liveLabel")->isVisible());
    EXPECT_FALSE(label(d, "liveNote")->isVisible());
    EXPECT_TRUE(onlyGrid(singleAxisDialog::graphBitmap()));
    EXPECT_TRUE(script.boxes().empty());
    EXPECT_TRUE(d.isVisible());
}

// The picture's pixels of a pixelBmp colour (red in the low byte).
int pixelsOf(const QImage& picture, std::uint32_t colour) {
    // pixelBmp colours keep red in the low byte, while QRgb is 0xAARRGGBB, so the bytes are split
    // and regrouped: 0x0000FF becomes qRgb(255, 0, 0). Alpha is masked off on both sides of the
    // comparison.
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += (picture.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return n;
}

TEST_F(liveView, theLegendNamesTheCurvesAndTheDotFollowsTheStickOrSaysDisabled) {
    mainWindow& w = startWithStick();
    // The stick already sits at 60 % before any dialog opens, so the later dot checks do not wait
    // on a change of reading.
    hold(0, 818); // 60 %
    ms::tempAxis = settings::modes[0].axes[0];
    ms::whichTempAxis = 0;
    auto legend = [](QWidget& d) { return label(d, "curveLegend")->text(); };
    {
        // Nothing sent or received: only the edited curves are named.
        singleAxisDialog d(&w);
        // This first dialog is destroyed at the end of its block, before the exchange is recorded.
        d.show();
        EXPECT_TRUE(legend(d).contains("edited"));
        EXPECT_FALSE(legend(d).contains("on the stick"));
        EXPECT_EQ(label(d, "inputAxisCaption")->text(), "input position");
    }

    lastExchange::remember();
    singleAxisDialog d(&w);
    d.show();
    auto* graph = d.findChild<pixelBmpView*>(QStringLiteral("axisGraph"));
    EXPECT_TRUE(legend(d).contains("edited, on the stick"));
    // The stick's curve is the same as the edited one, so it is not drawn on its own and none of
    // its colour appears.
    EXPECT_EQ(pixelsOf(graph->picture(), curveGraphs::stickCurveColour), 0);

    // Edited away from the stick: its curve is drawn, named, and carries the dot.
    d.findChild<QSlider*>(QStringLiteral("curvatureSlider"))->setValue(900);
    EXPECT_TRUE(legend(d).contains("on the stick"));
    EXPECT_FALSE(legend(d).contains("edited, on the stick"));
    EXPECT_GT(pixelsOf(graph->picture(), curveGraphs::stickCurveColour), 100);
    EXPECT_TRUE(onlyGrid(singleAxisDialog::graphBitmap()));
    // Ticking Disabled on the edited copy: the stick still uses its own axis.
    d.disabledCheckbox.window->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return d.marker().what == marker::kind::axisOutput && d.marker().value > 0.59; },
        waitMs));
    EXPECT_EQ(label(d, "liveLabel")->text(), "Live: 60 %");
    EXPECT_TRUE(label(d, "liveNote")->isVisible());
    d.close();

    // The stick holds the axis disabled: no dot, the word instead.
    settings::modes[0].axes[0].disabled = true;
    lastExchange::remember();
    ms::tempAxis = settings::modes[0].axes[0];
    singleAxisDialog off(&w);
    off.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return label(off, "liveLabel")->isVisible(); }, waitMs));
    EXPECT_EQ(label(off, "liveLabel")->text(), "Disabled");
    EXPECT_EQ(off.marker().what, marker::kind::none);
    EXPECT_TRUE(
        markerRows(off.findChild<pixelBmpView*>(QStringLiteral("axisGraph"))->picture()).empty());
    EXPECT_FALSE(label(off, "liveNote")->isVisible());
}

TEST_F(liveView, theAxisDialogFollowsTheAxisOrderOfTheMode) {
    mainWindow& w = startWithStick();
    // Y is output in the position of roll.
    settings::modes[0].reorderAxes.enabled = true;
    settings::modes[0].reorderAxes.order[1] = 4;
    settings::modes[0].reorderAxes.order[4] = 1;
    ms::tempAxis = settings::modes[0].axes[1];
    ms::whichTempAxis = 1;
    singleAxisDialog d(&w);
    d.show();
    hold(4, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return d.marker().what == marker::kind::axisOutput && d.marker().value == -1.0; },
        waitMs));
    EXPECT_EQ(label(d, "liveLabel")->text(), "Live: -100 %");
}

TEST_F(liveView, theKnobDialogMarksTheKnobOnlyWhileTheReportCarriesIt) {
    mainWindow& w = startWithStick();
    // Knob 1 is edited here, and the stick reports it at controller position 7.
    ms::tempKnobRange = settings::modes[0].knobRange[1];
    ms::tempKnobCenter = settings::modes[0].knobCenter[1];
    ms::whichTempKnob = 1;
    singleKnobDialog d(&w);
    d.show();
    hold(7, 700);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return d.marker().what == marker::kind::knobOutput && d.marker().value == 700; },
        waitMs));
    EXPECT_EQ(label(d, "liveLabel")->text(), "Live: 68 %");
    const QImage& picture = d.findChild<pixelBmpView*>(QStringLiteral("knobGraph"))->picture();
    // The output 700 is turned into a knob position, then centred and scaled by 2047.5 so that
    // positions 0 and 4095 map to -1 and +1; the marker must be a white pixel in that column at
    // row 50.
    const int column =
        curveGraphs::toGraphPixel(singleKnobDialog::graphBitmap(),
                                  (curveGraphs::knobPositionForOutput(700) - 2047.5) / 2047.5, 0)
            .column;
    EXPECT_EQ(picture.pixel(column, 50) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(onlyGrid(singleKnobDialog::graphBitmap()));

    // Reports without the knobs: nothing to mark.
    joystick->hid()->setKnobOutput(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.marker().what == marker::kind::none; }, waitMs));
    EXPECT_FALSE(label(d, "liveLabel")->isVisible());
    EXPECT_NE(picture.pixel(column, 50) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(liveView, withoutAStickTheDialogsShowNoLiveValue) {
    mainWindow& w = start();
    ASSERT_FALSE(hidConnection::isConnected);
    singleAxisDialog d(&w);
    d.show();
    // One forced poll tick exercises the polling path with no link, and the short wait lets any
    // queued redraw or message box appear before the checks.
    d.livePoll().tick();
    QTest::qWait(100);
    EXPECT_EQ(d.marker().what, marker::kind::none);
    EXPECT_FALSE(label(d, "liveLabel")->isVisible());
    EXPECT_TRUE(script.boxes().empty());
}

} // namespace
