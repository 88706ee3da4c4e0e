/*
 * Drives the feature dialogs opened from the main window with real mouse and keyboard events, and
 * checks what they store in the settings model and in the settings block built for sending.
 * control finds a control by its numeric object name; choose, click and type act as a user would;
 * runFrom clicks an opener, waits for the modal dialog and runs a driver on it before closing it.
 * currentBlock rebuilds the block from the model, and loadBlock parses a block back into a fresh
 * model, so a stored value can be checked on both sides. dialogCases lists, for each dialog, its
 * ids, template size, how to switch the feature on and open it, what to edit and what must be
 * stored. The tests run those cases and then several dialog-specific behaviours.
 */
#include "uiTestSupport.h"

#include "settings/modifySetting.h"
#include "settings/prebuiltSettings.h"
#include "settings/settings.h"
#include "ui/app/defaultFont.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/settingsdialogs/buttonsDialogs.h"
#include "ui/settingsdialogs/featureDialogs.h"
#include "ui/widgets/dialogUnits.h"
#include "ui/widgets/joystickButtonsCheckBoxSelector.h"
#include "ui/widgets/settingsLineEdit.h"
#include "ui/widgets/uniqueID.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using dialogDriver = std::function<void(QDialog&)>;

// Controls carry their numeric id as object name. A missing one records a failure and returns null
// while the test continues.
template <class T> T* control(QDialog& d, int id) {
    T* c = d.findChild<T*>(QString::number(id));
    EXPECT_NE(c, nullptr) << "no control " << id;
    return c;
}

// The dialog as the window in front, so its controls can take the keyboard focus.
void activate(QDialog& d) {
    // Waits up to 60000 ms for the dialog to become the active window, which the clicks and key
    // input below depend on.
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 60000));
}

// Picks entry `index` from the drop-down's list as a user does, so the dialog sees the
// same notification as from a mouse.
void choose(QComboBox* dropDown, int index) {
    // Opens the popup and scrolls entry `index` into view so its rectangle lies inside the
    // viewport, then clicks its centre and waits for the popup to close. The final check confirms
    // that the click landed on that entry.
    ASSERT_NE(dropDown, nullptr);
    dropDown->showPopup();
    QAbstractItemView* view = dropDown->view();
    const QModelIndex item = view->model()->index(index, 0);
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 60000));
    ASSERT_EQ(dropDown->currentIndex(), index);
}

joystickButtonsCheckBoxSelector& selectorOf(QDialog& d) {
    // dynamic_cast on a reference throws std::bad_cast when the dialog is not a button-selector
    // dialog.
    return dynamic_cast<buttonSelectorDialogBase&>(d).selector;
}

void click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    // A check box reacts on its box and caption only, not on the whole width it was given.
    const QPoint at = qobject_cast<QCheckBox*>(b) ? QPoint(6, b->height() / 2) : b->rect().center();
    QTest::mouseClick(b, Qt::LeftButton, {}, at);
}

// Replaces the edit's text by keystrokes. Focus is required for keyClicks to reach the edit, and
// selectAll makes the typing overwrite rather than append.
void type(QDialog& d, int id, const char* text) {
    auto* edit = control<settingsLineEdit>(d, id);
    ASSERT_NE(edit, nullptr);
    // A drop-down's list that just closed may have taken the activation with it.
    activate(d);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// No caption runs under a control beside it or past the dialog's edges.
void expectCaptionsReadable(QDialog& d) {
    // Only direct children are compared. A caption's extent is its position plus its size hint,
    // the space its text needs; it is checked against the dialog's rectangle and against every
    // sibling except group boxes and other captions.
    const auto children = d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QLabel* label : d.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect text(label->pos(), label->sizeHint());
        EXPECT_TRUE(d.rect().contains(text)) << label->text().toStdString();
        for (QWidget* w : children) {
            if (w != label && !qobject_cast<QGroupBox*>(w) && !qobject_cast<QLabel*>(w)) {
                EXPECT_FALSE(text.intersects(w->geometry()))
                    << label->text().toStdString() << " under " << w->objectName().toStdString();
            }
        }
    }
}

