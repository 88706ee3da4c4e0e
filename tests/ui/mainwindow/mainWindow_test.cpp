/*
 * Runs the main window as a whole: start-up with or without a configuration file, a remembered
 * file or a command-line file; file commands from menus and keys; the title; the status-bar hint;
 * the configuration and theme menus; and the help windows. The shell fixture adds nothing to
 * uiTest. Tests use its start() with an optional argument, its temporary paths, and its script,
 * which queues dialog answers and file choices and records each message box and file dialog shown.
 * After each command the tests read the settings, file and configFile globals and the files on
 * disk to see what changed.
 */
#include "uiTestSupport.h"

#include "device/sendReceive.h"
#include "files/configFile.h"
#include "files/file.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/app/compilerDate.h"
#include "ui/app/darkPalette.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/mainwindow/windowTitle.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

using platform::dialogs::button;

// Reads a whole file as bytes, used to compare saved sizes and configuration contents. A file that
// cannot be opened gives an empty vector.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class shell : public uiTest {};

// Without a configuration file or an argument, the window comes up untitled with the defaults: one
// mode's two pages, imperial units and auto-receive off. It creates no configuration file and
// shows no box.
TEST_F(shell, startsWithDefaultsWithoutConfigurationOrFile) {
    mainWindow& w = start();
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings - Not Connected");
    // Its full size, or as much of it as the screen has room for (800 x 600 offscreen).
    EXPECT_EQ(w.size(), w.fullSize().boundedTo(w.screen()->availableGeometry().size()));
    EXPECT_EQ(w.fullSize().width(), 765);
    mainWindowLayout& l = w.layout();
    EXPECT_EQ(l.tab.tabControl->count(), 2);
    EXPECT_EQ(l.tab.selected(), 0);
    EXPECT_EQ(settings::activeMode, 0);
    EXPECT_TRUE(modifySetting::onAxisTab);
    EXPECT_EQ(l.axisSensitivity[0][0].window->text(), "1");
    EXPECT_EQ(l.axisBaseDeadzone[0][4].window->text(), "0.1");
    EXPECT_EQ(l.axisCurvature[0][5].window->text(), "1.4");
    // The knob and slider values live on the Other page, which exists only once it is shown.
    showPage(l, 1);
    EXPECT_EQ(l.knobMaximum[0][1].window->text(), "3375");
    EXPECT_EQ(l.baseSensitivity[0].sliderWindow->value(), 500);
    EXPECT_EQ(l.smoothing[0].sliderWindow->value(), 100);
    EXPECT_TRUE(w.menuAction(menuId::unitsImperial)->isChecked());
    EXPECT_FALSE(w.menuAction(menuId::unitsMetric)->isChecked());
    EXPECT_TRUE(w.menuAction(menuId::autoReceiveDisabled)->isChecked());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(configPath())));
    EXPECT_TRUE(script.boxes().empty());
}

// The remembered path and the metric choice from the configuration are applied at start: the file
// opens and its 2.5 reaches the first axis box.
TEST_F(shell, startsWithTheRememberedFile) {
    const std::string path = tempPath("remembered.jxc");
    writeSettingsFile(path, 2.5f);
    writeConfig(path, true, false);
    mainWindow& w = start();
    EXPECT_EQ(file::active, path);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [remembered.jxc] - Not Connected");
    EXPECT_EQ(w.layout().axisSensitivity[0][0].window->text(), "2.5");
    EXPECT_TRUE(w.menuAction(menuId::unitsMetric)->isChecked());
}

// When the remembered file is gone, its path and both the unit and auto-retrieve choices are
// cleared in memory. The configuration file still keeps its bytes, and no box appears.
TEST_F(shell, aRememberedFileThatIsGoneIsDroppedWithTheChoices) {
    writeConfig(tempPath("gone.jxc"), true, true);
    const auto before = readBytes(configPath());
    mainWindow& w = start();
    EXPECT_TRUE(file::active.empty());
    EXPECT_TRUE(configFile::lastFilePath.empty());
    EXPECT_EQ(configFile::lastFilePathLength, 0);
    EXPECT_FALSE(configFile::useMetricUnits);
    EXPECT_FALSE(configFile::autoRetrieveSettings);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings - Not Connected");
    EXPECT_EQ(readBytes(configPath()), before); // not written at start-up
    EXPECT_TRUE(script.boxes().empty());
}

