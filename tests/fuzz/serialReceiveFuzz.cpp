// The receive of a whole settings block over the serial link: the joystick's answer in
// pieces with pauses between them, parsed into the model.
//
// The input is a series of pieces, each a pause byte (times 250 microseconds, so
// pauses on both sides of the settle time occur), a length byte and that many bytes.
#include "fuzzSupport.h"
#include "virtualSerialLine.h"

#include "device/exchangeWindow.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "settings/prebuiltSettings.h"
#include "settings/settingsParser.h"

#include <algorithm>
#include <cstring>

namespace {

class quietWindow : public sendReceive::exchangeWindow {
public:
    void setSendReceiveEnabled(bool) override {}
    void setOutputDisplayEnabled(bool) override {}
    void setProgressRange(int) override {}
    void setProgressPosition(int) override {}
    void startTimer(int, int) override {}
    void stopTimer(int) override {}
    void updateTitle() override {}
    void refreshFromSettings() override { ++refreshes; }
    int refreshes = 0;
};

constexpr int packet = settingsParser::packetSize;

// The block's packet count when the answer starts with a start packet, else 0.
std::int32_t announcedPackets(const std::vector<std::uint8_t>& stream) {
    if (stream.size() < static_cast<std::size_t>(packet))
        return 0;
    std::memcpy(settingsParser::data, stream.data(), packet);
    if (settingsParser::parseToSettings(true, false) != settingsParser::result::startSettings)
        return 0;
    const std::uint32_t count = settingsParser::getDataInt();
    return count >= 1 && count <= sendReceive::maxSerialPackets ? static_cast<std::int32_t>(count)
                                                                : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<virtualSerialLine::piece> pieces;
    std::vector<std::uint8_t> stream;
    std::vector<std::int64_t> arrivals; // of each byte of the stream
    std::int64_t at = 0;
    for (std::size_t i = 0; i + 2 <= size;) {
        virtualSerialLine::piece p;
        p.gapMicroseconds = std::int64_t{data[i]} * 250;
        const std::size_t length = std::min<std::size_t>(data[i + 1], size - i - 2);
        p.bytes.assign(data + i + 2, data + i + 2 + length);
        i += 2 + length;
        at += p.gapMicroseconds;
        stream.insert(stream.end(), p.bytes.begin(), p.bytes.end());
        arrivals.insert(arrivals.end(), p.bytes.size(), at);
        pieces.push_back(std::move(p));
    }

    fuzzSupport::resetSettings();
    const std::int32_t announced = announcedPackets(stream);
    fuzzSupport::resetSettings();

    quietWindow window;
    serial.connected = true;
    virtualSerialLine::start(std::move(pieces));
    const bool received = sendReceive::receiveSettingsViaSerial(window);
    virtualSerialLine::stop();
    serial.connected = false;

    // The program asks once, with the request packet, and says nothing else.
    settingsParser::buildRequestSettings();
    fuzzSupport::check(
        virtualSerialLine::written() ==
            std::vector<std::uint8_t>(settingsParser::data, settingsParser::data + packet),
        "the receive wrote something other than one request");

    const std::size_t whole = static_cast<std::size_t>(announced) * packet;
    if (received) {
        fuzzSupport::check(announced > 0 && stream.size() >= whole,
                           "a block was taken that did not arrive whole");
        fuzzSupport::check(prebuiltSettings::upToDate, "a received block not marked current");
    } else {
        fuzzSupport::check(!prebuiltSettings::upToDate, "a failed receive marked current");
    }
    // What went into the list is what arrived, from the start, in whole packets.
    if (prebuiltSettings::bytes() != nullptr && prebuiltSettings::size > 0) {
        const auto n = static_cast<std::size_t>(prebuiltSettings::size);
        fuzzSupport::check(n % packet == 0 && n <= stream.size() &&
                               std::equal(stream.begin(),
                                          stream.begin() + static_cast<std::ptrdiff_t>(n),
                                          prebuiltSettings::bytes()),
                           "the list differs from the bytes that arrived");
        fuzzSupport::check(announced > 0 && n <= whole, "more than the block went into the list");
    }
    fuzzSupport::check(window.refreshes <= 1, "the window refreshed more than once");

    // Pauses no longer than the settle time keep an answer whole: a whole block that
    // arrived that way within the time limit is received. A pause well past the settle
    // time before the block is complete ends it short.
    if (announced > 0 && stream.size() >= whole) {
        bool continuous = true;
        bool cut = false;
        for (std::size_t i = 1; i < whole; ++i) {
            const std::int64_t gap = arrivals[i] - arrivals[i - 1];
            continuous = continuous && gap <= sendReceive::serialSettleMicroseconds;
            cut = cut || gap > sendReceive::serialSettleMicroseconds +
                                   2 * virtualSerialLine::pollMicroseconds;
        }
        const bool inTime = arrivals[whole - 1] + virtualSerialLine::pollMicroseconds <
                            sendReceive::serialBlockTimeoutMicroseconds;
        if (continuous && inTime)
            fuzzSupport::check(received, "a whole block that arrived in time was refused");
        if (cut)
            fuzzSupport::check(!received, "a block split by a long pause was taken");
    }

    if (received)
        fuzzSupport::checkSaveKeepsSettings();
    return 0;
}