// Clicks `opener` and runs `drive` on the modal dialog it opens; the dialog's result, or
// 0 when none opened. A dialog that `drive` leaves open is closed by its close box.
int runFrom(QAbstractButton* opener, const dialogDriver& drive) {
    // The poll timer is started before the click so it can fire while the modal dialog opened by
    // the click runs. Each 1 ms tick looks for an active modal dialog, and `opened` makes sure the
    // driver runs only once.
    int result = 0;
    bool opened = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || opened)
            return;
        opened = true;
        poll.stop();
        // Records the code the dialog finishes with; the tests expect 2 after the close box and 1
        // after Set/Close.
        QObject::connect(d, &QDialog::finished, [&result](int r) { result = r; });
        activate(*d);
        drive(*d);
        // Closing a dialog the driver left open ends the modal run, which lets the click return.
        if (d->isVisible())
            d->close();
    });
    poll.start();
    opener->click();
    // If no dialog ever opened, the timer is stopped here and 0 is returned.
    poll.stop();
    EXPECT_TRUE(opened);
    return result;
}

// The settings block a send or save carries now.
std::vector<std::uint8_t> currentBlock() {
    // Clearing upToDate forces a rebuild from the current model; the block is the first `size`
    // bytes of data.
    prebuiltSettings::upToDate = false;
    prebuiltSettings::prebuildAllSettings();
    return {prebuiltSettings::data.begin(),
            prebuiltSettings::data.begin() + prebuiltSettings::size};
}

// The model a joystick given `block` would hold.
void loadBlock(const std::vector<std::uint8_t>& block) {
    // The model is reset first so that only values parsed from `block` remain; allocate sizes the
    // buffer before the copy.
    settings::init();
    prebuiltSettings::allocate(static_cast<std::int32_t>(block.size()));
    std::copy(block.begin(), block.end(), prebuiltSettings::data.begin());
    prebuiltSettings::parseAllPrebuilt();
}

class featureDialogs : public uiTest {
protected:
    void SetUp() override {
        uiTest::SetUp();
        // Dialogs are registered before any test opens one.
        registerFeatureDialogs();
    }
    void TearDown() override {
        uiTest::TearDown();
        // The prebuilt block is reset after the base teardown, so the next test builds it from
        // scratch.
        prebuiltSettings::reset();
    }

    // Shows and activates the window and waits until it is active, so that clicks and focus
    // changes reach its controls.
    mainWindowLayout& startShown() {
        mainWindow& w = start();
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w.layout();
    }

    // The tests treat tab 1 as mode A's page and tab 3 as mode B's, as their activeMode checks
    // show.
    void selectTab(int index) { window->layout().tab.tabControl->setCurrentIndex(index); }
};

// One row per feature dialog. The ids from templateId+1 through setCloseId are the controls
// checked for the font, widthUnits and heightUnits give the template size in dialog units, and use
// is null for dialogs with no on/off box.
struct dialogCase {
    const char* name;
    int templateId;
    const char* caption;
    int widthUnits, heightUnits;
    int setCloseId;
    // The check box that switches the feature on (its Set button is disabled while off).
    std::function<settingsBoolCheckbox*(mainWindowLayout&)> use;
    std::function<QPushButton*(mainWindowLayout&)> opener;
    // Must change at least one stored value, since the block after Set/Close is expected to differ
    // from the one before.
    dialogDriver edit;
    // What Set/Close stored, looked at in mode A.
    std::function<void()> stored;
    // What the main window shows of it afterwards.
    std::function<void(mainWindowLayout&)> shown = nullptr;
};

