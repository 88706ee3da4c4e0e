#include "ui/mainwindow/mainWindow.h"
#include "ui/widgets/dialogRegistry.h"

#include "device/accessHint.h"
#include "device/hidConnection.h"
#include "device/linkOwnership.h"
#include "device/sendReceive.h"
#include "files/configFile.h"
#include "files/file.h"
#include "files/recentFiles.h"
#include "platform/dialogs.h"
#include "platform/usbDevices.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/app/defaultFont.h"
#include "ui/app/programIcon.h"
#include "ui/app/theme.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/mainwindow/windowTitle.h"
#include "ui/widgets/uniqueID.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

mainWindow* mainWnd = nullptr;

mainWindow::mainWindow() {
    setWindowTitle(QStringLiteral("Marlovan Settings - Not Connected"));
    setObjectName(QStringLiteral("MarlovanSettingsClass"));
    // Caption, system menu and minimise box: no sizing border, no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(fullWidth, fullHeight);
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_DeleteOnClose, false);
    receiveTimer = new QTimer(this);
    receiveTimer->setObjectName(QStringLiteral("timer1"));
    connect(receiveTimer, &QTimer::timeout, this,
            [this] { sendReceive::timerLoopReceiveSettings(*this); });
    titleRefresh = new QTimer(this);
    titleRefresh->setSingleShot(true);
    titleRefresh->setInterval(0);
    connect(titleRefresh, &QTimer::timeout, this, [this] { SetWindowTitle(); });
    deferredEvents = new QTimer(this);
    deferredEvents->setSingleShot(true);
    deferredEvents->setInterval(deferredEventMilliseconds);
    connect(deferredEvents, &QTimer::timeout, this, &mainWindow::deferredDeviceEvents);
    progressTimer = new QTimer(this);
    progressTimer->setObjectName(QStringLiteral("timer2"));
    connect(progressTimer, &QTimer::timeout, this, [this] {
        setProgressPosition(0);
        stopTimer(sendReceive::progressResetTimerId);
    });
    startUp();
    fitToScreen();
    // Whatever control or dialog changed the settings, the title follows after the
    // input that did it.
    qApp->installEventFilter(this);
}

mainWindow::~mainWindow() {
    linkOwnership::removeListener(ownershipListener);
    qApp->removeEventFilter(this);
    file::settingsLoaded = nullptr;
    modifySetting::refreshCopiedGroup = nullptr;
    dialogRegistry::afterRun = nullptr;
    // The controls go before the layout that their signals call into.
    delete takeCentralWidget();
    if (winLayout == windowLayout.get())
        winLayout = nullptr;
    if (mainWnd == this)
        mainWnd = nullptr;
    deleteDefaultFont();
}

