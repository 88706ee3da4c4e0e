/*
 * Runs the main window against the simulated joystick while two decoy serial ports, listed before
 * it under the joystick's and the boot monitor's ids, record any traffic. The test sends and
 * receives settings, uploads a firmware image through the firmware dialog, and then checks that
 * neither decoy was touched. The fixture's TearDown runs the base teardown, then disconnects the
 * serial link, reinitialises the HID connection and destroys the joystick.
 */
#include "uiTestSupport.h"

#include "device/hidConnection.h"
#include "device/joystickIds.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "firmwareuploader/firmwareUpdate.h"
#include "platform/usbDevices.h"
#include "sim/bootmonitor/JoystickMonitor.h"
#include "sim/joystick/Joystick.h"
#include "sim/pty/PtyMaster.h"
#include "ui/app/simulation.h"
#include "ui/devicedialogs/firmwareDialog.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <fstream>
#include <memory>

namespace {

using platform::dialogs::button;

// Upper bound for every wait on the simulation and the upload.
constexpr int waitMs = 60000;

// A device listed before the simulated joystick, as a real one plugged in would be,
// that records whatever reaches it.
struct decoyPort {
    // The pty's slave end is registered as a USB serial port with the given ids; the baud at
    // creation is kept so that a later change shows.
    decoyPort(std::uint16_t vendor, std::uint16_t product) {
        platform::usbDevices::serialPort port;
        port.portPath = pty.slavePath();
        port.portName = pty.slaveName();
        port.hardwareId = platform::usbDevices::hardwareIdentifier(vendor, product);
        port.isUsb = true;
        entry = platform::usbDevices::registerSerialPort(port);
        baudBefore = pty.lineBaud();
    }
    // Unregistering on destruction removes the decoy from the listing.
    ~decoyPort() { platform::usbDevices::unregister(entry); }

    // Bytes written to it; its line setting changed (the 1200-baud restart) counts too.
    bool touched() {
        std::uint8_t buffer[256];
        return pty.read(buffer, sizeof buffer) > 0 || pty.lineBaud() != baudBefore;
    }

    sim::PtyMaster pty;
    platform::usbDevices::token entry = 0;
    int baudBefore = 0;
};

class simulation : public uiTest {
protected:
    // The joystick is destroyed last, after the connections to it are closed.
    void TearDown() override {
        uiTest::TearDown();
        serial.disconnect();
        hidConnection::init();
        joystick.reset();
    }

    std::unique_ptr<sim::Joystick> joystick;
};

TEST_F(simulation, aJoystickListedFirstGetsNothingFromSendReceiveOrAFirmwareUpdate) {
    decoyPort otherJoystick(joystickIds::vendor, joystickIds::product);
    decoyPort otherMonitor(joystickIds::bootMonitorVendor, joystickIds::bootMonitorProduct);
    ASSERT_TRUE(otherJoystick.pty.isOpen());
    ASSERT_TRUE(otherMonitor.pty.isOpen());

    joystick = std::make_unique<sim::Joystick>(sim::withBootMonitor());
    // The joystick starts with a boot monitor and must first reach the normal phase.
    ASSERT_TRUE(joystick->serial()->waitForPhase(sim::SerialJoystick::phase::normal, waitMs));
    pinLinksToSimulation(*joystick);
    mainWindow& w = start();
    ASSERT_EQ(sendReceive::currentConnection, sendReceive::connectionSerial);
    EXPECT_EQ(serial.portPath, joystick->serial()->portPath());
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings - Connected (simulated)");
    EXPECT_EQ(w.connectionHintLine()->text(), "");
    mainWindowLayout& l = w.layout();

    l.sendButton.window->click();
    ASSERT_FALSE(script.boxes().empty());
    EXPECT_EQ(script.boxes().back().text, "Sent via serial");
    script.answer(button::ok);
    l.receiveButton.window->click();
    EXPECT_EQ(script.boxes().back().text, "Received via serial");

    const std::string image = tempPath("stick.bin");
    // A 3000-byte image of one repeated byte is the upload.
    std::ofstream(image, std::ios::binary) << std::string(3000, '\x5A');
    firmwareDialog d(&w);
    d.show();
    script.choose(image);
    d.findChild<QPushButton*>(QString::number(firmwareDialog::openFileId))->click();
    auto* upload = d.findChild<QPushButton*>(QString::number(firmwareDialog::uploadId));
    // Stdout is captured during the upload and the text is discarded.
    testing::internal::CaptureStdout(); // the monitor client's trace
    upload->click();
    // The update runs on a worker; the window's loop runs until it has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.updateRunning() && upload->isEnabled(); }, waitMs));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(d.findChild<QLabel*>(QString::number(firmwareDialog::statusTextId))->text(),
              "Uploaded stick.bin");
    EXPECT_TRUE(joystick->serial()->waitForPhase(sim::SerialJoystick::phase::normal, waitMs));

    // Neither decoy may have received bytes or a change of line setting.
    EXPECT_FALSE(otherJoystick.touched());
    EXPECT_FALSE(otherMonitor.touched());
}

} // namespace