// The check lambdas read mode A through m, a reference to settings::modes.
std::vector<dialogCase> dialogCases() {
    const auto& m = settings::modes;
    return {
        {"led", 400, "LED Settings", 128, 67, 405, nullptr,
         [](mainWindowLayout& l) { return l.ledSettingsButton.window; },
         [](QDialog& d) {
             choose(control<QComboBox>(d, 403), 0);
             // Entry 2 of the output list is stored as LEDoutput 2.
             choose(control<QComboBox>(d, 404), 2);
         },
         [] {
             EXPECT_FALSE(settings::ledHighBrightness);
             EXPECT_EQ(settings::LEDoutput, 2);
         }},
        {"cruise control", 500, "Cruise Control", 111, 96, 511,
         [](mainWindowLayout& l) { return &l.useCruiseControl[0]; },
         [](mainWindowLayout& l) { return l.setCruiseControl[0].window; },
         [](QDialog& d) {
             click(control<QCheckBox>(d, 501));
             choose(control<QComboBox>(d, 503), 4);
             click(control<QCheckBox>(d, 505)); // X on
             click(control<QCheckBox>(d, 506)); // Y off
             click(control<QCheckBox>(d, 510)); // Yaw on
         },
         [&m] {
             EXPECT_FALSE(m[0].cruiseControl.toggle);
             EXPECT_EQ(m[0].cruiseControl.button, 4);
             // 0x21 sets bits 0 and 5, X and Yaw; Y, on by default, is now off.
             // valuesNoEntryShowsAreKept gets 0x03 from the same default plus X.
             EXPECT_EQ(m[0].cruiseControl.axes, 0x21);
         }},
        {"reorder axes", 900, "Reorder Axes", 160, 162, 918,
         [](mainWindowLayout& l) { return &l.useReorderedAxes[0]; },
         [](mainWindowLayout& l) { return l.setAxisOrder[0].window; },
         [](QDialog& d) {
             // Picking 3 in the first row swaps it with the row that held 3, giving {3,1,2,0,...};
             // the fourth row, id 908, now shows X.
             choose(control<QComboBox>(d, 902), 3);
             EXPECT_EQ(control<QComboBox>(d, 908)->currentText(), "X (1)");
         },
         [&m] {
             const std::uint8_t expected[8] = {3, 1, 2, 0, 4, 5, 6, 7};
             EXPECT_TRUE(std::equal(expected, expected + 8, m[0].reorderAxes.order));
         }},
        {"add knob to axis", 1600, "Add Knob To Axis Settings", 131, 110, 1608,
         [](mainWindowLayout& l) { return &l.useKnobAddedToAxis[0]; },
         [](mainWindowLayout& l) { return l.setKnobAddedToAxis[0].window; },
         [](QDialog& d) {
             choose(control<QComboBox>(d, 1602), 1);
             choose(control<QComboBox>(d, 1604), 4);
             click(control<QCheckBox>(d, 1605));
             click(control<QCheckBox>(d, 1606));
             type(d, 1607, "2.5");
         },
         [&m] {
             EXPECT_TRUE(m[0].addKnobToAxis.rightKnob);
             EXPECT_EQ(m[0].addKnobToAxis.axis, 4);
             EXPECT_TRUE(m[0].addKnobToAxis.bidirectional);
             EXPECT_TRUE(m[0].addKnobToAxis.inverted);
             EXPECT_NEAR(m[0].addKnobToAxis.scalingFactor, 2.5f, 0.001f);
         }},
        {"autofire", 1200, "Autofire Settings", 131, 76, 1204,
         [](mainWindowLayout& l) { return &l.useAutofire[0]; },
         [](mainWindowLayout& l) { return l.setAutofire[0].window; },
         [](QDialog& d) {
             choose(control<QComboBox>(d, 1202), 6);
             type(d, 1203, "120");
         },
         [&m] {
             EXPECT_EQ(m[0].autofire.button, 6);
             EXPECT_EQ(m[0].autofire.period, 120);
         }},
        {"motor constant", 1400, "Motor Constant Settings", 131, 116, 1412,
         [](mainWindowLayout& l) { return &l.useConstantOutput[0]; },
         [](mainWindowLayout& l) { return l.setMotorConstant[0].window; },
         [](QDialog& d) {
             choose(control<QComboBox>(d, 1411), 0);
             type(d, 1409, "3.5");
             type(d, 1408, "9");
             click(control<QCheckBox>(d, 1404)); // Z off
         },
         [&m] {
             EXPECT_FALSE(m[0].motorConstant.highSpeed);
             EXPECT_NEAR(m[0].motorConstant.activationPoint, 3.5f, 0.001f);
             EXPECT_EQ(m[0].motorConstant.pulsePeriod, 9);
             // Z off clears bit 2: 0x3F - 0x04 = 0x3B. The pulse axes keep all six.
             EXPECT_EQ(m[0].motorExtended.constantAxes, 0x3B);
             EXPECT_EQ(m[0].motorExtended.pulseAxes, 0x3F);
         }},
        {"motor pulse", 1500, "Motor Pulse Settings", 131, 116, 1512,
         [](mainWindowLayout& l) { return &l.usePulsedOutput[0]; },
         [](mainWindowLayout& l) { return l.setMotorPulse[0].window; },
         [](QDialog& d) {
             choose(control<QComboBox>(d, 1511), 0);
             type(d, 1509, "0.75");
             type(d, 1508, "40");
             click(control<QCheckBox>(d, 1502)); // X off
         },
         [&m] {
             EXPECT_FALSE(m[0].motorPulse.highSpeed);
             EXPECT_NEAR(m[0].motorPulse.activationPoint, 0.75f, 0.001f);
             EXPECT_EQ(m[0].motorPulse.pulseLength, 40);
             // X off clears bit 0: 0x3F - 0x01 = 0x3E. The constant axes keep all six.
             EXPECT_EQ(m[0].motorExtended.pulseAxes, 0x3E);
             EXPECT_EQ(m[0].motorExtended.constantAxes, 0x3F);
         }},
        {"disable buttons", 800, "Disable Buttons", 263, 176, 802, nullptr,
         [](mainWindowLayout& l) { return l.setDisabledButtons[0].window; },
         [](QDialog& d) {
             // Buttons 0, 1 and 31 give 0x80000003, and the window's label counts 3.
             for (int b : {0, 1, 31})
                 click(selectorOf(d).buttons[b]);
         },
         [&m] { EXPECT_EQ(m[0].disabledButtons.buttons, 0x80000003u); },
         [](mainWindowLayout& l) {
             EXPECT_EQ(l.disabledButtonsLabel[0].window->text(), "Disabled Buttons: 3");
         }},
        {"toggled buttons", 1300, "Toggled Buttons", 263, 176, 1302, nullptr,
         [](mainWindowLayout& l) { return l.setToggledButtons[0].window; },
         [](QDialog& d) { click(control<QPushButton>(d, 1301)); },
         [&m] { EXPECT_EQ(m[0].toggledButtons.buttons, 0xFFFFFFFFu); },
         [](mainWindowLayout& l) {
             // Check/Uncheck All sets all 32 bits, starting from none.
             EXPECT_EQ(l.toggledButtonsLabel[0].window->text(), "Toggled Buttons: 32");
         }},
        {"modified buttons", 1700, "Modified Buttons", 263, 201, 1704,
         [](mainWindowLayout& l) { return &l.useModifiedButtons[0]; },
         [](mainWindowLayout& l) { return l.setModifiedButtons[0].window; },
         [](QDialog& d) {
             // Every button is modified by default: the button clears them all.
             click(control<QPushButton>(d, 1703));
             // The modifier button is taken from entry 10 of the list.
             choose(control<QComboBox>(d, 1702), 10);
         },
         [&m] {
             EXPECT_EQ(m[0].modifiedButtons.buttons, 0u);
             EXPECT_EQ(m[0].extendedButtons.modifierButton, 10);
         }},
    };
}

