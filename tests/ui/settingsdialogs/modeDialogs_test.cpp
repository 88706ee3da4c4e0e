/*
 * Tests of the mode settings dialog and the arrange modes dialog, driven with mouse clicks and key
 * presses as a user gives them. Each test starts the main window from a changed settings model,
 * hands a callback to onNextModal, clicks the window's mode settings button, and then waits up to
 * a minute for a flag that the callback sets. Controls are found by object names that are their
 * numeric ids. contents turns one mode into the bytes settingsParser builds, so whole modes can be
 * compared. globalModeSettings records the mode globals and the per-group flags, to check what
 * closing a dialog stored.
 */
#include "uiTestSupport.h"

#include "files/file.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "settings/settingsParser.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/settingsdialogs/modeDialogs.h"
#include "ui/widgets/settingsBoolCheckbox.h"
#include "ui/widgets/settingsLineEdit.h"
#include "ui/widgets/sliderEditPairs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

// Fixture whose tests all open the mode dialogs from a started main window.
class modeDialogsTest : public uiTest {
protected:
    void SetUp() override {
        // The base setup runs before registerModeDialogs.
        uiTest::SetUp();
        registerModeDialogs();
    }
    // The window started, then the model changed by `change` and shown, as after
    // opening a settings file.
    mainWindow& startWith(const std::function<void()>& change) {
        mainWindow& w = start();
        change();
        // The order matters: the model is changed first, the flag is set, the layout then reads
        // every value, and only then are the mode-constant controls disabled, so the window
        // matches the changed model.
        modifySetting::setOnConstantFromSettings(true);
        w.layout().setAllValuesFromSettings();
        w.layout().updateModeConstantDisabling();
        return w;
    }
};

// Looks up a child whose object name is the id in decimal. A missing control is reported together
// with its id.
template <typename T> T& control(QWidget& dialog, int id) {
    T* found = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(found, nullptr) << "control " << id;
    return *found;
}

void click(QWidget& dialog, int id) {
    auto& b = control<QAbstractButton>(dialog, id);
    // Near the left edge: a check box takes clicks on its box and caption only.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(6, b.height() / 2));
}

// Picks an entry of a drop-down with the keyboard, as a user does; the first and the
// last entry in one key press, so nothing is chosen on the way there.
void choose(QWidget& dialog, int id, int index) {
    auto& box = control<QComboBox>(dialog, id);
    // A disabled drop-down does not move on key presses, so the loops below would never end; the
    // ASSERT returns from this helper instead. For example, with 32 entries, current index 21 and
    // target 31, a single End press is enough; a target of 3 takes 18 Up presses.
    ASSERT_TRUE(box.isEnabled()) << "drop-down " << id;
    if (index == 0 && box.currentIndex() != 0)
        QTest::keyClick(&box, Qt::Key_Home);
    if (index == box.count() - 1 && box.currentIndex() != index)
        QTest::keyClick(&box, Qt::Key_End);
    while (box.currentIndex() < index)
        QTest::keyClick(&box, Qt::Key_Down);
    while (box.currentIndex() > index)
        QTest::keyClick(&box, Qt::Key_Up);
}

void setBox(QWidget& dialog, int id, bool checked) {
    // The box is clicked only when its state differs, so this sets the box rather than toggling
    // it.
    if (control<QCheckBox>(dialog, id).isChecked() != checked)
        click(dialog, id);
}

void openModeSettings(mainWindow& window, std::function<void(QDialog&)> act) {
    // The callback is registered before the click, so it is in place when the dialog opens.
    onNextModal(std::move(act));
    QTest::mouseClick(window.layout().modeSettingsButton.window, Qt::LeftButton);
}

