/*
 * Tests the main window's undo and redo actions. Edits, Reset to Defaults, Open, a dialog's
 * Set/Close, Arrange Modes and Receive each become one step, and each step is named in the
 * action's text. The '*' in the title follows whether the settings match what the file holds. The
 * fixture types into a settingsEdit as a user would: it sets the text, emits focusLost, then
 * refreshes the title. script, from uiTest, is given message box answers and file choices before
 * the command that asks for them, and undoReceive adds a simulated serial joystick and disconnects
 * it after each test.
 */
#include "uiTestSupport.h"

#include "device/hidConnection.h"
#include "device/serialConnection.h"
#include "files/file.h"
#include "settings/settings.h"
#include "sim/joystick/Joystick.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/settingsdialogs/modeDialogs.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/settingsBoolCheckbox.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

using platform::dialogs::button;

class undo : public uiTest {
protected:
    // Finds the window's QAction by its object name, such as "undo" or "redo".
    QAction* action(mainWindow& w, const char* name) {
        return child<QAction>(w, QString::fromLatin1(name));
    }
    // The default box is mode A's X sensitivity, row 0 and column 0 of the layout's axis grid.
    void type(mainWindow& w, const char* text) { type(w, w.layout().axisSensitivity[0][0], text); }
    // focusLost is emitted after setText, as when the user leaves the box, and the tests expect
    // the step and its name to exist after that; the title is refreshed explicitly so it can be
    // checked right away.
    void type(mainWindow& w, settingsEdit& e, const char* text) {
        e.window->setText(text);
        emit e.window->focusLost();
        w.SetWindowTitle();
    }
    // Reads the stored value of mode 0, axis 0 rather than the box's text.
    float sensitivity() const { return settings::modes[0].axes[0].sensitivity.value; }
};

TEST_F(undo, editsResetAndOpenAreUndoneAndRedoneAndTheTitleFollows) {
    const std::string path = tempPath("kept.jxc");
    writeSettingsFile(path, 2.0f);
    mainWindow& w = start("\"" + path + "\"");
    QAction* undoAction = action(w, "undo");
    QAction* redoAction = action(w, "redo");
    ASSERT_TRUE(undoAction && redoAction);
    EXPECT_FALSE(undoAction->isEnabled());
    EXPECT_EQ(undoAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(redoAction->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_TRUE(redoAction->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));

    type(w, "6.5");
    EXPECT_EQ(undoAction->text(), "&Undo X sensitivity");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc*] - Not Connected");

    // Reset to Defaults after the save question (Discard).
    script.answer(button::discard);
    w.layout().resetButton.window->click();
    EXPECT_EQ(sensitivity(), 1.0f);
    EXPECT_EQ(undoAction->text(), "&Undo Reset to Defaults");

    // The steps come back in reverse order: undoing Reset gives 6.5, and undoing the edit gives
    // the file's 2.0.
    undoAction->trigger();
    EXPECT_EQ(sensitivity(), 6.5f);
    EXPECT_EQ(w.layout().axisSensitivity[0][0].window->text(), "6.5");
    undoAction->trigger();
    EXPECT_EQ(sensitivity(), 2.0f);
    // Back where the file is: no '*'.
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc] - Not Connected");
    // Loading the file at startup is not a step, so nothing is left to undo.
    EXPECT_FALSE(undoAction->isEnabled());

    redoAction->trigger();
    EXPECT_EQ(sensitivity(), 6.5f);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc*] - Not Connected");
    EXPECT_EQ(redoAction->text(), "&Redo Reset to Defaults");
    redoAction->trigger();
    EXPECT_EQ(sensitivity(), 1.0f);

    // An Open is a step: undoing it brings back what was there before.
    const std::string other = tempPath("other.jxc");
    writeSettingsFile(other, 3.0f);
    // Discard answers the save question and choose supplies the path for the file dialog, both
    // used in that order by fileOpen.
    script.answer(button::discard).choose(other);
    w.command(menuId::fileOpen);
    EXPECT_EQ(sensitivity(), 3.0f);
    EXPECT_EQ(undoAction->text(), "&Undo Open");
    undoAction->trigger();
    EXPECT_EQ(sensitivity(), 1.0f);
}