// For each case, the close box must store nothing even after edits. Set/Close must store into mode
// A, show in the window, change the block, and survive a round trip through loadBlock.
TEST_F(featureDialogs, eachStoresOnSetCloseOnlyAndTheBlockCarriesIt) {
    for (const dialogCase& c : dialogCases()) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, since the previous one is reset at the end of the loop.
        mainWindowLayout& l = startShown();
        selectTab(1);
        // Switches the feature on first so that its Set button is enabled.
        if (c.use)
            click(c.use(l)->window);
        const std::vector<std::uint8_t> before = currentBlock();

        // The close box keeps every setting as it was.
        int result = runFrom(c.opener(l), [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), c.caption);
            // The template's size, or more where captions are wider in this font.
            const QSize templateSize(dialogUnits::x(c.widthUnits), dialogUnits::y(c.heightUnits));
            // expandedTo takes the larger value in each dimension, so equality means the dialog is
            // at least the template size both ways. For example, a 260-pixel width passes against
            // a 250-pixel template, and 240 fails.
            EXPECT_EQ(d.size().expandedTo(templateSize), d.size());
            expectCaptionsReadable(d);
            // Every template control, numbered on from the dialog's id, has the font.
            int id = c.templateId + 1;
            // Every id in the range must exist, since control() fails the test for a missing one,
            // and each must carry the default font.
            for (; id <= c.setCloseId; ++id) {
                if (auto* w = control<QWidget>(d, id)) {
                    EXPECT_EQ(w->font(), *defaultFont) << id;
                }
            }
            c.edit(d);
            d.close();
        });
        // The close box ends with code 2 and leaves the block unchanged, even after the edits.
        EXPECT_EQ(result, 2);
        EXPECT_EQ(currentBlock(), before);

        result = runFrom(c.opener(l), [&](QDialog& d) {
            c.edit(d);
            click(control<QPushButton>(d, c.setCloseId));
        });
        EXPECT_EQ(result, 1);
        // Set/Close stored the edits in the model, and the block built from it now differs.
        c.stored();
        if (c.shown)
            c.shown(l);
        const std::vector<std::uint8_t> after = currentBlock();
        EXPECT_NE(after, before);

        window.reset();
        // The block is parsed into a fresh model and checked again, which proves it carries the
        // stored values; the model is then reset for the next case.
        loadBlock(after);
        c.stored();
        settings::init();
    }
}