TEST_F(shell, aConfigurationWithoutRememberedFileKeepsItsChoices) {
    writeConfig("", true, false);
    mainWindow& w = start();
    EXPECT_TRUE(configFile::useMetricUnits);
    EXPECT_TRUE(w.menuAction(menuId::unitsMetric)->isChecked());
}

// A quoted argument opens that file in place of the remembered one and rewrites the configuration.
// The new file is 8 leading bytes followed by the path, so its size is 8 + the path length.
TEST_F(shell, aFileOnTheCommandLineIsOpenedAndRemembered) {
    const std::string path = tempPath("given.jxc");
    writeSettingsFile(path, 3.0f);
    writeConfig(tempPath("other.jxc"), false, false);
    mainWindow& w = start("\"" + path + "\"");
    EXPECT_EQ(file::active, path);
    EXPECT_EQ(w.layout().axisSensitivity[0][0].window->text(), "3");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [given.jxc] - Not Connected");
    const auto config = readBytes(configPath());
    ASSERT_EQ(config.size(), 8 + path.size());
    EXPECT_EQ(std::string(config.begin() + 8, config.end()), path);
}

// The program's argument is one whole path: relative to the folder it was started in,
// quotes included in the name.
TEST_F(shell, aRelativeArgumentIsRememberedAbsoluteAndOpensFromAnotherFolder) {
    // The file name contains quotes, so the argument must be taken whole rather than parsed as a
    // quoted string.
    const std::string folderPath = tempPath("profiles");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folderPath)));
    const std::string path = folderPath + "/say \"hi\".jxc";
    writeSettingsFile(path, 3.0f);
    writeConfig(tempPath("other.jxc"), true, true);
    const QString before = QDir::currentPath();
    // With the working folder set to profiles, the bare name resolves there, and the absolute path
    // is what gets opened and stored.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folderPath)));
    file::initFromArgument("say \"hi\".jxc");
    // The window is built directly after initFromArgument, so the argument is seen as it would be
    // at program start.
    window = std::make_unique<mainWindow>();
    EXPECT_EQ(file::active, path);
    EXPECT_EQ(window->layout().axisSensitivity[0][0].window->text(), "3");
    const auto config = readBytes(configPath());
    EXPECT_EQ(std::string(config.begin() + 8, config.end()), path);
    // The window is destroyed before the working folder is restored, so the next start() runs from
    // elsewhere and must rely on the stored absolute path.
    window.reset();

    // Started later from elsewhere: the remembered file and choices are still there.
    ASSERT_TRUE(QDir::setCurrent(before));
    mainWindow& w = start();
    EXPECT_EQ(file::active, path);
    EXPECT_EQ(w.layout().axisSensitivity[0][0].window->text(), "3");
    EXPECT_TRUE(configFile::useMetricUnits);
    EXPECT_TRUE(configFile::autoRetrieveSettings);
}

// The window ends just below the tab control: no empty band at its foot.
TEST_F(shell, theWindowEndsBelowTheTabControl) {
    // fitTo with a 2000 × 2000 screen lets the window take its full size. The gap between the tab
    // control's bottom and the status bar's top may not exceed bottomMargin, and the status bar
    // must reach the window's foot.
    mainWindow& w = start();
    w.fitTo(QSize(2000, 2000)); // a screen with room for all of it
    EXPECT_EQ(w.size(), w.fullSize());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTabWidget* tabs = w.layout().tab.tabControl;
    const int tabBottom = tabs->mapTo(&w, QPoint(0, tabs->height())).y();
    // Below it only the margin and the status bar.
    const int statusTop = w.statusBar()->mapTo(&w, QPoint(0, 0)).y();
    EXPECT_GT(statusTop, tabBottom);
    EXPECT_LE(statusTop - tabBottom, mainWindow::bottomMargin);
    EXPECT_EQ(statusTop + w.statusBar()->height(), w.height());
}

