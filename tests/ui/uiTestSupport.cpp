/*
 * Shared fixture and helpers for the UI tests: one offscreen QApplication for the whole program, a
 * temporary configuration folder per test, the scripted dialogs installed, and helpers that click
 * tabs, answer modal dialogs and write settings and configuration files. `SetUp` must run before
 * `start`, which builds the main window on the state `SetUp` reset. `TearDown` destroys that
 * window before it resets the send/receive module and removes the dialog script.
 */
#include "uiTestSupport.h"

#include "ui/app/simulation.h"

#include "device/hidConnection.h"
#include "device/sendReceive.h"
#include "files/configFile.h"
#include "files/file.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <fstream>

// Polls every 5 ms, because the dialog only appears once the code under test enters its own event
// loop. The modal widget at call time is remembered so that only a dialog opened later triggers
// `act`. The timer has no parent; it stops and is deleted by `deleteLater` on the first match. If
// `act` leaves the dialog visible, the test fails and `done(0)` ends the dialog.
void onNextModal(std::function<void(QDialog&)> act) {
    QWidget* before = QApplication::activeModalWidget();
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, [poll, before, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == before || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->done(0);
        }
    });
    poll->start(5);
}

// Starts from default settings, changes one value and saves it under `path` by swapping
// `file::active` for the save only. It then restores the active file and re-initialises the
// settings, so the caller continues from defaults.
void writeSettingsFile(const std::string& path, float sensitivity) {
    settings::init();
    settings::modes[0].axes[0].sensitivity.set(sensitivity);
    const std::string kept = file::active;
    file::active = path;
    ASSERT_TRUE(file::saveCurrentFile());
    file::active = kept;
    settings::init();
}

void ensureApplication() {
    // Static because QApplication keeps references to `argc` and `argv` for its whole life. The
    // lambda runs once, so every later call reuses the same application.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // A test program may choose a screen of its own first.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

void uiTest::SetUp() {
    ensureApplication();
    ASSERT_TRUE(folder.isValid());
    // Points the configuration lookup at this test's folder, which `configPath` mirrors under
    // "marlovan".
    setenv("XDG_CONFIG_HOME", folder.path().toStdString().c_str(), 1);
    installed = std::make_unique<platform::dialogs::installGuard>(script);
    sendReceive::reset();
    modifySetting::reset();
    settings::init();
    file::init("");
    linksSimulated = false;
}

void uiTest::TearDown() {
    // The window goes first, so it is destroyed while the scripted dialogs are still installed.
    window.reset();
    sendReceive::reset();
    installed.reset();
}

void showPage(mainWindowLayout& layout, int page) {
    QTabBar* bar = layout.tab.tabControl->tabBar();
    ASSERT_LT(page, bar->count());
    // Clicks the centre of the tab's rectangle, so the page is selected through the tab bar's own
    // handling and not set directly.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    ASSERT_EQ(layout.tab.selected(), page);
}

mainWindow& uiTest::start(const std::string& commandLine) {
    file::init(commandLine);
    window = std::make_unique<mainWindow>();
    return *window;
}

std::string uiTest::configPath() const {
    return folder.path().toStdString() + "/marlovan/" + configFile::fileName;
}

std::string uiTest::tempPath(const std::string& name) const {
    return folder.path().toStdString() + "/" + name;
}

// Layout: a 4-byte little-endian flag word (bit 0 metric, bit 1 auto-receive), a 4-byte
// little-endian length, then the path bytes with no terminator. For example, metric only with
// "a.cfg" gives 01 00 00 00 05 00 00 00 followed by "a.cfg".
void uiTest::writeConfig(const std::string& path, bool metric, bool autoReceive) {
    QDir().mkpath(folder.path() + QStringLiteral("/marlovan"));
    std::ofstream out(configPath(), std::ios::binary);
    const std::uint32_t flags = (autoReceive ? 2u : 0u) | (metric ? 1u : 0u);
    const auto length = static_cast<std::int32_t>(path.size());
    for (int i = 0; i < 4; ++i)
        out.put(static_cast<char>((flags >> (8 * i)) & 0xFF));
    for (int i = 0; i < 4; ++i)
        out.put(static_cast<char>((static_cast<std::uint32_t>(length) >> (8 * i)) & 0xFF));
    out << path;
}

// fontconfig keeps a cache for the life of the process that it never frees.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
