/*
 * Drives the main window's layout through its tab control and its per-mode controls, then checks
 * the settings store, the widgets' enabled states and their texts against each other. Tabs come in
 * pairs per mode, Axes then Other, so tab index 2·m + k selects mode m, with k = 0 for the axis
 * page and k = 1 for the other page. Pages are built when first shown, so most tests call showPage
 * on each page they read before touching its widgets. The settings and modifySetting globals are
 * shared state: tests set them directly and then push them into the widgets with
 * setAllValuesFromSettings.
 */
#include "uiTestSupport.h"

#include "files/file.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/mainwindow/undoHistory.h"
#include "ui/widgets/settingsEdit.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

namespace ms = modifySetting;

class layout : public uiTest {
protected:
    // Sets the mode count after start() and reapplies all settings, so the tab control holds two
    // pages for each mode; the returned layout belongs to the window the fixture keeps.
    mainWindowLayout& startWithModes(int modes) {
        mainWindow& w = start();
        settings::numModes = static_cast<std::uint8_t>(modes);
        w.layout().setAllValuesFromSettings();
        return w.layout();
    }
    // Collects every tab caption in order, so a test can compare the whole tab list at once.
    QStringList tabNames(mainWindowLayout& l) {
        QStringList names;
        for (int i = 0; i < l.tab.tabControl->count(); ++i)
            names << l.tab.tabControl->tabText(i);
        return names;
    }
};

// With one mode only mode A's two pages exist; raising numModes to 3 and reapplying adds the pages
// of modes B and C in the same Axes-then-Other order.
TEST_F(layout, tabsFollowTheNumberOfModes) {
    mainWindowLayout& l = startWithModes(1);
    EXPECT_EQ(tabNames(l), QStringList({"Mode A - Axes", "Mode A - Other"}));
    settings::numModes = 3;
    l.setAllValuesFromSettings();
    EXPECT_EQ(tabNames(l), QStringList({"Mode A - Axes", "Mode A - Other", "Mode B - Axes",
                                        "Mode B - Other", "Mode C - Axes", "Mode C - Other"}));
}

// Index 3 = 2·1 + 1 is mode B's Other page, so activeMode becomes 1 and onAxisTab turns false.
// Index 4 = 2·2 + 0 is mode C's Axes page, and selecting it also makes that page visible within
// the tab control.
TEST_F(layout, selectingATabSetsTheActiveMode) {
    mainWindowLayout& l = startWithModes(3);
    l.tab.tabControl->setCurrentIndex(3);
    EXPECT_EQ(settings::activeMode, 1);
    EXPECT_FALSE(ms::onAxisTab);
    l.tab.tabControl->setCurrentIndex(4);
    EXPECT_EQ(settings::activeMode, 2);
    EXPECT_TRUE(ms::onAxisTab);
    EXPECT_TRUE(l.tab.pageWindows[4]->isVisibleTo(l.tab.tabControl));
}

// Starting on index 5, mode C's Other page, dropping to two modes moves the selection to index 3,
// mode B's Other page, which keeps the page kind. Dropping to one mode lands on index 1. Growing
// back to three modes keeps index 1, because that page still exists.
TEST_F(layout, removingModesMovesTheSelectionToTheSameKindOfPage) {
    mainWindowLayout& l = startWithModes(3);
    l.tab.tabControl->setCurrentIndex(5);
    settings::numModes = 2;
    l.setAllValuesFromSettings();
    EXPECT_EQ(l.tab.selected(), 3);
    EXPECT_EQ(l.tab.tabControl->tabText(3), "Mode B - Other");
    EXPECT_EQ(settings::activeMode, 1);
    EXPECT_FALSE(ms::onAxisTab);
    settings::numModes = 1;
    l.setAllValuesFromSettings();
    EXPECT_EQ(l.tab.selected(), 1);
    EXPECT_EQ(settings::activeMode, 0);
    // A selection that stays is left alone.
    settings::numModes = 3;
    l.setAllValuesFromSettings();
    EXPECT_EQ(l.tab.selected(), 1);
}

