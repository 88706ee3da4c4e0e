/*
 * Exercises the diagnostic dialogs against a simulated joystick whose serial and HID links, boot
 * monitor and faults each test chooses. It covers the output display following HID reports, the
 * options dialog's error check, serial test, tare and stored diagnostic flags, the firmware
 * dialog's version query and file choice, and the window buttons that open these dialogs modally.
 * Message boxes and file dialogs go to the scripted platform dialogs, whose recorded boxes the
 * tests read back. Helpers find checkboxes and bar pictures by object name, and clickInModalLater
 * schedules clicks that run inside a modal dialog's own event loop, so opening one does not block
 * the test.
 */
#include "uiTestSupport.h"

#include "device/hidConnection.h"
#include "device/joystickOutputParser.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "firmwareuploader/firmwareUpdate.h"
#include "platform/tty.h"
#include "platform/usbDevices.h"
#include "settings/settings.h"
#include "sim/bootmonitor/JoystickMonitor.h"
#include "sim/joystick/Joystick.h"
#include "ui/devicedialogs/diagnosticDialogs.h"
#include "ui/devicedialogs/diagnosticOptionsDialog.h"
#include "ui/devicedialogs/firmwareDialog.h"
#include "ui/devicedialogs/outputDisplayDialog.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/pixelBmpView.h"
#include "ui/widgets/uniqueID.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Upper bound for each wait; a wait ends as soon as its condition holds.
constexpr int waitMs = 60000;

// The dialogs against the simulated joystick, with the window running as the program.
class diagnosticDialogs : public uiTest {
protected:
    void SetUp() override {
        uiTest::SetUp();
        registerDiagnosticDialogs();
        // Both diagnostic flags start off, so every test, and the set/close steps below, begin
        // from a known stored state.
        settings::loadCellDiagnosticMode = false;
        settings::digitalOutputDiagnosticMode = false;
    }
    // Teardown closes the serial link and resets HID state before the simulated stick is
    // destroyed.
    void TearDown() override {
        uiTest::TearDown();
        serial.disconnect();
        hidConnection::init();
        joystick.reset();
    }

    // Builds the stick with the chosen links, wrapped to carry a boot monitor when asked. With a
    // serial link it waits for the stick's normal phase before the window starts, so the window
    // finds it already answering.
    mainWindow& startWith(bool serialLink, bool hidLink, bool bootMonitor = false) {
        sim::JoystickOptions options;
        options.serial = serialLink;
        options.hid = hidLink;
        options.hidOptions.controllerPeriodMs = 2;
        joystick =
            std::make_unique<sim::Joystick>(bootMonitor ? sim::withBootMonitor(options) : options);
        if (serialLink) {
            EXPECT_TRUE(
                joystick->serial()->waitForPhase(sim::SerialJoystick::phase::normal, waitMs));
        }
        return start();
    }

    // Gives the latest recorded box, or a static empty one when none was shown, so text and
    // caption checks fail instead of reading an empty vector.
    const platform::dialogs::scripted::shownBox& lastBox() const {
        static const platform::dialogs::scripted::shownBox none{};
        return script.boxes().empty() ? none : script.boxes().back();
    }

    std::unique_ptr<sim::Joystick> joystick;
};

// Colour of a bar's pixel, 0x00RRGGBB.
unsigned barPixel(outputDisplayDialog& d, int bar, int column) {
    // Samples row 6 of bar `bar`, masked to RGB; a missing view yields 0xDEADu, which is neither
    // black nor grey.
    auto* view = d.findChild<pixelBmpView*>(QStringLiteral("axisGraphs") + QString::number(bar));
    return view ? view->picture().pixel(column, 6) & 0xFFFFFFu : 0xDEADu;
}

bool boxChecked(outputDisplayDialog& d, const char* name, int i) {
    // Names are the prefix plus a decimal index, such as buttonDisplays40; a missing box counts as
    // unchecked.
    auto* box = d.findChild<QCheckBox*>(QString::fromLatin1(name) + QString::number(i));
    return box && box->isChecked();
}

constexpr unsigned black = 0x000000;
constexpr unsigned grey = 0x808080;

