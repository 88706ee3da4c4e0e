/*
 * Google Test UI tests for the curve dialogs: the per-axis dialog, the per-knob dialog and the
 * handle-centre balance dialog, each opened from a button on the main window layout. The fixture
 * sets the mode count and the selected tab, then uses runFrom to click an opener and work the
 * modal dialog from inside its own event loop. The dialogs edit temporary copies in modifySetting
 * (tempAxis, tempKnobRange, tempKnobCenter, tempShiftX/Y). The tests check that Set/Close stores
 * those copies into settings::modes and the close box stores nothing. They also check that copy
 * buttons write other axes and later modes at once, that groups held equal to mode A lock controls
 * and follow mode A, that out-of-range values are bounded, and that layout, labels and pictures
 * come out as expected. Message boxes are answered from answers queued on script, which also
 * records each box shown.
 */
#include "uiTestSupport.h"

#include "files/file.h"
#include "settings/valueRules.h"

#include "curves/curveGraphs.h"
#include "files/configFile.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/app/darkPalette.h"
#include "ui/curvedialogs/curveDialogs.h"
#include "ui/curvedialogs/handleShiftDialog.h"
#include "ui/curvedialogs/singleAxisDialog.h"
#include "ui/curvedialogs/singleKnobDialog.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/pixelBmpView.h"
#include "ui/widgets/settingsLineEdit.h"
#include "ui/widgets/uniqueID.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ms = modifySetting;
using platform::dialogs::button;

// Fixture shared by every test here: the base uiTest set-up followed by dialog registration, plus
// helpers that put the main window in a chosen mode and page and drive one dialog run.
class curveDialogs : public uiTest {
protected:
    // Registration runs after uiTest::SetUp, so each test starts with the base state in place and
    // the curve dialogs registered.
    void SetUp() override {
        uiTest::SetUp();
        registerCurveDialogs();
    }

    // The window with `modes` modes in use and a page (0 Axes, 1 Other) of mode
    // `active` selected.
    mainWindowLayout& startOn(int modes, int active, int page = 0) {
        mainWindowLayout& l = start().layout();
        showModes(l, modes, active, page);
        return l;
    }
    // Changing settings::numModes alone does not touch the widgets; setAllValuesFromSettings
    // refreshes them before the tab is chosen.
    void showModes(mainWindowLayout& l, int modes, int active, int page = 0) {
        settings::numModes = static_cast<std::uint8_t>(modes);
        l.setAllValuesFromSettings();
        // Each mode has two tabs in a row (Axes, then Other), so the index is 2 * mode + page;
        // mode 1's Other page, for example, is index 3.
        l.tab.tabControl->setCurrentIndex(2 * active + page);
    }

    // Clicks `opener`; once the dialog it opens runs, `drive` works it. A dialog that
    // `drive` leaves open is closed with its close box. Returns the dialog's result.
    template <typename dialog>
    int runFrom(QPushButton* opener, std::function<void(dialog&)> drive) {
        // Stays -1 when no dialog of the wanted type appears, because the failure path returns
        // before finished is connected.
        int result = -1;
        // click() does not return while the modal dialog runs. This zero-delay single-shot timer
        // is what lets the lambda run inside the dialog's own event loop, where activeModalWidget
        // is the new dialog.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // dynamic_cast yields null both when no modal widget is up and when the modal widget
            // is some other dialog type.
            auto* d = dynamic_cast<dialog*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "the button opened no dialog";
                return;
            }
            // Connected before drive runs, so a result is caught whether drive ends the dialog
            // (Set/Close gives 1 in these tests) or runFrom closes it below (the close box gives
            // 2).
            QObject::connect(d, &QDialog::finished, [&result](int r) { result = r; });
            drive(*d);
            // Without this close, a dialog left open would keep click() blocked and the test would
            // never return.
            if (d->isVisible())
                d->close();
        });
        timer.start(0);
        opener->click();
        return result;
    }
};

// setText alone does not commit the value; emitting focusLost runs the same path as leaving the
// box after typing, so clamping and model updates happen.
void typeInto(settingsLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->focusLost();
}

// Equality of the five analog settings, through analogSetting's own operator==, and the two flags;
// used to show an axis came back whole after undo or a close box.
bool sameAxis(const axisSettings& a, const axisSettings& b) {
    return a.sensitivity == b.sensitivity && a.asymmetry == b.asymmetry &&
           a.baseDeadzone == b.baseDeadzone && a.variableDeadzone == b.variableDeadzone &&
           a.curvature == b.curvature && a.disabled == b.disabled && a.inverted == b.inverted;
}

