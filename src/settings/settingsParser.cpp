/*
 * Encodes and decodes the 7-byte settings packets through the per-thread buffer `data`. Every
 * builder first zeroes the buffer, then writes a header of byte 0 flags, byte 1 axis bits and byte
 * 2 id or command code, and finally a payload in bytes 3-6. The 32-bit payloads are stored least
 * significant byte first, while the two knob values are stored high byte first. Callers build a
 * packet, then read or send `data` before the next build, because the next build overwrites it.
 */
#include "settings/settingsParser.h"

#include "settings/settings.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace settingsParser {

// Zero at the start of each thread; any builder or clearParseData overwrites it whole.
thread_local std::uint8_t data[packetSize] = {};

namespace {

// The command header is 0x80|0x40|0x20 = 0xE0. Byte 1 stays 0 and the code goes in byte 2.
void buildCommand(std::uint8_t code) {
    clearParseData();
    data[0] = markerBit | commandBit | hostBit;
    data[2] = code;
}

// High byte first, unlike populateBitsFromInt: 0x0FFF at 3 gives data[3] = 0x0F and data[4] =
// 0xFF.
void populateBigEndian16(int at, std::uint16_t value) {
    data[at] = static_cast<std::uint8_t>(value >> 8);
    data[at + 1] = static_cast<std::uint8_t>(value);
}

} // namespace

int commandResult(int code) {
    static constexpr int results[16] = {
        result::requestSettings,         result::startSettings,
        result::clearSettings,           result::retareLoadCells,
        result::requestFirmwareVersion,  result::firmwareVersion,
        result::requestMiscErrors,       result::miscErrors,
        result::requestLoadCellErrors,   result::loadCellErrors,
        result::requestKnobValues,       result::knobValues,
        result::requestButtonValues,     result::buttonValues,
        result::requestDiagnosticValues, result::diagnosticValues,
    };
    // Guards the table index, so a code read from a packet's byte 2 (0-255) cannot read past the
    // 16 entries.
    if (code < 0 || code > 15) {
        return result::invalid;
    }
    return results[code];
}

void clearParseData() {
    std::memset(data, 0, sizeof data);
}

// Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so those inputs
// give 0 instead.
std::uint32_t singleBit(int n) {
    return n >= 0 && n < 32 ? 1u << n : 0u;
}

void populateBitsFromFloat(float value) {
    populateBitsFromInt(std::bit_cast<std::uint32_t>(value));
}

// 0x12345678 gives data[3..6] = 78 56 34 12; getDataInt reverses this exactly.
void populateBitsFromInt(std::uint32_t value) {
    for (int k = 0; k < 4; ++k) {
        data[3 + k] = static_cast<std::uint8_t>(value >> (8 * k));
    }
}

std::uint32_t getDataInt() {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
        value |= static_cast<std::uint32_t>(data[3 + k]) << (8 * k);
    }
    return value;
}

float getDataFloat() {
    return std::bit_cast<float>(getDataInt());
}

float unsignedToLowResFloat(std::uint16_t value) {
    float decoded = static_cast<float>(static_cast<double>(value) * static_cast<double>(0.001f));
    // For some values (257, 1005, ...) the rounded product lies just below value/1000 and
    // would go out one lower again: a file opened and saved, or settings received and
    // sent back, would drift. Take the next float up so that the value survives.
    if (lowResFloatToUnsigned(decoded) != value) {
        decoded = std::nextafter(decoded, std::numeric_limits<float>::infinity());
    }
    return decoded;
}

std::uint16_t lowResFloatToUnsigned(float value) {
    // Formed in double so that 0.7f (0.69999998...) goes out as 699, as the stick expects.
    const double product = std::trunc(static_cast<double>(value) * 1000.0);
    if (!std::isfinite(product)) {
        return 0;
    }
    double low = std::fmod(product, 65536.0);
    if (low < 0) {
        low += 65536.0;
    }
    return static_cast<std::uint16_t>(low);
}

std::uint32_t parseNumberOfPackets() {
    const std::uint32_t count = getDataInt();
    // 4096 / 7 = 585 packets at most; a larger count is reported as 0, the same as an empty block.
    return count <= static_cast<std::uint32_t>(maxBlockBytes / packetSize) ? count : 0;
}

void buildRequestSettings() {
    buildCommand(requestSettingsCommand);
}

void buildStartSettingsNumberOfPackets(std::uint32_t count) {
    buildCommand(startSettingsCommand);
    populateBitsFromInt(count);
}

void buildClearSettings() {
    buildCommand(clearSettingsCommand);
}
void buildRetareLoadCells() {
    buildCommand(retareLoadCellsCommand);
}
void buildRequestFirmwareVersion() {
    buildCommand(requestFirmwareVersionCommand);
}

// Byte 3 stays zero; the version occupies bytes 4-6.
void buildSendFirmwareVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch) {
    buildCommand(sendFirmwareVersionCommand);
    data[4] = major;
    data[5] = minor;
    data[6] = patch;
}

void buildRequestErrorValues(bool loadCellErrors) {
    buildCommand(loadCellErrors ? requestLoadCellErrorsCommand : requestMiscErrorsCommand);
}

