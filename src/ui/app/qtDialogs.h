#pragma once

#include "platform/dialogs.h"

#include <memory>

class QMessageBox;
class QWidget;

// The box messageBox shows, made but not run (the screenshots show it).
std::unique_ptr<QMessageBox> makeMessageBox(const std::string& text, const std::string& caption,
                                            platform::dialogs::buttons choice, QWidget* parent);

// Message boxes and file dialogs of the window program, owned by the active window.
class qtDialogs : public platform::dialogs::provider {
public:
    platform::dialogs::button messageBox(const std::string& text, const std::string& caption,
                                         platform::dialogs::buttons choice) override;
    // The cause goes under the message, as its detail.
    platform::dialogs::button messageBoxWithCause(const std::string& text,
                                                  const std::string& caption,
                                                  platform::dialogs::buttons choice,
                                                  const std::string& cause) override;
    std::optional<std::string> openFile(const platform::dialogs::fileDialog& dialog) override;
    std::optional<std::string> saveFile(const platform::dialogs::fileDialog& dialog) override;
};
