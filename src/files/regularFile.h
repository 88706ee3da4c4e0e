#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading only what is a plain file. A FIFO, a terminal or a device named as a file
// would block a read forever or never end; a folder has no bytes. They are refused at
// once, before anything is read.
namespace regularFile {

enum class refusal { none, missing, notRegular };
// The reason given for a refused name that is there but is no regular file.
inline constexpr const char* notRegularCause = "Not a regular file";

// A descriptor open for blocking reads, or -1 with `why` set. Links are followed.
int openForReading(const std::string& path, refusal* why = nullptr);
// The reason to show for the last refusal, errno as openForReading left it: the
// system's text ("Is a directory", "No such file or directory") or notRegularCause.
std::string cause(refusal why);

// The first `limit` bytes at most; nullopt when the file is refused or a read fails.
std::optional<std::vector<std::uint8_t>> read(const std::string& path, std::size_t limit,
                                              refusal* why = nullptr);

} // namespace regularFile
