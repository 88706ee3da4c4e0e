/*
 * Tests the HID link to the joystick against a sim::Joystick that offers only its HID interface,
 * checking what hidConnection writes, what it takes as a reply and what it returns when nothing
 * answers. hidConnection keeps its state in globals (outputBuffer, inputBuffer, devicePath,
 * onlyPath, isConnected), so each test starts with init and the fixture calls it again on
 * teardown. Requests take their packet from settingsParser::data, filled by setData or by the
 * request functions themselves. The joystick's received() log of written packets is what the tests
 * count. The reply recognisers are also fed hand-made input reports directly, with no device
 * involved.
 */
#include "device/hidConnection.h"

#include "scriptedHidDevice.h"

#include "device/joystickIds.h"
#include "device/joystickOutputParser.h"
#include "platform/usbDevices.h"
#include "settings/settingsParser.h"
#include "sim/joystick/Joystick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

// Serial is switched off so the HID interface is the joystick's only link.
sim::JoystickOptions hidOnly() {
    sim::JoystickOptions options;
    options.serial = false;
    return options;
}

// The seven packet bytes go to the front of settingsParser::data, the buffer sendVerify sends
// from, and later bytes are left as they were.
void setData(std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), settingsParser::data);
}

// A request packet has 0xE0 at byte 0 and its code at byte 2, so this picks out, oldest first, the
// written requests with the given code.
std::vector<sim::packet> requestsAmong(const std::vector<sim::packet>& packets, std::uint8_t code) {
    std::vector<sim::packet> found;
    for (const auto& p : packets)
        if (p[0] == 0xE0 && p[2] == code)
            found.push_back(p);
    return found;
}

class hidLink : public ::testing::Test {
protected:
    sim::Joystick joystick{hidOnly()};
    void SetUp() override {
        hidConnection::init();
        // connectDevice must pick the joystick's own interface, and its path is compared so a test
        // never runs against another listed device.
        ASSERT_TRUE(hidConnection::connectDevice());
        ASSERT_TRUE(hidConnection::isConnected);
        ASSERT_EQ(hidConnection::devicePath, joystick.hid()->path());
    }
    // Reset again so a connection or onlyPath set by the test does not reach the next one.
    void TearDown() override { hidConnection::init(); }
};

TEST_F(hidLink, aVerifiedSendWritesTheOutputReportUntilEchoed) {
    setData({0xA1, 0x40, 0x00, 0x00, 0x00, 0x80, 0x3F});
    EXPECT_TRUE(hidConnection::sendVerify());
    // The output report is report ID 2 followed by the seven packet bytes, and the echo in
    // inputBuffer must equal it byte for byte.
    const std::uint8_t report[8] = {2, 0xA1, 0x40, 0x00, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_TRUE(std::equal(report, report + 8, hidConnection::outputBuffer));
    EXPECT_TRUE(std::equal(report, report + 8, hidConnection::inputBuffer));
    auto received = joystick.hid()->received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), (sim::packet{0xA1, 0x40, 0x00, 0x00, 0x00, 0x80, 0x3F}));
}

TEST_F(hidLink, aVerifiedSendGivesUpAfter35Attempts) {
    // With no replies each attempt writes one packet, so the 35 entries in received() count the
    // attempts.
    joystick.faults().silent = true;
    setData({0xA1, 0x40, 0x01, 0x00, 0x00, 0x80, 0x3F});
    EXPECT_FALSE(hidConnection::sendVerify());
    EXPECT_EQ(joystick.hid()->received().size(), 35u);

    // A corrupted echo is no echo either.
    joystick.faults().silent = false;
    joystick.faults().corruptReplies = true;
    EXPECT_FALSE(hidConnection::sendVerify());
    // received() still holds the first call's 35 packets, hence 70.
    EXPECT_EQ(joystick.hid()->received().size(), 70u);
}

