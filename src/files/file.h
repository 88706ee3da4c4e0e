#pragma once

#include "platform/dialogs.h"
#include "settings/valueRules.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The settings file: the complete packet block of the settings model on disk (".jxc",
// 7-byte packets back to back, start packet count 0), and the current file of the
// program with its Open, Save and Save As flows.
namespace file {

inline constexpr const char* extension = ".jxc";
inline constexpr std::size_t maxPathLength = 259; // longest path the command line may name

extern std::string active;          // path of the current settings file; empty when none
extern bool fileChanged;            // settings changed since the last open, save or clear
extern bool openedFromSettingsFile; // a settings file was named on the command line
extern std::ifstream readFile;      // the file being read
// The block being saved. It is collected here and written to disk in one replacing
// write, so a failed save leaves the previous file whole.
extern std::vector<std::uint8_t> writeBuffer;

// The settings block the model had when it was last opened, saved, received or reset:
// the model has unsaved changes exactly when its block differs from this one.
extern std::vector<std::uint8_t> unchangedBlock;

// What the last openCurrentFile found in the file.
struct openReport {
    std::size_t records = 0;         // whole 7-byte records
    std::size_t settingsPackets = 0; // records that set a setting
    std::size_t notSettings = 0;     // records that are neither settings nor a start packet
    std::size_t trailingBytes = 0;   // bytes after the last whole record
};
extern openReport lastOpen;
// The values the last opened file held outside their ranges, as they were brought in.
extern std::vector<settings::adjustment> lastAdjusted;
// The system's reason why the last open or save failed ("Permission denied"); empty
// when it succeeded or no reason is known.
extern std::string lastCause;

// Called after openCurrentFile has loaded a file into the model, to refresh whatever
// shows the settings (the main window's values and the enabling that depends on
// them). Empty when nothing needs refreshing.
extern std::function<void()> settingsLoaded;

// The filters and suffix of the Open and Save As dialogs.
platform::dialogs::fileDialog openDialog();
platform::dialogs::fileDialog saveDialog();

// Takes the settings file from the program's raw command line: the text between the
// first pair of double quotes (or all of it when unquoted), if it ends in ".jxc". The
// path is made absolute, as it is remembered for later starts.
void init(const std::string& commandLine);
// The same for one program argument, which is one whole path as it stands, whatever
// its name: the window reports it when it is no settings file.
void initFromArgument(const std::string& path);
void clear();
// Set and clear the changed flag; `titleChanged` runs when the flag actually changes.
void setFileChanged(const std::function<void()>& titleChanged);
void clearFileChanged(const std::function<void()>& titleChanged);
// Move the current path into and out of the configuration file's values.
void saveToConfigData();
void setFromConfigData();

// Output callback of a save: appends settingsParser::data to writeBuffer.
bool writeSetting();
// Reads the next whole packet into settingsParser::data; false at the end of the file
// (also when fewer than 7 bytes are left).
bool readSetting();

// Takes the model's present block as the one without changes.
void markUnchanged();
bool hasUnsavedChanges();

// The one rule of both programs for what is a settings file: at least one record sets
// a setting, no more than half of the records are something else, and nothing follows
// the last whole record. An empty file or one shorter than a record is none.
bool isSettingsFile(const openReport& report);
// Why a file is no settings file, without its name: "does not look like a settings
// file: 4 of 4 records are not settings."; empty when it is one.
std::string notSettingsReason(const openReport& report);
// The same after the file's name, with what became of it: decode shows the settings it
// yields, the window leaves it unopened. Empty when it is a settings file.
inline constexpr const char* shownAnyway =
    "The settings shown are the defaults with whatever was valid applied.";
inline constexpr const char* notOpened = "It was not opened; the settings stay as they were.";
std::string notSettingsWarning(const std::string& name, const openReport& report,
                               const char* outcome = shownAnyway);

// The file name of `path` without its folders, as the title shows it.
std::string displayName(const std::string& path);

// Loads `active`: the model is reset, every whole packet of the file is parsed in
// order and the values are brought to their rules (settings::normalise). False, with the settings
// unchanged, when the file cannot be read or is not a regular file (a FIFO or a device would never
// end). Fills lastOpen and takes the loaded model as unchanged.
bool openCurrentFile();
// openCurrentFile for a file the program is to adopt (it will be saved over): what is
// no settings file leaves the model, the unchanged block and `active` as they were.
enum class adoption { opened, unreadable, notSettings };
adoption adoptCurrentFile();
// The message for a file that cannot be read, as the last open left lastCause: a
// missing file is "File not found!" (the path as its text); a file that is there but
// cannot be read (a folder, a device, no permission) is "Cannot open file".
struct unreadableMessage {
    std::string text;
    std::string caption;
    std::string cause;
};
unreadableMessage unreadable(const std::string& path);
// The Open flow: file dialog, the overwrite question when a file is current, reading.
// `askOverwrite` false leaves the question out (the user was just asked about the
// settings on screen). A file that is no settings file is not opened: its warning is
// shown and everything stays as it was.
bool open(bool askOverwrite = true);
// The same for a path chosen already (a recent file).
bool openChosen(const std::string& chosen, bool askOverwrite = true);
// The last openChosen refused the file as no settings file.
extern bool lastRefusedAsNotSettings;
// Writes the settings to `active`. A failure is reported ("Failed to save settings
// file", caption "Save") and leaves the previous file as it was.
bool saveCurrentFile();
// The Save As flow: file dialog, the overwrite question, saving. True when a name was
// chosen and the file was written, or when the user declined to overwrite.
bool saveAs();
// Saves to the current file, or runs Save As when there is none.
bool save();

} // namespace file
