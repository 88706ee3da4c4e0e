/*
 * Holds the joystick's settings block behind a mutex and answers request and command packets from
 * atomic fields, so the serial and HID links can both use it from their own threads. outgoingBlock
 * turns the stored block into what the joystick sends back: every packet with the program's bit
 * cleared, preceded by a count packet. reply and command split incoming 0xE0 packets by their code
 * byte, and faults can alter both the count and the error replies.
 */
#include "sim/joystick/JoystickState.h"

namespace sim {

namespace {

// Clearing this bit turns the program's marker into the joystick's: 0xE0 & ~0x20 is 0xC0.
constexpr std::uint8_t programBit = 0x20;
constexpr std::uint8_t replyMarker = 0xC0;
constexpr std::uint8_t programCommand = 0xE0;

} // namespace

// The table is built once, on the first call, as a function-local static, and every caller gets a
// reference to that same vector.
const std::vector<std::uint8_t>& defaultSettingsBlock() {
    static const std::vector<std::uint8_t> block = {
        0xE0, 0x00, 0x01, 0x1E, 0x00, 0x00, 0x00, 0xB0, 0xC0, 0x00, 0x00, 0x00, 0x01, 0x02, 0xB0,
        0xC0, 0x01, 0x11, 0x15, 0x00, 0x00, 0xA1, 0xC0, 0x00, 0x04, 0x2D, 0x0D, 0x2F, 0xA1, 0xC0,
        0x00, 0x05, 0x2D, 0x0D, 0x2F, 0xA1, 0xC0, 0x01, 0x00, 0x7B, 0xC8, 0x42, 0xA1, 0xC0, 0x01,
        0x01, 0x7B, 0xC8, 0x42, 0xA1, 0xC0, 0x02, 0x00, 0x01, 0x03, 0xE8, 0xA1, 0xC0, 0x03, 0x01,
        0x23, 0x45, 0x67, 0xA1, 0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0xA1, 0xC0, 0x05, 0x00, 0x00,
        0x00, 0x00, 0xA1, 0xC0, 0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0xA1, 0xC0, 0x07, 0x00, 0x00, 0x00,
        0x00, 0xA1, 0xC0, 0x08, 0x00, 0x00, 0x00, 0x0A, 0xA1, 0xC0, 0x09, 0x00, 0x02, 0x02, 0x00,
        0xA1, 0xC0, 0x0A, 0x02, 0x03, 0x07, 0xD0, 0xA1, 0xC0, 0x0B, 0x02, 0x02, 0x03, 0xE8, 0xA1,
        0xC0, 0x0C, 0x00, 0x00, 0x3F, 0x3F, 0xA1, 0xBF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA1, 0x40,
        0x00, 0x00, 0x00, 0x80, 0x3F, 0xA1, 0x40, 0x01, 0x00, 0x00, 0x80, 0x3F, 0xA1, 0x40, 0x02,
        0x00, 0x00, 0x00, 0x00, 0xA1, 0x40, 0x03, 0x00, 0x00, 0x00, 0x00, 0xA1, 0x3F, 0x00, 0x00,
        0x00, 0x80, 0x3F, 0xA1, 0x07, 0x01, 0xCD, 0xCC, 0x4C, 0x3D, 0xA1, 0x28, 0x01, 0x00, 0x00,
        0x00, 0x00, 0xA1, 0x10, 0x01, 0xCD, 0xCC, 0xCC, 0x3D, 0xA1, 0x3F, 0x02, 0x8F, 0xC2, 0xF5,
        0x3D, 0xA1, 0x3F, 0x03, 0x33, 0x33, 0xB3, 0x3F, 0xA1, 0x3F, 0x04, 0x00, 0x00, 0x80, 0x3F,
    };
    return block;
}

// For example, commandPacket(0xC0, 7, 0x01020304) gives C0 00 07 04 03 02 01.
packet commandPacket(std::uint8_t marker, std::uint8_t code, std::uint32_t value) {
    return {marker,
            0,
            code,
            static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24)};
}

JoystickState::JoystickState() : block(defaultSettingsBlock()) {}

std::vector<std::uint8_t> JoystickState::storedBlock() const {
    std::lock_guard guard(lock);
    return block;
}

// Stores the block as given, without checking its size or contents.
void JoystickState::storeBlock(std::vector<std::uint8_t> newBlock) {
    std::lock_guard guard(lock);
    block = std::move(newBlock);
}

void JoystickState::resetToDefaults() {
    storeBlock(defaultSettingsBlock());
}

// Works on a copy. Only complete 7-byte packets have bit 5 cleared, and trailing bytes are left as
// they are. The first packet is then replaced by the count reply, so a 210-byte block announces 30
// packets, or 0 under the zeroCount fault. A block under 7 bytes is returned unchanged.
std::vector<std::uint8_t> JoystickState::outgoingBlock() const {
    auto result = storedBlock();
    for (std::size_t i = 0; i + 7 <= result.size(); i += 7)
        result[i] &= static_cast<std::uint8_t>(~programBit);
    if (result.size() >= 7) {
        std::uint32_t count = static_cast<std::uint32_t>(result.size() / 7);
        auto start = commandPacket(replyMarker, 1, faults.zeroCount ? 0 : count);
        std::copy(start.begin(), start.end(), result.begin());
    }
    return result;
}

// Only 0xE0 packets are answered, and each reply carries the request's code plus one.
std::optional<packet> JoystickState::reply(const packet& request) {
    if (request[0] != programCommand)
        return std::nullopt;
    std::optional<packet> answer;
    switch (request[2]) {
    case 4:
        answer = packet{replyMarker, 0, 5, 0, firmwareMajor, firmwareMinor, firmwarePatch};
        break;
    case 6:
        answer = commandPacket(replyMarker, 7, miscErrors);
        break;
    case 8:
        answer = commandPacket(replyMarker, 9, loadCellErrors);
        break;
    case 10: {
        // Unlike commandPacket, the knob values go most significant byte first, so 2048 is sent as
        // 08 00.
        std::uint16_t left = leftKnobRaw, right = rightKnobRaw;
        answer = packet{replyMarker,
                        0,
                        11,
                        static_cast<std::uint8_t>(left >> 8),
                        static_cast<std::uint8_t>(left),
                        static_cast<std::uint8_t>(right >> 8),
                        static_cast<std::uint8_t>(right)};
        break;
    }
    case 12:
        answer = commandPacket(replyMarker, 13, buttons);
        break;
    case 14:
        answer = packet{replyMarker, 0, 15, 0, 0, 0, diagnosticFps};
        break;
    default:
        break;
    }
    // The fault drops the two error replies after they are built. requestsAnswered counts only
    // replies that are actually returned.
    if (faults.noErrorReplies && (request[2] == 6 || request[2] == 8))
        answer.reset();
    if (answer)
        ++requestsAnswered;
    return answer;
}

// Code 3 counts a re-tare and code 2 restores the default block. Only these two return true.
bool JoystickState::command(const packet& request) {
    if (request[0] != programCommand)
        return false;
    if (request[2] == 3) {
        ++retares;
        return true;
    }
    if (request[2] == 2) {
        resetToDefaults();
        return true;
    }
    return false;
}

} // namespace sim