// Every setting a mode holds, as the packet codec carries it (with every feature
// switched on, the packets hold all of a feature's values).
std::vector<std::uint8_t> contents(int m) {
    // Mode m is placed in slot 0 and the count is set to 1, so buildBlock encodes that mode alone.
    // Both values are restored afterwards. For m = 2, modes[0] briefly holds mode C's settings.
    const settings::mode keptA = settings::modes[0];
    const std::uint8_t keptCount = settings::numModes;
    settings::modes[0] = settings::modes[m];
    settings::numModes = 1;
    const std::vector<std::uint8_t> bytes = settingsParser::buildBlock();
    settings::modes[0] = keptA;
    settings::numModes = keptCount;
    return bytes;
}

// A mode unlike the defaults and unlike every other k in every group.
void makeDistinct(settings::mode& m, int k) {
    // The values depend on both k and the axis a. For k = 2 and a = 3, sensitivity is 1.5 + 2 +
    // 0.3 = 3.8 and asymmetry is 0.7.
    for (int a = 0; a < settings::axisCount; ++a) {
        settings::axisSettings& x = m.axes[a];
        x.sensitivity.set(1.5f + k + 0.1f * a);
        x.asymmetry.set(0.5f + 0.1f * k);
        x.baseDeadzone.set(0.01f * (k + 1));
        x.variableDeadzone.set(0.02f * (k + 1));
        x.curvature.set(1.0f + 0.2f * k);
        // For k = 0, axes 0, 3 and 6 are disabled; for k = 1, axes 2, 5 and 8 are.
        x.disabled = (a + k) % 3 == 0;
        x.inverted = (a + k) % 2 == 0;
    }
    // Axis 1's sensitivity follows a knob, with knobValue 0.25·k, which is 0 for mode A.
    m.axes[1].sensitivity.knobControlled = true;
    m.axes[1].sensitivity.knobValue = 0.25f * k;
    for (int n = 0; n < settings::knobCount; ++n) {
        m.knobRange[n].inverted = k % 2 == 1;
        m.knobRange[n].useCenterDeadzone = k != 1;
        m.knobRange[n].minimum = static_cast<std::uint16_t>(100 + 10 * k + n);
        m.knobRange[n].maximum = static_cast<std::uint16_t>(3000 + 10 * k + n);
        m.knobCenter[n].center = static_cast<std::uint16_t>(1500 + 10 * k + n);
        m.knobCenter[n].deadzoneEnd = static_cast<std::uint16_t>(1700 + 10 * k + n);
    }
    m.addKnobToAxis.enabled = true;
    m.addKnobToAxis.rightKnob = k % 2 == 1;
    m.addKnobToAxis.axis = static_cast<std::uint8_t>(k + 2);
    m.addKnobToAxis.scalingFactor = 0.5f + k;
    m.reorderAxes.enabled = true;
    // Rotates the first eight entries left by k + 1. For k = 0, order[0] moves to the end.
    std::rotate(m.reorderAxes.order, m.reorderAxes.order + k + 1, m.reorderAxes.order + 8);
    m.extendedButtons.disableHatSwitch = k == 1;
    m.extendedButtons.useModifiedButtons = true;
    m.extendedButtons.modifierButton = static_cast<std::uint8_t>(10 + k);
    // Each mask is shifted by k, so the modes differ: 0x11, 0x22 and 0x44 for k = 0, 1 and 2.
    m.disabledButtons.buttons = 0x11u << k;
    m.modifiedButtons.buttons = 0x300u << k;
    m.toggledButtons.buttons = 0x50000u << k;
    m.autofire.enabled = true;
    m.autofire.button = static_cast<std::uint8_t>(20 + k);
    m.autofire.period = static_cast<std::uint16_t>(30 + k);
    m.cruiseControl.enabled = true;
    m.cruiseControl.axes = static_cast<std::uint8_t>(1 + k);
    m.cruiseControl.button = static_cast<std::uint8_t>(5 + k);
    m.motorConstant.enabled = true;
    m.motorConstant.pulsePeriod = static_cast<std::uint8_t>(7 + k);
    m.motorConstant.activationPoint = 1.5f + k;
    m.motorPulse.enabled = true;
    m.motorPulse.pulseLength = static_cast<std::uint8_t>(4 + k);
    m.motorPulse.activationPoint = 2.5f + k;
    // One constant-motor axis bit per mode (1 << k) and one pulse axis bit (8 << k).
    m.motorExtended.constantAxes = static_cast<std::uint8_t>(0x01 << k);
    m.motorExtended.pulseAxes = static_cast<std::uint8_t>(0x08 << k);
    m.baseSensitivity.set(0.7f + k);
    m.smoothing.set(1.1f + k);
    m.shiftX.set(0.1f * (k + 1));
    m.shiftY.set(-0.1f * (k + 1));
}

