/*
 * Helpers shared by the file tests: a temporary folder owned by an object, whole-file byte reads
 * and writes, hex text to bytes, sorted folder listings, and the byte image of a default save.
 * They also create and describe filesystem nodes that are not regular files, and describeNode's
 * text lets a test compare a node before and after a save.
 */
#include "testSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace testSupport {

tempDir::tempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "marlovan-files-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder, so pattern then holds the
    // folder's name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

tempDir::~tempDir() {
    std::error_code ec;
    // Owner permissions are added back first because tests may leave the folder read-only, which
    // would stop remove_all; the error_code forms keep the destructor from throwing.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root, ec);
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> fromHex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    // Everything but hex digits is skipped, so spaces, line breaks and raw-string layout are free;
    // an odd last digit is dropped.
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Sorted so that a listing compares equal whatever order the directory returns its entries in.
    std::sort(names.begin(), names.end());
    return names;
}

// Thirty records of 7 bytes each, 210 in all, the length the save tests check.
std::vector<std::uint8_t> defaultFile() {
    return fromHex(R"(
        E0 00 01 00 00 00 00
        B0 C0 00 00 00 01 02
        B0 C0 01 11 15 00 00
        A1 C0 00 04 2D 0D 2F
        A1 C0 00 05 2D 0D 2F
        A1 C0 01 00 7B C8 42
        A1 C0 01 01 7B C8 42
        A1 C0 02 00 01 03 E8
        A1 C0 03 01 23 45 67
        A1 C0 04 00 00 00 00
        A1 C0 05 00 00 00 00
        A1 C0 06 FF FF FF FF
        A1 C0 07 00 00 00 00
        A1 C0 08 00 00 00 0A
        A1 C0 09 00 02 02 00
        A1 C0 0A 02 03 07 D0
        A1 C0 0B 02 02 03 E8
        A1 C0 0C 00 00 3F 3F
        A1 BF 00 00 00 00 00
        A1 40 00 00 00 80 3F
        A1 40 01 00 00 80 3F
        A1 40 02 00 00 00 00
        A1 40 03 00 00 00 00
        A1 3F 00 00 00 80 3F
        A1 07 01 CD CC 4C 3D
        A1 28 01 00 00 00 00
        A1 10 01 CD CC CC 3D
        A1 3F 02 8F C2 F5 3D
        A1 3F 03 33 33 B3 3F
        A1 3F 04 00 00 80 3F
    )");
}

const char* nodeName(node kind) {
    switch (kind) {
    case node::fifo:
        return "FIFO";
    case node::characterDevice:
        return "character device";
    case node::socket:
        return "socket";
    case node::folder:
        return "folder";
    case node::danglingLink:
        return "dangling link";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

bool makeNode(node kind, const std::string& path) {
    switch (kind) {
    case node::fifo:
        return ::mkfifo(path.c_str(), 0666) == 0;
    case node::characterDevice:
        // The null device's numbers, under a name of the test's own.
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case node::socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path needs room for the terminating zero, which the zeroed address supplies.
        if (path.size() >= sizeof address.sun_path)
            return false;
        path.copy(address.sun_path, path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Closing the descriptor leaves the bound socket's name in the folder.
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    case node::folder:
        return ::mkdir(path.c_str(), 0755) == 0;
    case node::danglingLink:
        // The link points at a name beside it that is never created.
        return ::symlink((path + ".nowhere").c_str(), path.c_str()) == 0;
    }
    return false;
}

std::string describeNode(const std::string& path) {
    struct stat info {};
    // lstat describes a link itself rather than what it points to; a missing name gives "absent".
    if (::lstat(path.c_str(), &info) != 0)
        return "absent";
    std::string text = "mode " + std::to_string(info.st_mode) + " rdev " +
                       std::to_string(info.st_rdev) + " size " + std::to_string(info.st_size);
    if (S_ISLNK(info.st_mode)) {
        std::error_code ec;
        text += " -> " + std::filesystem::read_symlink(path, ec).string();
    }
    return text;
}

} // namespace testSupport
