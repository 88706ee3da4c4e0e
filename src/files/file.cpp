#include "files/file.h"

#include "files/configFile.h"
#include "files/regularFile.h"
#include "files/replaceFile.h"
#include "platform/paths.h"
#include "settings/settings.h"
#include "settings/settingsParser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace file {

std::string active;
bool fileChanged = false;
bool openedFromSettingsFile = false;
std::ifstream readFile;
std::vector<std::uint8_t> writeBuffer;
std::function<void()> settingsLoaded;
std::vector<std::uint8_t> unchangedBlock;
openReport lastOpen;
std::string lastCause;

namespace {

namespace dialogs = platform::dialogs;

std::vector<dialogs::fileFilter> filters() {
    return {{"Marlovan Settings Files (*.jxc)", "*.jxc"}, {"All Files (*.*)", "*.*"}};
}

bool endsWithExtension(const std::string& name) {
    const std::string ext = extension;
    return name.size() >= ext.size() &&
           name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

bool exists(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return true;
    std::ifstream probe(path, std::ios::binary);
    return probe.is_open();
}

// The named file becomes current when it is a settings file. It is kept absolute: it
// is remembered, and the program may start from another folder next time.
void take(const std::string& name) {
    if (name.empty() || !endsWithExtension(name))
        return;
    std::error_code ec;
    const std::string path = std::filesystem::absolute(name, ec).string();
    if (ec || path.size() < 4 || path.size() > maxPathLength)
        return;
    active = path;
    openedFromSettingsFile = true;
}

} // namespace

dialogs::fileDialog openDialog() {
    return {filters(), "jxc", true};
}

dialogs::fileDialog saveDialog() {
    return {filters(), "jxc", false};
}

void init(const std::string& commandLine) {
    active.clear();
    fileChanged = false;
    openedFromSettingsFile = false;
    if (commandLine.size() <= 3)
        return;
    std::string name = commandLine;
    std::size_t open = commandLine.find('"');
    if (open != std::string::npos) {
        std::size_t close = commandLine.find('"', open + 1);
        name = commandLine.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                       : close - open - 1);
    }
    take(name);
}

void initFromArgument(const std::string& path) {
    active.clear();
    fileChanged = false;
    openedFromSettingsFile = false;
    take(path);
}

void clear() {
    fileChanged = false;
    active.clear();
}

void setFileChanged(const std::function<void()>& titleChanged) {
    bool was = fileChanged;
    fileChanged = true;
    if (!was && titleChanged)
        titleChanged();
}

void clearFileChanged(const std::function<void()>& titleChanged) {
    bool was = fileChanged;
    fileChanged = false;
    if (was && titleChanged)
        titleChanged();
}

void saveToConfigData() {
    configFile::lastFilePath = active;
    configFile::lastFilePathLength = static_cast<std::int32_t>(active.size());
}

void setFromConfigData() {
    if (configFile::lastFilePathLength > 258)
        return;
    if (configFile::lastFilePathLength <= 0)
        active.clear();
    else
        active = configFile::lastFilePath.substr(
            0, static_cast<std::size_t>(configFile::lastFilePathLength));
}

namespace {

// The model's block, leaving the packet buffer as it was: the title asks between the
// steps of exchanges that keep a packet there.
std::vector<std::uint8_t> currentBlock() {
    std::uint8_t kept[settingsParser::packetSize];
    std::copy_n(settingsParser::data, settingsParser::packetSize, kept);
    std::vector<std::uint8_t> block = settingsParser::buildBlock();
    std::copy_n(kept, settingsParser::packetSize, settingsParser::data);
    return block;
}

} // namespace

void markUnchanged() {
    unchangedBlock = currentBlock();
}

bool hasUnsavedChanges() {
    return currentBlock() != unchangedBlock;
}

std::string displayName(const std::string& path) {
    return platform::fileName(path);
}

