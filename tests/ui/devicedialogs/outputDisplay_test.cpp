/*
 * Tests the output display dialog against the main window and a simulated HID joystick. One test
 * compares each named child widget's geometry and texts with fixed layout numbers. The other sets
 * the simulated controller state and waits until the dialog's button lamps, hat indicators, axis
 * numbers and accessible names follow it. Widgets are found by object name, a prefix plus an
 * index, through two small helpers.
 */
#include "uiTestSupport.h"

#include "device/hidConnection.h"
#include "device/joystickOutputParser.h"
#include "sim/joystick/Joystick.h"
#include "ui/devicedialogs/outputDisplayDialog.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/widgets/pixelBmpView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <memory>

namespace {

constexpr int waitMs = 60000;

class outputDisplay : public uiTest {
protected:
    // The base teardown runs first, then the HID connection state is reinitialised, and only then
    // is the simulated joystick destroyed.
    void TearDown() override {
        uiTest::TearDown();
        hidConnection::init();
        joystick.reset();
    }
    std::unique_ptr<sim::Joystick> joystick;
};

// Builds object names such as "axisGraphs3"; the prefix is read as Latin-1.
QString indexed(const char* name, int i) {
    return QString::fromLatin1(name) + QString::number(i);
}

// Returns null when no checkbox has that name, so a wrong index shows up as a crash in the caller
// rather than a failed check.
QCheckBox* lamp(QWidget& d, const char* name, int i) {
    return d.findChild<QCheckBox*>(indexed(name, i));
}

TEST_F(outputDisplay, everyControlSitsWhereTheLayoutPutsIt) {
    outputDisplayDialog d(&start(), false);
    struct place {
        QString name;
        QRect at;
    };
    std::vector<place> places = {
        {QStringLiteral("axisGroup"), {13, 6, 300, 305}},
        {QStringLiteral("buttonGroups0"), {338, 10, 300, 118}},
        {QStringLiteral("buttonGroups1"), {338, 146, 300, 118}},
        {QStringLiteral("hatGroup"), {420, 282, 100, 95}},
    };
    // Bars come in groups of three 30 pixels apart, with a 50-pixel step between groups; each
    // label sits 2 pixels above its bar.
    const int barY[8] = {30, 60, 90, 140, 170, 200, 250, 280};
    for (int i = 0; i < 8; ++i) {
        places.push_back({indexed("axisGraphs", i), {93, barY[i], 200, 12}});
        places.push_back({indexed("axisLabels", i), {18, barY[i] - 2, 67, 16}});
    }
    // For example, k = 10 gives column 1 and row 1, so x = 385 and y = 57. k = 33 gives x = 350
    // and row 4, so y = 88 + 83 = 171, because the second block of 32 starts lower.
    for (int k = 1; k <= 64; ++k)
        places.push_back(
            {indexed("buttonDisplays", k - 1),
             {(k - 1) % 8 * 35 + 350, (k - 1) / 8 * 22 + (k <= 32 ? 35 : 83), 30, 15}});
    // Clockwise from straight up, then the centre.
    const QPoint hat[9] = {{465, 308}, {479, 314}, {485, 328}, {479, 342}, {465, 348},
                           {451, 342}, {445, 328}, {451, 314}, {465, 328}};
    // Each hat indicator is a 10 by 15 box whose top-left corner is the listed point.
    for (int j = 0; j < 9; ++j)
        places.push_back({indexed("hatSwitchButtonDisplays", j), {hat[j], QSize(10, 15)}});
    for (const place& p : places) {
        QWidget* control = d.findChild<QWidget*>(p.name);
        ASSERT_NE(control, nullptr) << p.name.toStdString();
        EXPECT_EQ(control->geometry(), p.at) << p.name.toStdString();
    }
    const char* texts[8] = {"X Axis",    "Y Axis",   "Z Axis",    "Pitch Axis",
                            "Roll Axis", "Yaw Axis", "Left Knob", "Right Knob"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d.findChild<QLabel*>(indexed("axisLabels", i))->text(), texts[i]);
    EXPECT_EQ(d.findChild<QGroupBox*>(QStringLiteral("hatGroup"))->title(), "Hat Switch");
    EXPECT_EQ(lamp(d, "buttonDisplays", 63)->text(), "64");
}

TEST_F(outputDisplay, lampsShowPressedButtonsAndTheHatAndBarsTheirNumbers) {
    sim::JoystickOptions options;
    options.serial = false;
    options.hidOptions.controllerPeriodMs = 2;
    joystick = std::make_unique<sim::Joystick>(options);
    mainWindow& w = start();
    ASSERT_TRUE(hidConnection::isConnected);
    outputDisplayDialog d(&w);
    d.show();

    // Bits 0, 32 and 63 stand for buttons 1, 33 and 64.
    const std::uint64_t pressed = 1ull << 0 | 1ull << 32 | 1ull << 63; // 1, 33, 64
    sim::ControllerState state;
    const std::uint16_t values[8] = {0, 1022, 511, 1, 1023, 700, 100, 900};
    std::copy(values, values + 8, state.axes);
    state.buttons = pressed;
    // Hat 8 is the centre indicator; 12 lies past it.
    for (const std::uint8_t hat : {0, 3, 8, 12}) {
        SCOPED_TRACE(int(hat));
        state.hat = hat;
        joystick->hid()->setControllerState(state);
        // Lamp 0 being checked shows that the dialog, not only the parser, has caught up with the
        // new state.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return joystickOutputParser::hatVal == hat &&
                       lamp(d, "buttonDisplays", 0)->isChecked();
            },
            waitMs));
        for (int k = 0; k < 64; ++k)
            EXPECT_EQ(lamp(d, "buttonDisplays", k)->isChecked(), (pressed >> k & 1) != 0) << k;
        // 9-15 light none.
        for (int j = 0; j < 9; ++j)
            EXPECT_EQ(lamp(d, "hatSwitchButtonDisplays", j)->isChecked(), j == hat) << j;
    }
    EXPECT_EQ(lamp(d, "buttonDisplays", 11)->accessibleName(), "Button 12 released");
    EXPECT_EQ(lamp(d, "buttonDisplays", 32)->accessibleName(), "Button 33 pressed");
    EXPECT_EQ(lamp(d, "hatSwitchButtonDisplays", 8)->accessibleName(), "Hat centre released");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d.findChild<QLabel*>(indexed("axisValueLabels", i))->text(),
                  QString::number(values[i]))
            << i;

    // On is a filled lamp, off only an outline: the highlight fills one and not the other.
    const QColor highlight = d.palette().color(QPalette::Active, QPalette::Highlight);
    // Counts the pixels in a grab of the widget whose colour exactly matches the palette's
    // highlight.
    auto highlighted = [&](QWidget* w) {
        const QImage image = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == highlight;
        return n;
    };
    EXPECT_GT(highlighted(lamp(d, "buttonDisplays", 0)), 100);
    EXPECT_EQ(highlighted(lamp(d, "buttonDisplays", 1)), 0);

    // Reports without knobs grey their numbers along with their bars.
    joystick->hid()->setKnobOutput(false);
    // Index 6 is the "Left Knob" row; the check on index 5 shows the yaw axis is not greyed along
    // with it.
    QLabel* knob = d.findChild<QLabel*>(indexed("axisValueLabels", 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !knob->isEnabled(); }, waitMs));
    EXPECT_EQ(knob->text(), "-");
    EXPECT_TRUE(d.findChild<QLabel*>(indexed("axisValueLabels", 5))->isEnabled());
}

} // namespace
