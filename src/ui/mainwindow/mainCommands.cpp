/*
 * Builds the main window's menus and keyboard shortcuts and runs the commands they trigger, along
 * with the top-row buttons and device events. Each menu item or shortcut is a QAction that is
 * stored in actions under its menu ID and routed through command. New, Open, recent files, Receive
 * and Reset first call askToSaveChanges, and its answer also stands for their own confirmation: a
 * question the user has answered is not asked again. Saving writes the file, then the config file,
 * then clears the change flag. Checkmarks come from configFile through updateMenuMarks, and device
 * events are ignored while linkOwnership reports busy.
 */
#include "ui/mainwindow/mainWindow.h"

#include "device/linkOwnership.h"
#include "device/sendReceive.h"
#include "files/configFile.h"
#include "files/file.h"
#include "files/recentFiles.h"
#include "platform/dialogs.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "settings/valueRules.h"
#include "ui/app/compilerDate.h"
#include "ui/app/theme.h"
#include "ui/app/troubleshooting.h"
#include "ui/app/userGuide.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/profiles/gameProfilesDialog.h"
#include "ui/widgets/dialogRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <filesystem>

namespace dialogs = platform::dialogs;

namespace {

// Any answer other than OK counts as no.
bool askToContinue(const char* question) {
    return dialogs::messageBox(question, "Continue?", dialogs::buttons::okCancel) ==
           dialogs::button::ok;
}

} // namespace

// The action's object name is its ID as text, and triggering it calls command with that ID.
// Storing it under the ID lets menuAction find it for checkmarks; registering an ID again replaces
// the stored action.
QAction* mainWindow::addCommand(QMenu* menu, const char* text, int id, bool checkable) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::number(id));
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, [this, id] { command(id); });
    actions[id] = action;
    return action;
}