// Three modes, every group held equal: whatever a per-mode dialog stores in mode A,
// modes B and C hold too, whether it ends with Set/Close or with the close box after a
// value was typed and left.
TEST_F(featureDialogs, everyPerModeDialogKeepsModesBAndCEqualToModeA) {
    // Every modifySetting group must match between mode A and each of modes B and C.
    const auto expectModesEqual = [](const char* how) {
        for (int m : {1, 2})
            for (int g = 0; g < modifySetting::groupCount; ++g)
                EXPECT_FALSE(modifySetting::groupDiffers(g, settings::modes[0], settings::modes[m]))
                    << how << ": mode " << m << " group " << g;
    };
    for (const dialogCase& c : dialogCases()) {
        // LED settings are stored outside the modes, so the mode check skips them.
        if (std::string(c.name) == "led")
            continue;
        SCOPED_TRACE(c.name);
        mainWindowLayout& l = startShown();
        // Three modes, then the layout is refreshed from the model and its per-mode disabling is
        // updated.
        settings::numModes = 3;
        l.setAllValuesFromSettings();
        l.updateModeConstantDisabling();
        selectTab(1);
        ASSERT_EQ(settings::activeMode, 0);
        if (c.use)
            click(c.use(l)->window);
        const std::vector<std::uint8_t> before = currentBlock();

        runFrom(c.opener(l), [&](QDialog& d) {
            c.edit(d);
            // The value being typed is left for another control, then the close box.
            if (QWidget* focused = QApplication::focusWidget())
                QTest::keyClick(focused, Qt::Key_Tab);
            // The close box follows the Tab, so a value committed by losing focus must have
            // reached modes B and C as well.
            d.close();
        });
        expectModesEqual("close box");
        runFrom(c.opener(l), [&](QDialog& d) {
            c.edit(d);
            click(control<QPushButton>(d, c.setCloseId));
        });
        expectModesEqual("Set/Close");
        // The block changed, so the edits were stored and not merely kept equal.
        EXPECT_NE(currentBlock(), before);
        window.reset();
        settings::init();
        // modifySetting's state is reset along with the model between cases.
        modifySetting::reset();
    }
}

} // namespace

