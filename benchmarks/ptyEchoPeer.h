#pragma once

#include "platform/tty.h"
#include "sim/pty/PtyMaster.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace bench {

// The reference of the serial figures: a pseudo-terminal whose far end does nothing but
// answer. Once `want` bytes have arrived it writes `answer` back, or the bytes
// themselves when `answer` is empty (an echo). The program end is a platform::tty at the
// joystick's line settings, opened once.
class ptyEchoPeer {
public:
    ptyEchoPeer(std::size_t want, std::vector<std::uint8_t> answer = {});
    ~ptyEchoPeer();
    ptyEchoPeer(const ptyEchoPeer&) = delete;
    ptyEchoPeer& operator=(const ptyEchoPeer&) = delete;

    bool ready() const { return line.isOpen(); }
    // Writes `bytes` and reads until `back` bytes have come back; false on a short read.
    bool exchange(const std::vector<std::uint8_t>& bytes, std::size_t back);

private:
    void serve();

    sim::PtyMaster pty;
    platform::tty line;
    std::size_t want;
    std::vector<std::uint8_t> answer;
    std::atomic<bool> stopping{false};
    std::thread server;
};

} // namespace bench