TEST_F(diagnosticDialogs, outputDisplayFollowsTheReports) {
    startWith(false, true);
    ASSERT_TRUE(hidConnection::isConnected);
    sim::ControllerState state;
    state.axes[0] = 1022; // full
    state.axes[1] = 0;
    state.axes[6] = 511; // left knob half
    // Bits 0 and 40 are buttons 1 and 41; a bit above 31 checks that the display reads the whole
    // 64-bit mask.
    state.buttons = (1ull << 0) | (1ull << 40);
    state.hat = 2;
    joystick->hid()->setControllerState(state);

    auto display = std::make_unique<outputDisplayDialog>(window.get());
    outputDisplayDialog& d = *display;
    d.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return boxChecked(d, "hatSwitchButtonDisplays", 2); }, waitMs));
    EXPECT_TRUE(boxChecked(d, "buttonDisplays", 0));
    EXPECT_TRUE(boxChecked(d, "buttonDisplays", 40));
    // Neighbours of the set bits, including 31 and 32 on either side of the 32-bit boundary, must
    // stay unchecked.
    for (int k : {1, 31, 32, 63})
        EXPECT_FALSE(boxChecked(d, "buttonDisplays", k)) << k;
    EXPECT_EQ(d.findChild<QCheckBox*>(QStringLiteral("buttonDisplays40"))->text(), "41");
    // The half knob bar (511) must be lit at column 50 and dark at column 150.
    EXPECT_NE(barPixel(d, 0, 190), black); // full bar lit to the end
    EXPECT_EQ(barPixel(d, 1, 50), black);  // empty bar
    EXPECT_NE(barPixel(d, 6, 50), black);  // half bar lit in its left half...
    EXPECT_EQ(barPixel(d, 6, 150), black); // ...and dark in its right half

    // The centre box for 8; none for the values above it.
    struct hatCase {
        std::uint8_t hat;
        int checked; // -1: none
    };
    // Hat 8 checks the centre box, 12 checks none, and 5 checks box 5; each case waits until
    // exactly the expected one of boxes 0-8 is checked and the parser holds the new hat value.
    for (const hatCase c : {hatCase{8, 8}, hatCase{12, -1}, hatCase{5, 5}}) {
        state.hat = c.hat;
        joystick->hid()->setControllerState(state);
        const auto shown = [&] {
            for (int j = 0; j < 9; ++j)
                if (boxChecked(d, "hatSwitchButtonDisplays", j) != (j == c.checked))
                    return false;
            return joystickOutputParser::hatVal == c.hat;
        };
        EXPECT_TRUE(QTest::qWaitFor(shown, waitMs)) << "hat " << int(c.hat);
    }

    // Reports without knobs grey both knob bars, and they stay grey when the knobs come
    // back, until the display is opened again.
    EXPECT_EQ(barPixel(d, 7, 150), black);
    // Without knob output both knob bars (6 and 7) turn grey and the parsed knob value reads 0,
    // while axis bar 5 keeps its colour.
    joystick->hid()->setKnobOutput(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return barPixel(d, 7, 150) == grey; }, waitMs));
    EXPECT_EQ(barPixel(d, 6, 50), grey);
    EXPECT_EQ(joystickOutputParser::axisValues[6], 0);
    EXPECT_NE(barPixel(d, 5, 150), grey);
    joystick->hid()->setKnobOutput(true);
    // The new button bit shows that reports with knobs have been parsed, so the grey that remains
    // is kept by the display, not left by a stale report.
    state.buttons = 1ull << 2;
    joystick->hid()->setControllerState(state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxChecked(d, "buttonDisplays", 2); }, waitMs));
    EXPECT_TRUE(joystickOutputParser::hasKnobOutput);
    EXPECT_EQ(barPixel(d, 7, 150), grey);

    // Close gives 1, the close box 2; either returns the control ids it took.
    display.reset();
    for (const bool viaCloseButton : {true, false}) {
        // Each opening takes control ids from uniqueID, and closing must return them all so nextID
        // is exactly as before; Close gives result 1, the close box 2, and either stops the poll
        // timer.
        const int before = uniqueID::nextID;
        outputDisplayDialog again(window.get());
        EXPECT_GT(uniqueID::nextID, before);
        again.show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return boxChecked(again, "buttonDisplays", 2); }, waitMs));
        EXPECT_NE(barPixel(again, 7, 150), grey);
        if (viaCloseButton)
            child<QPushButton>(again, outputDisplayDialog::closeId)->click();
        else
            again.close();
        EXPECT_EQ(again.result(), viaCloseButton ? 1 : 2);
        EXPECT_FALSE(again.pollTimer()->isActive());
        EXPECT_EQ(uniqueID::nextID, before);
    }
    EXPECT_TRUE(script.boxes().empty());
}

