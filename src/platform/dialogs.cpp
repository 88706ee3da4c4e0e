/*
 * Routes every dialog call through one process-wide provider pointer, and uses a built-in
 * unattended provider while none is installed. install swaps the pointer and returns the old one
 * so a caller can restore it; the pointee is never owned here. The scripted provider records each
 * box and file dialog before it answers. It hands out queued answers and file choices through two
 * separate indexes, and a box that only informs never uses up an answer.
 */
#include "platform/dialogs.h"

namespace platform::dialogs {

namespace {

// Nobody to ask: acknowledge messages, decline questions and file choices.
class unattended : public provider {
public:
    button messageBox(const std::string&, const std::string&, buttons choice) override {
        // An ok or warning box can only be acknowledged, so it gets ok; every question,
        // saveDiscardCancel included, is declined with cancel.
        return informs(choice) ? button::ok : button::cancel;
    }
    std::optional<std::string> openFile(const fileDialog&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const fileDialog&) override { return std::nullopt; }
};

unattended fallback;
// A plain global with no lock; null selects the unattended fallback through active().
provider* current = nullptr;

provider& active() {
    return current ? *current : fallback;
}

} // namespace

provider* install(provider* p) {
    provider* previous = current;
    current = p;
    return previous;
}

button messageBox(const std::string& text, const std::string& caption, buttons choice) {
    return active().messageBox(text, caption, choice);
}

button messageBox(const std::string& text, const std::string& caption, buttons choice,
                  const std::string& cause) {
    // An empty cause goes to the plain messageBox, so a provider's messageBoxWithCause is only
    // ever reached with a non-empty cause.
    if (cause.empty())
        return active().messageBox(text, caption, choice);
    return active().messageBoxWithCause(text, caption, choice, cause);
}

std::optional<std::string> openFile(const fileDialog& dialog) {
    return active().openFile(dialog);
}

std::optional<std::string> saveFile(const fileDialog& dialog) {
    return active().saveFile(dialog);
}

scripted& scripted::answer(button b) {
    answers.push_back(b);
    return *this;
}

scripted& scripted::choose(std::optional<std::string> path) {
    // An empty path is stored as a cancel, so choose("") and choose(std::nullopt) script the same
    // cancelled dialog.
    if (path && path->empty())
        path.reset();
    choices.push_back(std::move(path));
    return *this;
}

button scripted::messageBox(const std::string& text, const std::string& caption, buttons choice) {
    // Sends the plain overload through messageBoxWithCause with an empty cause, so both overloads
    // are recorded in shownBoxes the same way.
    return messageBoxWithCause(text, caption, choice, std::string());
}

button scripted::messageBoxWithCause(const std::string& text, const std::string& caption,
                                     buttons choice, const std::string& cause) {
    // Recorded before the answer is chosen, so boxes past the end of the script still appear in
    // boxes().
    shownBoxes.push_back({text, caption, choice, cause});
    // A plain message has only one answer and takes none from the script.
    if (informs(choice))
        return button::ok;
    if (nextAnswer < answers.size())
        return answers[nextAnswer++];
    return button::cancel;
}

std::optional<std::string> scripted::openFile(const fileDialog& dialog) {
    return nextFile(false, dialog);
}

std::optional<std::string> scripted::saveFile(const fileDialog& dialog) {
    return nextFile(true, dialog);
}

std::optional<std::string> scripted::nextFile(bool save, const fileDialog& dialog) {
    // Open and save dialogs draw from the one choices queue in call order; save only tells them
    // apart in the record.
    shownFiles.push_back({save, dialog});
    if (nextChoice < choices.size())
        return choices[nextChoice++];
    return std::nullopt;
}

} // namespace platform::dialogs