// The scaling box stores its value on losing focus, even when the close box then ends the dialog,
// and does not store text that is still being typed.
TEST_F(featureDialogs, addKnobToAxisBoxStoresWhenItLosesTheFocusEvenIfClosedAfter) {
    mainWindowLayout& l = startShown();
    selectTab(1);
    click(l.useKnobAddedToAxis[0].window);
    const settings::addKnobToAxisSettings& add = settings::modes[0].addKnobToAxis;

    EXPECT_EQ(runFrom(l.setKnobAddedToAxis[0].window,
                      [](QDialog& d) {
                          choose(control<QComboBox>(d, 1602), 1);
                          choose(control<QComboBox>(d, 1604), 2);
                          type(d, 1607, "3");
                          // Tab moves the focus out of the box, which stores 3 before the close
                          // box.
                          QTest::keyClick(control<QWidget>(d, 1607), Qt::Key_Tab);
                          d.close();
                      }),
              2);
    // 3 was stored although the dialog ended with code 2.
    EXPECT_FLOAT_EQ(add.scalingFactor, 3.0f);
    EXPECT_FALSE(add.rightKnob);
    EXPECT_EQ(add.axis, 1);

    // Still being typed when the dialog closes: not stored.
    runFrom(l.setKnobAddedToAxis[0].window, [](QDialog& d) {
        // The reopened box shows the stored 3.
        EXPECT_EQ(control<QLineEdit>(d, 1607)->text(), "3");
        type(d, 1607, "4");
        d.close();
    });
    // 4 was typed but the box was never left, so 3 remains.
    EXPECT_FLOAT_EQ(add.scalingFactor, 3.0f);
}

