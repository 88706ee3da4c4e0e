/*
 * Keeps the current settings file (`active`, an absolute path) and moves the settings model to and
 * from it. Reading parses each whole packet-sized record into the model and tallies the outcome in
 * lastOpen. Saving builds every packet into writeBuffer and replaces the file in one write.
 * Unsaved changes are found by comparing a freshly built block with unchangedBlock, which loading
 * and saving reset. openChosen adopts a file only when its tally looks like settings; otherwise
 * the earlier model and path come back and the user is warned. saveToConfigData and
 * setFromConfigData carry `active` between runs through configFile.
 */
#include "files/file.h"

#include "files/configFile.h"
#include "files/regularFile.h"
#include "files/replaceFile.h"
#include "platform/paths.h"
#include "settings/modelSnapshot.h"
#include "settings/settings.h"
#include "settings/settingsParser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace file {

// Empty means no current file. Every read and save works on whatever path this holds.
std::string active;
bool fileChanged = false;
bool openedFromSettingsFile = false;
// Shared by readIntoModel and readSetting; readSetting only yields packets while readIntoModel has
// it open.
std::ifstream readFile;
// Filled by writeSetting while saveCurrentFile builds the packets, and emptied again afterwards.
std::vector<std::uint8_t> writeBuffer;
std::function<void()> settingsLoaded;
// The block at the last load or save, the baseline for hasUnsavedChanges.
std::vector<std::uint8_t> unchangedBlock;
std::vector<settings::adjustment> lastAdjusted;
openReport lastOpen;
std::string lastCause;
bool lastRefusedAsNotSettings = false;

