/*
 * Tests sendSettings and receiveSettings over a serial link, against a sim::SerialJoystick built
 * on the fixture's JoystickState or a scriptedSerialPeer that replays a fixed block. Each test
 * checks the message box shown, which comes through shown() or through scripted dialogs installed
 * per loop row. It also checks what ended up in the joystick's stored block, the settings model,
 * prebuiltSettings and lastExchange. Fault rows cover split, corrupt and stale echoes, silence,
 * pieces arriving slowly, short blocks and out-of-range packet counts. Table tests disconnect the
 * port at the end of each row so the next row starts with a fresh search.
 */
#include "exchangeFixture.h"
#include "exchangeProfile.h"
#include "scriptedSerialPeer.h"

#include "device/lastExchange.h"
#include "settings/settingsParser.h"
#include "sim/joystick/JoystickState.h"
#include "sim/joystick/SerialJoystick.h"

#include <algorithm>

namespace {

using boxes = std::vector<std::pair<std::string, std::string>>;

class serialExchange : public exchangeTest {
protected:
    // The joystick's memory: tests store a block here before building the SerialJoystick on it,
    // and read storedBlock after a send.
    sim::JoystickState state;
};

// How often the joystick received the default block's start packet.
int blockWrites(const sim::SerialJoystick& joystick) {
    // All chunks are joined first, since a packet may be split across two writes and would be
    // missed by a per-chunk search.
    std::vector<std::uint8_t> all;
    for (const auto& chunk : joystick.received()) {
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
    const auto& block = sim::defaultSettingsBlock();
    int n = 0;
    // The iterator advances by one byte after each match, so the next search starts just past its
    // first byte; two start packets in the stream give 2.
    for (auto at = all.begin();
         (at = std::search(at, all.end(), block.begin(), block.begin() + 7)) != all.end(); ++at) {
        ++n;
    }
    return n;
}

TEST_F(serialExchange, sendWritesTheBlockAndReportsTheEcho) {
    sim::SerialJoystick joystick(state);
    ASSERT_TRUE(sendReceive::tryConnectionState(window));
    settings::LEDoutput = 2;

    EXPECT_FALSE(lastExchange::known());
    EXPECT_TRUE(sendReceive::sendSettings(window));
    EXPECT_EQ(shown(), (boxes{{"Sent via serial", "Send"}}));
    // What the joystick holds now is known to the live views.
    EXPECT_TRUE(lastExchange::known());

    // Byte for byte the default block, with the LED byte of the basic setup changed.
    std::vector<std::uint8_t> expected = sim::defaultSettingsBlock();
    // Index 12 is 7 × 1 + 5, the sixth byte of the second packet, the LED byte of the basic setup
    // packet.
    expected[12] = 2;
    EXPECT_EQ(state.storedBlock(), expected);
    EXPECT_TRUE(prebuiltSettings::upToDate);
}

TEST_F(serialExchange, sendAfterTheJoystickCameBackOnAnotherPortReconnects) {
    sim::SerialJoystick joystick(state);
    ASSERT_TRUE(sendReceive::tryConnectionState(window));
    const std::string firstPort = serial.portPath;
    joystick.unplug();
    joystick.plug();
    ASSERT_NE(joystick.portPath(), firstPort);
    // Set by hand, so the send must notice that the link is gone and reconnect on the new port.
    sendReceive::activeState = 0; // as a removal notice would have left it
    const int titles = window.titleUpdates;

    EXPECT_TRUE(sendReceive::sendSettings(window));
    EXPECT_EQ(shown(), (boxes{{"Sent via serial (after reconnect)", "Send"}}));
    EXPECT_EQ(serial.portPath, joystick.portPath());
    EXPECT_EQ(sendReceive::activeState, 1);
    EXPECT_EQ(sendReceive::currentConnection, sendReceive::connectionSerial);
    // The reconnect updates the title exactly once.
    EXPECT_EQ(window.titleUpdates, titles + 1);
    EXPECT_EQ(state.storedBlock(), sim::defaultSettingsBlock());
}

TEST_F(serialExchange, sendFailsWithItsMessageWhenTheEchoIsWrong) {
    struct row {
        const char* name;
        // A pointer to member, so one loop body can switch on any of the four faults in a fresh
        // JoystickState.
        std::atomic<bool> sim::JoystickFaults::*fault;
    };
    const row rows[] = {
        {"split echo", &sim::JoystickFaults::splitReplies},
        {"corrupt echo", &sim::JoystickFaults::corruptReplies},
        {"stale byte before the echo", &sim::JoystickFaults::staleBytes},
        {"silence", &sim::JoystickFaults::silent},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        sim::JoystickState faulty;
        (faulty.faults.*r.fault) = true;
        sim::SerialJoystick joystick(faulty);
        sendReceive::tryConnectionState(window);
        // Installed per row, so each row sees only its own message box.
        platform::dialogs::scripted local;
        platform::dialogs::installGuard localGuard(local);

        EXPECT_FALSE(sendReceive::sendSettings(window));
        ASSERT_EQ(local.boxes().size(), 1u);
        EXPECT_EQ(local.boxes()[0].text, "Failed to send settings");
        EXPECT_EQ(local.boxes()[0].caption, "Not connected");
        // Once on the open port, once more after a fresh search.
        EXPECT_EQ(blockWrites(joystick), 2);
        serial.disconnect();
    }
}

TEST_F(serialExchange, sendWithNoLinkAtAllSaysNotConnected) {
    EXPECT_FALSE(sendReceive::sendSettings(window));
    EXPECT_EQ(shown(), (boxes{{"Failed to send settings", "Not connected"}}));
}

TEST_F(serialExchange, receiveParsesTheJoysticksBlockIntoTheModel) {
    state.storeBlock(profileBlock());
    sim::SerialJoystick joystick(state);
    ASSERT_TRUE(sendReceive::tryConnectionState(window));
    modifySetting::modeUseConstant[modifySetting::axisCurvatureGroup] = true; // stale

    EXPECT_TRUE(sendReceive::receiveSettings(window, true));
    EXPECT_EQ(shown(), (boxes{{"Received via serial", "Receive"}}));
    expectProfile();
    ASSERT_TRUE(lastExchange::known());
    // lastExchange now holds the same values as the model, checked on one axis's curvature.
    EXPECT_EQ(lastExchange::mode(0).axes[2].curvature, settings::modes[0].axes[2].curvature);
    EXPECT_GE(window.refreshes, 1);
    // The list holds the block exactly as it arrived and counts as current.
    EXPECT_TRUE(prebuiltSettings::upToDate);
    // outgoingBlock is what the joystick sent; prebuiltSettings must match it byte for byte.
    const auto arrived = state.outgoingBlock();
    EXPECT_EQ(bytesOf(prebuiltSettings::bytes(), prebuiltSettings::size), arrived);
    // The request on the wire: E0 00 00 00 00 00 00.
    ASSERT_FALSE(joystick.received().empty());
    EXPECT_EQ(joystick.received().back(), (std::vector<std::uint8_t>{0xE0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(serialExchange, receiveWithoutMessageAfterReconnectStillSetsTheConnection) {
    state.storeBlock(profileBlock());
    sim::SerialJoystick joystick(state);

    // No probe came before, so this receive connects by itself; with the message off no box
    // appears, yet the connection state is still set.
    EXPECT_TRUE(sendReceive::receiveSettings(window, false));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(sendReceive::activeState, 1);
    EXPECT_EQ(sendReceive::currentConnection, sendReceive::connectionSerial);
    expectProfile();

    // The link is open now, so the message no longer mentions a reconnect.
    EXPECT_TRUE(sendReceive::receiveSettings(window, true));
    EXPECT_EQ(shown(), (boxes{{"Received via serial", "Receive"}}));
}

TEST_F(serialExchange, receiveAfterReconnectSaysSo) {
    sim::SerialJoystick joystick(state);
    EXPECT_TRUE(sendReceive::receiveSettings(window, true));
    EXPECT_EQ(shown(), (boxes{{"Received via serial (after reconnect)", "Receive"}}));
}

// A block of `count` packets announcing `announced`: the count reply, then basic setup
// packets whose LED byte is 3.
std::vector<std::uint8_t> blockOf(std::uint32_t announced, int count) {
    // Bytes 3 to 6 carry the announced count low byte first: 586 (0x24A) gives 4A 02 00 00.
    std::vector<std::uint8_t> block = {0xC0,
                                       0,
                                       1,
                                       std::uint8_t(announced),
                                       std::uint8_t(announced >> 8),
                                       std::uint8_t(announced >> 16),
                                       std::uint8_t(announced >> 24)};
    // `count` includes the count reply, so count − 1 basic setup packets follow; with count 1 only
    // the reply is sent.
    for (int i = 1; i < count; ++i) {
        block.insert(block.end(), {0x90, 0xC0, 0x00, 0x00, 0x00, 0x03, 0x02});
    }
    return block;
}

TEST_F(serialExchange, receiveAcceptsCountsFromOneTo585Only) {
    struct row {
        std::uint32_t announced;
        int packets;
        bool accepted;
    };
    // 0x10000 + 2 has low 16 bits of 2, so its rejection shows that all four count bytes are read.
    // The row {2, 4} sends four packets but only 2 × 7 bytes are kept.
    const row rows[] = {
        {0, 2, false},    {586, 2, false}, {0x10000 + 2, 2, false}, {1, 1, true},
        {585, 585, true}, {2, 4, true}, // more than announced: the announced packets only
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.announced);
        // Reset per row, so a row with one packet shows the default LED value of 1.
        settings::init();
        scriptedSerialPeer peer(blockOf(r.announced, r.packets));
        platform::dialogs::scripted local;
        platform::dialogs::installGuard localGuard(local);

        EXPECT_EQ(sendReceive::receiveSettings(window, true), r.accepted);
        ASSERT_EQ(local.boxes().size(), 1u);
        if (r.accepted) {
            EXPECT_EQ(local.boxes()[0].text, "Received via serial (after reconnect)");
            EXPECT_EQ(prebuiltSettings::size, r.announced * 7);
            EXPECT_EQ(settings::LEDoutput, r.packets > 1 ? 3 : 1);
        } else {
            EXPECT_EQ(local.boxes()[0].text, "Failed to receive settings");
            EXPECT_EQ(local.boxes()[0].caption, "Not connected");
            // A refused count ends the receive after one request, with no retry.
            EXPECT_EQ(peer.requestsSeen(), 1);
        }
        serial.disconnect();
    }
}

TEST_F(serialExchange, aBlockArrivingInUsbSizedPiecesIsTakenWhole) {
    sim::JoystickState source;
    source.storeBlock(profileBlock());
    // Pieces 1 ms apart. A loaded machine can hold the peer's thread up for longer than
    // the pause that ends an answer; such a try shows nothing and is made again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        settings::init();
        modifySetting::reset();
        serial.disconnect();
        platform::dialogs::scripted local;
        platform::dialogs::installGuard localGuard(local);
        scriptedSerialPeer peer(source.outgoingBlock());
        // 64-byte pieces sent 1 ms apart.
        peer.inPieces(64, 1);

        const bool received = sendReceive::receiveSettings(window, true);
        // An attempt is judged only when no gap between pieces exceeded 10 ms.
        if (peer.widestGap() > std::chrono::milliseconds(10)) {
            continue;
        }
        EXPECT_TRUE(received);
        ASSERT_EQ(local.boxes().size(), 1u);
        EXPECT_EQ(local.boxes()[0].text, "Received via serial (after reconnect)");
        EXPECT_EQ(local.boxes()[0].caption, "Receive");
        expectProfile();
        return;
    }
    // Reached only when all ten attempts were held up.
    GTEST_SKIP() << "the machine was too busy to send the pieces close together";
}

TEST_F(serialExchange, aBlockInTwoWritesFarApartFails) {
    sim::JoystickState source;
    source.storeBlock(profileBlock());
    const auto block = source.outgoingBlock();
    scriptedSerialPeer peer(block);
    // Two pieces 300 ms apart: the pause ends the answer after the first piece, so the receive
    // fails.
    peer.inPieces(block.size() / 2 + 1, 300);

    EXPECT_FALSE(sendReceive::receiveSettings(window, true));
    EXPECT_EQ(shown(), (boxes{{"Failed to receive settings", "Not connected"}}));
}

TEST_F(serialExchange, aShortBlockYieldsOnlyItsWholePacketsAndFails) {
    // The profile's block cut after 12 packets and 3 bytes of the thirteenth.
    sim::JoystickState source;
    source.storeBlock(profileBlock());
    std::vector<std::uint8_t> block = source.outgoingBlock();
    const std::size_t packets = block.size() / 7;
    // Makes sure the profile is longer than 20 packets, so cutting at 12 truly drops packets.
    ASSERT_GT(packets, 20u);
    block.resize(12 * 7 + 3);
    scriptedSerialPeer peer(block);
    // Only the missing curvature packet would overwrite this value, so keeping 3.25 shows that
    // nothing past the cut was parsed.
    settings::modes[0].axes[2].curvature.set(3.25f); // set by a packet that never came

    EXPECT_FALSE(sendReceive::receiveSettings(window, true));
    EXPECT_EQ(shown(), (boxes{{"Failed to receive settings", "Not connected"}}));
    // The global packets (1 and 2) arrived; the per-axis curvature packet did not.
    EXPECT_EQ(settings::LEDoutput, 2);
    EXPECT_EQ(settings::numModes, 2);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[2].curvature.value, 3.25f);
    // The list holds only whole packets that arrived, and is not the current block.
    EXPECT_EQ(prebuiltSettings::size, 12 * 7);
    EXPECT_EQ(bytesOf(prebuiltSettings::bytes(), prebuiltSettings::size),
              std::vector<std::uint8_t>(block.begin(), block.begin() + 12 * 7));
    EXPECT_FALSE(prebuiltSettings::upToDate);
    EXPECT_GE(window.refreshes, 1);
}

TEST_F(serialExchange, receiveFromASilentJoystickTimesOutAndSaysNotConnected) {
    state.faults.silent = true;
    sim::SerialJoystick joystick(state);
    sendReceive::tryConnectionState(window);
    settings::LEDoutput = 3;

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sendReceive::receiveSettings(window, true));
    // The failing receive must take at least 2 × 3,333,332 µs, about 6.67 s.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(2 * 3333332));
    EXPECT_EQ(shown(), (boxes{{"Failed to receive settings", "Not connected"}}));
    EXPECT_EQ(settings::LEDoutput, 3); // nothing parsed
}

} // namespace