void mainWindow::SetMainMenu() {
    QMenuBar* bar = menuBar();
    auto add = [this](QMenu* menu, const char* text, int id, bool checkable = false) {
        addCommand(menu, text, id, checkable);
    };
    QMenu* fileMenu = bar->addMenu(QStringLiteral("&File"));
    // The text after the tab is only a label and binds no key; the accelerator actions below do
    // the binding.
    add(fileMenu, "&New\tCtrl-N", menuId::fileNew);
    add(fileMenu, "&Open\tCtrl-O", menuId::fileOpen);
    add(fileMenu, "&Save\tCtrl-S", menuId::fileSave);
    add(fileMenu, "&Save As...\tCtrl-Shift-S", menuId::fileSaveAs);
    recentMenu = fileMenu->addMenu(QStringLiteral("&Recent Files"));
    recentMenu->setObjectName(QStringLiteral("recentFiles"));
    // Filled as it opens, so files that went missing show greyed.
    connect(recentMenu, &QMenu::aboutToShow, this, &mainWindow::fillRecentMenu);
    // Filled once now so the menu has entries before it is first opened.
    fillRecentMenu();
    fileMenu->addSeparator();
    add(fileMenu, "&Quit\tCtrl-Q", menuId::fileQuit);
    QMenu* configMenu = bar->addMenu(QStringLiteral("&Config"));
    QMenu* autoReceive = configMenu->addMenu(QStringLiteral("&Auto-Receive Settings"));
    // These pairs are checkable but not grouped as exclusive; updateMenuMarks decides which item
    // of each pair shows checked.
    add(autoReceive, "&Enabled", menuId::autoReceiveEnabled, true);
    add(autoReceive, "&Disabled", menuId::autoReceiveDisabled, true);
    QMenu* units = configMenu->addMenu(QStringLiteral("&Units"));
    add(units, "&Imperial", menuId::unitsImperial, true);
    add(units, "&Metric", menuId::unitsMetric, true);
    addFirmwareUpdateItem(configMenu);
    addGameProfilesMenu(configMenu, this);
    addViewMenu();
    addEditMenu();
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    addUserGuideItem(help);
    addTroubleshootingItem(help);
    add(help, "&About Marlovan Settings", menuId::about);

    // The accelerator table: Control with N, O, S, Q.
    const std::pair<int, QKeySequence> accelerators[] = {
        {menuId::acceleratorNew, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {menuId::acceleratorOpen, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {menuId::acceleratorSave, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {menuId::acceleratorQuit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    // These actions have no menu entry. They are added to the window so their keys work while it
    // is active, and command treats their accelerator IDs like the matching menu IDs.
    for (const auto& [id, keys] : accelerators) {
        auto* action = new QAction(this);
        action->setObjectName(QString::number(id));
        action->setShortcut(keys);
        addAction(action);
        // Copied because a structured binding cannot be captured by a lambda before C++20.
        const int commandId = id;
        connect(action, &QAction::triggered, this, [this, commandId] { command(commandId); });
        actions[id] = action;
    }
    addSaveAsShortcut();
}

// Ctrl+Shift+S calls command with fileSaveAs directly, since command has no case for
// acceleratorSaveAs.
void mainWindow::addSaveAsShortcut() {
    auto* action = new QAction(this);
    action->setObjectName(QString::number(menuId::acceleratorSaveAs));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addAction(action);
    connect(action, &QAction::triggered, this, [this] { command(menuId::fileSaveAs); });
    actions[menuId::acceleratorSaveAs] = action;
}

void mainWindow::addFirmwareUpdateItem(QMenu* config) {
    // The same dialog as Diagnostic Options > Firmware Settings, where few would look.
    config->addSeparator();
    addCommand(config, "&Firmware Update...", menuId::firmwareUpdate);
}

void mainWindow::addViewMenu() {
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QMenu* theme = view->addMenu(QStringLiteral("&Theme"));
    theme->setObjectName(QStringLiteral("themeMenu"));
    addCommand(theme, "&System", menuId::themeSystem, true);
    addCommand(theme, "&Light", menuId::themeLight, true);
    addCommand(theme, "&Dark", menuId::themeDark, true);
}

void mainWindow::addUserGuideItem(QMenu* help) {
    // HelpContents is the platform's standard help key.
    addCommand(help, "&User Guide", menuId::userGuide)->setShortcut(QKeySequence::HelpContents);
}

void mainWindow::addTroubleshootingItem(QMenu* help) {
    addCommand(help, "&Troubleshooting", menuId::troubleshooting);
}

// The view is created on first use and reused afterwards; raise and activateWindow bring it
// forward if it is already open behind the main window.
void mainWindow::showTroubleshooting() {
    if (!troubleshootingView)
        troubleshootingView = makeTroubleshooting(this);
    troubleshootingView->show();
    troubleshootingView->raise();
    troubleshootingView->activateWindow();
}

// Returns null for an ID with no stored action, so callers test the result before use.
QAction* mainWindow::menuAction(int id) const {
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

void mainWindow::updateMenuMarks() {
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

// Returns unasked when nothing differs, asked when the user saved or discarded, and no when the
// user cancelled or the save did not go through.
mainWindow::goAhead mainWindow::askToSaveChanges() {
    // An edit being typed in counts: it is stored before the settings are compared.
    takeFocusAway();
    if (!file::hasUnsavedChanges())
        return goAhead::unasked;
    const std::string name = file::active.empty() ? "Untitled" : file::displayName(file::active);
    switch (dialogs::messageBox("Save changes to " + name + "?", "Unsaved Changes",
                                dialogs::buttons::saveDiscardCancel)) {
    case dialogs::button::save:
        command(menuId::fileSave);
        // A save that was cancelled or failed keeps the settings where they are.
        return file::hasUnsavedChanges() ? goAhead::no : goAhead::asked;
    case dialogs::button::discard:
        return goAhead::asked;
    default:
        return goAhead::no;
    }
}

// Runs after a successful open from either Open or the recent menu. The settings are recorded in
// the config file and the window follows them before they are marked unchanged.
void mainWindow::fileOpened() {
    const auto title = [this] { SetWindowTitle(); };
    file::saveToConfigData();
    configFile::write();
    file::clearFileChanged(title);
    modifySetting::setOnConstantFromSettings(true);
    recentFiles::remember(file::active);
    followSelectedTab();
    updateEnabling();
    // The settings as opened (held to the values' rules) are the ones without changes.
    file::markUnchanged();
    stepDone("Open");
    SetWindowTitle();
}

// The list is rebuilt on every opening, so files gone since the last look show greyed.
void mainWindow::fillRecentMenu() {
    recentMenu->clear();
    const std::vector<std::string> paths = recentFiles::load();
    int number = 0;
    for (const std::string& path : paths) {
        ++number;
        QString shown = QString::fromStdString(path);
        // Entries are numbered as mnemonics ("&1", "&2"). An ampersand in a path is doubled so
        // that it prints, rather than making "a&b" turn b into a mnemonic.
        shown.replace(u'&', QStringLiteral("&&"));
        QAction* action = recentMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(shown));
        action->setObjectName(QStringLiteral("recentFile%1").arg(number));
        // The error_code overload of exists does not throw; an error makes it return false, which
        // greys the entry.
        std::error_code ec;
        // A file that went missing is shown greyed; it leaves the list when it is next
        // written.
        action->setEnabled(std::filesystem::exists(path, ec));
        // The path is captured by value, so each action keeps its own copy after the vector goes
        // away.
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    if (paths.empty())
        recentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

void mainWindow::openRecent(const std::string& path) {
    // The save question comes before the file check, so a file found missing still follows any
    // save prompt.
    const goAhead answer = askToSaveChanges();
    if (answer == goAhead::no)
        return;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        dialogs::messageBox(path, "File not found!");
        // A missing file is dropped from the list at once.
        recentFiles::forget(path);
        return;
    }
    if (file::openChosen(path, answer == goAhead::unasked)) {
        fileOpened();
        return;
    }
    // It has become something else: it is no longer offered.
    if (file::lastRefusedAsNotSettings)
        recentFiles::forget(path);
    SetWindowTitle();
}

void mainWindow::command(int id) {
    const auto title = [this] { SetWindowTitle(); };
    switch (id) {
    case menuId::fileNew:
    case menuId::acceleratorNew: {
        // The save question, when asked, stands for the reset question.
        const goAhead answer = askToSaveChanges();
        // With no changes, the user sees only the reset question. With changes, Save or Discard
        // resets at once, and Cancel, or a save that did not go through, leaves everything as it
        // was.
        if (answer == goAhead::asked ||
            (answer == goAhead::unasked && askToContinue("Reset all settings to defaults?"))) {
            settings::init();
            settings::normalise();
            windowLayout->setAllValuesFromSettings();
            stepDone("New");
            // With no file named, the defaults become the unchanged state.
            file::clear();
            file::markUnchanged();
            SetWindowTitle();
        }
        break;
    }
    case menuId::fileOpen:
    case menuId::acceleratorOpen: {
        // The save question, when asked, stands for the overwrite question.
        const goAhead answer = askToSaveChanges();
        if (answer != goAhead::no && file::open(answer == goAhead::unasked)) {
            fileOpened();
            break;
        }
        // When Open was cancelled, refused or failed, the window is brought back in line with the
        // settings as they stand.
        followSelectedTab();
        updateEnabling();
        SetWindowTitle();
        break;
    }
    case menuId::fileSave:
    case menuId::acceleratorSave:
        takeFocusAway();
        // With no file named, Save asks for one through saveAs.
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
        // The file joins the recent list only when a name is set and nothing is left unsaved,
        // meaning the save went through.
        if (!file::active.empty() && !file::hasUnsavedChanges())
            recentFiles::remember(file::active);
        SetWindowTitle();
        break;
    case menuId::fileSaveAs:
        takeFocusAway();
        if (file::saveAs()) {
            file::saveToConfigData();
            configFile::write();
            file::clearFileChanged(title);
            if (!file::hasUnsavedChanges())
                recentFiles::remember(file::active);
        }
        SetWindowTitle();
        break;
    case menuId::fileQuit:
    case menuId::acceleratorQuit:
        close();
        break;
    case menuId::unitsImperial:
    case menuId::unitsMetric:
        // Both items of a pair share one case; the item chosen sets the value, and the menu marks
        // and config file follow.
        configFile::useMetricUnits = id == menuId::unitsMetric;
        updateMenuMarks();
        configFile::write();
        break;
    case menuId::autoReceiveEnabled:
    case menuId::autoReceiveDisabled:
        configFile::autoRetrieveSettings = id == menuId::autoReceiveEnabled;
        updateMenuMarks();
        configFile::write();
        break;
    case menuId::about:
        about();
        break;
    case menuId::userGuide:
        showUserGuide();
        break;
    case menuId::troubleshooting:
        showTroubleshooting();
        break;
    case menuId::firmwareUpdate:
        dialogRegistry::run(dialogRegistry::firmwareDialog, this);
        break;
    case menuId::themeSystem:
    case menuId::themeLight:
    case menuId::themeDark:
        chooseTheme(id);
        break;
    default:
        break;
    }
}

void mainWindow::chooseTheme(int id) {
    // Any ID other than dark or light selects the system theme.
    configFile::windowTheme = id == menuId::themeDark    ? configFile::theme::dark
                              : id == menuId::themeLight ? configFile::theme::light
                                                         : configFile::theme::system;
    updateMenuMarks();
    configFile::write();
    applyTheme(configFile::windowTheme);
}

void mainWindow::showUserGuide() {
    if (!guide)
        guide = makeUserGuide(this);
    guide->show();
    guide->raise();
    guide->activateWindow();
}

void mainWindow::about() {
    const std::string text =
        std::string("Marlovan Settings\nVersion ") + VERSION_STRING + "\n" + compilerDate();
    dialogs::messageBox(text, "About Marlovan Settings", dialogs::buttons::ok);
}

void mainWindow::sendClicked() {
    sendReceive::sendSettings(*this);
}

void mainWindow::receiveClicked() {
    // Refused before the question: a receive or an update owns the links.
    if (linkOwnership::busy())
        return;
    receiveAfterAsking(askToSaveChanges());
}

void mainWindow::receiveAfterAsking(goAhead answer) {
    // The save question, when asked, stands for the receive question.
    if (answer == goAhead::asked ||
        (answer == goAhead::unasked && askToContinue("Retrieve all settings from joystick?")))
        sendReceive::receiveSettings(*this, true);
}

void mainWindow::resetClicked() {
    // The save question, when asked, stands for the reset question.
    const goAhead answer = askToSaveChanges();
    // Same rule as New: a cancelled save question, or a No to the reset question when nothing was
    // asked, stops here.
    if (answer == goAhead::no ||
        (answer == goAhead::unasked && !askToContinue("Reset all settings to defaults?")))
        return;
    settings::init();
    settings::normalise();
    windowLayout->setAllValuesFromSettings();
    modifySetting::setOnConstantFromSettings(true);
    // The named file still holds what it held: the title marks the difference. Without
    // one, the defaults are where a new file starts.
    if (file::active.empty())
        file::markUnchanged();
    stepDone("Reset to Defaults");
    updateEnabling();
    SetWindowTitle();
}

void mainWindow::connectDialogButtons() {
    const std::pair<button*, int> buttons[] = {
        {&windowLayout->diagnosticOptionsButton, dialogRegistry::diagnosticOptionsDialog},
        {&windowLayout->outputDisplayButton, dialogRegistry::outputDisplayDialog},
        {&windowLayout->modeSettingsButton, dialogRegistry::modeDialog},
        {&windowLayout->ledSettingsButton, dialogRegistry::ledDialog},
    };
    // Each dialog button opens its dialog through dialogRegistry; the ID is copied into a plain
    // variable for capture, as with the accelerators.
    for (const auto& [b, templateId] : buttons) {
        const int dialog = templateId;
        connect(b->window, &QPushButton::clicked, this,
                [this, dialog] { dialogRegistry::run(dialog, this); });
    }
}

void mainWindow::deviceArrived() {
    // Whoever owns the links now probes them when it gives them back.
    if (linkOwnership::busy())
        return;
    // Auto-receive runs only when tryConnectionState reports success and Enabled is chosen, and it
    // still asks about unsaved changes first.
    if (sendReceive::tryConnectionState(*this) && configFile::autoRetrieveSettings)
        receiveAfterAsking(askToSaveChanges());
}

void mainWindow::deviceRemoved() {
    if (linkOwnership::busy())
        return;
    // On removal, only the connection state is checked again.
    sendReceive::tryConnectionState(*this);
}
