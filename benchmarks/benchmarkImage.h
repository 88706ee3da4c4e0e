// A firmware image of pseudo-random bytes in the temporary folder, the same for
// every run, so flash and update figures compare across runs.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline std::string writeBenchmarkImage(const std::string& stem, std::size_t size) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              (stem + "-" + std::to_string(::getpid()) + ".bin"))
                                 .string();
    std::vector<char> bytes(size);
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 16);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
}