TEST_F(undo, aDialogsSetCloseIsOneStep) {
    mainWindow& w = start();
    int runs = 0;
    // A settings dialog stood in for by its effect: what Set/Close stores.
    dialogRegistry::add(dialogRegistry::autofireDialog, [&runs](QWidget*) {
        ++runs;
        settings::modes[0].autofire.enabled = true;
        settings::modes[0].autofire.period = 42;
        return 1;
    });
    dialogRegistry::run(dialogRegistry::autofireDialog, &w);
    ASSERT_EQ(runs, 1);
    QAction* undoAction = action(w, "undo");
    EXPECT_EQ(undoAction->text(), "&Undo Autofire");
    undoAction->trigger();
    EXPECT_FALSE(settings::modes[0].autofire.enabled);
    // 10 is the period the settings held before the dialog ran; after undo, the settings match the
    // unmodified state again, with no unsaved changes.
    EXPECT_EQ(settings::modes[0].autofire.period, 10);
    EXPECT_FALSE(file::hasUnsavedChanges());
    // A dialog closed without a change is no step.
    dialogRegistry::add(dialogRegistry::autofireDialog, [](QWidget*) { return 2; });
    dialogRegistry::run(dialogRegistry::autofireDialog, &w);
    EXPECT_EQ(action(w, "redo")->text(), "&Redo Autofire");
}

// Each axis edit is one step named by its axis and value; undoing it brings back the
// value and the title without '*', redoing it both again.
TEST_F(undo, axisEditsAreNamedByTheirAxisAndValueAndTheStarFollows) {
    mainWindow& w = start();
    mainWindowLayout& l = w.layout();
    QAction* undoAction = action(w, "undo");
    QAction* redoAction = action(w, "redo");
    const QString clean = w.windowTitle();
    ASSERT_FALSE(clean.contains(u'*'));
    // Each entry uses either box or tick, and the other is null; shown() picks by box.
    struct edit {
        settingsEdit* box; // or
        settingsBoolCheckbox* tick;
        const char* text;
        const char* name;
    };
    const edit edits[] = {
        {&l.axisSensitivity[0][0], nullptr, "2", "X sensitivity"},
        {&l.axisBaseDeadzone[0][1], nullptr, "0.2", "Y base deadzone"},
        {&l.axisVariableDeadzone[0][2], nullptr, "0.3", "Z variable deadzone"},
        {&l.axisAsymmetry[0][3], nullptr, "2", "Pitch asymmetry scaling"},
        {&l.axisCurvature[0][5], nullptr, "3", "Yaw curvature"},
        {nullptr, &l.axisDisabled[0][4], nullptr, "Roll disabled"},
        {nullptr, &l.axisInverted[0][1], nullptr, "Y inverted"},
    };
    for (const edit& e : edits) {
        SCOPED_TRACE(e.name);
        // For a tick, shown gives "0" or "1" from isChecked.
        const auto shown = [&] {
            return e.box ? e.box->window->text() : QString::number(e.tick->window->isChecked());
        };
        const QString before = shown();
        if (e.box) {
            type(w, *e.box, e.text);
        } else {
            e.tick->window->click();
            w.SetWindowTitle();
        }
        const QString after = shown();
        ASSERT_NE(after, before);
        EXPECT_EQ(undoAction->text().toStdString(), std::string("&Undo ") + e.name);
        EXPECT_TRUE(w.windowTitle().contains(u'*'));

        undoAction->trigger();
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(w.windowTitle(), clean);
        EXPECT_EQ(redoAction->text().toStdString(), std::string("&Redo ") + e.name);
        redoAction->trigger();
        EXPECT_EQ(shown(), after);
        EXPECT_TRUE(w.windowTitle().contains(u'*'));
        // The final undo returns to a clean state, so each entry starts from the same settings and
        // the same title.
        undoAction->trigger();
        EXPECT_FALSE(undoAction->isEnabled());
    }
}