// The member initialisers read the current globals, so a default-constructed object is a snapshot;
// operator== compares every recorded value.
struct globalModeSettings {
    std::uint8_t numModes = settings::numModes;
    bool cycle = settings::useModeCycleButton;
    bool momentary[2] = {settings::useModeMomentary[0], settings::useModeMomentary[1]};
    std::uint8_t buttons[3] = {settings::modeButtons[0], settings::modeButtons[1],
                               settings::modeButtons[2]};
    // An array member cannot be initialised from another array, so the flags are copied in the
    // constructor body.
    bool flags[modifySetting::groupCount];
    globalModeSettings() {
        std::copy(std::begin(modifySetting::modeUseConstant),
                  std::end(modifySetting::modeUseConstant), flags);
    }
    bool operator==(const globalModeSettings& o) const {
        return numModes == o.numModes && cycle == o.cycle &&
               std::equal(momentary, momentary + 2, o.momentary) &&
               std::equal(buttons, buttons + 3, o.buttons) &&
               std::equal(flags, flags + modifySetting::groupCount, o.flags);
    }
};

TEST_F(modeDialogsTest, controlsFollowTheModeCountCycleAndMomentaryChoices) {
    mainWindow& window = startWith([] { settings::numModes = 3; });
    // Set after startWith, before the dialog opens. Group 4 maps to box 714 + 4 = 718, which is
    // expected checked below.
    modifySetting::modeUseConstant[4] = true;
    const globalModeSettings before;

    // The first four fields are the choices made; the last five are the expected enabled states.
    struct row {
        int modes;
        bool cycle, momentaryB, momentaryC;
        bool cycleBox, firstDropDown, modeB, modeC, groups;
    };
    // For example, {2, false, true, false} means two modes, no cycle button and B momentary. The
    // first drop-down is then disabled, mode B's controls are enabled and mode C's are not.
    const row rows[] = {
        {1, true, false, false, false, false, false, false, false},
        {1, false, true, true, false, false, false, false, false},
        {2, true, false, false, true, true, false, false, true},
        {2, false, false, true, true, true, true, false, true},
        {2, false, true, false, true, false, true, false, true},
        {3, true, true, true, true, true, false, false, true},
        {3, false, true, false, true, true, true, true, true},
        {3, false, true, true, true, false, true, true, true},
    };
    bool closed = false;
    int result = 0;
    openModeSettings(window, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Mode Settings");
        EXPECT_EQ(control<QComboBox>(d, 702).currentText(), "3");
        EXPECT_EQ(control<QComboBox>(d, 706).count(), 32);
        EXPECT_EQ(control<QComboBox>(d, 706).currentIndex(), 21);
        EXPECT_TRUE(control<QCheckBox>(d, 718).isChecked());
        EXPECT_EQ(control<QCheckBox>(d, 718).text(), "Axis Sensitivity");
        EXPECT_EQ(control<QCheckBox>(d, 739).text(), "Knob Deadzone End");
        for (const row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.modes << " modes, cycle " << r.cycle << ", B "
                                            << r.momentaryB << ", C " << r.momentaryC);
            // Every box is reachable with three modes and no cycle button.
            choose(d, 702, 2);
            // The cycle box is cleared first, so both momentary boxes are enabled while they are
            // set. The cycle box takes its row value only after that.
            setBox(d, 703, false);
            setBox(d, 709, r.momentaryB);
            setBox(d, 712, r.momentaryC);
            setBox(d, 703, r.cycle);
            // The mode count is chosen last, so the states checked below follow from all four
            // choices together.
            choose(d, 702, r.modes - 1);
            EXPECT_EQ(control<QCheckBox>(d, 703).isEnabled(), r.cycleBox);
            EXPECT_EQ(control<QComboBox>(d, 706).isEnabled(), r.firstDropDown);
            EXPECT_EQ(control<QComboBox>(d, 708).isEnabled(), r.modeB);
            EXPECT_EQ(control<QCheckBox>(d, 709).isEnabled(), r.modeB);
            EXPECT_EQ(control<QComboBox>(d, 711).isEnabled(), r.modeC);
            EXPECT_EQ(control<QCheckBox>(d, 712).isEnabled(), r.modeC);
            EXPECT_EQ(control<QPushButton>(d, 741).isEnabled(), r.groups);
            // Boxes 714 to 739 are the 26 group boxes, all enabled or disabled together with
            // button 741.
            for (int id = 714; id <= 739; ++id)
                EXPECT_EQ(control<QCheckBox>(d, id).isEnabled(), r.groups) << id;
            // Labels 704 and 705 take turns, depending on the cycle box.
            EXPECT_EQ(control<QLabel>(d, 704).isVisible(), r.cycle);
            EXPECT_EQ(control<QLabel>(d, 705).isVisible(), !r.cycle);
            EXPECT_TRUE(control<QComboBox>(d, 702).isEnabled());
            EXPECT_TRUE(control<QPushButton>(d, 713).isEnabled());
            EXPECT_TRUE(control<QPushButton>(d, 742).isEnabled());
        }
        // These changes are made just before the close box, to show that none of them are stored.
        choose(d, 702, 0);
        control<QCheckBox>(d, 714).setChecked(true);
        d.close();
        result = d.result();
        closed = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 60000));
    // The close box stores nothing.
    EXPECT_EQ(result, 2);
    // The mode count, cycle and momentary choices, buttons and flags all match the snapshot taken
    // before the dialog opened.
    EXPECT_TRUE(globalModeSettings() == before);
    // Six tabs, two for each of the three modes, unchanged by the dialog.
    EXPECT_EQ(window.layout().tab.tabControl->count(), 6);
}