void buildSendErrorValues(bool loadCellErrors, std::uint32_t errors) {
    buildCommand(loadCellErrors ? sendLoadCellErrorsCommand : sendMiscErrorsCommand);
    populateBitsFromInt(errors);
}

void buildRequestKnobValues() {
    buildCommand(requestKnobValuesCommand);
}

void buildSendKnobValues(std::uint16_t first, std::uint16_t second) {
    buildCommand(sendKnobValuesCommand);
    populateBigEndian16(3, first);
    populateBigEndian16(5, second);
}

void buildRequestButtonValues() {
    buildCommand(requestButtonValuesCommand);
}

void buildSendButtonValues(std::uint32_t buttons) {
    buildCommand(sendButtonValuesCommand);
    populateBitsFromInt(buttons);
}

void buildRequestDiagnosticValues() {
    buildCommand(requestDiagnosticValuesCommand);
}

// The single value goes in the last payload byte, with bytes 3-5 left zero.
void buildSendDiagnosticValues(std::uint8_t value) {
    buildCommand(sendDiagnosticValuesCommand);
    data[6] = value;
}

// Global packet 0 (byte 2 = 0), flagged digital and all-axis. Byte 5 carries the LED output and
// byte 6 the five flags in bits 0-4; for example, knobs disabled plus high brightness gives 0x03.
void buildBasicSetupBits() {
    clearParseData();
    data[0] = markerBit | hostBit | globalBit;
    data[1] = digitalBit | allAxisBit;
    data[2] = 0;
    data[5] = settings::LEDoutput;
    data[6] = static_cast<std::uint8_t>((settings::knobsDisabled ? 0x01 : 0) |
                                        (settings::ledHighBrightness ? 0x02 : 0) |
                                        (settings::loadCellDiagnosticMode ? 0x04 : 0) |
                                        (settings::digitalOutputDiagnosticMode ? 0x08 : 0) |
                                        (settings::useRightKnobForSettings ? 0x10 : 0));
}

// Global packet 1. Byte 3 holds the three flags in bits 0-2 and the mode count in the high nibble:
// three modes with the cycle button and the first momentary flag gives 0x30|0x01|0x02 = 0x33.
void buildModeSettings() {
    clearParseData();
    data[0] = markerBit | hostBit | globalBit;
    data[1] = digitalBit | allAxisBit;
    data[2] = 1;
    data[3] = static_cast<std::uint8_t>(
        (settings::useModeCycleButton ? 0x01 : 0) | (settings::useModeMomentary[0] ? 0x02 : 0) |
        (settings::useModeMomentary[1] ? 0x04 : 0) | (settings::numModes << 4));
    data[4] = settings::modeButtons[0];
    // A button is sent only for a mode that exists; the others go out as 0, whatever the model
    // holds.
    data[5] = settings::numModes >= 2 ? settings::modeButtons[1] : 0;
    data[6] = settings::numModes == 3 ? settings::modeButtons[2] : 0;
}

// Byte 1 has only the all-axis bit, without the digital bit, which marks the packet as analog. The
// mode mask is limited to 3 bits and the id to 6 bits, and bit 7 of byte 2 marks a knob-controlled
// value.
void buildAllAxisAnalog(std::uint8_t modeMask, std::uint8_t id, float value, bool knobBit) {
    clearParseData();
    data[0] = markerBit | hostBit | (modeMask & modeMaskBits);
    data[1] = allAxisBit;
    data[2] = static_cast<std::uint8_t>((id & idBits) | (knobBit ? knobValueBit : 0));
    populateBitsFromFloat(value);
}

void buildPerAxisAnalog(std::uint8_t modeMask, std::uint8_t axisMask, std::uint8_t id, float value,
                        bool knobBit) {
    clearParseData();
    data[0] = markerBit | hostBit | (modeMask & modeMaskBits);
    // Only the low six bits select axes, so an over-wide mask cannot reach the digital or all-axis
    // bits.
    data[1] = axisMask & axisMaskBits;
    data[2] = static_cast<std::uint8_t>((id & idBits) | (knobBit ? knobValueBit : 0));
    populateBitsFromFloat(value);
}

void buildPerAxisDigitalAxisModifiers(std::uint8_t modeMask, std::uint8_t axisMask, bool disabled,
                                      bool inverted) {
    clearParseData();
    data[0] = markerBit | hostBit | (modeMask & modeMaskBits);
    data[1] = digitalBit | (axisMask & axisMaskBits);
    // Bit 0 of byte 6 means disabled and bit 1 means inverted; bytes 2-5 stay zero.
    data[6] = static_cast<std::uint8_t>((disabled ? 0x01 : 0) | (inverted ? 0x02 : 0));
}

void buildDigitalHeader(std::uint8_t modeMask, std::uint8_t classId) {
    clearParseData();
    data[0] = markerBit | hostBit | (modeMask & modeMaskBits);
    data[1] = digitalBit | allAxisBit;
    data[2] = classId & idBits;
}

} // namespace settingsParser