// On a mode B page, only groups whose modeUseConstant flag is set are enabled; here that is axis
// asymmetry, and every other copied group stays disabled. Pages 1, 3 and 2 are shown first so that
// both modes' pages exist before their widgets are read. Mode A's controls and the axis graphs
// stay enabled either way.
TEST_F(layout, modeBPagesEnableOnlyGroupsThatMayDiffer) {
    mainWindowLayout& l = startWithModes(2);
    ms::modeUseConstant[ms::axisAsymmetryGroup] = true;
    showPage(l, 1);
    showPage(l, 3);
    showPage(l, 2);
    for (int a = 0; a < settings::axisCount; ++a) {
        SCOPED_TRACE(a);
        EXPECT_FALSE(l.axisSensitivity[1][a].window->isEnabled());
        EXPECT_TRUE(l.axisAsymmetry[1][a].window->isEnabled());
        EXPECT_FALSE(l.axisCurvature[1][a].window->isEnabled());
        EXPECT_FALSE(l.axisDisabled[1][a].window->isEnabled());
        EXPECT_TRUE(l.axisSensitivity[0][a].window->isEnabled());
        EXPECT_TRUE(l.axisGraphs[1][a].window->isEnabled());
    }
    EXPECT_FALSE(l.baseSensitivity[1].sliderWindow->isEnabled());
    EXPECT_FALSE(l.smoothing[1].editWindow->isEnabled());
    EXPECT_FALSE(l.setDisabledButtons[1].window->isEnabled());
    EXPECT_FALSE(l.knobMinimum[1][0].window->isEnabled());
    EXPECT_TRUE(l.knobMinimum[0][0].window->isEnabled());
}

// Each dependent control follows its checkbox: the cruise control set button is enabled only while
// cruise control is on, and a knob's deadzone end only while that knob uses a centre deadzone.
TEST_F(layout, cruiseControlAndDeadzoneEndFollowTheirSwitches) {
    mainWindowLayout& l = startWithModes(2);
    showPage(l, 3);
    showPage(l, 1);
    EXPECT_TRUE(l.useCruiseControl[0].window->isEnabled());
    EXPECT_FALSE(l.setCruiseControl[0].window->isEnabled());
    // Clicking in mode A writes the setting. Because the group is held constant, the value is also
    // copied into mode B, whose checkbox shows it while staying disabled.
    l.useCruiseControl[0].window->click();
    EXPECT_TRUE(settings::modes[0].cruiseControl.enabled);
    EXPECT_TRUE(l.setCruiseControl[0].window->isEnabled());
    // Held constant: copied into mode B, whose controls stay disabled.
    EXPECT_TRUE(settings::modes[1].cruiseControl.enabled);
    EXPECT_TRUE(l.useCruiseControl[1].window->isChecked());
    EXPECT_FALSE(l.useCruiseControl[1].window->isEnabled());
    EXPECT_FALSE(l.setCruiseControl[1].window->isEnabled());
    // Letting the group differ and refreshing the checkbox effects enables mode B's set button,
    // since mode B now has cruise control on.
    ms::modeUseConstant[ms::cruiseControlGroup] = true;
    l.updateCheckBoxEffects();
    EXPECT_TRUE(l.setCruiseControl[1].window->isEnabled());

    EXPECT_TRUE(l.knobDeadzoneEnd[0][1].window->isEnabled());
    // Knob 1's centre deadzone starts in use, so one click turns it off and disables only that
    // knob's end box; knob 0's end box is untouched.
    l.knobUseDeadzone[0][1].window->click();
    EXPECT_FALSE(settings::modes[0].knobRange[1].useCenterDeadzone);
    EXPECT_FALSE(l.knobDeadzoneEnd[0][1].window->isEnabled());
    EXPECT_TRUE(l.knobDeadzoneEnd[0][0].window->isEnabled());
}