// The colour is packed with red in the low byte, then green, then blue; 0x00332211, for example,
// gives red 0x11, green 0x22 and blue 0x33. Both sides are masked to 24 bits, so alpha never
// affects the count.
int countColour(const QImage& picture, std::uint32_t colour) {
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += (picture.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return n;
}

// Edits go to tempAxis only; a confirmed copy writes the other axes at once, a refused one writes
// nothing, and Set/Close moves tempAxis into the axis. The dialog must leave uniqueID::nextID as
// it found it.
TEST_F(curveDialogs, axisDialogEditsTheCopyAndSetCloseStoresIt) {
    mainWindowLayout& l = startOn(1, 0);
    axisSettings& z = settings::modes[0].axes[2];
    z.sensitivity.set(2.0f);
    // Axis 4's sensitivity starts knob-controlled, to show that a copy replaces it with a plain
    // value.
    settings::modes[0].axes[4].sensitivity.knobControlled = true;
    l.setAllValuesFromSettings();
    // Answers are consumed in order: the sensitivity copy is confirmed and the curvature copy is
    // refused.
    script.answer(button::ok).answer(button::cancel);
    const int idsBefore = uniqueID::nextID;

    const int result =
        runFrom<singleAxisDialog>(l.axisGraphs[0][2].window, [&](singleAxisDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Z Axis Settings");
            settingsFloatSliderEditPair& sensitivity = d.pairs[0];
            EXPECT_EQ(sensitivity.sliderWindow->objectName(), "sensitivitySlider");
            EXPECT_EQ(sensitivity.editWindow->text(), "2");
            EXPECT_EQ(sensitivity.editWindow->geometry(), QRect(286, 86, 38, 21));

            // Slider centre and ends; then a typed value above the range.
            const std::pair<int, const char*> positions[] = {{500, "1"}, {1000, "10"}, {0, "0.1"}};
            for (const auto& [position, shown] : positions) {
                sensitivity.sliderWindow->setValue(position);
                EXPECT_EQ(sensitivity.editWindow->text(), shown) << position;
                EXPECT_FLOAT_EQ(ms::tempAxis.sensitivity.value, QString(shown).toFloat());
            }
            // 20 lies above the top bound of 10. The edit is rewritten to 10 and the slider moves
            // to its end, 1000.
            typeInto(sensitivity.editWindow, "20");
            EXPECT_EQ(sensitivity.editWindow->text(), "10");
            EXPECT_EQ(sensitivity.sliderWindow->value(), 1000);

            // pairs[4] is curvature; 2 is stored only at Set/Close, as checked after the run.
            typeInto(d.pairs[4].editWindow, "2");
            d.disabledCheckbox.window->click();
            EXPECT_TRUE(ms::tempAxis.disabled);

            // Copy goes into the other five axes at once, as plain values.
            d.copyButtons[0].window->click();
            for (int a : {0, 1, 3, 4, 5}) {
                EXPECT_FLOAT_EQ(settings::modes[0].axes[a].sensitivity.value, 10.0f) << a;
                EXPECT_FALSE(settings::modes[0].axes[a].sensitivity.knobControlled) << a;
            }
            EXPECT_FLOAT_EQ(z.sensitivity.value, 2.0f);
            EXPECT_EQ(l.axisSensitivity[0][0].window->text(), "10");
            // A refused copy changes nothing.
            d.copyButtons[4].window->click();
            EXPECT_FLOAT_EQ(settings::modes[0].axes[0].curvature.value, 1.4f);

            d.setClose.window->click();
        });

    // The two boxes shown are the sensitivity and curvature questions, in click order. Z then
    // holds tempAxis: sensitivity 10, curvature 2 and disabled.
    EXPECT_EQ(result, 1);
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[0].text, "Copy sensitivity value to all other axes?");
    EXPECT_EQ(script.boxes()[0].caption, "Copy to Other Axes");
    EXPECT_EQ(script.boxes()[1].text, "Copy curvature value to all other axes?");
    EXPECT_FLOAT_EQ(z.sensitivity.value, 10.0f);
    EXPECT_FLOAT_EQ(z.curvature.value, 2.0f);
    EXPECT_TRUE(z.disabled);
    EXPECT_EQ(l.axisCurvature[0][2].window->text(), "2");
    EXPECT_TRUE(l.axisDisabled[0][2].window->isChecked());
    EXPECT_EQ(uniqueID::nextID, idsBefore);
}

// Every "Copy > All" asks its own question, writes the other five axes of the mode and
// copies its groups on to the modes that follow mode A; the flags copy both flags,
// disabled's group first.
TEST_F(curveDialogs, copyToAllAxesForTheFlagsAndEveryValue) {
    // Three modes are in use, so each copy also reaches modes 1 and 2 through refreshCopiedGroup.
    mainWindowLayout& l = startOn(3, 0);
    std::vector<std::pair<int, int>> copied;
    // refreshCopiedGroup is wrapped so every call is recorded as a (mode, group) pair and still
    // reaches the original; the original is put back after the loop.
    const auto refresh = ms::refreshCopiedGroup;
    ms::refreshCopiedGroup = [&](int mode, int group) {
        copied.emplace_back(mode, group);
        refresh(mode, group);
    };
    // pair picks the slider pair and the member to check; groups is the exact sequence of refresh
    // calls expected.
    struct {
        int pair; // -1: the flags
        const char* typed;
        const char* question;
        std::vector<std::pair<int, int>> groups;
    } cases[] = {
        {-1,
         nullptr,
         "Copy disabled and inverted settings to all other axes?",
         {{1, ms::axisDisabledGroup},
          {2, ms::axisDisabledGroup},
          {1, ms::axisInvertedGroup},
          {2, ms::axisInvertedGroup}}},
        {1,
         "2.5",
         "Copy asymmetry scaling value to all other axes?",
         {{1, ms::axisAsymmetryGroup}, {2, ms::axisAsymmetryGroup}}},
        {2,
         "0.3",
         "Copy base deadzone value to all other axes?",
         {{1, ms::axisBaseDeadzoneGroup}, {2, ms::axisBaseDeadzoneGroup}}},
        {3,
         "0.4",
         "Copy variable deadzone value to all other axes?",
         {{1, ms::axisVariableDeadzoneGroup}, {2, ms::axisVariableDeadzoneGroup}}},
    };
    // Indexed by pair; entry 0 is never read, since the flags case uses -1 and the other cases use
    // 1 to 3.
    analogSetting axisSettings::*members[] = {nullptr, &axisSettings::asymmetry,
                                              &axisSettings::baseDeadzone,
                                              &axisSettings::variableDeadzone};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        copied.clear();
        script.answer(button::ok);
        // Axis 1 (Y) is opened each time. Drive never presses Set/Close, so runFrom ends every run
        // with the close box.
        runFrom<singleAxisDialog>(l.axisGraphs[0][1].window, [&](singleAxisDialog& d) {
            if (c.pair < 0) {
                d.disabledCheckbox.window->click();
                d.invertedCheckbox.window->click();
                d.copyCheckboxes.window->click();
            } else {
                typeInto(d.pairs[c.pair].editWindow, QString::fromLatin1(c.typed));
                d.copyButtons[c.pair].window->click();
            }
        });
        ASSERT_FALSE(script.boxes().empty());
        EXPECT_EQ(script.boxes().back().text, c.question);
        EXPECT_EQ(copied, c.groups);
        // Checks axes 0 and 2 to 5 in all three modes; axis 1 is the one being edited.
        for (int m = 0; m < 3; ++m)
            for (int a : {0, 2, 3, 4, 5}) {
                const axisSettings& x = settings::modes[m].axes[a];
                if (c.pair < 0) {
                    EXPECT_TRUE(x.disabled && x.inverted) << m << " " << a;
                } else {
                    EXPECT_FLOAT_EQ((x.*members[c.pair]).value, QString(c.typed).toFloat())
                        << m << " " << a;
                }
            }
        // The edited axis itself waits for Set/Close.
        EXPECT_FALSE(settings::modes[0].axes[1].disabled);
    }
    ms::refreshCopiedGroup = refresh;
}

