// The whole-process reference of `marlovan-cli --simulate send` and `receive`: a
// program that sends the bytes of FILE through a pseudo-terminal and reads them back
// from a peer that only echoes (send), or sends one request packet and reads FILE's
// bytes as the answer (with --answer), then exits.
//
//   pty_echo FILE [--answer]
#include "ptyEchoPeer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pty_echo FILE [--answer]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    const bool answer = argc > 2 && std::strcmp(argv[2], "--answer") == 0;
    constexpr std::size_t packet = 7;
    bench::ptyEchoPeer peer(answer ? packet : bytes.size(),
                            answer ? bytes : std::vector<std::uint8_t>{});
    if (!peer.ready() || bytes.empty())
        return 1;
    const std::vector<std::uint8_t> request(packet, 0xE0);
    return peer.exchange(answer ? request : bytes, bytes.size()) ? 0 : 1;
}