TEST_F(diagnosticDialogs, outputDisplayEndsWhenTheJoystickIsUnplugged) {
    mainWindow& w = startWith(false, true);
    const int before = uniqueID::nextID;
    outputDisplayDialog d(&w);
    d.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return joystickOutputParser::hatVal != 0 || joystickOutputParser::buttonVals != 0; },
        waitMs));
    // Unplugging must end the dialog with result 1 and a single connection-lost box, and return
    // all its ids.
    joystick->unplug();
    w.deviceRemoved();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, waitMs));
    EXPECT_EQ(d.result(), 1);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(lastBox().text, "Connection to joystick lost.");
    EXPECT_EQ(lastBox().caption, "Connection");
    EXPECT_EQ(uniqueID::nextID, before);
}

TEST_F(diagnosticDialogs, checkErrorsOverSerialShowsEveryReading) {
    startWith(true, false);
    ASSERT_TRUE(serial.isConnected());
    auto& s = joystick->state();
    s.miscErrors = 0x2;
    s.loadCellErrors = 0x11;
    s.leftKnobRaw = 1000;
    s.rightKnobRaw = 0x0F80;
    // 0x80000001 read as a signed 32-bit number is -2147483647, the value the expected text shows.
    s.buttons = 0x80000001u;
    s.diagnosticFps = 250;
    diagnosticOptionsDialog d(window.get());
    child<QPushButton>(d, diagnosticOptionsDialog::checkErrorsId)->click();
    EXPECT_EQ(lastBox().caption, "Errors");
    EXPECT_EQ(lastBox().text, sendReceive::makeErrorString(0x2, 0x11) +
                                  "\n\nLeft Knob Raw: 1000\nRight Knob Raw: 127"
                                  "\n\nButtons: -2147483647\nDiagnostic FPS: 250");

    // Requests without replies show their failure values.
    joystick->faults().silent = true;
    child<QPushButton>(d, diagnosticOptionsDialog::checkErrorsId)->click();
    EXPECT_EQ(lastBox().caption, "Errors");
    EXPECT_EQ(lastBox().text, sendReceive::makeErrorString(0xFFFFFFFFu, 0xFFFFFFFFu) +
                                  "\n\nLeft Knob Raw: 65535\nRight Knob Raw: -61440"
                                  "\n\nButtons: 0\nDiagnostic FPS: 0");
}

TEST_F(diagnosticDialogs, checkErrorsOverHidShowsOnlyTheErrorWords) {
    startWith(false, true);
    ASSERT_FALSE(serial.isConnected());
    // Over HID only the two error words are read, and the caption names the link.
    joystick->state().miscErrors = 0x1;
    joystick->state().loadCellErrors = 0x4;
    diagnosticOptionsDialog d(window.get());
    child<QPushButton>(d, diagnosticOptionsDialog::checkErrorsId)->click();
    EXPECT_EQ(lastBox().caption, "Errors (HID)");
    EXPECT_EQ(lastBox().text, sendReceive::makeErrorString(0x1, 0x4));

    // The version answered, the error words did not: no errors are made up.
    joystick->faults().noErrorReplies = true;
    child<QPushButton>(d, diagnosticOptionsDialog::checkErrorsId)->click();
    EXPECT_EQ(lastBox().caption, "Serial/HID");
    EXPECT_EQ(lastBox().text, "Failed connect");

    joystick->faults().noErrorReplies = false;
    joystick->faults().silent = true;
    child<QPushButton>(d, diagnosticOptionsDialog::checkErrorsId)->click();
    EXPECT_EQ(lastBox().caption, "Serial/HID");
    EXPECT_EQ(lastBox().text, "Failed connect");
}