// The close box drops every edit made in the dialog, and Undo Changes restores the axis as it was
// at opening, including knob control. A copy already made stays.
TEST_F(curveDialogs, axisDialogCloseBoxStoresNothingAndUndoBringsBackTheMode) {
    mainWindowLayout& l = startOn(1, 0);
    axisSettings& x = settings::modes[0].axes[0];
    x.baseDeadzone.set(0.3f);
    x.inverted = true;
    // Knob control is kept while the value is only shown.
    x.curvature = analogSetting(1.8f);
    x.curvature.knobControlled = true;
    x.curvature.knobValue = 0.25f;
    // A snapshot taken before the run; sameAxis against it shows both the undo and the close box
    // leave the axis whole.
    const axisSettings before = x;
    script.answer(button::ok);
    const int idsBefore = uniqueID::nextID;

    const int result =
        runFrom<singleAxisDialog>(l.axisGraphs[0][0].window, [&](singleAxisDialog& d) {
            EXPECT_EQ(d.windowTitle(), "X Axis Settings");
            EXPECT_TRUE(d.invertedCheckbox.window->isChecked());
            EXPECT_TRUE(ms::tempAxis.curvature.knobControlled);
            // pairs[2] is base deadzone. Undo must bring it back to 0.3, shown as slider position
            // 300 on its 0 to 1 scale.
            d.pairs[2].sliderWindow->setValue(900);
            d.invertedCheckbox.window->click();
            typeInto(d.pairs[4].editWindow, "3");
            // Typing a value into curvature turns the temporary copy into a plain value.
            EXPECT_FALSE(ms::tempAxis.curvature.knobControlled);

            // Undo reloads tempAxis from the stored axis, so the curvature knob control comes back
            // too.
            d.undoChanges.window->click();
            EXPECT_EQ(d.pairs[2].editWindow->text(), "0.3");
            EXPECT_EQ(d.pairs[2].sliderWindow->value(), 300);
            EXPECT_EQ(d.pairs[4].editWindow->text(), "1.8");
            EXPECT_TRUE(d.invertedCheckbox.window->isChecked());
            EXPECT_TRUE(sameAxis(ms::tempAxis, before));

            // Leaving the box without typing keeps the knob control.
            emit d.pairs[4].editWindow->focusLost();
            EXPECT_TRUE(ms::tempAxis.curvature.knobControlled);

            // Moves sensitivity off its stored value and copies it under the queued ok, so the
            // other axes get a value axis 0 does not keep.
            d.pairs[0].sliderWindow->setValue(750);
            d.copyButtons[0].window->click();
            // Enter does not end the dialog; Escape ends it as the close box does.
            QTest::keyClick(d.pairs[0].editWindow, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
            QTest::keyClick(d.pairs[0].editWindow, Qt::Key_Escape);
        });

    // 2 is the close-box result; Escape gives the same.
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(sameAxis(x, before));
    // The copy made before the close box stays.
    EXPECT_FLOAT_EQ(settings::modes[0].axes[1].sensitivity.value, ms::tempAxis.sensitivity.value);
    EXPECT_NE(x.sensitivity.value, settings::modes[0].axes[1].sensitivity.value);
    EXPECT_EQ(uniqueID::nextID, idsBefore);
}

// Values a file can hold that no control makes: opening brings the axis values to the
// nearest bound; the balance point, which only its dialog edits, stays as it came
// until the user moves it.
TEST_F(curveDialogs, outOfRangeValuesOpenAtTheNearestBound) {
    // Both pages are shown once before the loop; the dialogs are then opened from the Axes page.
    mainWindowLayout& l = startOn(1, 0);
    showPage(l, 1);
    showPage(l, 0);
    // Lower and upper bounds for sensitivity, asymmetry, base deadzone and variable deadzone, in
    // pair order; the loop below checks these four rows.
    const float bounds[][2] = {
        {0.1f, 10.0f}, {0.2f, 5.0f}, {0.0f, 1.0f}, {0.0f, 0.75f}, {1.0f, 4.0f}};
    const std::string path = tempPath("bad.jxc");
    // Zero counts as bad for sensitivity and asymmetry, whose lower bounds are 0.1 and 0.2; the
    // infinities and 1e30 test the top ends.
    for (const float bad : {-5.0f, 0.0f, 1e30f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // Each value starts from fresh settings, so nothing from the previous round is carried
        // over.
        settings::init();
        axisSettings& x = settings::modes[0].axes[0];
        for (analogSetting* a :
             {&x.sensitivity, &x.asymmetry, &x.baseDeadzone, &x.variableDeadzone, &x.curvature})
            a->set(bad);
        settings::modes[0].shiftX.set(bad);
        // Saving and reopening the file sends the values through the file path before the dialog
        // sees them.
        file::active = path;
        ASSERT_TRUE(file::saveCurrentFile());
        ASSERT_TRUE(file::openCurrentFile());
        runFrom<singleAxisDialog>(l.axisGraphs[0][0].window, [&](singleAxisDialog& d) {
            // Curvature runs 1 to 4 over positions 0 to 1000, so 250 gives 1 + 3 × 0.25 = 1.75,
            // the value checked below.
            d.pairs[4].sliderWindow->setValue(250);
            d.setClose.window->click();
        });
        const float stored[] = {x.sensitivity.value, x.asymmetry.value, x.baseDeadzone.value,
                                x.variableDeadzone.value, x.curvature.value};
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(stored[i], bounds[i][0]) << i;
            EXPECT_LE(stored[i], bounds[i][1]) << i;
        }
        EXPECT_FLOAT_EQ(stored[4], 1.75f);
        // A handle dialog closed with Set/Close and no edit must store shiftX exactly as loaded,
        // even when it is infinite.
        runFrom<handleShiftDialog>(l.setHandleCenter[0].window,
                                   [](handleShiftDialog& d) { d.setClose.window->click(); });
        EXPECT_EQ(settings::modes[0].shiftX.value, bad);
        // Once the slider is moved, the stored value comes from the slider and lies within ±1.5.
        runFrom<handleShiftDialog>(l.setHandleCenter[0].window, [](handleShiftDialog& d) {
            d.XRollSlider.sliderWindow->setValue(600);
            d.setClose.window->click();
        });
        EXPECT_LE(std::fabs(settings::modes[0].shiftX.value), 1.5f);
    }
}

// A value typed with more digits than the sliders' grid survives a Graph dialog that
// was only looked at: the model and the title stay as they were.
TEST_F(curveDialogs, setCloseWithoutAnEditChangesNothing) {
    // 1.23457 is finer than the slider grid. If Set/Close wrote the slider's value back, the
    // number, the title and the unsaved-changes flag would all change.
    mainWindowLayout& l = startOn(1, 0);
    typeInto(l.axisSensitivity[0][0].window, "1.23457");
    file::markUnchanged();
    window->SetWindowTitle();
    const QString title = window->windowTitle();
    const settings::mode before = settings::modes[0];
    const int result = runFrom<singleAxisDialog>(
        l.axisGraphs[0][0].window, [](singleAxisDialog& d) { d.setClose.window->click(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(settings::modes[0].axes[0].sensitivity.value, 1.23457f);
    EXPECT_TRUE(sameAxis(settings::modes[0].axes[0], before.axes[0]));
    window->SetWindowTitle();
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_FALSE(file::hasUnsavedChanges());
}

// A false entry in modeUseConstant holds that group equal to mode A in the later modes. When the
// active mode is not mode A, the held group's controls and its copy button are disabled; in mode A
// nothing is locked.
TEST_F(curveDialogs, axisDialogLocksWhatModeAHolds) {
    struct lockCase {
        int modes, active, heldGroup;
        QStringList disabled;
    };
    const lockCase cases[] = {
        {3,
         1,
         ms::axisSensitivityGroup,
         {"sensitivitySlider", "sensitivitySliderEdit", "copySensitivity"}},
        {3, 2, ms::axisDisabledGroup, {"disabledCheckbox", "copyCheckboxes"}},
        {2, 1, ms::axisInvertedGroup, {"invertedCheckbox", "copyCheckboxes"}},
        {3, 0, ms::axisCurvatureGroup, {}},
    };
    const char* const lockable[] = {
        "disabledCheckbox",      "invertedCheckbox", "copyCheckboxes",    "sensitivitySlider",
        "sensitivitySliderEdit", "copySensitivity",  "asymmetrySlider",   "copyAsymmetry",
        "baseDeadzoneSlider",    "copyBaseDeadzone", "varDeadzoneSlider", "copyVarDeadzone",
        "curvatureSlider",       "copyCurvature",
    };
    mainWindowLayout& l = start().layout();
    for (const lockCase& c : cases) {
        SCOPED_TRACE(c.heldGroup);
        // Every group but the one under test may differ, so only that group's controls should
        // lock.
        std::fill(std::begin(ms::modeUseConstant), std::end(ms::modeUseConstant), true);
        ms::modeUseConstant[c.heldGroup] = false;
        showModes(l, c.modes, c.active);
        // Axis 3 is the one titled Pitch.
        runFrom<singleAxisDialog>(l.axisGraphs[c.active][3].window, [&](singleAxisDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Pitch Axis Settings");
            for (const char* name : lockable) {
                const bool locked = c.disabled.contains(QString::fromLatin1(name));
                // Controls are found by object name. A failed ASSERT returns only from the lambda,
                // and runFrom still closes the dialog.
                auto* control = d.findChild<QWidget*>(name);
                ASSERT_NE(control, nullptr) << name;
                EXPECT_EQ(control->isEnabled(), !locked) << name;
            }
        });
    }
}

// Set/Close in mode A copies every held group into mode B, while a group that may differ keeps
// mode B's own value.
TEST_F(curveDialogs, axisSetCloseCopiesHeldGroupsIntoTheOtherModes) {
    mainWindowLayout& l = startOn(2, 0);
    showPage(l, 2);
    showPage(l, 0);
    std::fill(std::begin(ms::modeUseConstant), std::end(ms::modeUseConstant), true);
    // Marks sensitivity through curvature as held. The loop relies on those groups being numbered
    // one after another.
    for (int g = ms::axisSensitivityGroup; g <= ms::axisCurvatureGroup; ++g)
        ms::modeUseConstant[g] = false;
    runFrom<singleAxisDialog>(l.axisGraphs[0][5].window, [&](singleAxisDialog& d) {
        const char* typed[] = {"3", "2", "0.5", "0.7", "3.5"};
        // Types into all five pairs in pair order: sensitivity, asymmetry, base deadzone, variable
        // deadzone, curvature.
        for (int i = 0; i < singleAxisDialog::pairCount; ++i)
            typeInto(d.pairs[i].editWindow, typed[i]);
        d.disabledCheckbox.window->click();
        d.setClose.window->click();
    });
    const axisSettings& a = settings::modes[0].axes[5];
    const axisSettings& b = settings::modes[1].axes[5];
    EXPECT_FLOAT_EQ(a.sensitivity.value, 3.0f);
    EXPECT_FLOAT_EQ(a.asymmetry.value, 2.0f);
    EXPECT_EQ(b.sensitivity, a.sensitivity);
    EXPECT_EQ(b.asymmetry, a.asymmetry);
    EXPECT_EQ(b.baseDeadzone, a.baseDeadzone);
    EXPECT_EQ(b.variableDeadzone, a.variableDeadzone);
    EXPECT_EQ(b.curvature, a.curvature);
    // Group 2 may differ, so mode B keeps its own flag.
    EXPECT_TRUE(a.disabled);
    EXPECT_FALSE(b.disabled);
    // Mode B's sensitivity box on the main window is refreshed along with the model.
    EXPECT_EQ(l.axisSensitivity[1][5].window->text(), "3");
}

// The force labels show the force at full output at each end of the curve and move with it; the
// graph is redrawn on each edit.
TEST_F(curveDialogs, axisDialogShowsTheForceAtFullOutputAndRedrawsTheCurve) {
    mainWindowLayout& l = startOn(1, 0);
    runFrom<singleAxisDialog>(l.axisGraphs[0][0].window, [&](singleAxisDialog& d) {
        QLabel* top = d.forceDisplayTop.window;
        QLabel* bottom = d.forceDisplayBottom.window;
        // Defaults: 1.05 x 10000 / 5.2 x 5.2 x 0.00011 lb, at 610 +- 157 (1.05 / 1.17
        // of the 176-pixel half span).
        EXPECT_EQ(top->text(), "Max: 1.16 lb");
        EXPECT_EQ(top->pos(), QPoint(767, 22));
        EXPECT_EQ(bottom->text(), "Max: 1.16 lb");
        EXPECT_EQ(bottom->pos(), QPoint(453, 413));
        EXPECT_EQ(top->width(), 95);

        // With asymmetry 5 the bottom force falls to about a fifth (1.16 / 5 ≈ 0.231), and its
        // label moves to where that end of the curve now lies.
        typeInto(d.pairs[1].editWindow, "5");
        EXPECT_EQ(bottom->text(), "Max: 0.231 lb");
        EXPECT_EQ(bottom->pos(), QPoint(579, 413));
        EXPECT_EQ(top->pos(), QPoint(767, 22));
        // Inverting swaps the two labels' heights: top goes to 413 and bottom to 22.
        d.invertedCheckbox.window->click();
        EXPECT_EQ(top->pos(), QPoint(767, 413));
        EXPECT_EQ(bottom->pos(), QPoint(579, 22));

        // Colour counts show the curve, the variable-deadzone part and the grid were all drawn.
        const QImage& picture = d.axisGraph->picture();
        EXPECT_EQ(d.axisGraph->geometry(), QRect(460, 40, 370, 370));
        EXPECT_GT(countColour(picture, curveGraphs::axisCurveColour), 300);
        EXPECT_GT(countColour(picture, curveGraphs::axisWithVariableDeadzoneColour), 0);
        EXPECT_GT(countColour(picture, curveGraphs::gridColour), 0);
        // A disabled axis is flat: the redraw leaves nothing of the old curve.
        d.disabledCheckbox.window->click();
        const QImage& flat = d.axisGraph->picture();
        for (int y = 0; y < flat.height(); ++y)
            for (int x = 0; x < flat.width(); ++x)
                if ((flat.pixel(x, y) & 0xFFFFFF) == qRgb(64, 255, 0)) {
                    ASSERT_TRUE(y == flat.height() / 2 || y == flat.height() / 2 + 1)
                        << x << "," << y;
                }
        EXPECT_GT(countColour(flat, curveGraphs::axisCurveColour), 300);
    });

    // Axis 3 is a rotation axis, so its force is shown as a torque.
    runFrom<singleAxisDialog>(l.axisGraphs[0][3].window, [](singleAxisDialog& d) {
        EXPECT_TRUE(d.forceDisplayTop.window->text().endsWith(" in-lb"));
    });
    // The unit choice is a global read when the dialog opens, and it is reset so later tests see
    // imperial units.
    configFile::useMetricUnits = true;
    runFrom<singleAxisDialog>(l.axisGraphs[0][0].window, [](singleAxisDialog& d) {
        EXPECT_EQ(d.forceDisplayTop.window->text(), "Max: 526 g");
    });
    configFile::useMetricUnits = false;
}

// The force at full output stays whole inside the dialog, whatever its length or the
// place where the curve ends: rotation axes, metric units, no variable deadzone.
TEST_F(curveDialogs, axisForceLabelsStayInsideTheDialog) {
    // Each of the six label sets is checked with variable deadzone at 0.2 and at 0, which moves
    // where the curve ends.
    mainWindowLayout& l = startOn(1, 0);
    for (bool metric : {false, true})
        for (int axis : {0, 3, 5}) {
            SCOPED_TRACE(std::to_string(axis) + (metric ? " metric" : ""));
            configFile::useMetricUnits = metric;
            runFrom<singleAxisDialog>(l.axisGraphs[0][axis].window, [](singleAxisDialog& d) {
                for (const char* deadzone : {"0.2", "0"}) {
                    typeInto(d.pairs[3].editWindow, deadzone);
                    for (QLabel* label : {d.forceDisplayTop.window, d.forceDisplayBottom.window}) {
                        // The dialog, or its scrolled content where the screen is smaller.
                        const QWidget* area = label->parentWidget();
                        EXPECT_TRUE(area->rect().contains(label->geometry()))
                            << label->text().toStdString() << " at " << label->x() << ","
                            << label->y() << " " << label->width() << "x" << label->height()
                            << " in " << area->width() << "x" << area->height();
                        // A label narrower than its size hint would cut its text even while it
                        // lies inside the area.
                        EXPECT_GE(label->width(), label->sizeHint().width());
                    }
                }
            });
        }
    configFile::useMetricUnits = false;
}

// The four knob positions keep minimum < center < deadzone end < maximum. A moved position pushes
// the others so each stays at least one step apart, and typed values are bounded to 0..4095.
TEST_F(curveDialogs, knobOrderingRuleMovesTheOtherPositions) {
    struct orderCase {
        int moved;
        int to;
        bool typed;
        // minimum, maximum, center, deadzone end afterwards
        int expected[4];
    };
    using sk = singleKnobDialog;
    // From 720, 3375, 1980 and 2114. Minimum to 2000 pushes center to 2001. Maximum to 1000 pushes
    // deadzone end to 999, center to 998. Deadzone end to 721 pushes center to 720, minimum to
    // 719. Typed 5000 is held to 4095.
    const orderCase cases[] = {
        {sk::minimumPosition, 2000, false, {2000, 3375, 2001, 2114}},
        {sk::maximumPosition, 1000, false, {720, 1000, 998, 999}},
        {sk::deadzoneEndPosition, 721, false, {719, 3375, 720, 721}},
        {sk::centerPosition, 3374, true, {720, 3376, 3374, 3375}},
        {sk::maximumPosition, 5000, true, {720, 4095, 1980, 2114}},
    };
    // Page 1 is the Other tab, where the knob graphs are; knob 1 is the right knob.
    mainWindowLayout& l = startOn(1, 0, 1);
    const settings::knobRangeSettings range = settings::modes[0].knobRange[1];
    ASSERT_EQ(range.minimum, 720);
    ASSERT_EQ(range.maximum, 3375);
    ASSERT_EQ(settings::modes[0].knobCenter[1].center, 1980);
    ASSERT_EQ(settings::modes[0].knobCenter[1].deadzoneEnd, 2114);
    for (const orderCase& c : cases) {
        SCOPED_TRACE(c.to);
        const int result = runFrom<sk>(l.knobGraphs[0][1].window, [&](sk& d) {
            EXPECT_EQ(d.windowTitle(), "Right Knob Settings");
            if (c.typed)
                typeInto(d.pairs[c.moved].editWindow, QString::number(c.to));
            else
                d.pairs[c.moved].sliderWindow->setValue(c.to);
            const int values[4] = {ms::tempKnobRange.minimum, ms::tempKnobRange.maximum,
                                   ms::tempKnobCenter.center, ms::tempKnobCenter.deadzoneEnd};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(values[i], c.expected[i]) << i;
                EXPECT_EQ(d.pairs[i].editWindow->text(), QString::number(c.expected[i])) << i;
                EXPECT_EQ(d.pairs[i].sliderWindow->value(), c.expected[i]) << i;
            }
        });
        // Every run ends with the close box (2), so the stored range must keep its starting
        // values.
        EXPECT_EQ(result, 2);
        EXPECT_EQ(settings::modes[0].knobRange[1].minimum, range.minimum);
        EXPECT_EQ(settings::modes[0].knobRange[1].maximum, range.maximum);
    }
}

// In mode B the positions held equal to mode A are locked: the moved one stops short of
// them instead of pushing them.
TEST_F(curveDialogs, knobOrderingStopsShortOfPositionsLockedInModeB) {
    using sk = singleKnobDialog;
    // Mode B of two. Marking the center group true lets center differ while the range and the
    // deadzone end stay held equal to mode A.
    mainWindowLayout& l = startOn(2, 1, 1);
    ms::modeUseConstant[ms::knobCenterGroup] = true;
    l.updateModeConstantDisabling();
    ASSERT_EQ(settings::activeMode, 1);
    const settings::knobRangeSettings range = settings::modes[0].knobRange[1];
    const settings::knobCenterSettings centre = settings::modes[0].knobCenter[1];
    struct {
        int to;
        bool typed;
        int expected;
    } cases[] = {{600, false, 721}, {3374, true, 2113}, {1500, false, 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const int result = runFrom<sk>(l.knobGraphs[1][1].window, [&](sk& d) {
            ASSERT_TRUE(d.pairs[sk::centerPosition].sliderWindow->isEnabled());
            if (c.typed)
                typeInto(d.pairs[sk::centerPosition].editWindow, QString::number(c.to));
            else
                d.pairs[sk::centerPosition].sliderWindow->setValue(c.to);
            EXPECT_EQ(ms::tempKnobCenter.center, c.expected);
            EXPECT_EQ(d.pairs[sk::centerPosition].editWindow->text(), QString::number(c.expected));
            EXPECT_EQ(d.pairs[sk::centerPosition].sliderWindow->value(), c.expected);
            EXPECT_EQ(ms::tempKnobRange.minimum, range.minimum);
            EXPECT_EQ(ms::tempKnobRange.maximum, range.maximum);
            EXPECT_EQ(ms::tempKnobCenter.deadzoneEnd, centre.deadzoneEnd);
            d.setClose.window->click();
        });
        EXPECT_EQ(result, 1);
        const settings::mode& b = settings::modes[1];
        EXPECT_EQ(b.knobCenter[1].center, c.expected);
        EXPECT_EQ(b.knobRange[1].minimum, range.minimum);
        EXPECT_EQ(b.knobRange[1].maximum, range.maximum);
        EXPECT_EQ(b.knobCenter[1].deadzoneEnd, centre.deadzoneEnd);
        // Set/Close in mode B changes only mode B; mode A's center stays.
        EXPECT_EQ(settings::modes[0].knobCenter[1].center, centre.center);
    }
}

// Out-of-range values are clamped at opening and the clamped copy is stored on Set/Close. Held
// groups are copied into mode B, and controls for held groups stay disabled in mode B whatever the
// deadzone checkbox does.
TEST_F(curveDialogs, knobSetCloseStoresTheClampedCopyAndFollowsTheModeRules) {
    mainWindowLayout& l = startOn(2, 0, 1);
    // The deadzone end may differ between modes, so it is not copied and is editable in mode A.
    ms::modeUseConstant[ms::knobDeadzoneEndGroup] = true;
    // Out of the editable range, as a file may hold it; opening holds it to its rule.
    settings::knobRangeSettings& range = settings::modes[0].knobRange[0];
    range.minimum = 4095;
    range.inverted = true;
    settings::modes[1].knobRange[0].inverted = true;
    // normalise runs before opening, and the dialog still shows 4092: the minimum must leave three
    // positions above it, 4095 - 3.
    settings::normalise();
    const int result =
        runFrom<singleKnobDialog>(l.knobGraphs[0][0].window, [&](singleKnobDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Left Knob Settings");
            EXPECT_EQ(d.pairs[0].editWindow->text(), "4092");
            EXPECT_EQ(d.pairs[0].sliderWindow->maximum(), 4092);
            // For the same reason the maximum cannot go below 3, one step each for minimum, center
            // and deadzone end.
            EXPECT_EQ(d.pairs[1].sliderWindow->minimum(), 3);
            EXPECT_TRUE(d.invertedCheckbox.window->isChecked());
            EXPECT_EQ(d.knobGraph->geometry(), QRect(460, 40, 370, 305));
            EXPECT_GT(countColour(d.knobGraph->picture(), curveGraphs::knobCurveColour), 100);

            QSlider* deadzoneEnd = d.pairs[3].sliderWindow;
            EXPECT_TRUE(deadzoneEnd->isEnabled());
            // Turning the center deadzone off disables the deadzone end pair, and turning it back
            // on re-enables it.
            d.useCenterDeadzoneCheckbox.window->click();
            EXPECT_FALSE(deadzoneEnd->isEnabled());
            EXPECT_FALSE(d.pairs[3].editWindow->isEnabled());
            d.useCenterDeadzoneCheckbox.window->click();
            EXPECT_TRUE(deadzoneEnd->isEnabled());
            d.invertedCheckbox.window->click();
            d.setClose.window->click();
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(range.minimum, 4092);
    EXPECT_FALSE(range.inverted);
    EXPECT_EQ(range.knob, 0);
    // Held groups follow mode A; the deadzone end may differ and is left.
    EXPECT_EQ(settings::modes[1].knobRange[0].minimum, 4092);
    EXPECT_FALSE(settings::modes[1].knobRange[0].inverted);
    EXPECT_EQ(l.knobMinimum[0][0].window->text(), "4092");

    // Mode B, the deadzone end held equal to mode A: its pair stays disabled.
    ms::modeUseConstant[ms::knobDeadzoneEndGroup] = false;
    ms::modeUseConstant[ms::knobUseDeadzoneGroup] = true;
    l.updateModeConstantDisabling();
    // Index 3 is mode 1's Other page (2 × 1 + 1).
    l.tab.tabControl->setCurrentIndex(3);
    runFrom<singleKnobDialog>(l.knobGraphs[1][0].window, [&](singleKnobDialog& d) {
        EXPECT_FALSE(d.pairs[3].sliderWindow->isEnabled());
        EXPECT_FALSE(d.pairs[0].sliderWindow->isEnabled());
        d.useCenterDeadzoneCheckbox.window->click();
        d.useCenterDeadzoneCheckbox.window->click();
        EXPECT_FALSE(d.pairs[3].sliderWindow->isEnabled());
    });
}

// The balance dialog edits tempShiftX and tempShiftY. Undo reloads them, Set/Close stores them and
// copies them to mode B while the group is held, and the close box stores nothing.
TEST_F(curveDialogs, handleCentreDialogEditsTheBalancePoint) {
    mainWindowLayout& l = startOn(2, 0, 1);
    ASSERT_FALSE(ms::modeUseConstant[ms::handleCenterGroup]);
    settings::mode& a = settings::modes[0];
    a.shiftX = analogSetting(0.4f);
    a.shiftX.knobControlled = true;
    a.shiftY.set(-0.5f);
    const int idsBefore = uniqueID::nextID;

    const int result =
        runFrom<handleShiftDialog>(l.setHandleCenter[0].window, [&](handleShiftDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Handle Center Balance Settings");
            EXPECT_FALSE(d.picture().isNull());
            // The buttons are looked up by object name, so the name strings are part of what is
            // tested.
            auto* undo = d.findChild<QPushButton*>("1801");
            auto* setClose = d.findChild<QPushButton*>("1802");
            ASSERT_NE(undo, nullptr);
            ASSERT_NE(setClose, nullptr);
            EXPECT_EQ(undo->text(), "Undo Changes");
            EXPECT_EQ(setClose->text(), "Set/Close");
            EXPECT_EQ(d.YPitchSlider.editWindow->pos(), QPoint(104, 200));
            EXPECT_EQ(d.XRollSlider.editWindow->pos(), QPoint(313, 200));
            EXPECT_EQ(d.YPitchSlider.editWindow->text(), "-0.5");

            // The top end is +1.5, the bottom end -1.5.
            d.YPitchSlider.sliderWindow->setValue(0);
            EXPECT_EQ(d.YPitchSlider.editWindow->text(), "1.5");
            EXPECT_FLOAT_EQ(ms::tempShiftY.value, 1.5f);
            d.YPitchSlider.sliderWindow->setValue(1000);
            EXPECT_FLOAT_EQ(ms::tempShiftY.value, -1.5f);
            typeInto(d.XRollSlider.editWindow, "0.9");
            // Undo restores both edits, X's knob control included; operator== on analogSetting
            // compares tempShiftX with the stored one.
            undo->click();
            EXPECT_EQ(d.XRollSlider.editWindow->text(), "0.4");
            EXPECT_EQ(d.YPitchSlider.editWindow->text(), "-0.5");
            EXPECT_EQ(ms::tempShiftX, a.shiftX);

            typeInto(d.YPitchSlider.editWindow, "0.25");
            setClose->click();
        });

    EXPECT_EQ(result, 1);
    EXPECT_FLOAT_EQ(a.shiftY.value, 0.25f);
    // X was only shown: it keeps its knob control.
    EXPECT_TRUE(a.shiftX.knobControlled);
    // The handle-centre group is held, so mode B takes both of mode A's shifts.
    EXPECT_EQ(settings::modes[1].shiftY, a.shiftY);
    EXPECT_EQ(settings::modes[1].shiftX, a.shiftX);
    EXPECT_EQ(uniqueID::nextID, idsBefore);

    // The second run moves X and leaves by the close box, so X must stay as the first run stored
    // it.
    const settings::mode stored = a;
    EXPECT_EQ(runFrom<handleShiftDialog>(l.setHandleCenter[0].window,
                                         [&](handleShiftDialog& d) {
                                             d.XRollSlider.sliderWindow->setValue(100);
                                             d.close();
                                         }),
              2);
    EXPECT_EQ(a.shiftX, stored.shiftX);
}

// Contrast ratio of two colours as the accessibility guidelines measure it.
double contrast(QColor a, QColor b) {
    auto luminance = [](QColor c) {
        auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The dialog is built directly for each palette and grabbed as an image, so the outline around the
// stick's base is checked against the dialog background it sits on.
TEST_F(curveDialogs, theHandlePictureStaysVisibleOnLightAndDarkThemes) {
    start();
    for (const QPalette& palette : {QApplication::palette(), darkPalette()}) {
        SCOPED_TRACE(palette.color(QPalette::Window).name().toStdString());
        handleShiftDialog d(window.get());
        d.setPalette(palette);
        const QImage shown = d.grab().toImage();
        // The top edge of the stick's base under the front view, and the ground inside it.
        const QColor outline = shown.pixelColor(97, 312);
        const QColor ground = shown.pixelColor(97, 325);
        EXPECT_EQ(ground, palette.color(QPalette::Window));
        EXPECT_GE(contrast(outline, ground), 3.0)
            << outline.name().toStdString() << " on " << ground.name().toStdString();
    }
}

} // namespace
