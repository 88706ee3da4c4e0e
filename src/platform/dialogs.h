#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Message boxes and file dialogs. Program code calls the free functions; the window
// program installs its Qt realisation (owned by whatever window is active), tests
// install a `scripted` one. With nothing installed the calls run unattended: plain
// messages are acknowledged, questions are answered Cancel, file dialogs are cancelled.
namespace platform::dialogs {

// okCancelWarning: a warning with OK and Cancel, where Cancel is the default (Enter
// does not go ahead by accident). warning: a warning with OK alone. saveDiscardCancel:
// the question before unsaved settings would be replaced, Save the default.
enum class buttons { ok, okCancel, okCancelWarning, warning, saveDiscardCancel };
enum class button { ok, cancel, save, discard };

// True for the boxes that only inform and take no answer.
inline bool informs(buttons choice) {
    return choice == buttons::ok || choice == buttons::warning;
}

struct fileFilter {
    std::string description; // "Marlovan Settings Files (*.jxc)"
    std::string pattern;     // "*.jxc"
};

struct fileDialog {
    std::vector<fileFilter> filters;
    std::string defaultSuffix; // appended when the chosen name has none, without the dot
    bool mustExist = false;    // open dialogs: only existing files can be chosen
};

class provider {
public:
    virtual ~provider() = default;
    virtual button messageBox(const std::string& text, const std::string& caption,
                              buttons choice) = 0;
    // The same message with the operating system's reason for the failure it reports
    // ("Permission denied"). Shown without it unless a provider knows better.
    virtual button messageBoxWithCause(const std::string& text, const std::string& caption,
                                       buttons choice, const std::string& cause) {
        (void)cause;
        return messageBox(text, caption, choice);
    }
    // The chosen path, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> openFile(const fileDialog& dialog) = 0;
    virtual std::optional<std::string> saveFile(const fileDialog& dialog) = 0;
};

// Makes `p` the provider of every later call (null restores the unattended one) and
// returns the one installed before. The caller keeps ownership.
provider* install(provider* p);

button messageBox(const std::string& text, const std::string& caption,
                  buttons choice = buttons::ok);
// With the system's cause of the failure; an empty cause is the plain message.
button messageBox(const std::string& text, const std::string& caption, buttons choice,
                  const std::string& cause);
std::optional<std::string> openFile(const fileDialog& dialog);
std::optional<std::string> saveFile(const fileDialog& dialog);

// Answers from a script, in order, and a record of everything shown. Questions take
// the next answer; boxes that only inform take none. Past the end of
// the script questions are answered Cancel and file dialogs are cancelled, so a test
// that forgot an answer fails on its assertions instead of hanging.
class scripted : public provider {
public:
    struct shownBox {
        std::string text;
        std::string caption;
        buttons choice;
        std::string cause;
    };
    struct shownFileDialog {
        bool save;
        fileDialog dialog;
    };

    // The next question answers `b`.
    scripted& answer(button b);
    // The next file dialog returns `path`, or is cancelled when it is empty.
    scripted& choose(std::optional<std::string> path);

    button messageBox(const std::string& text, const std::string& caption, buttons choice) override;
    button messageBoxWithCause(const std::string& text, const std::string& caption, buttons choice,
                               const std::string& cause) override;
    std::optional<std::string> openFile(const fileDialog& dialog) override;
    std::optional<std::string> saveFile(const fileDialog& dialog) override;

    const std::vector<shownBox>& boxes() const { return shownBoxes; }
    const std::vector<shownFileDialog>& fileDialogs() const { return shownFiles; }
    // Script entries not used yet.
    std::size_t unusedAnswers() const { return answers.size() - nextAnswer; }
    std::size_t unusedChoices() const { return choices.size() - nextChoice; }

private:
    std::optional<std::string> nextFile(bool save, const fileDialog& dialog);

    std::vector<button> answers;
    std::size_t nextAnswer = 0;
    std::vector<std::optional<std::string>> choices;
    std::size_t nextChoice = 0;
    std::vector<shownBox> shownBoxes;
    std::vector<shownFileDialog> shownFiles;
};

// Installs a provider for the lifetime of the guard and puts the previous one back.
class installGuard {
public:
    explicit installGuard(provider& p) : previous(install(&p)) {}
    ~installGuard() { install(previous); }
    installGuard(const installGuard&) = delete;
    installGuard& operator=(const installGuard&) = delete;

private:
    provider* previous;
};

} // namespace platform::dialogs