// The path of the listed serial port whose hardware identifier is the boot monitor's.
std::string monitorPortPath() {
    // Polls up to 3000 times at 20 ms, about 60 s to match waitMs, for the port whose hardware id
    // matches with the flag set; an empty path means none appeared.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        for (const auto& port : platform::usbDevices::listSerialPorts())
            if (serialConnection::matchesHardwareId(port.hardwareId, true))
                return port.portPath;
        QTest::qWait(20);
    }
    return {};
}

TEST_F(diagnosticDialogs, serialTestReportsWhatItFoundAndReopensTheLink) {
    // The trace goes beside the program's working directory.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    struct restore {
        QString path;
        ~restore() { QDir::setCurrent(path); }
    } back{cwd};

    startWith(true, false, true);
    ASSERT_TRUE(serial.isConnected());
    diagnosticOptionsDialog d(window.get());
    QPushButton* test = child<QPushButton>(d, diagnosticOptionsDialog::testSerialId);
    test->click();
    EXPECT_EQ(lastBox().caption, "Serial Test");
    EXPECT_EQ(lastBox().text,
              "Serial connection succeeded\nPort: " + joystick->serial()->portPath());
    // The test closes the link and opens it again, leaving sendReceive::activeState at 1 and the
    // trace file written.
    EXPECT_TRUE(serial.isConnected()); // closed for the test, opened again after it
    EXPECT_EQ(sendReceive::activeState, 1);
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/Connection test.txt")));

    // The joystick in its boot monitor.
    serial.disconnect();
    {
        platform::tty touch;
        ASSERT_TRUE(touch.open(joystick->serial()->portPath()));
        ASSERT_TRUE(
            touch.setLine(1200, 8, platform::tty::parity::none, platform::tty::stopBits::one));
    }
    ASSERT_TRUE(joystick->serial()->waitForPhase(sim::SerialJoystick::phase::bootMonitor, waitMs));
    const std::string monitorPath = monitorPortPath();
    ASSERT_FALSE(monitorPath.empty());
    test->click();
    EXPECT_EQ(lastBox().text, "Serial connection test found bootloader mode\nPort: " + monitorPath);
    EXPECT_EQ(lastBox().caption, "Serial Test");

    // Nothing there.
    joystick.reset();
    test->click();
    EXPECT_EQ(lastBox().text, "Serial connection failed\nUnable to detect COM port");
    EXPECT_EQ(lastBox().caption, "Serial Test");
    EXPECT_FALSE(serial.isConnected());
    EXPECT_EQ(script.boxes().size(), 3u);
}

// A port the user may not open (no udev rule, not in its group) is a permission
// problem, both in the serial test and in the window.
TEST_F(diagnosticDialogs, serialTestTellsARefusedPortFromAMissingOne) {
    // Runs only as root: the port is made 0600 and the effective user switched to nobody for the
    // click, so opening it is refused.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and the user nobody to be refused a port";
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    struct restore {
        QString path;
        ~restore() { QDir::setCurrent(path); }
    } back{cwd};

    startWith(true, false);
    const std::string port = joystick->serial()->portPath();
    ASSERT_EQ(::chmod(port.c_str(), 0600), 0);
    diagnosticOptionsDialog d(window.get());
    QPushButton* test = child<QPushButton>(d, diagnosticOptionsDialog::testSerialId);
    ASSERT_EQ(::seteuid(nobody->pw_uid), 0);
    test->click();
    // Root is restored right after the click so the later steps and the teardown run with full
    // rights.
    ASSERT_EQ(::seteuid(0), 0);

    // Two boxes: the test's report, then the window's own notice after it probes the port again.
    ASSERT_EQ(script.boxes().size(), 2u);
    const auto& report = script.boxes()[0];
    EXPECT_EQ(report.caption, "Serial Test");
    // rfind at position 0 is a starts-with check on the report.
    EXPECT_EQ(report.text.rfind("Serial connection failed\nThe joystick's serial port " + port +
                                    " is present but may not be opened (permission denied).\n",
                                0),
              0u)
        << report.text;
    EXPECT_NE(report.text.find("sudo udevadm trigger"), std::string::npos) << report.text;
    // The re-probe after the test found the same refusal: the window says so once.
    EXPECT_EQ(script.boxes()[1].caption, "No Access");
    EXPECT_NE(script.boxes()[1].text.find(port), std::string::npos);
    // The title names the port without its /dev/ prefix.
    const std::string name = port.substr(std::string("/dev/").size());
    EXPECT_EQ(window->windowTitle(),
              QString::fromStdString("Marlovan Settings - No Access (" + name + ")"));
}