TEST_F(modeDialogsTest, setCloseStoresTheChoicesAndTheWindowFollows) {
    mainWindow& window = startWith([] {
        settings::numModes = 3;
        settings::modes[1].axes[0].sensitivity.set(2.5f);
        settings::modes[1].smoothing.set(3.0f);
        settings::modeButtons[1] = 40; // outside the list; a file may hold it
    });
    // The sensitivity group starts flagged, so its box starts checked.
    ASSERT_TRUE(modifySetting::modeUseConstant[modifySetting::axisSensitivityGroup]);
    mainWindowLayout& layout = window.layout();
    layout.tab.tabControl->setCurrentIndex(4); // "Mode C - Axes"

    bool done = false;
    openModeSettings(window, [&](QDialog& d) {
        // Button value 40 matches no entry, so the drop-down shows no selection.
        EXPECT_EQ(control<QComboBox>(d, 708).currentIndex(), -1);
        // 25 of 26 checked: all of them; again: none.
        for (int id = 714; id <= 739; ++id)
            control<QCheckBox>(d, id).setChecked(id != 730);
        click(d, 741);
        for (int id = 714; id <= 739; ++id)
            EXPECT_TRUE(control<QCheckBox>(d, id).isChecked()) << id;
        click(d, 741);
        for (int id = 714; id <= 739; ++id)
            EXPECT_FALSE(control<QCheckBox>(d, id).isChecked()) << id;
        // With every box cleared, only the smoothing and autofire boxes are checked again.
        click(d, 714 + modifySetting::smoothingGroup);
        click(d, 714 + modifySetting::autofireGroup);
        // Two modes, no cycle button, entry 3 for the first button and mode B momentary. This is
        // the row case in which the first drop-down is disabled.
        choose(d, 702, 1);
        setBox(d, 703, false);
        choose(d, 706, 3);
        setBox(d, 709, true);
        EXPECT_FALSE(control<QComboBox>(d, 706).isEnabled());
        // Button 742 stores the choices and closes the dialog with result 1.
        click(d, 742);
        EXPECT_EQ(d.result(), 1);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));

    EXPECT_EQ(settings::numModes, 2);
    EXPECT_FALSE(settings::useModeCycleButton);
    EXPECT_TRUE(settings::useModeMomentary[0]);
    EXPECT_EQ(settings::modeButtons[0], 3);
    // The drop-down for mode B's button was never chosen, so the stored 40 stays.
    EXPECT_EQ(settings::modeButtons[1], 40);
    // Exactly the two checked groups keep their flag; a cleared box holds that group equal across
    // modes.
    for (int g = 0; g < modifySetting::groupCount; ++g)
        EXPECT_EQ(modifySetting::modeUseConstant[g],
                  g == modifySetting::smoothingGroup || g == modifySetting::autofireGroup)
            << g;
    // Four tabs, the same kind of page of the last mode left in front.
    EXPECT_EQ(layout.tab.tabControl->count(), 4);
    EXPECT_EQ(layout.tab.tabControl->tabText(layout.tab.tabControl->currentIndex()),
              "Mode B - Axes");
    // The active mode follows the tab left in front.
    EXPECT_EQ(settings::activeMode, 1);
    // Sensitivity is held constant now: mode B took mode A's, and shows it; smoothing
    // may differ and kept its own.
    EXPECT_EQ(settings::modes[1].axes[0].sensitivity.value,
              settings::modes[0].axes[0].sensitivity.value);
    EXPECT_EQ(layout.axisSensitivity[1][0].window->text(),
              layout.axisSensitivity[0][0].window->text());
    EXPECT_EQ(settings::modes[1].smoothing.value, 3.0f);
    // Controls of a group held equal are disabled in mode B but stay enabled in mode A.
    EXPECT_TRUE(layout.smoothing[1].sliderWindow->isEnabled());
    EXPECT_FALSE(layout.baseSensitivity[1].sliderWindow->isEnabled());
    EXPECT_FALSE(layout.axisSensitivity[1][0].window->isEnabled());
    EXPECT_TRUE(layout.axisSensitivity[0][0].window->isEnabled());
}

