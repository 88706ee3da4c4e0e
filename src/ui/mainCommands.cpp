/*
 * Builds the main window's menus and keyboard accelerators and routes every menu item, shortcut
 * and dialog button to its handler. Each item and accelerator action is stored in actions by id,
 * so menuAction and updateMenuMarks can find it, and command maps each id to file, units,
 * auto-receive or about handling. After a file is opened or saved, the file data is copied to the
 * config data, the config file is written and the changed mark is cleared. Device arrival and
 * removal probe the connection unless a firmware update owns the link.
 */
#include "ui/mainWindow.h"

#include "device/linkOwnership.h"
#include "device/sendReceive.h"
#include "files/configFile.h"
#include "files/file.h"
#include "platform/dialogs.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/compilerDate.h"
#include "ui/dialogRegistry.h"
#include "ui/mainWindowLayout.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>

namespace dialogs = platform::dialogs;

namespace {

// True only for OK; any other answer counts as no.
bool askToContinue(const char* question) {
    return dialogs::messageBox(question, "Continue?", dialogs::buttons::okCancel) ==
           dialogs::button::ok;
}

} // namespace

void mainWindow::SetMainMenu() {
    QMenuBar* bar = menuBar();
    // Each action's object name is its id number, and the id is captured by value so every item
    // calls command with its own id.
    auto add = [this](QMenu* menu, const char* text, int id, bool checkable = false) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::number(id));
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, [this, id] { command(id); });
        actions[id] = action;
    };
    QMenu* fileMenu = bar->addMenu(QStringLiteral("&File"));
    // The text after the tab is only the label; the keys are bound by the accelerator actions
    // below, which reach the same cases in command.
    add(fileMenu, "&New\tCtrl-N", menuId::fileNew);
    add(fileMenu, "&Open\tCtrl-O", menuId::fileOpen);
    add(fileMenu, "&Save\tCtrl-S", menuId::fileSave);
    add(fileMenu, "&Save As...", menuId::fileSaveAs);
    fileMenu->addSeparator();
    add(fileMenu, "&Quit\tCtrl-Q", menuId::fileQuit);
    QMenu* configMenu = bar->addMenu(QStringLiteral("&Config"));
    QMenu* autoReceive = configMenu->addMenu(QStringLiteral("&Auto-Receive Settings"));
    add(autoReceive, "&Enabled", menuId::autoReceiveEnabled, true);
    add(autoReceive, "&Disabled", menuId::autoReceiveDisabled, true);
    QMenu* units = configMenu->addMenu(QStringLiteral("&Units"));
    add(units, "&Imperial", menuId::unitsImperial, true);
    add(units, "&Metric", menuId::unitsMetric, true);
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    add(help, "&About Marlovan Settings", menuId::about);

    // The accelerator table: Control with N, O, S, Q.
    const std::pair<int, QKeySequence> accelerators[] = {
        {menuId::acceleratorNew, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {menuId::acceleratorOpen, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {menuId::acceleratorSave, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {menuId::acceleratorQuit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [id, keys] : accelerators) {
        // Added to the window itself, so the shortcut works while no menu is open.
        auto* action = new QAction(this);
        action->setObjectName(QString::number(id));
        action->setShortcut(keys);
        addAction(action);
        // A plain copy of the binding, since a C++17 lambda cannot capture a structured binding.
        const int commandId = id;
        connect(action, &QAction::triggered, this, [this, commandId] { command(commandId); });
        actions[id] = action;
    }
}

QAction* mainWindow::menuAction(int id) const {
    const auto it = actions.find(id);
    // Null for an id that no menu item or accelerator registered.
    return it == actions.end() ? nullptr : it->second;
}

void mainWindow::updateMenuMarks() {
    // configFile decides which ids are checked; ids without an action are skipped.
    configFile::updateMainMenu([this](int id, bool checked) {
        if (QAction* action = menuAction(id))
            action->setChecked(checked);
    });
}

void mainWindow::takeFocusAway() {
    // An edit being typed in checks and stores its value when it loses the focus.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

void mainWindow::command(int id) {
    // Handed to clearFileChanged, which calls it to refresh the title.
    const auto title = [this] { SetWindowTitle(); };
    switch (id) {
    case menuId::fileNew:
    case menuId::acceleratorNew:
        // Clears the file as well, so the title afterwards names no file.
        if (askToContinue("Reset all settings to defaults?")) {
            settings::init();
            windowLayout->setAllValuesFromSettings();
            file::clear();
            SetWindowTitle();
        }
        break;
    case menuId::fileOpen:
    case menuId::acceleratorOpen:
        if (file::open()) {
            file::saveToConfigData();
            configFile::write();
            file::clearFileChanged(title);
            modifySetting::setOnConstantFromSettings(true);
        }
        // These run even when the open fails or is cancelled.
        followSelectedTab();
        updateEnabling();
        SetWindowTitle();
        break;
    case menuId::fileSave:
    case menuId::acceleratorSave:
        // Moves focus away first so an edit still being typed stores its value before the save.
        takeFocusAway();
        // With no active file Save behaves as Save As, but the config write and the clearing of
        // the changed mark run whatever saveAs returns.
        if (file::active.empty()) {
            file::saveAs();
            file::saveToConfigData();
            configFile::write();
            file::clearFileChanged(title);
        } else if (file::saveCurrentFile()) {
            file::saveToConfigData();
            configFile::write();
            file::clearFileChanged(title);
        }
        SetWindowTitle();
        break;
    case menuId::fileSaveAs:
        takeFocusAway();
        if (file::saveAs()) {
            file::saveToConfigData();
            configFile::write();
            file::clearFileChanged(title);
        }
        SetWindowTitle();
        break;
    case menuId::fileQuit:
    case menuId::acceleratorQuit:
        close();
        break;
    case menuId::unitsImperial:
    case menuId::unitsMetric:
        // True only for the metric item; updateMenuMarks then checks one item and unchecks the
        // other before the choice is written.
        configFile::useMetricUnits = id == menuId::unitsMetric;
        updateMenuMarks();
        configFile::write();
        break;
    case menuId::autoReceiveEnabled:
    case menuId::autoReceiveDisabled:
        // Same pattern: the enabled item sets the flag, the disabled item clears it.
        configFile::autoRetrieveSettings = id == menuId::autoReceiveEnabled;
        updateMenuMarks();
        configFile::write();
        break;
    case menuId::about:
        about();
        break;
    default:
        break;
    }
}

void mainWindow::about() {
    // The version comes from the VERSION_STRING macro and the build date from compilerDate.
    const std::string text =
        std::string("Marlovan Settings\nVersion ") + VERSION_STRING + "\n" + compilerDate();
    dialogs::messageBox(text, "About Marlovan Settings", dialogs::buttons::ok);
}

void mainWindow::sendClicked() {
    sendReceive::sendSettings(*this);
}

void mainWindow::receiveClicked() {
    // Only OK starts the receive.
    if (askToContinue("Retrieve all settings from joystick?"))
        sendReceive::receiveSettings(*this, true);
}

void mainWindow::resetClicked() {
    if (!askToContinue("Reset all settings to defaults?"))
        return;
    // Unlike New from the menu, this keeps the current file and title and instead reapplies the
    // constants and enabling.
    settings::init();
    windowLayout->setAllValuesFromSettings();
    modifySetting::setOnConstantFromSettings(true);
    updateEnabling();
}

void mainWindow::connectDialogButtons() {
    // Each button is paired with the registry id of the dialog it opens, with the main window as
    // parent.
    const std::pair<button*, int> buttons[] = {
        {&windowLayout->diagnosticOptionsButton, dialogRegistry::diagnosticOptionsDialog},
        {&windowLayout->outputDisplayButton, dialogRegistry::outputDisplayDialog},
        {&windowLayout->modeSettingsButton, dialogRegistry::modeDialog},
        {&windowLayout->ledSettingsButton, dialogRegistry::ledDialog},
    };
    for (const auto& [b, templateId] : buttons) {
        // Copied so the lambda captures a plain int.
        const int dialog = templateId;
        connect(b->window, &QPushButton::clicked, this,
                [this, dialog] { dialogRegistry::run(dialog, this); });
    }
}

void mainWindow::deviceArrived() {
    // The update's worker owns the ports; it probes the links itself when it ends.
    if (linkOwnership::firmwareUpdate())
        return;
    // The question is asked only when a connection is found and auto-retrieve is on.
    if (sendReceive::tryConnectionState(*this) && configFile::autoRetrieveSettings &&
        askToContinue("Retrieve all settings from joystick?"))
        sendReceive::receiveSettings(*this, true);
}

void mainWindow::deviceRemoved() {
    if (linkOwnership::firmwareUpdate())
        return;
    // Only the connection state is refreshed; nothing is asked on removal.
    sendReceive::tryConnectionState(*this);
}
