#include "cli/simulatedJoystick.h"

#include "files/regularFile.h"
#include "files/replaceFile.h"
#include "platform/runtimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr const char* stateFileName = "simulated-joystick.jxc";
constexpr std::size_t packetSize = 7;
constexpr std::size_t maxPackets = 585;

std::vector<std::uint8_t> readAll(const std::string& path) {
    // One byte past the largest block, so that a longer file is seen as foreign.
    auto bytes = regularFile::read(path, maxPackets * packetSize + 1);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

} // namespace

std::string simulatedJoystick::stateFilePath() {
    const std::string folder = platform::runtimeFolder();
    return folder.empty() ? std::string() : folder + "/" + stateFileName;
}

bool simulatedJoystick::plausibleBlock(const std::vector<std::uint8_t>& block) {
    if (block.empty() || block.size() % packetSize != 0 || block.size() / packetSize > maxPackets) {
        return false;
    }
    return (block[0] & 0xC0) == 0xC0 && block[2] == 1;
}

simulatedJoystick::simulatedJoystick() : device(sim::JoystickOptions{}) {
    const std::string path = stateFilePath();
    if (!path.empty()) {
        auto block = readAll(path);
        // A damaged or foreign state file is ignored: the joystick starts from its
        // defaults, as a new one would.
        if (plausibleBlock(block)) {
            device.state().storeBlock(block);
        }
    }
    loaded = device.state().storedBlock();
}

simulatedJoystick::~simulatedJoystick() {
    const auto block = device.state().storedBlock();
    const std::string path = stateFilePath();
    if (block != loaded && !path.empty()) {
        replaceFile::write(path, block);
    }
}

std::string simulatedJoystick::serialPortPath() {
    auto* link = device.serial();
    return link ? link->portPath() : std::string{};
}

} // namespace cli
