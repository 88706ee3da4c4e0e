#include "uiTestSupport.h"

#include "device/linkOwnership.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "firmwareuploader/firmwareUpdate.h"
#include "sim/bootmonitor/BootMonitor.h"
#include "sim/bootmonitor/TargetMemory.h"
#include "sim/joystick/Joystick.h"
#include "sim/targets/TargetChips.h"
#include "ui/devicedialogs/firmwareDialog.h"
#include "ui/mainwindow/mainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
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
