#pragma once

#include "platform/dialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class QDialog;
class mainWindow;
class mainWindowLayout;

// The one QApplication of the test program (offscreen).
void ensureApplication();

// A settings file whose mode A X sensitivity is `sensitivity`; the settings are left
// at their defaults.
void writeSettingsFile(const std::string& path, float sensitivity);

// Runs `act` on the next modal dialog once it is shown (the one that opens after this
// call, nested inside whatever is modal now). `act` must end the dialog.
void onNextModal(std::function<void(QDialog&)> act);

// The child of `parent` with this object name (or control id); a failure when missing.
template <typename T> T* child(QWidget& parent, const QString& name) {
    T* found = parent.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

template <typename T> T* child(QWidget& parent, int id) {
    return child<T>(parent, QString::number(id));
}

// Brings page `page` of the main window to the front by clicking its tab, as a user
// does; a page's controls are built the first time it is shown.
void showPage(mainWindowLayout& layout, int page);

// A clean program state for one test: a configuration folder of its own (XDG), the
// scripted dialogs installed, every module back at its start.
class uiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the window as the program does, with `commandLine` as its raw command line.
    mainWindow& start(const std::string& commandLine = std::string());
    std::string configPath() const;
    std::string tempPath(const std::string& name) const;
    // Writes a configuration file remembering `path` with the given choices.
    void writeConfig(const std::string& path, bool metric, bool autoReceive);

    QTemporaryDir folder;
    platform::dialogs::scripted script;
    std::unique_ptr<platform::dialogs::installGuard> installed;
    std::unique_ptr<mainWindow> window;
};