// Ticking an axis's disabled box disables the other controls in that axis row of the same mode.
// The box itself, the row's graph and the neighbouring axes stay enabled, and a second click
// brings the row back.
TEST_F(layout, anAxisDisabledBoxDisablesItsRow) {
    mainWindowLayout& l = startWithModes(2);
    ms::modeUseConstant[ms::axisCurvatureGroup] = true;
    settings::modes[1].axes[3].disabled = true; // the other mode does not matter
    showPage(l, 2);
    showPage(l, 0);
    l.axisDisabled[0][3].window->click();
    EXPECT_TRUE(settings::modes[0].axes[3].disabled);
    settingsEdit* row[] = {&l.axisSensitivity[0][3], &l.axisAsymmetry[0][3],
                           &l.axisBaseDeadzone[0][3], &l.axisVariableDeadzone[0][3],
                           &l.axisCurvature[0][3]};
    EXPECT_FALSE(l.axisInverted[0][3].window->isEnabled());
    for (settingsEdit* e : row)
        EXPECT_FALSE(e->window->isEnabled());
    EXPECT_TRUE(l.axisDisabled[0][3].window->isEnabled());
    EXPECT_TRUE(l.axisGraphs[0][3].window->isEnabled());
    EXPECT_TRUE(l.axisInverted[0][2].window->isEnabled());
    l.axisDisabled[0][3].window->click();
    EXPECT_TRUE(l.axisInverted[0][3].window->isEnabled());
    for (settingsEdit* e : row)
        EXPECT_TRUE(e->window->isEnabled());
    // On mode B only the groups that may differ come back.
    l.axisDisabled[0][3].window->click();
    l.axisDisabled[0][3].window->click();
    EXPECT_FALSE(settings::modes[1].axes[3].disabled); // copied from mode A
    EXPECT_TRUE(l.axisCurvature[1][3].window->isEnabled());
    EXPECT_FALSE(l.axisSensitivity[1][3].window->isEnabled());
}

// An edit in mode A is committed when its box loses focus. It is then copied into every mode whose
// group is held constant, and the copies' boxes show the new value too.
TEST_F(layout, editsInModeAAreCopiedToHeldConstantModes) {
    mainWindowLayout& l = startWithModes(3);
    showPage(l, 1);
    showPage(l, 4);
    showPage(l, 0);
    settingsEdit& edit = l.axisSensitivity[0][1];
    edit.window->setText("2");
    emit edit.window->focusLost();
    EXPECT_FLOAT_EQ(settings::modes[0].axes[1].sensitivity.value, 2.0f);
    EXPECT_FLOAT_EQ(settings::modes[1].axes[1].sensitivity.value, 2.0f);
    EXPECT_FLOAT_EQ(settings::modes[2].axes[1].sensitivity.value, 2.0f);
    EXPECT_EQ(l.axisSensitivity[2][1].window->text(), "2");

    // A group that may differ keeps mode B's own value.
    ms::modeUseConstant[ms::knobMinimumGroup] = true;
    // Knob minimum may now differ, so mode B keeps 720, the value it already had, while mode A
    // takes 100.
    l.knobMinimum[0][0].window->setText("100");
    emit l.knobMinimum[0][0].window->focusLost();
    EXPECT_EQ(settings::modes[0].knobRange[0].minimum, 100);
    EXPECT_EQ(settings::modes[1].knobRange[0].minimum, 720);

    // The slider pair: moved in mode A, stored rounded, copied on.
    l.smoothing[0].sliderWindow->setValue(333);
    EXPECT_FLOAT_EQ(settings::modes[0].smoothing.value, 3.33f);
    EXPECT_EQ(l.smoothing[0].editWindow->text(), "3.33");
    EXPECT_FLOAT_EQ(settings::modes[2].smoothing.value, 3.33f);
    // Positions from values are truncated: 3.33f sits just below 333.
    EXPECT_NEAR(l.smoothing[2].sliderWindow->value(), 333, 1);

    // Typed: kept as typed, and the other modes get the stored value, not the one shown
    // in steps of the slider.
    l.baseSensitivity[0].editWindow->setText("3.1234");
    emit l.baseSensitivity[0].editWindow->focusLost();
    EXPECT_EQ(settings::modes[0].baseSensitivity.value, 3.1234f);
    EXPECT_EQ(settings::modes[1].baseSensitivity.value, 3.1234f);
    EXPECT_EQ(settings::modes[2].baseSensitivity.value, 3.1234f);
    EXPECT_EQ(l.baseSensitivity[2].editWindow->text(), "3.124");

    // An edit made while mode B is active is not copied back.
    l.tab.tabControl->setCurrentIndex(2);
    // Index 2 makes mode B active. With its sensitivity group free to differ, the typed 5 stays in
    // mode B and mode A keeps its 2.
    ms::modeUseConstant[ms::axisSensitivityGroup] = true;
    l.axisSensitivity[1][1].window->setText("5");
    emit l.axisSensitivity[1][1].window->focusLost();
    EXPECT_FLOAT_EQ(settings::modes[1].axes[1].sensitivity.value, 5.0f);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[1].sensitivity.value, 2.0f);
}