// A remembered file that has become a FIFO is not waited on: the window starts with
// the defaults and no file.
TEST_F(shell, aRememberedFifoIsNotOpened) {
    // mkfifo makes a named pipe at the remembered path. Opening a pipe for reading blocks until a
    // writer appears, so a start that finishes with no file shows the pipe was not opened.
    const std::string path = tempPath("pipe.jxc");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    writeConfig(path, true, false);
    mainWindow& w = start();
    EXPECT_TRUE(file::active.empty());
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings - Not Connected");
}

// What the user named and the window cannot take is said in a box; the window starts
// Untitled with the defaults, not with the file it remembers.
TEST_F(shell, aCommandLineFileThatCannotBeTakenIsReportedAndTheWindowStartsUntitled) {
    // Each row names an argument the window must refuse and the box it must show: a missing file,
    // a folder, a device and a text file. The remembered settings file is written back into the
    // configuration for every row, so the window could fall back to it, and must not.
    const std::string remembered = tempPath("remembered.jxc");
    writeSettingsFile(remembered, 3.0f);
    const std::string notes = tempPath("notes.txt");
    { std::ofstream(notes) << "milk\neggs\nbread\nbutter\ncoffee\n"; }
    const std::string folderPath = tempPath("folder.jxc");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folderPath)));
    struct row {
        std::string argument;
        std::string text;
        std::string caption;
        std::string cause;
    };
    const row rows[] = {
        {tempPath("missing.jxc"), tempPath("missing.jxc"), "File not found!",
         "No such file or directory"},
        {folderPath, folderPath, "Cannot open file", "Is a directory"},
        {"/dev/null", "/dev/null", "Cannot open file", "Not a regular file"},
        {notes,
         "notes.txt does not look like a settings file: 4 of 4 records are not settings. It was "
         "not opened; the settings stay as they were.",
         "Open", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.argument);
        writeConfig(remembered, false, false);
        file::initFromArgument(r.argument);
        window = std::make_unique<mainWindow>();
        // Lets any box posted after construction appear before the boxes are counted.
        QApplication::processEvents();
        ASSERT_EQ(script.boxes().size(), 1u);
        EXPECT_EQ(script.boxes()[0].text, r.text);
        EXPECT_EQ(script.boxes()[0].caption, r.caption);
        EXPECT_EQ(script.boxes()[0].cause, r.cause);
        EXPECT_TRUE(file::active.empty());
        EXPECT_EQ(window->windowTitle(), "Marlovan Settings - Not Connected");
        EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 1.0f);
        window.reset();
        // Clears the queued answers and recorded boxes before the next row.
        script = {};
    }
    // The text file still has its 30 bytes, so refusing it wrote nothing to it.
    EXPECT_EQ(readBytes(notes).size(), 30u);
}

