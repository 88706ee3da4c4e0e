#pragma once

#include "device/exchangeWindow.h"
#include "ui/mainwindow/undoHistory.h"

#include <QMainWindow>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QDialog;
class QMenu;
class QScrollArea;
class QSocketNotifier;
class QTimer;
class mainWindowLayout;
namespace platform::usbDevices {
class watch;
}

// Command ids of the menu bar and its accelerators.
namespace menuId {
inline constexpr int fileNew = 100;
inline constexpr int fileOpen = 101;
inline constexpr int fileSave = 102;
inline constexpr int fileSaveAs = 103;
inline constexpr int fileQuit = 104;
inline constexpr int unitsImperial = 110;
inline constexpr int unitsMetric = 111;
inline constexpr int autoReceiveEnabled = 112;
inline constexpr int autoReceiveDisabled = 113;
inline constexpr int about = 120;
inline constexpr int userGuide = 121;
inline constexpr int troubleshooting = 122;
inline constexpr int firmwareUpdate = 135;
inline constexpr int themeSystem = 130;
inline constexpr int themeLight = 131;
inline constexpr int themeDark = 132;
inline constexpr int acceleratorNew = 201;
inline constexpr int acceleratorOpen = 202;
inline constexpr int acceleratorSave = 203;
inline constexpr int acceleratorQuit = 204;
inline constexpr int acceleratorSaveAs = 205;
} // namespace menuId

inline constexpr const char* VERSION_STRING = "1.0.5";

// The program's one top-level window "Marlovan Settings", 765 x 730 and fixed; on a
// screen with less room it opens as large as the room and its content scrolls. Made
// after file::init has seen the command line; its construction runs the start-up
// order (settings, controls, configuration, settings file, mode constants, links).
class mainWindow : public QMainWindow, public sendReceive::exchangeWindow {
public:
    // Room below the tab control, in pixels.
    static constexpr int bottomMargin = 8;

    mainWindow();
    ~mainWindow() override;

    // Undo and redo of the steps that changed the settings (Edit menu).
    void undoStep();
    void redoStep();
    undoHistory& history() { return steps; }

    // A menu command or accelerator by id.
    void command(int id);
    // The top-level buttons.
    void sendClicked();
    void receiveClicked();
    void resetClicked();
    // A tab was selected by the user.
    void tabChanged(int index);
    // Device notices.
    void deviceArrived();
    void deviceRemoved();
    void SetWindowTitle();
    // A firmware update has ended and given the links back: they are probed here, on
    // the window's thread; a link that came up is read once no dialog is open, when
    // auto-receive is on.
    void linksReturned();

    QAction* menuAction(int id) const;
    mainWindowLayout& layout() { return *windowLayout; }
    QTimer* timer(int id) const;
    QScrollArea* scrollArea() const { return scroller; }
    // The "Recent Files" sub-menu of the File menu, filled from the stored list.
    QMenu* recentFilesMenu() const { return recentMenu; }
    // The status bar's line shown while no joystick is found.
    QLabel* connectionHintLine() const { return connectionHint; }
    // Opens a file of the recent list as Open would open a chosen one.
    void openRecent(const std::string& path);
    // The window's size for an available area of `available` (frame excluded): the
    // full size when it fits, else as large as the area, the content scrolling.
    void fitTo(QSize available);

    // The window's full size and the size of its content below the menu bar.
    static constexpr int fullWidth = 765;
    static constexpr int fullHeight = 730;
    // The size the window takes where the screen has room: the full width, and the
    // height down to a little below the tab control.
    QSize fullSize() const { return {fullWidth, naturalHeight}; }

    // exchangeWindow
    void setSendReceiveEnabled(bool enabled) override;
    void setOutputDisplayEnabled(bool enabled) override;
    void setProgressRange(int maximum) override;
    void setProgressPosition(int position) override;
    void startTimer(int id, int milliseconds) override;
    void stopTimer(int id) override;
    void updateTitle() override;
    void refreshFromSettings() override;
    void settingsReceived() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetMainMenu();
    QAction* addCommand(QMenu* menu, const char* text, int id, bool checkable = false);
    void addFirmwareUpdateItem(QMenu* config);
    void addViewMenu();
    void addEditMenu();
    // A step that may have changed the settings ended; it can be undone under `name`.
    void stepDone(const std::string& name, bool merge = false);
    void updateUndoActions();
    // Every step from here on can be undone.
    void startSteps();
    void addUserGuideItem(QMenu* help);
    void addTroubleshootingItem(QMenu* help);
    void showTroubleshooting();
    // Without a joystick, the status bar says what to do.
    void updateConnectionHint();
    void addSaveAsShortcut();
    void chooseTheme(int id);
    void showUserGuide();
    void updateMenuMarks();
    void startUp();
    void openStartFile(bool configRead);
    void watchDevices();
    void deviceEvents();
    // Device notices (and an auto-receive after an update) wait while an exchange or an
    // update owns the links or a modal dialog is open: one pending timer for all.
    bool mustWait() const;
    void deferDeviceEvents();
    void deferredDeviceEvents();
    // Controls that start an exchange follow who owns the links.
    void followLinkOwnership();
    void takeFocusAway();
    // The mode being edited follows the selected tab.
    void followSelectedTab();
    // The enabling rules again, after the mode-constant flags were derived anew.
    void updateEnabling();
    void about();
    void connectDialogButtons();
    // Before the settings on screen are replaced (Quit, New, Open, Receive): with
    // unsaved changes, "Save changes to NAME?" with Save, Discard and Cancel.
    enum class goAhead { unasked, asked, no };
    goAhead askToSaveChanges();
    // The steps after a file was opened: configuration, recent list, warning.
    void fileOpened();
    void fillRecentMenu();
    void fitToScreen();
    void receiveAfterAsking(goAhead answer);
    void explainRefusedAccess();

    std::unique_ptr<mainWindowLayout> windowLayout;
    std::map<int, QAction*> actions;
    undoHistory steps;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QTimer* receiveTimer = nullptr;
    QTimer* progressTimer = nullptr;
    std::unique_ptr<platform::usbDevices::watch> deviceWatch;
    QSocketNotifier* deviceNotifier = nullptr;
    bool enablingPending = false;
    QScrollArea* scroller = nullptr;
    QMenu* recentMenu = nullptr;
    bool screenWatched = false;
    // Runs once after input events, so the title's '*' follows every edit.
    QTimer* titleRefresh = nullptr;
    bool deferredAdded = false;
    bool deferredRemoved = false;
    bool deferredAutoReceive = false;
    QTimer* deferredEvents = nullptr;
    static constexpr int deferredEventMilliseconds = 50;
    int ownershipListener = 0;
    // What setSendReceiveEnabled last asked for; an exchange that owns the links keeps
    // the buttons off meanwhile.
    bool sendReceiveWanted = false;
    int naturalHeight = fullHeight;
    // The frame the window was last fitted with.
    QSize fittedFrame;
    // Help > User Guide, made on first use and kept.
    QDialog* guide = nullptr;
    // Help > Troubleshooting, made on first use and kept.
    QDialog* troubleshootingView = nullptr;
    QLabel* connectionHint = nullptr;
    // The access hint is shown once a run.
    bool accessHintShown = false;
};

// The main window while it exists.
extern mainWindow* mainWnd;