TEST_F(hidLink, everyRequestGetsItsReply) {
    auto& state = joystick.state();
    state.firmwareMajor = 4;
    state.firmwareMinor = 2;
    state.firmwarePatch = 1;
    state.miscErrors = 0x12;
    state.loadCellErrors = 0x8000;
    state.leftKnobRaw = 0x0ABC;
    state.rightKnobRaw = 0x0123;
    struct row {
        const char* what;
        std::function<std::uint32_t()> request;
        std::uint32_t expected;
        std::uint8_t code;
    };
    // Request codes are even and each reply uses the next odd code. Firmware 4.2.1 comes back as
    // 0x01020400: the first value byte is zero, then major, minor and patch, least significant
    // first. The knob readings 0x0ABC and 0x0123 are sent big-endian as 0A BC 01 23 and packed
    // into 0x2301BC0A.
    const row rows[] = {
        {"firmware", hidConnection::sendRequestFirmwareVersion, 0x01020400, 4},
        {"misc errors", hidConnection::sendRequestErrorsMisc, 0x12, 6},
        {"load-cell errors", hidConnection::sendRequestErrorsLC, 0x8000, 8},
        {"knobs", hidConnection::sendRequestKnobValue, 0x2301BC0A, 10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.request(), r.expected);
        // The request is left in the packet buffer.
        EXPECT_EQ(settingsParser::data[0], 0xE0);
        EXPECT_EQ(settingsParser::data[2], r.code);
        EXPECT_FALSE(requestsAmong(joystick.hid()->received(), r.code).empty());
    }
}

TEST_F(hidLink, unansweredRequestsGiveTheirFailureValues) {
    joystick.faults().silent = true;
    // Each of the four value requests gives noReply once all its attempts go unanswered, while the
    // settings request gives a count of 0.
    EXPECT_EQ(hidConnection::sendRequestFirmwareVersion(), hidConnection::noReply);
    EXPECT_EQ(hidConnection::sendRequestKnobValue(), hidConnection::noReply);
    EXPECT_EQ(hidConnection::sendRequestErrorsMisc(), hidConnection::noReply);
    EXPECT_EQ(hidConnection::sendRequestErrorsLC(), hidConnection::noReply);
    EXPECT_EQ(hidConnection::sendRequestSettings(), 0u);
    auto received = joystick.hid()->received();
    // Code 0 is the settings request, and every request made its full 35 attempts.
    for (std::uint8_t code : {0, 4, 6, 8, 10})
        EXPECT_EQ(requestsAmong(received, code).size(), 35u) << "code " << int{code};
}

TEST_F(hidLink, theSettingsCountIsEchoedBack) {
    // The reply 0xC0 00 01 1E carries the packet count 0x1E = 30 in byte 3.
    EXPECT_EQ(hidConnection::sendRequestSettings(), 30u);
    const std::uint8_t reply[7] = {0xC0, 0x00, 0x01, 0x1E, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(reply, reply + 7, settingsParser::data));
    EXPECT_TRUE(std::equal(reply, reply + 7, hidConnection::outputBuffer + 1));
    auto received = joystick.hid()->received();
    ASSERT_GE(received.size(), 2u);
    // After the reply arrives, the same packet is written back to the joystick. The last written
    // packet is therefore the reply, and every earlier one is a code-0 request.
    EXPECT_EQ(received.back(), (sim::packet{0xC0, 0x00, 0x01, 0x1E, 0x00, 0x00, 0x00}));
    EXPECT_EQ(requestsAmong(received, 0).size(), received.size() - 1);
}

TEST_F(hidLink, aZeroCountIsAskedAgainAndFinallyRefused) {
    // A count of zero is not taken as an answer, so the request is repeated until its attempts run
    // out and nothing is echoed.
    joystick.faults().zeroCount = true;
    EXPECT_EQ(hidConnection::sendRequestSettings(), 0u);
    auto received = joystick.hid()->received();
    EXPECT_EQ(received.size(), 35u); // requests only, nothing echoed
    EXPECT_EQ(requestsAmong(received, 0).size(), 35u);
}