void mainWindow::startUp() {
    // 1. the window and its menu bar
    mainWnd = this;
    SetMainMenu();
    // 2.-5. link state, settings, control ids
    modifySetting::onAxisTab = true;
    // The interface chosen before the window (--simulate) is a choice, not link state.
    const std::string pinnedHid = hidConnection::onlyPath;
    hidConnection::init();
    hidConnection::onlyPath = pinnedHid;
    sendReceive::activeState = 0;
    settings::init();
    uniqueID::init();
    // 6. font
    createDefaultFont();
    // 7. the controls, showing the settings
    // The content keeps its pixel layout; a window smaller than it scrolls.
    scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("scrollArea"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(false);
    setCentralWidget(scroller);
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(fullWidth, fullHeight - menuBar()->sizeHint().height());
    scroller->setWidget(client);
    windowLayout = std::make_unique<mainWindowLayout>();
    winLayout = windowLayout.get();
    file::settingsLoaded = [] {
        if (!winLayout)
            return;
        winLayout->setAllValuesFromSettings();
        winLayout->updateCruiseControlDisabled();
        winLayout->updateAxesDisabled();
    };
    modifySetting::refreshCopiedGroup = [](int mode, int group) {
        if (!winLayout)
            return;
        winLayout->refreshGroup(mode, group);
    };
    windowLayout->fileChangedByCheckBox = [this] {
        file::setFileChanged([this] { SetWindowTitle(); });
    };
    windowLayout->create(client);
    // The window's height counted its frame and caption where it was laid out; here
    // it ends a little below the tab control, with no empty band beneath.
    const int clientHeight = windowLayout->tab.tabControl->geometry().bottom() + 1 + bottomMargin;
    client->setFixedSize(fullWidth, clientHeight);
    connectionHint = new QLabel;
    connectionHint->setObjectName(QStringLiteral("connectionHint"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(connectionHint, 1);
    naturalHeight =
        menuBar()->sizeHint().height() + clientHeight + statusBar()->sizeHint().height();
    setFixedSize(fullWidth, naturalHeight);
    windowLayout->setAllValuesFromSettings();
    windowLayout->updateCheckBoxEffects();
    windowLayout->updateModeConstantDisabling();
    connect(windowLayout->tab.tabControl, &QTabWidget::currentChanged, this,
            &mainWindow::tabChanged);
    connect(windowLayout->sendButton.window, &QPushButton::clicked, this, &mainWindow::sendClicked);
    connect(windowLayout->receiveButton.window, &QPushButton::clicked, this,
            &mainWindow::receiveClicked);
    connect(windowLayout->resetButton.window, &QPushButton::clicked, this,
            &mainWindow::resetClicked);
    connectDialogButtons();
    connect(windowLayout->disableKnobs.window, &QAbstractButton::clicked, this, [this] {
        windowLayout->disableKnobs.updateValue();
        windowLayout->updateCheckBoxEffects();
        windowLayout->fileChangedByCheckBox();
    });
    // 8.-9. configuration and the settings file to open
    configFile::init();
    const bool configRead = configFile::tryReadLast();
    applyTheme(configFile::windowTheme);
    openStartFile(configRead);
    // What is on screen now is what the user has not changed.
    file::markUnchanged();
    // 10.-11.
    modifySetting::setOnConstantFromSettings(true);
    startSteps();
    updateEnabling();
    updateMenuMarks();
    ownershipListener = linkOwnership::addListener([this] { followLinkOwnership(); });
    // 12. the links
    if (sendReceive::tryConnectionState(*this) && configFile::autoRetrieveSettings) {
        sendReceive::receiveSettings(*this, false);
        file::clear();
        SetWindowTitle();
    }
    watchDevices();
}

void mainWindow::openStartFile(bool configRead) {
    if (configRead && !file::openedFromSettingsFile) {
        file::setFromConfigData();
        // Without a remembered file there is nothing to open, and the remembered
        // choices stay as they were read. One that has gone or become something else
        // is dropped.
        if (!file::active.empty() && file::adoptCurrentFile() != file::adoption::opened) {
            configFile::clear();
            file::clear();
        }
    } else if (file::openedFromSettingsFile) {
        const std::string named = file::active;
        const file::adoption result = file::adoptCurrentFile();
        if (result == file::adoption::opened) {
            file::saveToConfigData();
            configFile::write();
            recentFiles::remember(file::active);
        } else {
            // The user named this file: why it was not opened is said once the window
            // is up, which starts Untitled.
            file::clear();
            namespace dialogs = platform::dialogs;
            if (result == file::adoption::notSettings) {
                const std::string warning = file::notSettingsWarning(
                    file::displayName(named), file::lastOpen, file::notOpened);
                QTimer::singleShot(0, this, [warning] {
                    dialogs::messageBox(warning, "Open", dialogs::buttons::warning);
                });
            } else {
                const file::unreadableMessage m = file::unreadable(named);
                QTimer::singleShot(0, this, [m] {
                    dialogs::messageBox(m.text, m.caption, dialogs::buttons::ok, m.cause);
                });
            }
        }
    }
    followSelectedTab();
}

void mainWindow::followSelectedTab() {
    const int s = windowLayout->tab.selected();
    settings::activeMode = static_cast<std::uint8_t>(s / 2);
    modifySetting::onAxisTab = s % 2 == 0;
}

void mainWindow::updateEnabling() {
    windowLayout->updateCheckBoxEffects();
    windowLayout->updateModeConstantDisabling();
}

void mainWindow::SetWindowTitle() {
    // The update's worker writes the link state the title shows; the title follows
    // once the links are back.
    if (linkOwnership::firmwareUpdate())
        return;
    setWindowTitle(composeWindowTitle());
}

void mainWindow::tabChanged(int s) {
    setFocus();
    if (s < 0)
        return;
    settings::activeMode = static_cast<std::uint8_t>(s / 2);
    modifySetting::onAxisTab = s % 2 == 0;
    windowLayout->updateCheckBoxEffects();
    windowLayout->updateModeConstantDisabling();
}

void mainWindow::closeEvent(QCloseEvent* event) {
    // Nothing is written at exit; unsaved settings are asked about.
    if (askToSaveChanges() == goAhead::no)
        event->ignore();
    else
        event->accept();
}

void mainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    fitToScreen();
    if (QWindow* handle = windowHandle(); handle && !screenWatched) {
        screenWatched = true;
        connect(handle, &QWindow::screenChanged, this, [this] { fitToScreen(); });
    }
}

bool mainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::FocusOut:
    case QEvent::Wheel:
        titleRefresh->start();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void mainWindow::fitToScreen() {
    const QScreen* shownOn = screen();
    if (!shownOn)
        return;
    const QRect room = shownOn->availableGeometry();
    QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize();
    // A window manager frames the window a moment after it is shown. Till then allow for
    // a usual title bar and border, so the bottom edge with its scroll bar stays on the
    // screen; the move that comes with the frame fits the window again.
    if (frame.isNull() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        frame = QSize(8, 4 + style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8);
    fittedFrame = frame;
    fitTo(room.size() - frame);
    if (!isVisible())
        return;
    // Keep the whole frame on the screen.
    const QRect outer(frameGeometry().topLeft(), size() + frame);
    QPoint corner = outer.topLeft();
    corner.setX(std::clamp(corner.x(), room.left(),
                           std::max(room.left(), room.right() + 1 - outer.width())));
    corner.setY(std::clamp(corner.y(), room.top(),
                           std::max(room.top(), room.bottom() + 1 - outer.height())));
    if (corner != outer.topLeft())
        move(corner);
}

void mainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The frame became known (or changed): fit again with the real one.
    if (!isVisible())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (!frame.isNull() && frame != fittedFrame)
        fitToScreen();
}

void mainWindow::fitTo(QSize available) {
    constexpr QSize smallest(200, 150);
    const QSize size = fullSize().boundedTo(available).expandedTo(smallest);
    setFixedSize(size);
}

void mainWindow::settingsReceived() {
    file::markUnchanged();
    stepDone("Receive");
    SetWindowTitle();
}

QTimer* mainWindow::timer(int id) const {
    return id == sendReceive::receiveTimerId ? receiveTimer : progressTimer;
}

void mainWindow::setSendReceiveEnabled(bool enabled) {
    sendReceiveWanted = enabled;
    followLinkOwnership();
}

void mainWindow::followLinkOwnership() {
    const bool free = !linkOwnership::busy();
    windowLayout->sendButton.window->setEnabled(sendReceiveWanted && free);
    windowLayout->receiveButton.window->setEnabled(sendReceiveWanted && free);
    // Settings typed during a receive would be overwritten by the packets still to come.
    windowLayout->tab.tabControl->setEnabled(!linkOwnership::settingsExchange());
}

void mainWindow::setOutputDisplayEnabled(bool enabled) {
    windowLayout->outputDisplayButton.window->setEnabled(enabled);
}

void mainWindow::setProgressRange(int maximum) {
    // A range 0..0 draws as a busy bar; a receive of nothing shows empty.
    windowLayout->progressBar->setRange(0, std::max(1, maximum));
}

void mainWindow::setProgressPosition(int position) {
    windowLayout->progressBar->setValue(position);
}

void mainWindow::startTimer(int id, int milliseconds) {
    timer(id)->start(milliseconds);
}

void mainWindow::stopTimer(int id) {
    timer(id)->stop();
}

void mainWindow::updateTitle() {
    SetWindowTitle();
    updateConnectionHint();
    explainRefusedAccess();
}

void mainWindow::updateConnectionHint() {
    // The boot monitor and a refused device have their own words in the title.
    const bool noJoystick = sendReceive::activeState == 0 &&
                            sendReceive::currentConnection != sendReceive::connectionBootMonitor &&
                            sendReceive::refusedDeviceName().empty();
    connectionHint->setText(noJoystick ? QString::fromUtf8("No joystick found. Plug it in; if it "
                                                           "is plugged in, see Help \u203A "
                                                           "Troubleshooting.")
                                       : QString());
}

void mainWindow::explainRefusedAccess() {
    if (accessHintShown || sendReceive::activeState != 0 ||
        sendReceive::currentConnection == sendReceive::connectionBootMonitor)
        return;
    const std::string hint = sendReceive::accessHint();
    if (hint.empty())
        return;
    accessHintShown = true;
    platform::dialogs::messageBox(hint, "No Access");
}

void mainWindow::refreshFromSettings() {
    windowLayout->setAllValuesFromSettings();
    // The exchange derives the mode-constant flags after this refresh; the enabling
    // that depends on them follows once it has returned.
    if (enablingPending)
        return;
    enablingPending = true;
    QTimer::singleShot(0, this, [this] {
        enablingPending = false;
        updateEnabling();
    });
}

void mainWindow::watchDevices() {
    deviceWatch = std::make_unique<platform::usbDevices::watch>();
    if (deviceWatch->fd() < 0)
        return;
    deviceNotifier = new QSocketNotifier(deviceWatch->fd(), QSocketNotifier::Read, this);
    connect(deviceNotifier, &QSocketNotifier::activated, this, &mainWindow::deviceEvents);
}

void mainWindow::deviceEvents() {
    bool added = false;
    bool removed = false;
    for (const auto& e : deviceWatch->drain()) {
        added = added || e.action == platform::usbDevices::event::kind::added;
        removed = removed || e.action == platform::usbDevices::event::kind::removed;
    }
    if (removed)
        sendReceive::noticeRemoval(); // a receive whose interface went ends as link lost
    deferredAdded = deferredAdded || added;
    deferredRemoved = deferredRemoved || removed;
    if (mustWait()) {
        deferDeviceEvents();
        return;
    }
    deferredDeviceEvents();
}

bool mainWindow::mustWait() const {
    // A dialog open over the window holds a copy of settings that its Set/Close writes
    // back; a receive now would be overwritten by it.
    return linkOwnership::busy() || QApplication::activeModalWidget() != nullptr;
}

void mainWindow::deferDeviceEvents() {
    if (!deferredEvents->isActive())
        deferredEvents->start();
}

void mainWindow::deferredDeviceEvents() {
    if (!deferredAdded && !deferredRemoved && !deferredAutoReceive)
        return;
    if (mustWait()) {
        deferDeviceEvents();
        return;
    }
    const bool added = std::exchange(deferredAdded, false);
    const bool removed = std::exchange(deferredRemoved, false);
    const bool autoReceive = std::exchange(deferredAutoReceive, false);
    // One plug or unplug raises several events (tty, hidraw); one probe answers them.
    if (added)
        deviceArrived();
    else if (removed)
        deviceRemoved();
    if (autoReceive && configFile::autoRetrieveSettings && sendReceive::activeState == 1)
        receiveAfterAsking(askToSaveChanges());
}

void mainWindow::linksReturned() {
    if (sendReceive::tryConnectionState(*this)) {
        deferredAutoReceive = true;
        deferDeviceEvents();
    }
}
