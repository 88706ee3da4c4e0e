/*
 * Opens the program end of a pseudo-terminal at the joystick's line settings and, only if that
 * succeeds, starts a thread running serve(), which answers from the master end. exchange() writes
 * on the program end and reads the reply back. The destructor sets `stopping` and joins. serve()
 * checks that flag after every wait of up to 5 ms, but a reply already being written can hold the
 * join for up to its 2 s deadline.
 */
#include "ptyEchoPeer.h"

#include "device/serialConnection.h"

#include <chrono>

namespace bench {

ptyEchoPeer::ptyEchoPeer(std::size_t wantBytes, std::vector<std::uint8_t> answerBytes)
    : want(wantBytes), answer(std::move(answerBytes)) {
    if (!pty.isOpen() || !line.open(pty.slavePath()) ||
        !line.setLine(serialConnection::baudRate, 8, platform::tty::parity::none,
                      platform::tty::stopBits::one)) {
        // On any failure the line is closed so ready() reports false, and no server thread is
        // started.
        line.close();
        return;
    }
    server = std::thread([this] { serve(); });
}

ptyEchoPeer::~ptyEchoPeer() {
    stopping = true;
    if (server.joinable())
        server.join();
}

void ptyEchoPeer::serve() {
    std::vector<std::uint8_t> pending;
    std::uint8_t buffer[4096];
    while (!stopping) {
        if (pty.waitForData(5) != sim::PtyMaster::wait::data)
            continue;
        const int n = pty.read(buffer, sizeof buffer);
        // A block can arrive over several reads, so bytes collect in `pending` until at least
        // `want` are there.
        pending.insert(pending.end(), buffer, buffer + n);
        if (pending.size() < want)
            continue;
        const auto& out = answer.empty() ? pending : answer;
        pty.write(out.data(), out.size(),
                  std::chrono::steady_clock::now() + std::chrono::seconds(2));
        pending.clear();
    }
}

bool ptyEchoPeer::exchange(const std::vector<std::uint8_t>& bytes, std::size_t back) {
    if (line.write(bytes.data(), bytes.size(), std::chrono::seconds(2)) !=
        static_cast<int>(bytes.size()))
        return false;
    std::vector<std::uint8_t> in(back);
    std::size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Reads in slices of up to 100 ms until `back` bytes are in or 2 s have passed. For example,
    // with back = 7 and 4 bytes in the first read, the next read asks for the remaining 3.
    while (got < back && std::chrono::steady_clock::now() < deadline) {
        const int n = line.read(in.data() + got, back - got, std::chrono::milliseconds(100));
        if (n < 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return got == back;
}

} // namespace bench