// Only packet bytes 0 and 2 identify a reply; anything with another report ID, marker
// or code is not one.
TEST(hidReplies, recognisersLookAtReportIdMarkerAndCode) {
    struct row {
        std::uint8_t report[8];
        std::uint32_t count, firmware, misc, loadCell, knobs;
    };
    constexpr std::uint32_t none = hidConnection::noReply;
    // The columns give what numberOfPackets, parseFirmware, parseErrorsMisc, parseErrorsLC and
    // knobValue return; numberOfPackets gives 0 where the others give noReply. Values are read
    // from report bytes 4-7, least significant first, so 0F 80 00 01 gives 0x0100800F. The last
    // three rows fail on report ID 1, on the request marker 0xE0, and on the request code 4.
    const row rows[] = {
        {{2, 0xC0, 0x00, 1, 0x1E, 0, 0, 0}, 30, none, none, none, none},
        {{2, 0xC0, 0x55, 5, 0, 1, 2, 3}, 0, 0x03020100, none, none, none},
        {{2, 0xC0, 0x00, 7, 0xFF, 0, 0, 0}, 0, none, 0xFF, none, none},
        {{2, 0xC0, 0x00, 9, 0, 0x80, 0, 0}, 0, none, none, 0x8000, none},
        {{2, 0xC0, 0x00, 11, 0x0F, 0x80, 0, 1}, 0, none, none, none, 0x0100800F},
        {{1, 0xC0, 0x00, 5, 0, 1, 2, 3}, 0, none, none, none, none},
        {{2, 0xE0, 0x00, 5, 0, 1, 2, 3}, 0, none, none, none, none},
        {{2, 0xC0, 0x00, 4, 0, 1, 2, 3}, 0, none, none, none, none},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(r.report, r.report + 8)));
        // The buffer is zeroed first so bytes from an earlier row cannot linger past byte 7.
        std::fill(std::begin(hidConnection::inputBuffer), std::end(hidConnection::inputBuffer), 0);
        std::copy_n(r.report, 8, hidConnection::inputBuffer);
        EXPECT_EQ(hidConnection::numberOfPackets(), r.count);
        EXPECT_EQ(hidConnection::parseFirmware(), r.firmware);
        EXPECT_EQ(hidConnection::parseErrorsMisc(), r.misc);
        EXPECT_EQ(hidConnection::parseErrorsLC(), r.loadCell);
        EXPECT_EQ(hidConnection::knobValue(), r.knobs);
    }
    // A game-controller report never matches the output report.
    hidConnection::init();
    // setOutput builds the output report behind report ID 2, so an exact copy matches until byte 0
    // holds another ID.
    hidConnection::setOutput(1, 2, 3, 4, 5, 6, 7);
    std::copy_n(hidConnection::outputBuffer, 8, hidConnection::inputBuffer);
    EXPECT_TRUE(hidConnection::valuesMatch());
    hidConnection::inputBuffer[0] = 1;
    EXPECT_FALSE(hidConnection::valuesMatch());
}

TEST(hidWithoutJoystick, everyOperationAnswersAtOnce) {
    hidConnection::init();
    // With nothing listed, the open error says notFound rather than a permission problem.
    EXPECT_FALSE(hidConnection::connectDevice());
    EXPECT_EQ(hidConnection::lastOpenError, platform::hid::openError::notFound);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(hidConnection::sendValues());
    EXPECT_EQ(hidConnection::receiveValues(), 0);
    setData({0xA1, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(hidConnection::sendVerify());
    EXPECT_EQ(hidConnection::sendRequestSettings(), 0u);
    EXPECT_EQ(hidConnection::sendRequestFirmwareVersion(), hidConnection::noReply);
    EXPECT_EQ(hidConnection::sendRequestKnobValue(), hidConnection::noReply);
    // Without a device the two error requests give 0, not noReply.
    EXPECT_EQ(hidConnection::sendRequestErrorsMisc(), 0u);
    EXPECT_EQ(hidConnection::sendRequestErrorsLC(), 0u);
    hidConnection::sendGibberish(0);
    // Had any request made its 35 attempts, their 3 ms sleeps alone would pass this.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(std::all_of(std::begin(hidConnection::inputBuffer),
                            std::end(hidConnection::inputBuffer), [](auto b) { return b == 0; }));
}

TEST_F(hidLink, anUnpluggedJoystickIsGoneUntilFoundAgain) {
    // Once unplugged, writes vanish and reads find nothing, so sendValues still succeeds while
    // receiveValues gives 0 and the input buffer stays zero.
    joystick.hid()->unplug();
    EXPECT_TRUE(hidConnection::sendValues()); // the write is dropped silently
    EXPECT_EQ(hidConnection::receiveValues(), 0);
    EXPECT_TRUE(std::all_of(std::begin(hidConnection::inputBuffer),
                            std::end(hidConnection::inputBuffer), [](auto b) { return b == 0; }));
    setData({0xA1, 0x40, 0x00, 0x00, 0x00, 0x80, 0x3F});
    EXPECT_FALSE(hidConnection::sendVerify());
    // The search now fails and clears isConnected; only after plug does connectDevice find the
    // interface again.
    EXPECT_FALSE(hidConnection::connectDevice());
    EXPECT_FALSE(hidConnection::isConnected);

    joystick.hid()->plug();
    EXPECT_TRUE(hidConnection::connectDevice());
    EXPECT_TRUE(hidConnection::sendVerify());
}