// New and Reset both ask before resetting. The two queued Cancels answer them, and neither the
// values nor the current file change.
TEST_F(shell, newAndResetAskFirst) {
    const std::string path = tempPath("current.jxc");
    writeSettingsFile(path, 4.0f);
    mainWindow& w = start("\"" + path + "\"");
    mainWindowLayout& l = w.layout();

    script.answer(button::cancel).answer(button::cancel);
    w.command(menuId::fileNew);
    l.resetButton.window->click();
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 4.0f);
    EXPECT_EQ(file::active, path);
    ASSERT_EQ(script.boxes().size(), 2u);
    for (const auto& box : script.boxes()) {
        EXPECT_EQ(box.text, "Reset all settings to defaults?");
        EXPECT_EQ(box.caption, "Continue?");
        EXPECT_EQ(box.choice, platform::dialogs::buttons::okCancel);
    }

    // Reset keeps the current file, which no longer matches: the title says so. New
    // forgets the file.
    script.answer(button::ok);
    l.resetButton.window->click();
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 1.0f);
    EXPECT_EQ(l.axisSensitivity[0][0].window->text(), "1");
    EXPECT_EQ(file::active, path);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [current.jxc*] - Not Connected");
    // With changes, Reset asks the save question instead; Cancel keeps everything.
    settings::modes[0].axes[0].sensitivity.set(6.0f);
    script.answer(button::cancel);
    l.resetButton.window->click();
    EXPECT_EQ(script.boxes().back().caption, "Unsaved Changes");
    EXPECT_EQ(script.boxes().back().choice, platform::dialogs::buttons::saveDiscardCancel);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 6.0f);
    // With a change on screen New asks whether to save it instead (the file is left).
    settings::modes[0].axes[0].sensitivity.set(5.0f);
    script.answer(button::discard);
    // acceleratorNew is the key path to New. With Discard, the defaults load and the file is
    // forgotten, so the title loses its file name.
    w.command(menuId::acceleratorNew);
    EXPECT_EQ(script.boxes().back().caption, "Unsaved Changes");
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 1.0f);
    EXPECT_TRUE(file::active.empty());
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings - Not Connected");
}

// With no current file, Open goes straight to the file dialog without a box. The dialog's two
// filters and its default suffix are checked.
TEST_F(shell, openAsksOnlyWhenAFileIsCurrent) {
    const std::string first = tempPath("first.jxc");
    const std::string second = tempPath("second.jxc");
    writeSettingsFile(first, 2.0f);
    writeSettingsFile(second, 6.0f);
    mainWindow& w = start();

    script.choose(first);
    w.command(menuId::fileOpen);
    EXPECT_TRUE(script.boxes().empty());
    EXPECT_EQ(file::active, first);
    EXPECT_EQ(w.layout().axisSensitivity[0][0].window->text(), "2");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [first.jxc] - Not Connected");
    EXPECT_EQ(configFile::lastFilePath, first);
    ASSERT_EQ(script.fileDialogs().size(), 1u);
    const auto& dialog = script.fileDialogs()[0];
    EXPECT_FALSE(dialog.save);
    ASSERT_EQ(dialog.dialog.filters.size(), 2u);
    EXPECT_EQ(dialog.dialog.filters[0].description, "Marlovan Settings Files (*.jxc)");
    EXPECT_EQ(dialog.dialog.filters[1].description, "All Files (*.*)");
    EXPECT_EQ(dialog.dialog.defaultSuffix, "jxc");

    // Now that a file is current, the overwrite question comes first; Cancel keeps first.jxc and
    // its 2.
    script.choose(second).answer(button::cancel);
    w.command(menuId::acceleratorOpen);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text,
              "Opening a file will overwrite the\ncurrent settings. Continue?");
    EXPECT_EQ(script.boxes()[0].caption, "Overwrite settings?");
    EXPECT_EQ(file::active, first);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 2.0f);

    const std::string missing = tempPath("missing.jxc");
    // OK passes the question, so the box count reaches 3: two overwrite questions, then the
    // not-found box naming the path. The current file and title stay as they were.
    script.choose(missing).answer(button::ok);
    w.command(menuId::fileOpen);
    ASSERT_EQ(script.boxes().size(), 3u);
    EXPECT_EQ(script.boxes()[2].text, missing);
    EXPECT_EQ(script.boxes()[2].caption, "File not found!");
    EXPECT_EQ(file::active, first);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [first.jxc] - Not Connected");
}

