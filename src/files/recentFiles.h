#pragma once

#include <string>
#include <vector>

// The settings files used last, newest first, kept in a small text file beside the
// configuration file (one absolute path a line), so the configuration file keeps its
// own layout.
namespace recentFiles {

inline constexpr std::size_t capacity = 8;
inline constexpr const char* fileName = "recent-files";

// "recent-files" in the configuration file's folder (configFile::configFilePath).
std::string listPath();

// The list as stored; empty when there is none. Blank lines are skipped and at most
// `capacity` paths are taken.
std::vector<std::string> load();
// Writes the list (creating the folder); true when it was written.
bool save(const std::vector<std::string>& paths);

// `path`, made absolute, in front of `paths`; earlier mentions of it and files that no
// longer exist are dropped, and the list is cut to `capacity`.
std::vector<std::string> withFront(std::vector<std::string> paths, const std::string& path);

// Load, put `path` in front, save.
void remember(const std::string& path);
// Load, drop `path`, save.
void forget(const std::string& path);

} // namespace recentFiles