TEST_F(hidLink, controllerReportsOfBothLengthsReachTheParser) {
    sim::ControllerState state;
    state.axes[0] = 1000;
    state.axes[5] = 3;
    state.axes[7] = 777;
    state.hat = 2;
    // The lowest and highest of the 64 button bits are both set, so either end of the field is
    // checked.
    state.buttons = 0x8000000000000001ull;
    joystick.hid()->setControllerState(state);
    joystickOutputParser::setDefaults();
    bool parsed = false;
    // A read may not yield a parsed controller report, so receiveAndParse is polled up to 20
    // times.
    for (int i = 0; i < 20 && !parsed; ++i)
        parsed = joystickOutputParser::receiveAndParse();
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(joystickOutputParser::hasKnobOutput);
    EXPECT_EQ(joystickOutputParser::axisValues[0], 1000);
    EXPECT_EQ(joystickOutputParser::axisValues[5], 3);
    EXPECT_EQ(joystickOutputParser::axisValues[7], 777);
    EXPECT_EQ(joystickOutputParser::hatVal, 2);
    EXPECT_EQ(joystickOutputParser::buttonVals, state.buttons);

    // Without knob output the joystick sends the shorter report. The loop waits for a parsed
    // report of that kind, after which axis 7 reads 0 while the buttons still arrive.
    joystick.hid()->setKnobOutput(false);
    parsed = false;
    for (int i = 0; i < 20 && !(parsed && !joystickOutputParser::hasKnobOutput); ++i)
        parsed = joystickOutputParser::receiveAndParse();
    EXPECT_FALSE(joystickOutputParser::hasKnobOutput);
    EXPECT_EQ(joystickOutputParser::axisValues[7], 0);
    EXPECT_EQ(joystickOutputParser::buttonVals, state.buttons);
}

// --simulate talks to the simulated joystick even when a real one is listed first.
TEST(hidSearch, aChosenPathIsTheOnlyInterfaceTaken) {
    // This interface is registered before the joystick exists, so an unrestricted search finds it
    // first.
    scriptedHidDevice other({}, "test:hidraw/listed-first");
    sim::Joystick joystick(hidOnly());
    hidConnection::init();
    ASSERT_TRUE(hidConnection::connectDevice());
    EXPECT_EQ(hidConnection::devicePath, "test:hidraw/listed-first");

    // onlyPath limits the search to this one path.
    hidConnection::onlyPath = joystick.hid()->path();
    ASSERT_TRUE(hidConnection::connectDevice());
    EXPECT_EQ(hidConnection::devicePath, joystick.hid()->path());
    setData({0xA1, 0x40, 0x00, 0x00, 0x00, 0x80, 0x3F});
    EXPECT_TRUE(hidConnection::sendVerify());
    EXPECT_TRUE(other.written().empty());

    joystick.hid()->unplug();
    // With onlyPath set and its device gone, the search does not fall back to the other listed
    // interface, and init then clears onlyPath.
    EXPECT_FALSE(hidConnection::connectDevice()); // the other one does not stand in
    hidConnection::init();
    EXPECT_TRUE(hidConnection::onlyPath.empty());
}

TEST_F(hidLink, gibberishIsWrittenPacketByPacket) {
    hidConnection::sendGibberish(5);
    // Each of the five packets is a separate write.
    EXPECT_EQ(joystick.hid()->received().size(), 5u);
}

} // namespace

namespace {

// The joystick's node is there but the user may not open it: not "not connected" but a
// permission to fix.
TEST(hidPermissions, aJoystickThatMayNotBeOpenedIsReportedAsSuch) {
    // mkstemp replaces the X's with a unique name and creates the file, so a real node exists at
    // the path listed below.
    char path[] = "/tmp/marlovan-hidrawXXXXXX";
    int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0); // not even its owner may open it
    ::close(fd);
    // The file is listed as an HID interface with the joystick's vendor and product ids, so the
    // search tries to open it.
    auto listed = platform::usbDevices::registerHidInterface(
        {path, joystickIds::vendor, joystickIds::product});
    hidConnection::init();
    if (::geteuid() == 0) {
        ASSERT_EQ(::seteuid(65534), 0); // root opens anything; try as nobody
    }
    bool connected = hidConnection::connectDevice();
    // The real uid stays 0 when only the effective one was dropped, so this restores root before
    // cleanup.
    if (::getuid() == 0) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    platform::usbDevices::unregister(listed);
    ::unlink(path);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(hidConnection::isConnected);
    // The open failed on permissions, and lastOpenError reports that apart from notFound.
    EXPECT_EQ(hidConnection::lastOpenError, platform::hid::openError::permissionDenied);
}

} // namespace
