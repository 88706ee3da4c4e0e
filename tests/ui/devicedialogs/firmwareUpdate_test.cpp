#include "uiTestSupport.h"

#include "device/linkOwnership.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "firmwareuploader/firmwareUpdate.h"
#include "sim/bootmonitor/BootMonitor.h"
#include "sim/bootmonitor/TargetMemory.h"
#include "sim/joystick/Joystick.h"
#include "sim/targets/TargetChips.h"
#include "ui/devicedialogs/diagnosticOptionsDialog.h"
#include "ui/devicedialogs/firmwareDialog.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <stdlib.h>
#include <thread>

// The Firmware Settings dialog running a whole update against the simulated joystick:
// the window keeps answering, the dialog shows the progress and cannot be closed, and
// afterwards the title tells where the joystick is.
namespace {

constexpr int waitMs = 60000;
constexpr std::uint32_t imageBase = 0x2000; // below it: the chip's boot monitor
constexpr std::size_t usableFlash = 0x40000 - imageBase;

// The chip behind the joystick's boot monitor, kept by the test so that its flash and
// its faults outlive the monitor's sessions.
struct keptChip {
    sim::TargetMemory memory;
    std::shared_ptr<sim::NvmController> controller = sim::installNvmChip(memory);
};

class keptSession : public sim::BootMonitorSession {
public:
    keptSession(keptChip& chip, std::function<void()> restart) {
        chip.memory.setResetHandler(std::move(restart));
        server = std::make_unique<sim::BootMonitor>(chip.memory);
    }
    ~keptSession() override { server.reset(); }

private:
    std::unique_ptr<sim::BootMonitor> server;
};

void writeImage(const std::string& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i)
        out.put(static_cast<char>(i * 7 + (i >> 9)));
}