// The edit has focus and new text but has not yet lost focus. Ctrl-S without a current file opens
// the save dialog, and the typed 7.5 must still be stored and saved.
TEST_F(shell, ctrlSWithoutCurrentFileSavesAsAndStoresTheEditBeingTyped) {
    mainWindow& w = start();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    settingsLineEdit* edit = w.layout().axisSensitivity[0][2].window;
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    edit->setText("7.5");

    const std::string path = tempPath("saved.jxc");
    script.choose(path);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(script.fileDialogs().size(), 1u);
    EXPECT_TRUE(script.fileDialogs()[0].save);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[2].sensitivity.value, 7.5f);
    EXPECT_EQ(file::active, path);
    const std::size_t withEdit = readBytes(path).size();
    // The saved size is a whole number of 7-byte steps; with the one edited value it is 217 = 31 ×
    // 7, against 210 = 30 × 7 at the defaults.
    EXPECT_EQ(withEdit % 7, 0u);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [saved.jxc] - Not Connected");
    EXPECT_EQ(configFile::lastFilePath, path);

    // A second save writes the current file without any dialog.
    settings::modes[0].axes[2].sensitivity.set(1.0f);
    w.command(menuId::fileSave);
    EXPECT_EQ(script.fileDialogs().size(), 1u);
    // Back at the defaults: the 210-byte default file, one packet shorter.
    EXPECT_EQ(readBytes(path).size(), 210u);
    EXPECT_EQ(withEdit, 217u);
}

// Save As onto an existing file asks first. Cancel leaves its bytes as they were; OK writes the
// 210-byte default settings and makes the file current.
TEST_F(shell, saveAsOntoAnExistingFileAsks) {
    const std::string path = tempPath("exists.jxc");
    writeSettingsFile(path, 9.0f);
    const auto before = readBytes(path);
    mainWindow& w = start();
    script.choose(path).answer(button::cancel);
    w.command(menuId::fileSaveAs);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "This file exists.  Overwrite?");
    EXPECT_EQ(script.boxes()[0].caption, "Save As");
    EXPECT_EQ(readBytes(path), before);

    script.choose(path).answer(button::ok);
    w.command(menuId::fileSaveAs);
    EXPECT_EQ(readBytes(path).size(), 210u);
    EXPECT_EQ(file::active, path);
}

// composeWindowTitle takes a file path, a state, a connection code and a port name. Only the
// path's last part is shown, whether it is split by slashes or backslashes, and state 2 gives the
// bare name with no connection text.
TEST(windowTitle, composition) {
    struct row {
        const char* file;
        int state;
        int connection;
        const char* title;
    };
    const row rows[] = {
        {"", 0, 3, "Marlovan Settings - Not Connected"},
        {"C:\\data/sets\\my.jxc", 0, 3, "Marlovan Settings [my.jxc] - Not Connected"},
        {"plain.jxc", 1, 1, "Marlovan Settings [plain.jxc] - Connected (HID)"},
        {"/home/u/a.jxc", 1, 0, "Marlovan Settings [a.jxc] - Connected (pts/3)"},
        {"", 0, 2, "Marlovan Settings - Connected: Bootloader Mode (Reset or check firmware)"},
        {"", 2, 0, "Marlovan Settings"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.title);
        EXPECT_EQ(composeWindowTitle(r.file, r.state, r.connection, "pts/3").toStdString(),
                  r.title);
    }
    // Unsaved changes: a '*' after the file name, or after the product name without one.
    EXPECT_EQ(composeWindowTitle("/home/u/a.jxc", 0, 3, "", true).toStdString(),
              "Marlovan Settings [a.jxc*] - Not Connected");
    EXPECT_EQ(composeWindowTitle("", 0, 3, "", true).toStdString(),
              "Marlovan Settings* - Not Connected");
    // The simulated joystick is named as such, over either link.
    for (int connection : {0, 1})
        EXPECT_EQ(composeWindowTitle("", 1, connection, "pts/3", false, "", true).toStdString(),
                  "Marlovan Settings - Connected (simulated)");
}