// The real Arrange Modes dialog: everything done in it before Set/Close is one step.
TEST_F(undo, arrangeModesIsOneStep) {
    registerModeDialogs();
    mainWindow& w = start();
    // Only mode A differs from the defaults: X sensitivity 2 against 1.
    type(w, "2"); // mode A only: one mode in use
    bool done = false;
    // The inner handler is registered inside the outer one, so it catches the next modal dialog,
    // the one that opens when button 713 of the mode settings dialog is clicked.
    onNextModal([&](QDialog& modeSettings) {
        onNextModal([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Arrange Modes");
            child<QPushButton>(d, 606)->click(); // swap A with B
            child<QPushButton>(d, 612)->click(); // copy A to B
            EXPECT_EQ(script.boxes().back().text, "Copied Mode A's settings to Mode B.\n");
            child<QPushButton>(d, 613)->click(); // Set/Close
        });
        child<QPushButton>(modeSettings, 713)->click();
        modeSettings.close();
        done = true;
    });
    // The click opens the modal loop; qWaitFor keeps processing events for up to 60 seconds until
    // both handlers have finished.
    QTest::mouseClick(w.layout().modeSettingsButton.window, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    // Swapping puts B's 1.0 into A and A's 2.0 into B, and copying A to B makes B 1.0 as well.
    EXPECT_EQ(sensitivity(), 1.0f);
    EXPECT_EQ(settings::modes[1].axes[0].sensitivity.value, 1.0f);

    QAction* undoAction = action(w, "undo");
    EXPECT_EQ(undoAction->text(), "&Undo Arrange Modes");
    undoAction->trigger();
    // One undo takes back both the swap and the copy: A has 2 again and B has its 1.0.
    EXPECT_EQ(sensitivity(), 2.0f);
    EXPECT_EQ(settings::modes[1].axes[0].sensitivity.value, 1.0f);
    EXPECT_EQ(w.layout().axisSensitivity[0][0].window->text(), "2");
    // The step below Arrange Modes is the typed edit.
    EXPECT_EQ(undoAction->text(), "&Undo X sensitivity");
}

// Against the simulated joystick: undoing a Receive brings back what was there before.
class undoReceive : public undo {
protected:
    // The base teardown runs first, then the serial link is closed and HID is reinitialised, and
    // only then is the simulated joystick destroyed.
    void TearDown() override {
        undo::TearDown();
        serial.disconnect();
        hidConnection::init();
        joystick.reset();
    }
    std::unique_ptr<sim::Joystick> joystick;
};

TEST_F(undoReceive, undoingAReceiveBringsBackWhatWasThere) {
    // The joystick answers only over serial, which is why the receive message names serial.
    sim::JoystickOptions options;
    options.serial = true;
    options.hid = false;
    joystick = std::make_unique<sim::Joystick>(options);
    mainWindow& w = start();
    mainWindowLayout& l = w.layout();
    type(w, "2.5");
    l.sendButton.window->click(); // the joystick holds 2.5
    // The window now holds 4 while the joystick holds 2.5.
    type(w, "4");

    script.answer(button::discard); // the save question stands for the receive question
    l.receiveButton.window->click();
    ASSERT_EQ(script.boxes().back().text, "Received via serial");
    EXPECT_EQ(sensitivity(), 2.5f);
    const QString received = w.windowTitle();
    // Received settings count as unchanged, so the title has no '*'.
    EXPECT_FALSE(received.contains(u'*'));

    QAction* undoAction = action(w, "undo");
    EXPECT_EQ(undoAction->text(), "&Undo Receive");
    undoAction->trigger();
    EXPECT_EQ(sensitivity(), 4.0f);
    EXPECT_EQ(l.axisSensitivity[0][0].window->text(), "4");
    // Undoing the Receive brings back 4, which differs from what was received, so the '*' returns.
    EXPECT_TRUE(w.windowTitle().contains(u'*'));
    EXPECT_EQ(undoAction->text(), "&Undo X sensitivity");

    action(w, "redo")->trigger();
    EXPECT_EQ(sensitivity(), 2.5f);
    EXPECT_EQ(w.windowTitle(), received);
}

} // namespace
