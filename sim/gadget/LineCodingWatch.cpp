/*
 * Detects the host's 1200-baud touch from usbmon's text output. A detached thread reads the
 * monitor file, splits it into lines and feeds each line to a LineCodingTracker. It calls onTouch
 * for every line the tracker reports as a touch. The thread holds its own reference to the shared
 * state, so it may outlive the watch. The destructor only sets `stopping`, which stops further
 * callbacks and ends the loop after its current read returns.
 */
#include "sim/gadget/LineCodingWatch.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sim {

struct LineCodingWatch::state {
    int fd = -1;
    std::atomic<bool> stopping{false};
    std::function<void()> onTouch;
};

bool LineCodingTracker::take(const std::string& text) {
    // "ffff... 123 S Co:1:002:0 s 21 20 0000 0000 0007 7 = b0040000 000008"
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    // Keeps only submitted ("S") control-out ("Co:") setup packets of request type 21; lines under
    // 11 words are ignored.
    if (words.size() < 11 || words[2] != "S" || words[3].rfind("Co:", 0) != 0 || words[4] != "s" ||
        words[5] != "21")
        return false;
    // "Co:BUS:ADDRESS:ENDPOINT": a new address is a new device with a fresh line.
    std::string device = words[3].substr(3, words[3].rfind(':') - 3);
    if (device != lastDevice) {
        lastDevice = device;
        current = line{};
    }
    const bool before = current.baud == 1200 && !current.dtr;
    if (words[6] == "20") {
        // The 7-byte line coding follows "=", in words of up to four bytes.
        std::string data;
        for (std::size_t i = 11; i < words.size(); ++i)
            if (words[i] != "=")
                data += words[i];
        if (data.size() < 8)
            return false;
        // The bytes are little-endian. Data "b0040000..." is read from i = 3 down to 0 as 00, 00,
        // 04, b0, giving 0x04b0 = 1200.
        unsigned baud = 0;
        for (int i = 3; i >= 0; --i)
            baud =
                baud << 8 | static_cast<unsigned>(std::stoul(data.substr(i * 2, 2), nullptr, 16));
        current.baud = baud;
    } else if (words[6] == "22") {
        // DTR is bit 0 of wValue, which is words[7].
        current.dtr = (std::stoul(words[7], nullptr, 16) & 1) != 0;
    } else {
        return false;
    }
    // Only the step into 1200 baud with DTR low counts, so repeating either request makes no
    // second touch.
    return !before && current.baud == 1200 && !current.dtr;
}

LineCodingWatch::LineCodingWatch(std::function<void()> onTouch, const std::string& monitorFile)
    : shared(std::make_shared<state>()) {
    shared->onTouch = std::move(onTouch);
    shared->fd = ::open(monitorFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (shared->fd < 0)
        throw std::runtime_error("cannot read " + monitorFile + ": " + std::strerror(errno));
    std::thread([s = shared] {
        LineCodingTracker tracker;
        std::string pending;
        char buffer[8192];
        while (!s->stopping) {
            ssize_t n = ::read(s->fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file or a read error ends the thread; EINTR retries the read.
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            // A partial line stays in `pending` until its newline arrives.
            while ((end = pending.find('\n')) != std::string::npos) {
                bool touch = tracker.take(pending.substr(0, end));
                pending.erase(0, end + 1);
                if (touch && !s->stopping)
                    s->onTouch();
            }
        }
    }).detach();
}

LineCodingWatch::~LineCodingWatch() {
    shared->stopping = true;
}

} // namespace sim