// Runs the event loop until `done` holds; false after `timeoutMs`.
bool processUntil(const std::function<bool()>& done, int timeoutMs = waitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Nanoseconds this thread has spent runnable but waiting for a processor; 0 when the
// system does not tell.
qint64 runQueueWait() {
    std::ifstream stat("/proc/thread-self/schedstat");
    long long onCpu = 0, waiting = 0;
    return stat >> onCpu >> waiting ? waiting : 0;
}

// What the dialog showed while its update ran, and how long the event loop was ever
// held up: a timer ticks every 2 ms, and the longest time between two ticks is kept.
// Time the system kept the thread waiting for a processor (other programs on a busy
// machine) is not the program's doing and is taken off.
struct updateWatch {
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 lastWait = runQueueWait();
    qint64 longestGap = 0;     // milliseconds the program held the loop up
    qint64 longestWallGap = 0; // milliseconds between ticks
    std::set<QString> phases;
    int highestPercent = -1;
    bool closeEverEnabled = false;

    explicit updateWatch(firmwareDialog& d) {
        auto* bar = child<QProgressBar>(d, QStringLiteral("updateProgress"));
        auto* phase = child<QLabel>(d, QStringLiteral("updatePhase"));
        auto* close = child<QPushButton>(d, firmwareDialog::closeId);
        QObject::connect(bar, &QProgressBar::valueChanged, [=, this](int value) {
            highestPercent = std::max(highestPercent, value);
            phases.insert(phase->text());
            closeEverEnabled = closeEverEnabled || close->isEnabled();
        });
        QObject::connect(&ticker, &QTimer::timeout, [=, this] {
            tick();
            if (!phase->text().isEmpty())
                phases.insert(phase->text());
        });
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.start(2);
        sinceTick.start();
    }

    // The update has ended: the time since the last tick is the last gap.
    void stop() {
        tick();
        ticker.stop();
    }

    void tick() {
        const qint64 wall = sinceTick.nsecsElapsed();
        sinceTick.restart();
        const qint64 wait = runQueueWait();
        const qint64 held = wall - std::min(wall, wait - lastWait);
        lastWait = wait;
        longestWallGap = std::max(longestWallGap, wall / 1000000);
        longestGap = std::max(longestGap, held / 1000000);
    }
};

class firmwareUpdateDialog : public uiTest {
protected:
    void TearDown() override {
        uiTest::TearDown();
        serial.disconnect();
        joystick.reset();
    }

    // The joystick with its serial link up, restarting into `chip`'s monitor.
    mainWindow& startJoystick() {
        sim::JoystickOptions options;
        options.hid = false;
        options.serialOptions.bootMonitor = [this](std::function<void()> restart) {
            return std::unique_ptr<sim::BootMonitorSession>(
                std::make_unique<keptSession>(chip, std::move(restart)));
        };
        joystick = std::make_unique<sim::Joystick>(options);
        EXPECT_TRUE(joystick->serial()->waitForPhase(sim::SerialJoystick::phase::normal, waitMs));
        mainWindow& w = start();
        EXPECT_TRUE(serial.isConnected());
        return w;
    }

    // Chooses `size` bytes as the image in the dialog.
    void chooseImage(firmwareDialog& d, std::size_t size) {
        const std::string image = tempPath("stick.bin");
        writeImage(image, size);
        script.choose(image);
        child<QPushButton>(d, firmwareDialog::openFileId)->click();
    }

    // Clicks "Update Firmware" and runs the event loop until the update has ended.
    bool update(firmwareDialog& d) {
        QPushButton* upload = child<QPushButton>(d, firmwareDialog::uploadId);
        testing::internal::CaptureStdout(); // the monitor client's trace
        upload->click();
        const bool ended = processUntil([&] { return !d.updateRunning() && upload->isEnabled(); });
        testing::internal::GetCapturedStdout();
        return ended;
    }

    bool titleIs(const QString& wanted) {
        return processUntil([&] { return window->windowTitle().startsWith(wanted); });
    }

    keptChip chip;
    std::unique_ptr<sim::Joystick> joystick;
};

TEST_F(firmwareUpdateDialog, aWholeUpdateRunsWhileTheWindowKeepsAnswering) {
    startJoystick();
    firmwareDialog d(window.get());
    d.show();
    chooseImage(d, 40 * 1024);
    updateWatch watch(d);
    // A click on Close or the close box during the update is not kept for later.
    QTimer::singleShot(0, &d, [&] {
        ASSERT_TRUE(d.updateRunning());
        EXPECT_TRUE(linkOwnership::firmwareUpdate());
        child<QPushButton>(d, firmwareDialog::closeId)->click();
        d.close();
    });

    ASSERT_TRUE(update(d));
    watch.stop();
    EXPECT_EQ(child<QLabel>(d, firmwareDialog::statusTextId)->text(), "Uploaded stick.bin");
    EXPECT_EQ(child<QProgressBar>(d, QStringLiteral("updateProgress"))->value(), 100);
    EXPECT_EQ(watch.highestPercent, 100);
    // On a machine busier than its processors the simulator's threads and the program's
    // compete with others for every slice; the measure is then only reported.
    double load = 0;
    const bool busy = ::getloadavg(&load, 1) == 1 && load > std::thread::hardware_concurrency();
    RecordProperty("longestGapMs", static_cast<int>(watch.longestGap));
    if (!busy) {
        EXPECT_LT(watch.longestGap, 50) << "the window's event loop was held up; between ticks "
                                        << "at most " << watch.longestWallGap << " ms";
    }
    EXPECT_FALSE(watch.closeEverEnabled);
    EXPECT_TRUE(watch.phases.count("Writing"));
    EXPECT_TRUE(watch.phases.count("Verifying"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(linkOwnership::firmwareUpdate());
    EXPECT_TRUE(script.boxes().empty());
    for (std::uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(chip.memory.peekByte(imageBase + i), static_cast<std::uint8_t>(i * 7)) << i;

    // The joystick is back in its firmware and the title says so.
    EXPECT_TRUE(titleIs(QStringLiteral("Marlovan Settings - Connected (pts/")))
        << window->windowTitle().toStdString();
    EXPECT_EQ(chip.memory.resetRequests(), 1);
}

// An image that cannot fit this joystick: one attempt, the reason with the joystick's
// state, and the chip reset so that the joystick returns to the firmware it has.
TEST_F(firmwareUpdateDialog, anImageTooLargeIsRefusedOnceAndTheJoystickComesBack) {
    startJoystick();
    firmwareDialog d(window.get());
    chooseImage(d, usableFlash + 1);
    updateWatch watch(d);

    ASSERT_TRUE(update(d));
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "The firmware file is 249 KiB; this joystick's flash holds "
                                      "248 KiB. Nothing was written.");
    EXPECT_EQ(script.boxes()[0].caption, "Upload failed");
    EXPECT_EQ(child<QLabel>(d, firmwareDialog::statusTextId)->text(), "");
    for (const QString& phase : watch.phases)
        EXPECT_FALSE(phase.contains("attempt")) << phase.toStdString();
    EXPECT_TRUE(watch.phases.count("Connecting to the boot monitor"));
    EXPECT_FALSE(watch.phases.count("Erasing"));

    EXPECT_TRUE(titleIs(QStringLiteral("Marlovan Settings - Connected (pts/")))
        << window->windowTitle().toStdString();
    EXPECT_EQ(chip.memory.resetRequests(), 1);
}

// A failure a retry may mend is tried five times; the joystick stays in its boot
// monitor, and the title says that rather than the link it had before.
TEST_F(firmwareUpdateDialog, aFailingUpdateTriesFiveTimesAndTheTitleTellsTheBootMonitor) {
    sim::FlashFaults corrupt;
    corrupt.corruptAddress = imageBase + 100;
    chip.controller->setFaults(corrupt);
    startJoystick();
    firmwareDialog d(window.get());
    chooseImage(d, 2048);
    updateWatch watch(d);

    ASSERT_TRUE(update(d));
    ASSERT_EQ(script.boxes().size(), 1u);
    // The verification fails every time; on a very busy machine the last attempt may
    // instead miss one of the monitor's reply time-outs.
    EXPECT_TRUE(script.boxes()[0].text == "Flash verification failed" ||
                script.boxes()[0].text == "SAM-BA operation failed")
        << script.boxes()[0].text;
    EXPECT_EQ(script.boxes()[0].caption, "Upload failed");
    bool fifthAttempt = false;
    for (const QString& phase : watch.phases)
        fifthAttempt = fifthAttempt || phase.endsWith("(attempt 5 of 5)");
    EXPECT_TRUE(fifthAttempt);
    EXPECT_FALSE(watch.phases.count("Resetting the joystick"));
    EXPECT_FALSE(child<QProgressBar>(d, QStringLiteral("updateProgress"))->isVisible());
    EXPECT_EQ(chip.memory.resetRequests(), 0);
    EXPECT_TRUE(titleIs(QStringLiteral("Marlovan Settings - Connected: Bootloader Mode")))
        << window->windowTitle().toStdString();
}

// A real press of the button: the release and the focus the disabled button loses both
// arm the window's title refresh, which composes the title (and the block behind its
// '*') while the worker runs its serial test and attempts. The title waits for the
// links to come back; the worker's request is the only packet on the line.
TEST_F(firmwareUpdateDialog, aMousePressStartsTheUpdateWhileTheTitleWaitsForTheLinks) {
    mainWindow& w = startJoystick();
    w.show();
    firmwareDialog d(window.get());
    d.show();
    chooseImage(d, 4096);
    QPushButton* upload = child<QPushButton>(d, firmwareDialog::uploadId);
    upload->setFocus();
    const QString before = w.windowTitle();
    int titleChangesDuringUpdate = 0;
    QObject::connect(&w, &QWidget::windowTitleChanged,
                     [&] { titleChangesDuringUpdate += linkOwnership::firmwareUpdate() ? 1 : 0; });
    // More title refreshes while the worker runs, as typing in the window would arm.
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, [&] { w.SetWindowTitle(); });
    refresh.start(1);

    testing::internal::CaptureStdout();
    QTest::mouseClick(upload, Qt::LeftButton);
    EXPECT_TRUE(d.updateRunning());
    const bool ended = processUntil([&] { return !d.updateRunning() && upload->isEnabled(); });
    testing::internal::GetCapturedStdout();
    refresh.stop();
    ASSERT_TRUE(ended);

    EXPECT_TRUE(script.boxes().empty()) << script.boxes()[0].caption; // no failed serial test
    EXPECT_EQ(child<QLabel>(d, firmwareDialog::statusTextId)->text(), "Uploaded stick.bin");
    EXPECT_EQ(titleChangesDuringUpdate, 0) << before.toStdString();
    EXPECT_TRUE(titleIs(QStringLiteral("Marlovan Settings - Connected (pts/")))
        << window->windowTitle().toStdString();
    EXPECT_EQ(chip.memory.resetRequests(), 1);
}

// A HID receive owns the links while its ticks run: an update, a diagnostic request and
// a second receive are refused (their controls disabled) until it has ended.
TEST_F(firmwareUpdateDialog, aReceiveInProgressRefusesAnUpdateARequestAndAnotherReceive) {
    sim::JoystickOptions options;
    options.serial = false;
    options.hidOptions.blockRepeatMs = 20; // a receive of a few hundred milliseconds
    joystick = std::make_unique<sim::Joystick>(options);
    mainWindow& w = start();
    ASSERT_EQ(sendReceive::currentConnection, sendReceive::connectionHid);
    firmwareDialog d(window.get());
    chooseImage(d, 1000);
    diagnosticOptionsDialog diagnostics(window.get());
    QPushButton* upload = child<QPushButton>(d, firmwareDialog::uploadId);
    QPushButton* errors = child<QPushButton>(diagnostics, diagnosticOptionsDialog::checkErrorsId);
    QPushButton* receive = w.layout().receiveButton.window;
    ASSERT_TRUE(upload->isEnabled());

    script.answer(platform::dialogs::button::ok); // "Retrieve all settings from joystick?"
    w.receiveClicked();
    ASSERT_TRUE(linkOwnership::settingsExchange());
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, firmwareDialog::checkVersionId)->isEnabled());
    EXPECT_FALSE(errors->isEnabled());
    EXPECT_FALSE(receive->isEnabled());
    EXPECT_FALSE(w.layout().sendButton.window->isEnabled());
    // Refused in code too, not only by the disabled controls.
    d.updateFirmware();
    EXPECT_FALSE(d.updateRunning());
    EXPECT_FALSE(linkOwnership::firmwareUpdate());
    diagnostics.checkErrors();
    w.receiveClicked();
    w.sendClicked();

    ASSERT_TRUE(processUntil([] { return !linkOwnership::settingsExchange(); }));
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[0].caption, "Continue?");
    EXPECT_EQ(script.boxes()[1].text, "Received via HID");
    EXPECT_TRUE(upload->isEnabled());
    EXPECT_TRUE(errors->isEnabled());
    EXPECT_TRUE(receive->isEnabled());
    EXPECT_EQ(child<QLabel>(d, firmwareDialog::statusTextId)->text(), "");
}

// The serial test's question is still asked before anything runs; cancelling it ends the
// update there, with the link kept.
TEST_F(firmwareUpdateDialog, cancellingTheSerialTestStartsNoUpdate) {
    startJoystick();
    joystick->faults().silent = true;
    firmwareDialog d(window.get());
    chooseImage(d, 1000);
    script.answer(platform::dialogs::button::cancel);

    ASSERT_TRUE(update(d));
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Warning: Serial test failed");
    EXPECT_EQ(child<QLabel>(d, firmwareDialog::statusTextId)->text(), "");
    EXPECT_TRUE(child<QPushButton>(d, firmwareDialog::uploadId)->isEnabled());
    EXPECT_TRUE(serial.isConnected());
    EXPECT_EQ(chip.memory.resetRequests(), 0);
}

} // namespace
