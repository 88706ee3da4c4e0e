#pragma once

#include "sim/pty/PtyMaster.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// The boot monitor's side of a pseudo-terminal: reads taken from the line in blocks
// and handed out byte-wise or in runs, and whole writes; another thread can interrupt
// both.
class PseudoTerminal {
public:
    // Thrown out of get() and put() once stop() was called.
    struct stopped {};

    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return pty.isOpen() && wakeRead >= 0; }
    const std::string& slavePath() const { return pty.slavePath(); } // "/dev/pts/3"
    std::string slaveName() const { return pty.slaveName(); }        // "pts/3"

    // One byte as 0..255, or -1 when none arrived within `timeoutMs`.
    int get(int timeoutMs);
    // Up to `size` bytes: those read already, else what arrives first within
    // `timeoutMs`. 0 when nothing came.
    std::size_t read(std::uint8_t* data, std::size_t size, int timeoutMs);
    // The baud rate the program had set when the bytes not handed out yet were read.
    int bufferedBaud() const { return readAtBaud; }
    // Writes every byte, waiting while the program does not read (at most a few
    // seconds, after which the rest is dropped).
    void put(const std::uint8_t* data, std::size_t size);
    void put(const std::string& text);

    // The baud rate the program last set on its end of the line.
    int lineBaud() const { return pty.lineBaud(); }
    // Note the line's baud rate with every block read (one more system call each).
    void setWatchBaud(bool watch) { watchBaud = watch; }
    // Makes get() and put() throw `stopped`, from any thread.
    void stop();

private:
    // Waits for bytes and reads as many as there are; false after the time-out.
    bool fill(int timeoutMs);

    PtyMaster pty;
    std::uint8_t buffer[4096];
    std::size_t next = 0;
    std::size_t filled = 0;
    int readAtBaud = 0;
    bool watchBaud = false;
    int wakeRead = -1;
    int wakeWrite = -1;
};

} // namespace sim