TEST_F(modeDialogsTest, clearingEveryGroupMakesTheOtherModesCopiesOfModeA) {
    mainWindow& window = startWith([] {
        settings::numModes = 3;
        for (int m = 0; m < settings::modeCount; ++m)
            makeDistinct(settings::modes[m], m);
    });
    const std::vector<std::uint8_t> modeA = contents(0);
    // Modes A and B differ at the start, so the equality checked afterwards shows that a copy
    // happened.
    ASSERT_NE(contents(1), modeA);
    // Every page is shown once, from last to first, before the dialog opens.
    for (int page = tabs::pageCount - 1; page >= 0; --page)
        showPage(window.layout(), page);
    bool done = false;
    openModeSettings(window, [&](QDialog& d) {
        ASSERT_TRUE(control<QCheckBox>(d, 714).isChecked());
        click(d, 741); // every box was checked: all cleared
        click(d, 742);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    EXPECT_EQ(contents(1), modeA);
    EXPECT_EQ(contents(2), modeA);
    mainWindowLayout& layout = window.layout();
    for (int m : {1, 2}) {
        EXPECT_EQ(layout.axisCurvature[m][4].window->text(),
                  layout.axisCurvature[0][4].window->text());
        EXPECT_EQ(layout.useAutofire[m].window->isChecked(),
                  layout.useAutofire[0].window->isChecked());
        // Autofire is held equal, so modes B and C cannot edit it.
        EXPECT_FALSE(layout.useAutofire[m].window->isEnabled());
    }
}

TEST_F(modeDialogsTest, arrangeModesSwapsAndCopiesWholeModes) {
    mainWindow& window = startWith([] {
        settings::numModes = 2;
        for (int m = 0; m < settings::modeCount; ++m)
            makeDistinct(settings::modes[m], m);
    });
    const globalModeSettings globals;
    const std::array<std::vector<std::uint8_t>, 3> original = {contents(0), contents(1),
                                                               contents(2)};
    ASSERT_NE(original[0], original[1]);
    ASSERT_NE(original[1], original[2]);
    ASSERT_NE(original[0], original[2]);
    for (int page = 3; page >= 0; --page)
        showPage(window.layout(), page);
    // Recorded before any arrangement, to find mode B's original on mode A's page later.
    const QString shownInB = window.layout().axisSensitivity[1][2].window->text();

    struct step {
        bool swap;
        int first, secondPosition;
        std::array<int, 3> expected; // which original mode each mode holds afterwards
        const char *text, *caption;
    };
    // The second drop-down leaves out the mode chosen in the first. Swap A↔B gives {1,0,2}. First
    // C lists A and B, so position 0 is A: {2,0,1}. First B lists A and C, so position 1 is C,
    // which gets B's (original 0): {2,0,0}. Copy C to A gives {0,0,0}.
    const step steps[] = {
        {true, 0, 0, {1, 0, 2}, "Swapped Mode A's settings with Mode B.\n", "Swap"},
        {true, 2, 0, {2, 0, 1}, "Swapped Mode C's settings with Mode A.\n", "Swap"},
        {false, 1, 1, {2, 0, 0}, "Copied Mode B's settings to Mode C.\n", "Copy"},
        {false, 2, 0, {0, 0, 0}, "Copied Mode C's settings to Mode A.\n", "Copy"},
    };
    std::vector<std::array<int, 3>> held;
    bool done = false;
    int arrangeResult = 0, modeResult = 0;
    openModeSettings(window, [&](QDialog& modeSettings) {
        onNextModal([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Arrange Modes");
            for (const step& s : steps) {
                // Rows 603 and 609 hold the first drop-down; the second is 2 ids further on. The
                // action buttons are 606 and 612.
                const int row = s.swap ? 603 : 609;
                choose(d, row, s.first);
                choose(d, row + 2, s.secondPosition);
                click(d, s.swap ? 606 : 612);
                // The message box each action raises is read from script.
                ASSERT_FALSE(script.boxes().empty());
                EXPECT_EQ(script.boxes().back().text, s.text);
                EXPECT_EQ(script.boxes().back().caption, s.caption);
                // -1 marks a mode that matches none of the originals.
                std::array<int, 3> now = {-1, -1, -1};
                for (int m = 0; m < 3; ++m)
                    for (int o = 0; o < 3; ++o)
                        if (contents(m) == original[o])
                            now[m] = o;
                held.push_back(now);
                if (held.size() == 1) {
                    // Mode B's original now shows on mode A's page.
                    EXPECT_EQ(window.layout().axisSensitivity[0][2].window->text(), shownInB);
                }
            }
            // Button 613 closes the arrange dialog with result 1.
            click(d, 613);
            arrangeResult = d.result();
        });
        // The arrange dialog's callback is already registered when button 713 opens it.
        click(modeSettings, 713);
        modeSettings.close();
        modeResult = modeSettings.result();
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));

    ASSERT_EQ(held.size(), std::size(steps));
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], steps[i].expected) << "step " << i;
    EXPECT_EQ(arrangeResult, 1);
    EXPECT_EQ(modeResult, 2);
    // Swaps and copies stay after the close box; the mode globals and flags do not move.
    EXPECT_EQ(contents(1), original[0]);
    EXPECT_TRUE(globalModeSettings() == globals);
    // Swapping and copying do not mark the settings file as changed.
    EXPECT_FALSE(file::fileChanged);
}