// The user types in mode A and clicks another mode's tab: the edit loses the focus as
// its page goes, and what was typed is stored in mode A and copied on as any edit.
TEST_F(layout, aValueTypedBeforeATabSwitchIsStoredAndCopied) {
    // Needs real keyboard focus, so the window is shown and activated, and the test waits up to 60
    // s for the edit to take focus before typing. Clicking the centre of tab 2, mode B's Axes
    // page, takes the focus away and so commits 2.5.
    mainWindowLayout& l = startWithModes(3);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    settingsLineEdit* edit = l.axisSensitivity[0][1].window;
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 60000));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("2.5"));
    QTabBar* bar = l.tab.tabControl->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    ASSERT_EQ(l.tab.tabControl->currentIndex(), 2);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_FLOAT_EQ(settings::modes[0].axes[1].sensitivity.value, 2.5f);
    EXPECT_FLOAT_EQ(settings::modes[1].axes[1].sensitivity.value, 2.5f);
    EXPECT_FLOAT_EQ(settings::modes[2].axes[1].sensitivity.value, 2.5f);
    EXPECT_EQ(l.axisSensitivity[1][1].window->text(), "2.5");
}

// Every axis caption is read whole inside its group box: it neither crosses the box's
// border nor runs under its edit box.
TEST_F(layout, axisCaptionsStayInsideTheirGroupBoxes) {
    // For each of mode A's axis groups, each caption's text, taken at its position and preferred
    // size, must start at least 3 pixels inside the box's left edge and end left of its edit's x.
    // The edit must end at least 3 pixels inside the box's right edge.
    mainWindowLayout& l = startWithModes(1);
    for (int a = 0; a < settings::axisCount; ++a) {
        const QRect box = l.axisGroups[0][a].window->geometry();
        for (settingsEdit* e : {static_cast<settingsEdit*>(&l.axisSensitivity[0][a]),
                                static_cast<settingsEdit*>(&l.axisAsymmetry[0][a]),
                                static_cast<settingsEdit*>(&l.axisBaseDeadzone[0][a]),
                                static_cast<settingsEdit*>(&l.axisVariableDeadzone[0][a]),
                                static_cast<settingsEdit*>(&l.axisCurvature[0][a])}) {
            QLabel* caption = e->label.window;
            const QRect text(caption->pos(), caption->sizeHint());
            SCOPED_TRACE(caption->text().toStdString());
            EXPECT_GE(text.left(), box.left() + 3);
            EXPECT_LT(text.right(), e->window->x());
            EXPECT_LE(e->window->geometry().right(), box.right() - 3);
        }
    }
}

TEST_F(layout, buttonCountsAndDiagnosticsIndicator) {
    mainWindowLayout& l = startWithModes(2);
    // The shown counts are the set bits of each mask: bits 0, 5 and 31 give 3 disabled buttons,
    // and 0xF gives 4 toggled buttons.
    settings::modes[1].disabledButtons.buttons = (1u << 0) | (1u << 5) | (1u << 31);
    settings::modes[1].toggledButtons.buttons = 0xFu;
    // With load-cell diagnostic mode on, the diagnostics checkbox shows as checked but cannot be
    // changed.
    settings::loadCellDiagnosticMode = true;
    showPage(l, 1);
    showPage(l, 3);
    l.setAllValuesFromSettings();
    EXPECT_EQ(l.disabledButtonsLabel[1].window->text(), "Disabled Buttons: 3");
    EXPECT_EQ(l.toggledButtonsLabel[1].window->text(), "Toggled Buttons: 4");
    EXPECT_EQ(l.disabledButtonsLabel[0].window->text(), "Disabled Buttons: 0");
    EXPECT_TRUE(l.usingDiagnosticsWindow->isChecked());
    EXPECT_FALSE(l.usingDiagnosticsWindow->isEnabled());
}