TEST_F(diagnosticDialogs, tareSendsTheCommandOverEitherLinkAndHoldsTheButtonBriefly) {
    // The tare runs once over serial only and once over HID only; the window, links and stick are
    // torn down at the end of each pass so the next one starts fresh.
    for (const bool serialLink : {true, false}) {
        SCOPED_TRACE(serialLink ? "serial" : "HID only");
        startWith(serialLink, !serialLink);
        {
            diagnosticOptionsDialog d(window.get());
            QPushButton* tare = child<QPushButton>(d, diagnosticOptionsDialog::tareId);
            tare->click();
            // The button is disabled for a short hold and comes back by itself once the tare timer
            // has stopped.
            EXPECT_FALSE(tare->isEnabled());
            ASSERT_TRUE(QTest::qWaitFor([&] { return tare->isEnabled(); }, waitMs));
            EXPECT_FALSE(d.tareTimer()->isActive());
            ASSERT_TRUE(QTest::qWaitFor([&] { return joystick->state().retares >= 1; }, waitMs));
            EXPECT_EQ(d.statusLine()->text(), "Load cells tared");
        }
        window.reset();
        serial.disconnect();
        hidConnection::init();
        joystick.reset();
    }
    EXPECT_TRUE(script.boxes().empty());

    // No joystick: the failure is told, nothing claims success.
    mainWindow& w = start();
    diagnosticOptionsDialog d(&w);
    child<QPushButton>(d, diagnosticOptionsDialog::tareId)->click();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "Failed connect");
    EXPECT_EQ(script.boxes()[0].caption, "Serial/HID");
    EXPECT_EQ(d.statusLine()->text(), "");
}

TEST_F(diagnosticDialogs, setCloseStoresTheDiagnosticFlagsAndTheCloseBoxDoesNot) {
    mainWindow& w = start();
    QCheckBox* usingDiagnostics = w.layout().usingDiagnosticsWindow;
    ASSERT_NE(usingDiagnostics, nullptr);
    struct step {
        bool loadCell, digital;
        bool viaSetClose;
        bool storedLoadCell, storedDigital;
    };
    // Each step opens a fresh dialog. Set/Close stores the boxes; the second step uses the close
    // box, so the first step's flags remain. The window's usingDiagnostics box must be checked
    // whenever either stored flag is on.
    const step steps[] = {
        {true, false, true, true, false},
        {false, true, false, true, false}, // close box: nothing stored
        {false, true, true, false, true},
        {false, false, true, false, false},
    };
    for (const step& s : steps) {
        diagnosticOptionsDialog d(&w);
        auto* loadCell = child<QCheckBox>(d, diagnosticOptionsDialog::loadCellDiagnosticModeId);
        auto* digital = child<QCheckBox>(d, diagnosticOptionsDialog::digitalOutputDiagnosticModeId);
        // The boxes open with the stored flags.
        EXPECT_EQ(loadCell->isChecked(), settings::loadCellDiagnosticMode);
        EXPECT_EQ(digital->isChecked(), settings::digitalOutputDiagnosticMode);
        d.show();
        loadCell->setChecked(s.loadCell);
        digital->setChecked(s.digital);
        if (s.viaSetClose)
            child<QPushButton>(d, diagnosticOptionsDialog::setCloseId)->click();
        else
            d.close();
        EXPECT_EQ(d.result(), s.viaSetClose ? 1 : 2);
        EXPECT_EQ(settings::loadCellDiagnosticMode, s.storedLoadCell);
        EXPECT_EQ(settings::digitalOutputDiagnosticMode, s.storedDigital);
        EXPECT_EQ(usingDiagnostics->isChecked(), s.storedLoadCell || s.storedDigital);
    }
}