TEST_F(featureDialogs, reorderAxesKeepsAPermutationAndResetsWithoutStoring) {
    mainWindowLayout& l = startShown();
    settings::reorderAxesSettings& reorder = settings::modes[0].reorderAxes;
    reorder.enabled = true;
    const std::uint8_t swapped[8] = {1, 0, 2, 3, 4, 5, 6, 7};
    // Mode A starts with X and Y swapped and reordering on.
    std::copy(swapped, swapped + 8, reorder.order);
    l.setAllValuesFromSettings();
    selectTab(1);

    const auto shown = [](QDialog& d) {
        std::vector<int> order;
        for (int i = 0; i < 8; ++i)
            order.push_back(control<QComboBox>(d, 902 + 2 * i)->currentIndex());
        return order;
    };
    EXPECT_EQ(runFrom(l.setAxisOrder[0].window,
                      [&](QDialog& d) {
                          EXPECT_EQ(shown(d), (std::vector<int>{1, 0, 2, 3, 4, 5, 6, 7}));
                          // The left knob takes X's place; the Y row, which held X,
                          // takes the left knob's.
                          choose(control<QComboBox>(d, 914), 0);
                          // Row 6 takes 0, and row 1, which held 0, takes row 6's old 6.
                          EXPECT_EQ(shown(d), (std::vector<int>{1, 6, 2, 3, 4, 5, 0, 7}));
                          choose(control<QComboBox>(d, 902), 7);
                          // Row 0 takes 7, and row 7 takes row 0's old 1.
                          EXPECT_EQ(shown(d), (std::vector<int>{7, 6, 2, 3, 4, 5, 0, 1}));
                          // Button 917 returns the dialog to the identity order.
                          click(control<QPushButton>(d, 917));
                          EXPECT_EQ(shown(d), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
                          d.close();
                      }),
              2);
    // The close box stored none of it, so the swapped order remains.
    EXPECT_TRUE(std::equal(swapped, swapped + 8, reorder.order));

    runFrom(l.setAxisOrder[0].window, [](QDialog& d) {
        click(control<QPushButton>(d, 917));
        // Resetting, then Set/Close with 918, stores the identity order.
        click(control<QPushButton>(d, 918));
    });
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(reorder.order[i], i);
}

TEST_F(featureDialogs, aDialogEditsTheModeInFrontAndHeldGroupsFollowModeA) {
    mainWindowLayout& l = startShown();
    settings::numModes = 2;
    l.setAllValuesFromSettings();
    showPage(l, 3);
    showPage(l, 1);

    // Disabled buttons are held equal in every mode: mode B follows mode A.
    runFrom(l.setDisabledButtons[0].window, [](QDialog& d) {
        click(selectorOf(d).buttons[4]);
        click(control<QPushButton>(d, 802));
    });
    // Button 4 is bit 4, 16; it is stored in both modes, and mode B's label counts it.
    EXPECT_EQ(settings::modes[0].disabledButtons.buttons, 1u << 4);
    EXPECT_EQ(settings::modes[1].disabledButtons.buttons, 1u << 4);
    EXPECT_EQ(l.disabledButtonsLabel[1].window->text(), "Disabled Buttons: 1");

    // Autofire may differ: mode B's page edits mode B only.
    modifySetting::modeUseConstant[modifySetting::autofireGroup] = true;
    // Tab 3 brings mode B to the front, making it the active mode.
    selectTab(3);
    ASSERT_EQ(settings::activeMode, 1);
    click(l.useAutofire[1].window);
    EXPECT_EQ(runFrom(l.setAutofire[1].window,
                      [](QDialog& d) {
                          type(d, 1203, "50");
                          click(control<QPushButton>(d, 1204));
                      }),
              1);
    EXPECT_EQ(settings::modes[1].autofire.period, 50);
    // Mode A's period stays 10, untouched by mode B's edit.
    EXPECT_EQ(settings::modes[0].autofire.period, 10);
}

TEST_F(featureDialogs, valuesNoEntryShowsAreKept) {
    mainWindowLayout& l = startShown();
    // A shifted button (33-64) for cruise control, as a file or the joystick may hold.
    settings::modes[0].cruiseControl.enabled = true;
    // Button 40 has no entry in the dialog's list.
    settings::modes[0].cruiseControl.button = 40;
    settings::LEDoutput = 7;
    l.setAllValuesFromSettings();
    selectTab(1);

    runFrom(l.setCruiseControl[0].window, [](QDialog& d) {
        // An unlisted value shows as no selection, index -1.
        EXPECT_EQ(control<QComboBox>(d, 503)->currentIndex(), -1);
        click(control<QCheckBox>(d, 505));
        click(control<QPushButton>(d, 511));
    });
    // Set/Close keeps 40 while storing the axis edit: the default 0x02 plus X's bit gives 0x03.
    EXPECT_EQ(settings::modes[0].cruiseControl.button, 40);
    EXPECT_EQ(settings::modes[0].cruiseControl.axes, 0x03);

    runFrom(l.ledSettingsButton.window, [](QDialog& d) {
        // LED output 7 has no entry either.
        EXPECT_EQ(control<QComboBox>(d, 404)->currentIndex(), -1);
        choose(control<QComboBox>(d, 403), 0);
        click(control<QPushButton>(d, 405));
    });
    // 7 is kept; only the brightness choice was stored.
    EXPECT_EQ(settings::LEDoutput, 7);
    EXPECT_FALSE(settings::ledHighBrightness);
}

TEST_F(featureDialogs, buttonDialogsCheckOrClearEverythingAndHandTheirIdsBack) {
    mainWindowLayout& l = startShown();
    settings::modes[0].disabledButtons.buttons = 0xFFFFFFFFu;
    selectTab(1);
    // The next free unique id, which each button dialog is expected to take and give back.
    const std::int32_t firstFree = uniqueID::nextID;

    // "Check/Uncheck All" clears everything only when every button is checked.
    const struct {
        QPushButton* opener;
        int checkUncheckAll;
        std::uint32_t after;
        // The expected state of every group check box after the click.
        Qt::CheckState groups;
    } dialogs[] = {
        {l.setDisabledButtons[0].window, 801, 0u, Qt::Unchecked},
        {l.setToggledButtons[0].window, 1301, 0xFFFFFFFFu, Qt::Checked},
    };
    for (const auto& c : dialogs) {
        runFrom(c.opener, [&](QDialog& d) {
            joystickButtonsCheckBoxSelector& s = selectorOf(d);
            // The selector's first button takes the first free id.
            EXPECT_EQ(s.buttonIds[0], firstFree);
            click(control<QPushButton>(d, c.checkUncheckAll));
            // When all 32 buttons are set, the click clears them; when none are, it sets all 32.
            EXPECT_EQ(s.buttonValue(), c.after);
            for (QCheckBox* g : s.groupChecks)
                EXPECT_EQ(g->checkState(), c.groups);
        });
        // Closing the dialog hands its ids back.
        EXPECT_EQ(uniqueID::nextID, firstFree);
    }
    // Neither dialog ended with Set/Close, so the model keeps its starting values.
    EXPECT_EQ(settings::modes[0].disabledButtons.buttons, 0xFFFFFFFFu);
    EXPECT_EQ(settings::modes[0].toggledButtons.buttons, 0u);
}