// Writes a file whose mode B differs from mode A only in axis 0 sensitivity (3), then restores the
// defaults. It opens the file with command 101, the Open item, while mode B's Axes page is in
// front.
TEST_F(layout, openingAFileOnAModeBPageEnablesWhatNowDiffers) {
    const std::string path = tempPath("two-modes.jxc");
    settings::init();
    settings::numModes = 2;
    // Mode B starts as a copy of mode A, so the single value set next is the only difference
    // between them.
    settings::modes[1] = settings::modes[0];
    settings::modes[1].axes[0].sensitivity.set(3.0f);
    file::active = path;
    ASSERT_TRUE(file::saveCurrentFile());
    // Cleared so the window starts without a current file; settings::init brings back the
    // defaults.
    file::active.clear();
    settings::init();

    mainWindowLayout& l = startWithModes(2);
    l.tab.tabControl->setCurrentIndex(2);
    EXPECT_FALSE(l.axisSensitivity[1][0].window->isEnabled());
    // The second mode switched on is an unsaved change: Discard it to open the file.
    script.answer(platform::dialogs::button::discard).choose(path);
    window->command(101);
    // Loading the file sets the sensitivity group's flag, so mode B's sensitivity box becomes
    // enabled. Curvature, which is equal in both modes, stays disabled.
    EXPECT_TRUE(ms::modeUseConstant[ms::axisSensitivityGroup]);
    EXPECT_EQ(l.tab.selected(), 2);
    EXPECT_EQ(settings::activeMode, 1); // the page in front, not mode A
    EXPECT_EQ(l.axisSensitivity[1][0].window->text(), "3");
    EXPECT_TRUE(l.axisSensitivity[1][0].window->isEnabled());
    EXPECT_FALSE(l.axisCurvature[1][0].window->isEnabled());
}

// Clicking the knobs checkbox marks the file changed, and settingsBoolCheckbox::find maps the
// checkbox's id back to this same checkbox.
TEST_F(layout, disableKnobsMarksTheFileChanged) {
    mainWindowLayout& l = startWithModes(1);
    EXPECT_FALSE(file::fileChanged);
    l.disableKnobs.window->click();
    EXPECT_TRUE(settings::knobsDisabled);
    EXPECT_TRUE(file::fileChanged);
    EXPECT_EQ(settingsBoolCheckbox::find(l.disableKnobs.id), &l.disableKnobs);
}

// A knob-controlled value shows "knob" in its disabled box and keeps its flag when values are
// reapplied.
TEST_F(layout, knobControlledValuesShowKnob) {
    mainWindowLayout& l = startWithModes(1);
    settings::modes[0].axes[4].curvature.knobControlled = true;
    l.setAllValuesFromSettings();
    EXPECT_EQ(l.axisCurvature[0][4].window->text(), "knob");
    EXPECT_FALSE(l.axisCurvature[0][4].window->isEnabled());
    EXPECT_TRUE(settings::modes[0].axes[4].curvature.knobControlled);

    // A knob-controlled base sensitivity or smoothing is shown by its value and kept
    // as received until the user moves the slider.
    analogSetting& base = settings::modes[0].baseSensitivity;
    base.value = 2.3456f;
    base.knobControlled = true;
    base.knobValue = 0.25f;
    settings::modes[0].smoothing.knobControlled = true;
    l.setAllValuesFromSettings();
    // The box shows 2.3456 as 2.346, while the stored value and knobValue stay exactly as
    // received.
    EXPECT_EQ(l.baseSensitivity[0].editWindow->text(), "2.346");
    EXPECT_TRUE(base.knobControlled);
    EXPECT_FLOAT_EQ(base.value, 2.3456f);
    EXPECT_FLOAT_EQ(base.knobValue, 0.25f);
    EXPECT_TRUE(settings::modes[0].smoothing.knobControlled);
    // Moving the slider clears the knob flag; position 500 stores 1.0.
    l.baseSensitivity[0].sliderWindow->setValue(500);
    EXPECT_FALSE(base.knobControlled);
    EXPECT_FLOAT_EQ(base.value, 1.0f);
}