// Mode C is not in use and holds settings of its own; every group is held equal. A swap
// with it or a copy from it brings those into a mode in use: the modes in use hold
// mode A's again afterwards.
TEST_F(modeDialogsTest, arrangeModesKeepsTheModesInUseEqualWhereTheyAreHeld) {
    mainWindow& window = startWith([] {
        settings::numModes = 2;
        makeDistinct(settings::modes[2], 2);
    });
    // No flag is set, so every group is held equal.
    ASSERT_FALSE(std::any_of(std::begin(modifySetting::modeUseConstant),
                             std::end(modifySetting::modeUseConstant), [](bool f) { return f; }));
    const std::vector<std::uint8_t> modeC = contents(2);
    for (int page = 3; page >= 0; --page)
        showPage(window.layout(), page);
    struct step {
        bool swap;
        int first, secondPosition;
    };
    // Swap A with position 1 (the list is B, C, so C), then copy C to position 1 (the list is A,
    // B, so B).
    const step steps[] = {{true, 0, 1}, {false, 2, 1}};
    std::vector<std::array<bool, 2>> seen; // mode B equal to mode A; mode A is C's former
    bool done = false;
    openModeSettings(window, [&](QDialog& modeSettings) {
        onNextModal([&](QDialog& d) {
            for (const step& s : steps) {
                const int row = s.swap ? 603 : 609;
                choose(d, row, s.first);
                choose(d, row + 2, s.secondPosition);
                click(d, s.swap ? 606 : 612);
                seen.push_back({contents(1) == contents(0), contents(0) == modeC});
            }
            click(d, 613);
        });
        click(modeSettings, 713);
        modeSettings.close();
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::array<bool, 2>{true, true})) << "after the swap of A with C";
    EXPECT_EQ(seen[1], (std::array<bool, 2>{true, true})) << "after the copy of C to B";
    EXPECT_EQ(window.layout().axisSensitivity[1][2].window->text(),
              window.layout().axisSensitivity[0][2].window->text());
}

