/*
 * Tests of sendReceive::tryConnectionState, the probe that picks a link to the joystick and
 * enables the window's controls to match. Each test builds simulated devices (a sim::Joystick, a
 * scriptedSerialPeer or a registered serial port), probes with the fixture's recording window, and
 * checks the outcome through expectState. In these tests currentConnection is 0 when a serial link
 * is chosen, 1 when only HID is used, 2 when only a boot monitor is found and 3 when nothing is.
 * Some tests probe twice to check what a repeated probe or a replug does to the state left by the
 * first.
 */
#include "exchangeFixture.h"
#include "scriptedSerialPeer.h"

#include "sim/joystick/Joystick.h"

namespace {

// Adds nothing to exchangeTest; it only gives these tests their own suite name.
class connectionState : public exchangeTest {};

struct expected {
    bool madeActive;
    std::int32_t activeState;
    std::int32_t currentConnection;
    bool sendReceiveEnabled;
    bool outputDisplayEnabled;
};

// titleUpdates is only required to be at least 1, so a repeated probe passes whether or not it
// updates the title again.
void expectState(const recordingWindow& window, bool madeActive, const expected& e) {
    EXPECT_EQ(madeActive, e.madeActive);
    EXPECT_EQ(sendReceive::activeState, e.activeState);
    EXPECT_EQ(sendReceive::currentConnection, e.currentConnection);
    EXPECT_EQ(window.sendReceiveEnabled, e.sendReceiveEnabled);
    EXPECT_EQ(window.outputDisplayEnabled, e.outputDisplayEnabled);
    EXPECT_GE(window.titleUpdates, 1);
}

TEST_F(connectionState, serialAndHidPreferSerialAndAllowTheOutputDisplay) {
    sim::Joystick joystick;
    // With both links present the serial one wins (connection 0), and the output display is
    // enabled because HID is there too.
    expectState(window, sendReceive::tryConnectionState(window), {true, 1, 0, true, true});
    EXPECT_TRUE(serial.isConnected());
    EXPECT_EQ(serial.portName, joystick.serial()->portName());
    EXPECT_TRUE(hidConnection::isConnected);
    // Staying active is no new connection.
    expectState(window, sendReceive::tryConnectionState(window), {false, 1, 0, true, true});
}

// A joystick pulled out while its port is open: the next probe lets go of the port, as
// the kernel keeps a removed tty's name taken while anyone holds it.
TEST_F(connectionState, aRemovedJoysticksPortIsClosedByTheNextProbe) {
    sim::Joystick joystick;
    ASSERT_TRUE(sendReceive::tryConnectionState(window));
    ASSERT_TRUE(serial.hSerial.isOpen());
    joystick.unplug();
    // After the unplug the probe reports no link (3) and disables both controls, besides closing
    // the port.
    expectState(window, sendReceive::tryConnectionState(window), {false, 0, 3, false, false});
    EXPECT_FALSE(serial.isConnected());
    EXPECT_FALSE(serial.hSerial.isOpen());
}

TEST_F(connectionState, hidOnly) {
    sim::JoystickOptions options;
    options.serial = false;
    sim::Joystick joystick(options);
    expectState(window, sendReceive::tryConnectionState(window), {true, 1, 1, true, true});
    EXPECT_FALSE(serial.isConnected());
}

TEST_F(connectionState, serialOnlyKeepsTheOutputDisplayOff) {
    sim::JoystickOptions options;
    options.hid = false;
    sim::Joystick joystick(options);
    // Without HID the link still works but the output display stays off, unlike the serial-and-HID
    // case.
    expectState(window, sendReceive::tryConnectionState(window), {true, 1, 0, true, false});
}

TEST_F(connectionState, bootMonitorOnlyIsNoLinkAndLeavesThePortClosed) {
    scriptedSerialPeer monitor({}, joystickIds::bootMonitorVendor, joystickIds::bootMonitorProduct);
    // A boot monitor alone makes nothing active, yet its path is kept in serial.portPath while the
    // port stays closed.
    expectState(window, sendReceive::tryConnectionState(window), {false, 0, 2, false, false});
    EXPECT_FALSE(serial.isConnected());
    EXPECT_EQ(serial.portPath, monitor.path());
}

// One scan serves both searches; the joystick's port wins over a boot monitor listed
// first, and a boot monitor is still found when the joystick's listed port cannot be
// opened.
TEST_F(connectionState, oneScanFindsTheJoystickBeforeABootMonitor) {
    scriptedSerialPeer monitor({}, joystickIds::bootMonitorVendor, joystickIds::bootMonitorProduct);
    {
        scriptedSerialPeer joystick({});
        expectState(window, sendReceive::tryConnectionState(window), {true, 1, 0, true, false});
        EXPECT_EQ(serial.portPath, joystick.path());
        // Dropped so that the next probe searches again instead of keeping this open port.
        serial.disconnect();
    }
    platform::usbDevices::serialPort gone;
    // A path that cannot be opened, listed under the joystick's own vendor and product so the
    // search finds it first.
    gone.portPath = "/dev/pts/marlovan-no-such-port";
    gone.portName = "pts/marlovan-no-such-port";
    gone.hardwareId =
        platform::usbDevices::hardwareIdentifier(joystickIds::vendor, joystickIds::product);
    const auto registration = platform::usbDevices::registerSerialPort(gone);
    expectState(window, sendReceive::tryConnectionState(window), {false, 0, 2, false, false});
    EXPECT_EQ(serial.portPath, monitor.path());
    // Unregistered by hand, and only EXPECT checks come before, so the fake port is always removed
    // for later tests.
    platform::usbDevices::unregister(registration);
}

TEST_F(connectionState, nothingPresent) {
    expectState(window, sendReceive::tryConnectionState(window), {false, 0, 3, false, false});
}

TEST_F(connectionState, unpluggingTakesTheLinkAwayAndPluggingBringsItBack) {
    sim::Joystick joystick;
    ASSERT_TRUE(sendReceive::tryConnectionState(window));
    joystick.unplug();
    expectState(window, sendReceive::tryConnectionState(window), {false, 0, 3, false, false});
    joystick.plug();
    expectState(window, sendReceive::tryConnectionState(window), {true, 1, 0, true, true});
    // The replugged joystick's path is taken, which the probe must look up afresh.
    EXPECT_EQ(serial.portPath, joystick.serial()->portPath());
}

TEST_F(connectionState, hidOnlyChoiceNeverTouchesTheSerialPort) {
    sim::Joystick joystick;
    // Turning off serial use makes the probe pick HID (1) although the serial port is present.
    sendReceive::links.useSerial = false;
    expectState(window, sendReceive::tryConnectionState(window), {true, 1, 1, true, true});
    EXPECT_FALSE(serial.isConnected());
    EXPECT_TRUE(joystick.serial()->received().empty());
}

TEST_F(connectionState, aChosenPortIsUsedWithoutSearching) {
    // Listed under a foreign identity, so no search would pick it.
    scriptedSerialPeer peer({}, 0x1234, 0x5678);
    sendReceive::links.serialPortPath = peer.path();
    expectState(window, sendReceive::tryConnectionState(window), {true, 1, 0, true, false});
    EXPECT_EQ(serial.portPath, peer.path());
    // substr(5) drops the first five characters, so a path such as "/dev/pts/7" gives "pts/7".
    EXPECT_EQ(serial.portName, peer.path().substr(5)); // "pts/N"
}

} // namespace
