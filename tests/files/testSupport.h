#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testSupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class tempDir {
public:
    tempDir();
    ~tempDir();
    tempDir(const tempDir&) = delete;
    tempDir& operator=(const tempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::string file(const std::string& name) const { return (root / name).string(); }

private:
    std::filesystem::path root;
};

std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// "E0 00 01" -> bytes; spaces and line breaks are ignored.
std::vector<std::uint8_t> fromHex(const std::string& text);
// Names of the entries of a folder, sorted.
std::vector<std::string> entries(const std::filesystem::path& folder);

// Things that are not regular files, made under a name: what a save must not replace
// and an open must not wait on.
enum class node { fifo, characterDevice, socket, folder, danglingLink };
const char* nodeName(node kind);
// False when it could not be made (a device node needs privileges).
bool makeNode(node kind, const std::string& path);
// What is at `path`, a link not followed: type, device number and link target, to see
// that it is unchanged.
std::string describeNode(const std::string& path);

// The settings file of the defaults with one mode: the complete block with start count 0.
std::vector<std::uint8_t> defaultFile();

} // namespace testSupport