std::string notSettingsWarning(const std::string& name, const openReport& report) {
    const bool looksLikeSettings = report.settingsPackets > 0 && report.trailingBytes == 0 &&
                                   report.notSettings * 2 <= report.records;
    if (looksLikeSettings)
        return {};
    return name + " does not look like a settings file: " + std::to_string(report.notSettings) +
           " of " + std::to_string(report.records) +
           " records are not settings. The settings shown are the defaults with whatever was "
           "valid applied.";
}

bool writeSetting() {
    writeBuffer.insert(writeBuffer.end(), settingsParser::data,
                       settingsParser::data + settingsParser::packetSize);
    return true;
}

bool readSetting() {
    char packet[settingsParser::packetSize];
    readFile.read(packet, sizeof packet);
    if (readFile.gcount() != static_cast<std::streamsize>(sizeof packet))
        return false;
    for (int k = 0; k < settingsParser::packetSize; ++k)
        settingsParser::data[k] = static_cast<std::uint8_t>(packet[k]);
    return true;
}

bool openCurrentFile() {
    lastCause.clear();
    // A FIFO or a device would never end and a folder has no bytes: only a regular
    // file is read, and the check itself never waits.
    regularFile::refusal why = regularFile::refusal::none;
    const int probe = regularFile::openForReading(active, &why);
    if (probe < 0) {
        lastCause = regularFile::cause(why);
        return false;
    }
    ::close(probe);
    readFile.close();
    readFile.clear();
    errno = 0;
    readFile.open(active, std::ios::binary);
    if (!readFile.is_open()) {
        if (errno != 0)
            lastCause = std::strerror(errno);
        return false;
    }
    settings::init();
    openReport report;
    while (readSetting()) {
        ++report.records;
        switch (settingsParser::parseToSettings(false, true)) {
        case settingsParser::result::parsed:
            ++report.settingsPackets;
            break;
        case settingsParser::result::ignored:
        case settingsParser::result::startSettings:
            break;
        default:
            ++report.notSettings;
            break;
        }
    }
    // readSetting stops at a short record; what it read of it is the trailing part.
    report.trailingBytes = static_cast<std::size_t>(readFile.gcount());
    readFile.close();
    readFile.clear();
    lastOpen = report;
    if (settingsLoaded)
        settingsLoaded();
    settings::activeMode = 0;
    markUnchanged();
    return true;
}

bool open(bool askOverwrite) {
    std::optional<std::string> chosen = dialogs::openFile(openDialog());
    if (!chosen)
        return false;
    return openChosen(*chosen, askOverwrite);
}

bool openChosen(const std::string& chosenPath, bool askOverwrite) {
    const std::optional<std::string> chosen = chosenPath;
    if (askOverwrite && !active.empty() &&
        dialogs::messageBox("Opening a file will overwrite the\ncurrent settings. Continue?",
                            "Overwrite settings?",
                            dialogs::buttons::okCancel) != dialogs::button::ok)
        return false;
    std::string kept = active;
    active = *chosen;
    if (openCurrentFile())
        return true;
    dialogs::messageBox(*chosen, "File not found!", dialogs::buttons::ok, lastCause);
    active = kept;
    return false;
}

bool saveCurrentFile() {
    lastCause.clear();
    writeBuffer.clear();
    settingsParser::buildOutputAll(writeSetting, 0);
    bool written = replaceFile::write(active, writeBuffer);
    if (!written && errno != 0)
        lastCause = std::strerror(errno);
    if (written)
        unchangedBlock = writeBuffer;
    writeBuffer.clear();
    if (!written)
        dialogs::messageBox("Failed to save settings file", "Save", dialogs::buttons::ok,
                            lastCause);
    return written;
}

bool saveAs() {
    std::optional<std::string> chosen = dialogs::saveFile(saveDialog());
    if (!chosen)
        return false;
    if (exists(*chosen) && dialogs::messageBox("This file exists.  Overwrite?", "Save As",
                                               dialogs::buttons::okCancel) != dialogs::button::ok)
        return true;
    std::string kept = active;
    active = *chosen;
    if (saveCurrentFile())
        return true;
    // Not saved: the file that was current stays current.
    active = kept;
    return false;
}

bool save() {
    if (active.empty())
        return saveAs();
    return saveCurrentFile();
}

} // namespace file