TEST_F(diagnosticDialogs, firmwareVersionIsShownOrItsFailure) {
    // Serial only, so the HID query further down has no link to use.
    startWith(true, false);
    joystick->state().firmwareMajor = 1;
    joystick->state().firmwareMinor = 2;
    joystick->state().firmwarePatch = 3;
    firmwareDialog d(window.get());
    child<QPushButton>(d, firmwareDialog::checkVersionId)->click();
    EXPECT_EQ(child<QLabel>(d, firmwareDialog::firmwareTextId)->text(), "Firmware: 1.2.3");
    EXPECT_TRUE(script.boxes().empty());

    // A silent stick makes the serial query fail with its own box; once the serial link is dropped
    // the query goes over HID, which this stick lacks, and fails with the connection box.
    joystick->faults().silent = true;
    child<QPushButton>(d, firmwareDialog::checkVersionId)->click();
    EXPECT_EQ(lastBox().text, "Serial retrieve failed");
    EXPECT_EQ(lastBox().caption, "Serial");

    // Without the serial link the version is asked over HID; nothing answers.
    serial.disconnect();
    child<QPushButton>(d, firmwareDialog::checkVersionId)->click();
    EXPECT_EQ(lastBox().text, "Failed connect");
    EXPECT_EQ(lastBox().caption, "Serial/HID");
}

void writeFile(const std::string& path, std::size_t size) {
    // Writes `size` bytes of i*7+3 truncated to char, a pattern that is not constant.
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i)
        out.put(static_cast<char>(i * 7 + 3));
}

TEST_F(diagnosticDialogs, firmwareFileChoice) {
    start();
    // Opening the dialog clears any filename left from before, and upload stays disabled until a
    // file is chosen.
    firmwareUpdate::filewareUploadFilename = "left over";
    firmwareDialog d(window.get());
    EXPECT_EQ(firmwareUpdate::filewareUploadFilename, "");
    QPushButton* upload = child<QPushButton>(d, firmwareDialog::uploadId);
    QPushButton* open = child<QPushButton>(d, firmwareDialog::openFileId);
    QLabel* name = child<QLabel>(d, firmwareDialog::filenameTextId);
    EXPECT_FALSE(upload->isEnabled());

    const std::string image = tempPath("stick.bin");
    writeFile(image, 64);
    // The scripted file dialog returns this path; the dialog must ask for an existing .bin file
    // with the two filters, then show the base name and enable upload.
    script.choose(image);
    open->click();
    ASSERT_EQ(script.fileDialogs().size(), 1u);
    const auto& asked = script.fileDialogs()[0].dialog;
    EXPECT_FALSE(script.fileDialogs()[0].save);
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].description, "Firmware Binary Files (*.bin)");
    EXPECT_EQ(asked.filters[0].pattern, "*.bin");
    EXPECT_EQ(asked.filters[1].description, "All Files (*.*)");
    EXPECT_EQ(asked.filters[1].pattern, "*.*");
    EXPECT_EQ(asked.defaultSuffix, "bin");
    EXPECT_TRUE(asked.mustExist);
    EXPECT_EQ(name->text(), "stick.bin");
    EXPECT_TRUE(upload->isEnabled());
    EXPECT_EQ(firmwareUpdate::filewareUploadFilename, image);

    // A cancelled dialog changes nothing.
    script.choose(std::nullopt);
    open->click();
    EXPECT_EQ(name->text(), "stick.bin");
    EXPECT_EQ(firmwareUpdate::filewareUploadFilename, image);
    EXPECT_TRUE(script.boxes().empty());

    // A file that cannot be opened.
    const std::string missing = tempPath("gone.bin");
    // A chosen path that does not exist is shown in a box, and the name and stored filename are
    // cleared, which disables upload.
    script.choose(missing);
    open->click();
    EXPECT_EQ(lastBox().text, missing);
    EXPECT_EQ(lastBox().caption, "File not found!");
    EXPECT_EQ(name->text(), "");
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_EQ(firmwareUpdate::filewareUploadFilename, "");
}