// Without a joystick the window says what to do, and Help > Troubleshooting holds the
// steps.
TEST_F(shell, withoutAJoystickTheStatusBarPointsToTroubleshooting) {
    // With no joystick, the status-bar hint points to Help › Troubleshooting, and the window's
    // height still equals its full size.
    mainWindow& w = start();
    ASSERT_NE(w.connectionHintLine(), nullptr);
    EXPECT_EQ(w.connectionHintLine()->text(),
              QString::fromUtf8("No joystick found. Plug it in; if it is plugged in, see Help "
                                "\u203A Troubleshooting."));
    // The window's whole content still shows above the status bar.
    EXPECT_EQ(w.height(), w.fullSize().height());
    // The troubleshooting dialog is found by its object name. Its text must hold the user steps
    // and not the developers' section.
    w.menuAction(menuId::troubleshooting)->trigger();
    auto* view = w.findChild<QDialog*>(QStringLiteral("troubleshooting"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Troubleshooting");
    const QString steps =
        child<QTextBrowser>(*view, QStringLiteral("troubleshootingText"))->toPlainText();
    for (const char* step : {"marlovan-cli ports", "udevadm trigger", "No Access"})
        EXPECT_TRUE(steps.contains(QString::fromLatin1(step))) << step;
    EXPECT_FALSE(steps.contains(QStringLiteral("For developers")));
}

// Each configuration menu choice rewrites the 8-byte configuration file at once and moves the
// check mark within its pair of items.
TEST_F(shell, configMenuWritesTheConfigurationAndMarks) {
    mainWindow& w = start();
    w.menuAction(menuId::unitsMetric)->trigger();
    w.menuAction(menuId::autoReceiveEnabled)->trigger();
    EXPECT_EQ(readBytes(configPath()), (std::vector<std::uint8_t>{3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(w.menuAction(menuId::unitsMetric)->isChecked());
    EXPECT_FALSE(w.menuAction(menuId::unitsImperial)->isChecked());
    EXPECT_TRUE(w.menuAction(menuId::autoReceiveEnabled)->isChecked());
    EXPECT_FALSE(w.menuAction(menuId::autoReceiveDisabled)->isChecked());
    w.menuAction(menuId::unitsImperial)->trigger();
    EXPECT_EQ(readBytes(configPath())[0], 2);
    EXPECT_TRUE(w.menuAction(menuId::unitsImperial)->isChecked());
    EXPECT_FALSE(w.menuAction(menuId::unitsMetric)->isChecked());
}

TEST_F(shell, aboutShowsVersionAndBuildDate) {
    mainWindow& w = start();
    w.command(menuId::about);
    ASSERT_EQ(script.boxes().size(), 1u);
    // The about box joins the name, the version and compilerDate() with newlines.
    EXPECT_EQ(script.boxes()[0].text, "Marlovan Settings\nVersion 1.0.5\n" + compilerDate());
}

// Each menu item is a QAction whose object name is its numeric id. The shortcut keys sit on the
// separate actions 201, 204 and 205, while the item texts only display them. User Guide uses the
// platform's standard help key.
TEST_F(shell, menusHaveTheirTextsAndIds) {
    mainWindow& w = start();
    const std::pair<int, const char*> items[] = {
        {100, "&New\tCtrl-N"},  {101, "&Open\tCtrl-O"},
        {102, "&Save\tCtrl-S"}, {103, "&Save As...\tCtrl-Shift-S"},
        {104, "&Quit\tCtrl-Q"}, {112, "&Enabled"},
        {113, "&Disabled"},     {110, "&Imperial"},
        {111, "&Metric"},       {120, "&About Marlovan Settings"},
        {121, "&User Guide"},   {135, "&Firmware Update..."},
        {130, "&System"},       {131, "&Light"},
        {132, "&Dark"},
    };
    for (const auto& [id, text] : items) {
        SCOPED_TRACE(id);
        ASSERT_NE(w.findChild<QAction*>(QString::number(id)), nullptr);
        EXPECT_EQ(w.menuAction(id)->text().toStdString(), text);
    }
    EXPECT_EQ(w.menuAction(201)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(w.menuAction(204)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(w.menuAction(205)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(w.menuAction(121)->shortcut(), QKeySequence(QKeySequence::HelpContents));
}

TEST_F(shell, ctrlShiftSSavesAs) {
    mainWindow& w = start();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const std::string path = tempPath("copy.jxc");
    script.choose(path);
    // Ctrl-Shift-S always opens the save dialog, even with nothing changed, and writes the
    // 210-byte default file.
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(script.fileDialogs().size(), 1u);
    EXPECT_TRUE(script.fileDialogs()[0].save);
    EXPECT_EQ(file::active, path);
    EXPECT_EQ(readBytes(path).size(), 210u);
}

TEST_F(shell, theThemeIsRememberedAndDarkUsesTheDarkPalette) {
    // The desktop palette is captured first, so that choosing System can later be checked to
    // restore it.
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
    mainWindow& w = start();
    EXPECT_TRUE(w.menuAction(menuId::themeSystem)->isChecked());
    w.menuAction(menuId::unitsMetric)->trigger();
    w.menuAction(menuId::themeDark)->trigger();
    // Bits 2-3 of the flags word; the older choices beside them stay.
    EXPECT_EQ(readBytes(configPath()), (std::vector<std::uint8_t>{9, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(w.menuAction(menuId::themeDark)->isChecked());
    EXPECT_FALSE(w.menuAction(menuId::themeSystem)->isChecked());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              darkPalette().color(QPalette::Window));
    EXPECT_EQ(QApplication::palette(&w).color(QPalette::WindowText),
              darkPalette().color(QPalette::WindowText));

    // The next start comes up dark.
    window.reset();
    // The standard palette is set before starting again, so a dark window proves the theme came
    // from the configuration.
    QApplication::setPalette(QApplication::style()->standardPalette());
    mainWindow& again = start();
    EXPECT_TRUE(again.menuAction(menuId::themeDark)->isChecked());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              darkPalette().color(QPalette::Window));

    // Light uses the style's standard palette; System goes back to the desktop palette captured at
    // the top.
    again.menuAction(menuId::themeLight)->trigger();
    EXPECT_EQ(readBytes(configPath())[0], 5);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QApplication::style()->standardPalette().color(QPalette::Window));
    again.menuAction(menuId::themeSystem)->trigger();
    EXPECT_EQ(readBytes(configPath())[0], 1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), desktopWindow);
}

TEST_F(shell, firmwareUpdateAndUserGuideAreInTheMenus) {
    // The counter is static because the lambda stored in the registry has no capture. The opener
    // is registered only when the registry does not already hold one.
    static int opened = 0;
    if (!dialogRegistry::has(dialogRegistry::firmwareDialog))
        dialogRegistry::add(dialogRegistry::firmwareDialog, [](QWidget*) {
            ++opened;
            return 2;
        });
    mainWindow& w = start();
    w.menuAction(menuId::firmwareUpdate)->trigger();
    EXPECT_EQ(opened, 1);

    // The user guide opens modeless and holds only the user part. Reopening it after closing
    // reuses the same dialog instead of adding a second one.
    w.menuAction(menuId::userGuide)->trigger();
    auto* guide = w.findChild<QDialog*>(QStringLiteral("userGuide"));
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_FALSE(guide->isModal());
    const QString text =
        child<QTextBrowser>(*guide, QStringLiteral("userGuideText"))->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("A tour of the window")));
    EXPECT_TRUE(text.contains(QStringLiteral("Troubleshooting")));
    EXPECT_FALSE(text.contains(QStringLiteral("Source layout"))); // the developers' part
    guide->close();
    // Opened again, the same window comes back.
    w.menuAction(menuId::userGuide)->trigger();
    EXPECT_EQ(w.findChildren<QDialog*>(QStringLiteral("userGuide")).size(), 1);
}

// Quit with no unsaved changes hides the window without any box.
TEST_F(shell, quitWithoutChangesClosesTheWindowWithoutAsking) {
    mainWindow& w = start();
    w.show();
    w.command(menuId::fileQuit);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(script.boxes().empty());
}

} // namespace
