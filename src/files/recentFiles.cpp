/*
 * Keeps the recent-files list as a plain text file in the configuration file's folder, one path
 * per line, newest first. load reads the list back. save rewrites the whole file through
 * replaceFile. withFront builds the new order that remember saves, and forget drops an entry the
 * same way. Each call rereads the file, so no list is held in memory between calls.
 */
#include "files/recentFiles.h"

#include "files/configFile.h"
#include "files/replaceFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace recentFiles {

namespace {

// The error_code overload makes a location that cannot be checked count as absent instead of
// throwing.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path made = std::filesystem::absolute(path, ec);
    // On failure the path is kept as given; otherwise dot segments are resolved, so "/a/./b/../c"
    // becomes "/a/c".
    return ec ? path : made.lexically_normal().string();
}

} // namespace

std::string listPath() {
    const std::filesystem::path folder =
        std::filesystem::path(configFile::configFilePath).parent_path();
    return (folder / fileName).string();
}

std::vector<std::string> load() {
    std::vector<std::string> paths;
    std::ifstream in(listPath(), std::ios::binary);
    std::string line;
    while (paths.size() < capacity && std::getline(in, line)) {
        // A line ending in CRLF loses its carriage return, so the stored path matches again.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            paths.push_back(line);
    }
    return paths;
}

bool save(const std::vector<std::string>& paths) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& p : paths) {
        bytes.insert(bytes.end(), p.begin(), p.end());
        bytes.push_back('\n');
    }
    const std::filesystem::path folder = std::filesystem::path(listPath()).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    return replaceFile::write(listPath(), bytes);
}

std::vector<std::string> withFront(std::vector<std::string> paths, const std::string& path) {
    const std::string front = absolute(path);
    // Earlier mentions of the path are removed before it goes in front, so it appears once.
    std::erase_if(paths, [&](const std::string& p) { return p == front || !exists(p); });
    // A name with a line break could not be read back as one entry.
    if (!front.empty() && front.find_first_of("\r\n") == std::string::npos)
        paths.insert(paths.begin(), front);
    // Eight kept entries plus the new front make nine, and the oldest is cut.
    if (paths.size() > capacity)
        paths.resize(capacity);
    return paths;
}

void remember(const std::string& path) {
    save(withFront(load(), path));
}

void forget(const std::string& path) {
    std::vector<std::string> paths = load();
    const std::string gone = absolute(path);
    // Both the absolute form and the path as given are matched.
    std::erase_if(paths, [&](const std::string& p) { return p == gone || p == path; });
    save(paths);
}

} // namespace recentFiles