// The whole update runs on a worker (firmwareUpdate_test.cpp); a file that went away is
// told before it starts.
TEST_F(diagnosticDialogs, firmwareUpdateOfAFileThatWentAwayIsToldAtOnce) {
    startWith(true, false, true);
    ASSERT_TRUE(serial.isConnected());
    firmwareDialog d(window.get());
    QPushButton* upload = child<QPushButton>(d, firmwareDialog::uploadId);
    QLabel* status = child<QLabel>(d, firmwareDialog::statusTextId);
    const std::string image = tempPath("stick.bin");
    writeFile(image, 3000);
    script.choose(image);
    child<QPushButton>(d, firmwareDialog::openFileId)->click();
    ASSERT_TRUE(upload->isEnabled());

    // The file went away after it was chosen: told at once, no attempt made. While the
    // box is up the update is still under way.
    struct duringUpdate : platform::dialogs::scripted {
        QLabel* status = nullptr;
        QPushButton* upload = nullptr;
        QString statusShown;
        bool uploadEnabled = true;
        platform::dialogs::button messageBox(const std::string& text, const std::string& caption,
                                             platform::dialogs::buttons choice) override {
            statusShown = status->text();
            uploadEnabled = upload->isEnabled();
            return scripted::messageBox(text, caption, choice);
        }
    } probe;
    probe.status = status;
    probe.upload = upload;
    const platform::dialogs::installGuard probing(probe);
    // The file is removed after it was chosen, so the upload fails before any transfer.
    std::remove(image.c_str());
    upload->click();
    ASSERT_EQ(probe.boxes().size(), 1u);
    EXPECT_EQ(probe.boxes()[0].text, "File not file: " + image);
    EXPECT_EQ(probe.boxes()[0].caption, "Upload failed");
    EXPECT_EQ(probe.statusShown, "Uploading: Don't unplug joystick!");
    EXPECT_FALSE(probe.uploadEnabled);
    // Once the box is dismissed the status is cleared and upload is enabled again.
    EXPECT_EQ(status->text(), "");
    EXPECT_TRUE(upload->isEnabled());
}

// Clicks the button `id` of the modal dialog of type D once it is up; a missing dialog
// or button is a failure, and whatever is modal is closed so the test cannot hang.
template <typename D> void clickInModalLater(int id, std::function<void()> then = {}) {
    // A zero-delay single shot runs when the event loop next turns, which is inside the modal exec
    // started by the caller's next click. The button is found by its id as a decimal object name,
    // and `template` is needed because D is dependent. `then` runs before the click, so it can
    // schedule the next modal's click.
    QTimer::singleShot(0, [id, then] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = dynamic_cast<D*>(modal);
        QPushButton* b =
            dialog ? dialog->template findChild<QPushButton*>(QString::number(id)) : nullptr;
        if (!b) {
            ADD_FAILURE() << "no dialog or button " << id;
            if (modal)
                modal->close();
            return;
        }
        if (then)
            then();
        b->click();
    });
}

TEST_F(diagnosticDialogs, theWindowsButtonsOpenTheDialogs) {
    mainWindow& w = startWith(false, true);
    // Each window button runs a modal dialog; the click scheduled just before closes it, so the
    // press returns to the test.
    ASSERT_TRUE(w.layout().outputDisplayButton.window->isEnabled());
    clickInModalLater<outputDisplayDialog>(outputDisplayDialog::closeId);
    w.layout().outputDisplayButton.window->click();

    // The diagnostic options open the firmware dialog; both are closed with their buttons.
    clickInModalLater<diagnosticOptionsDialog>(diagnosticOptionsDialog::setCloseId, [] {
        clickInModalLater<firmwareDialog>(firmwareDialog::closeId);
        auto* options = dynamic_cast<diagnosticOptionsDialog*>(QApplication::activeModalWidget());
        options->findChild<QPushButton*>(QStringLiteral("1905"))->click();
    });
    w.layout().diagnosticOptionsButton.window->click();
    // No message box may appear along the way.
    EXPECT_TRUE(script.boxes().empty());
}

} // namespace