namespace {

namespace dialogs = platform::dialogs;

std::vector<dialogs::fileFilter> filters() {
    return {{"Marlovan Settings Files (*.jxc)", "*.jxc"}, {"All Files (*.*)", "*.*"}};
}

// Case-sensitive suffix comparison with the settings extension.
bool endsWithExtension(const std::string& name) {
    const std::string ext = extension;
    return name.size() >= ext.size() &&
           name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// A filesystem check first, then a probe open for when the status query fails; either one
// answering yes counts.
bool exists(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return true;
    std::ifstream probe(path, std::ios::binary);
    return probe.is_open();
}

// The named file becomes current. It is kept absolute: it is remembered, and the
// program may start from another folder next time.
void take(const std::string& name, bool anyName) {
    // Without anyName only names with the extension are taken. A path that cannot be made
    // absolute, or whose length falls outside 4..maxPathLength, leaves the current file unchanged.
    if (name.empty() || (!anyName && !endsWithExtension(name)))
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

// Command lines of three characters or fewer name nothing. With a quote, the quoted text is taken,
// or everything after it when it is never closed: `prog "a b.jxc" x` gives `a b.jxc`.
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
    take(name, false);
}

void initFromArgument(const std::string& path) {
    active.clear();
    fileChanged = false;
    openedFromSettingsFile = false;
    // Whatever the user named is reported if it cannot be opened, never passed over.
    take(path, true);
}

void clear() {
    fileChanged = false;
    active.clear();
}

// The title callback runs only on the change from unchanged to changed; clearFileChanged mirrors
// this for the opposite change.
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

// A remembered length above 258 leaves `active` as it is; otherwise the path is cut to the
// remembered length.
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

// Until markUnchanged has run, the baseline is empty, so any non-empty block counts as changed.
bool hasUnsavedChanges() {
    return currentBlock() != unchangedBlock;
}

std::string displayName(const std::string& path) {
    return platform::fileName(path);
}

// At least one parsed setting, no leftover partial record, and at most half the records not
// settings: 5 of 10 passes, 6 of 10 does not.
bool isSettingsFile(const openReport& report) {
    return report.settingsPackets > 0 && report.trailingBytes == 0 &&
           report.notSettings * 2 <= report.records;
}

// The branches report the first failing test in turn. The third is reached only when trailing
// bytes are the sole problem: 3 of them give "3 bytes follow the last whole record."
std::string notSettingsReason(const openReport& report) {
    if (isSettingsFile(report))
        return {};
    std::string why;
    if (report.records == 0 && report.trailingBytes == 0)
        why = "it is empty.";
    else if (report.records == 0)
        why = "its " + std::to_string(report.trailingBytes) +
              (report.trailingBytes == 1 ? " byte is" : " bytes are") +
              " less than one 7-byte record.";
    else if (report.settingsPackets > 0 && report.notSettings * 2 <= report.records)
        why = std::to_string(report.trailingBytes) +
              (report.trailingBytes == 1 ? " byte follows" : " bytes follow") +
              " the last whole record.";
    else if (report.notSettings == 0)
        why = "none of its " + std::to_string(report.records) + " records sets a setting.";
    else
        why = std::to_string(report.notSettings) + " of " + std::to_string(report.records) +
              " records are not settings.";
    return "does not look like a settings file: " + why;
}

std::string notSettingsWarning(const std::string& name, const openReport& report,
                               const char* outcome) {
    const std::string reason = notSettingsReason(report);
    if (reason.empty())
        return {};
    return name + " " + reason + " " + outcome;
}

// Appends the parser's current packet; it always reports success, as buildOutputAll's callback.
bool writeSetting() {
    writeBuffer.insert(writeBuffer.end(), settingsParser::data,
                       settingsParser::data + settingsParser::packetSize);
    return true;
}

// A short read leaves the packet buffer untouched, and gcount keeps the count of the bytes it did
// get.
bool readSetting() {
    char packet[settingsParser::packetSize];
    readFile.read(packet, sizeof packet);
    if (readFile.gcount() != static_cast<std::streamsize>(sizeof packet))
        return false;
    for (int k = 0; k < settingsParser::packetSize; ++k)
        settingsParser::data[k] = static_cast<std::uint8_t>(packet[k]);
    return true;
}

namespace {

// Resets the model and parses every whole record of `active` into it, counting what
// it finds in lastOpen. False, with the model untouched, when the file cannot be read.
bool readIntoModel() {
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
    // Cleared so that a failed open reports its own errno, not one left from earlier.
    errno = 0;
    readFile.open(active, std::ios::binary);
    if (!readFile.is_open()) {
        if (errno != 0)
            lastCause = std::strerror(errno);
        return false;
    }
    // The model is reset only once the file is open, so an unreadable file leaves it untouched.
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
    // Out-of-range values are brought into range after parsing; what changed is kept for the
    // caller.
    lastAdjusted = settings::normalise();
    lastOpen = report;
    return true;
}

// The baseline is marked last, so it includes whatever the callback and the mode reset changed.
void loaded() {
    if (settingsLoaded)
        settingsLoaded();
    settings::activeMode = 0;
    markUnchanged();
}

} // namespace

bool openCurrentFile() {
    if (!readIntoModel())
        return false;
    loaded();
    return true;
}

adoption adoptCurrentFile() {
    // The model to put back when what was read is not adopted.
    const auto before = settings::modelSnapshot::take();
    // No restore is needed here, as readIntoModel leaves the model as it was when it cannot read.
    if (!readIntoModel())
        return adoption::unreadable;
    if (!isSettingsFile(lastOpen)) {
        before.restore();
        return adoption::notSettings;
    }
    loaded();
    return adoption::opened;
}

// Only a path that does not exist gets "File not found!"; every other status, a failed query
// included, gets "Cannot open file".
unreadableMessage unreadable(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return {path, "File not found!", lastCause};
    return {path, "Cannot open file", lastCause};
}

bool open(bool askOverwrite) {
    std::optional<std::string> chosen = dialogs::openFile(openDialog());
    if (!chosen)
        return false;
    return openChosen(*chosen, askOverwrite);
}

// The overwrite question is asked only when a file is current. `active` is set first because
// readIntoModel reads from it, and is put back on any failure.
bool openChosen(const std::string& chosen, bool askOverwrite) {
    if (askOverwrite && !active.empty() &&
        dialogs::messageBox("Opening a file will overwrite the\ncurrent settings. Continue?",
                            "Overwrite settings?",
                            dialogs::buttons::okCancel) != dialogs::button::ok)
        return false;
    lastRefusedAsNotSettings = false;
    std::string kept = active;
    active = chosen;
    const adoption result = adoptCurrentFile();
    if (result == adoption::opened)
        return true;
    active = kept;
    if (result == adoption::notSettings) {
        lastRefusedAsNotSettings = true;
        // Saved over, it would be lost: a file that holds no settings is never current.
        dialogs::messageBox(notSettingsWarning(displayName(chosen), lastOpen, notOpened), "Open",
                            dialogs::buttons::warning);
    } else {
        const unreadableMessage m = unreadable(chosen);
        dialogs::messageBox(m.text, m.caption, dialogs::buttons::ok, m.cause);
    }
    return false;
}

bool saveCurrentFile() {
    lastCause.clear();
    writeBuffer.clear();
    settingsParser::buildOutputAll(writeSetting, 0);
    bool written = replaceFile::write(active, writeBuffer);
    if (!written && errno != 0)
        lastCause = std::strerror(errno);
    // The baseline becomes exactly the bytes written.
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
    // Declining to overwrite returns true without saving anything.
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
    // With no current file, saving goes through the Save As dialog.
    if (active.empty())
        return saveAs();
    return saveCurrentFile();
}

} // namespace file
