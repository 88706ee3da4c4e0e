#pragma once

#include "device/exchangeWindow.h"
#include "firmwareuploader/firmwareUpdate.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// The firmware update on a thread of its own, so the window keeps answering while the
// joystick is flashed: the serial test's request and the attempts. The thread owns the
// ports until it ends (the window's thread probes the links afterwards); its only ways
// to the widgets are the signals, delivered queued on the window's thread, and the one
// question it waits for (answerSerialTest).
class firmwareUpdateWorker : public QObject {
    Q_OBJECT

public:
    explicit firmwareUpdateWorker(QObject* parent = nullptr);
    // Waits for a running update: a flash is never abandoned half-way.
    ~firmwareUpdateWorker() override;

    // Tests the settings link and runs firmwareUpdate::runAttempts with `opts` (whose
    // callbacks it sets), unless the user cancelled.
    void start(firmwareUpdate::options opts);
    // Until the work is done; the thread's own end is waited for later.
    bool isRunning() const { return thread.joinable() && !done.load(std::memory_order_acquire); }
    // The answer to serialTestFailed: go on with the update or not.
    void answerSerialTest(bool proceed);
    // Waits for the thread.
    void join();

    // The update's part done, 0-100, weighted by how long each phase takes.
    static int overallPercent(firmwareUpdate::phase p, double fraction);

signals:
    // The settings link did not answer the serial test; the thread waits for
    // answerSerialTest.
    void serialTestFailed();
    // `phase` is a firmwareUpdate::phase; `attempt` counts from 1.
    void progressed(int phase, int percent, int attempt);
    void finished(int result);

private:
    bool awaitAnswer();

    std::thread thread;
    // Set as the thread's last act before `finished`; reading it makes everything the
    // thread did visible here.
    std::atomic<bool> done{false};
    std::mutex answerLock;
    std::promise<bool> answer;
    bool answered = true;
    bool abandoned = false;
};

// A window for a probe of the links with no main window to show it (the dialog on its
// own): what it was told is dropped.
class recordedWindow : public sendReceive::exchangeWindow {
public:
    void setSendReceiveEnabled(bool enabled) override { sendReceive = enabled; }
    void setOutputDisplayEnabled(bool enabled) override { outputDisplay = enabled; }
    void setProgressRange(int) override {}
    void setProgressPosition(int) override {}
    void startTimer(int, int) override {}
    void stopTimer(int) override {}
    void updateTitle() override { titleChanged = true; }
    void refreshFromSettings() override {}

    void applyTo(sendReceive::exchangeWindow& window) const {
        window.setSendReceiveEnabled(sendReceive);
        window.setOutputDisplayEnabled(outputDisplay);
        if (titleChanged)
            window.updateTitle();
    }

private:
    bool sendReceive = false;
    bool outputDisplay = false;
    bool titleChanged = false;
};