// Pages are built when first shown; building and showing one only shows the settings,
// so what is sent and saved does not depend on which pages the user looked at.
TEST_F(layout, buildingAndShowingPagesWritesNothing) {
    // A snapshot taken before and after showing the pages must match. The pages are shown in
    // scrambled order with page 4 twice, and the title must not gain the '*' of unsaved changes.
    mainWindowLayout& l = startWithModes(3);
    // Values no box shows as they are stored: many digits, off the slider's grid,
    // exponent form, out of range.
    settings::modes[1].axes[2].sensitivity.value = 1.2345678f;
    settings::modes[2].axes[0].baseDeadzone.value = 1.23456e-05f;
    settings::modes[2].axes[5].curvature.value = 7.5f;
    settings::modes[1].smoothing.value = 0.0005f;
    settings::modes[2].baseSensitivity.value = 1.001f;
    settings::modes[1].knobRange[1].minimum = 60000;
    const undoHistory::snapshot before = undoHistory::snapshot::take();
    for (int page : {3, 1, 4, 2, 5, 0, 4})
        showPage(l, page);
    EXPECT_TRUE(undoHistory::snapshot::take().sameAs(before));
    EXPECT_EQ(settings::modes[1].axes[2].sensitivity.value, 1.2345678f);
    EXPECT_EQ(settings::modes[2].axes[0].baseDeadzone.value, 1.23456e-05f);
    EXPECT_EQ(settings::modes[1].smoothing.value, 0.0005f);
    EXPECT_FALSE(window->windowTitle().contains('*'));
}

// Checks fixed geometries, captions and tooltips on sample controls, and that each control's
// object name is its numeric run-time id.
TEST_F(layout, controlsCarryTheirPlacesCaptionsAndTips) {
    mainWindowLayout& l = startWithModes(1);
    showPage(l, 1);
    EXPECT_EQ(l.sendButton.window->geometry(), QRect(20, 15, 50, 25));
    EXPECT_EQ(l.sendButton.window->text(), "Send");
    EXPECT_EQ(l.sendButton.window->toolTip(), "Sends all settings to the connected joystick.");
    EXPECT_EQ(l.sendButton.window->objectName(), QString::number(l.sendButton.id));
    EXPECT_EQ(l.tab.tabControl->geometry(), QRect(30, 107, 700, 560));
    EXPECT_EQ(l.axisGroups[0][3].window->title(), "PITCH  AXIS");
    EXPECT_EQ(l.axisSensitivity[0][3].window->geometry(), QRect(46 + 122, 309 + 70, 40, 21));
    EXPECT_EQ(l.axisSensitivity[0][3].window->toolTip(),
              "Sets a sensitivity scaling factor that is applied to the pitch axis, on top of "
              "the base sensitivity.  Valid range is from 0.1 to 10.");
    EXPECT_EQ(l.disableHatSwitch[0].window->toolTip(),
              QString::fromUtf8("Disables the joystick’s 8-way hat switch from outputting to "
                                "software as a hat switch. (But doesn’t prevent the hat switch "
                                "from outputting as button outputs 14-22.)"));
    EXPECT_EQ(l.knobDeadzoneEnd[0][1].label.window->text(), "Deadzone End Position:");
    EXPECT_EQ(l.knobDeadzoneEnd[0][1].window->geometry().topLeft(), QPoint(358 + 152, 311 + 145));
    // The run-time ids start at 10000 with the Send button and never repeat.
    EXPECT_EQ(l.sendButton.id, 10000);
    // Every page built, in any order: the ids of pages made late stay unique.
    settings::numModes = 3;
    l.setAllValuesFromSettings();
    // Pages are built last to first, so ids handed out to late-built pages are checked too.
    for (int page = tabs::pageCount - 1; page >= 0; --page)
        showPage(l, page);
    QSet<QString> names;
    // Every widget whose object name parses as an integer must have a unique name. More than 250
    // such names shows that the pages were really built.
    for (QWidget* w : l.tab.tabControl->window()->findChildren<QWidget*>()) {
        bool numeric = false;
        w->objectName().toInt(&numeric);
        if (numeric) {
            EXPECT_FALSE(names.contains(w->objectName())) << w->objectName().toStdString();
            names.insert(w->objectName());
        }
    }
    EXPECT_GT(names.size(), 250);
}

} // namespace