TEST_F(modeDialogsTest, secondDropDownKeepsItsModeWhileListed) {
    struct row {
        std::vector<int> firsts; // choices of the first drop-down, in order
        int secondPosition;      // chosen before the first changes
        const char* expectedText;
        int expectedPosition;
    };
    const row rows[] = {
        {{2}, 0, "Mode B", 1},    // from A to C with B selected
        {{2, 0}, 0, "Mode B", 0}, // from C to A with A selected: A goes, position stays
        {{2, 0}, 1, "Mode B", 0}, // from C to A with B selected
        {{1}, 1, "Mode C", 1},    // from A to B with C selected
        {{1}, 0, "Mode A", 0},    // from A to B with B selected: position stays
    };
    for (const row& r : rows) {
        // The dialog is built on its own, with no parent and no main window.
        arrangeModesDialog d(nullptr);
        d.show();
        // Both rows behave the same; each first drop-down sits 2 ids before its second.
        for (int second : {605, 611}) {
            SCOPED_TRACE(second);
            const int first = second - 2;
            auto& list = control<QComboBox>(d, second);
            // With mode A in the first drop-down, the second lists B and C.
            EXPECT_EQ(list.itemText(0), "Mode B");
            EXPECT_EQ(list.itemText(1), "Mode C");
            for (std::size_t i = 0; i < r.firsts.size(); ++i) {
                // The second position is chosen just before the last change of the first. In the
                // first row, B is at position 0; after A→C the list becomes A, B, and B is kept at
                // position 1.
                if (i + 1 == r.firsts.size())
                    choose(d, second, r.secondPosition);
                choose(d, first, r.firsts[i]);
            }
            EXPECT_EQ(list.count(), 2);
            EXPECT_EQ(list.currentText(), r.expectedText);
            EXPECT_EQ(list.currentIndex(), r.expectedPosition);
        }
    }
}

} // namespace
