/*
 * Runs the firmware update on its own std::thread and turns its progress into overall percentages
 * sent as signals. Before the attempts, the thread may ask through serialTestFailed and a promise
 * whether to go on after a failed serial test. The answer comes from answerSerialTest, or false
 * from the destructor. Progress reports emit only when the phase or percentage changes.
 */
#include "ui/devicedialogs/firmwareUpdateWorker.h"

#include <algorithm>
#include <cmath>

namespace {

// Where each phase begins on the bar, in per cent; the write takes most of the time.
constexpr int phaseStart[] = {0, 5, 10, 15, 25, 75, 95, 100};

} // namespace

firmwareUpdateWorker::firmwareUpdateWorker(QObject* parent) : QObject(parent) {}

// Under the lock, abandoned stops any later question from being armed, and an open promise gets
// false so a thread blocked in awaitAnswer wakes before join.
firmwareUpdateWorker::~firmwareUpdateWorker() {
    {
        // A question nobody will answer any more counts as cancelled, asked already
        // or not yet.
        std::lock_guard guard(answerLock);
        abandoned = true;
        if (!answered) {
            answered = true;
            answer.set_value(false);
        }
    }
    join();
}

int firmwareUpdateWorker::overallPercent(firmwareUpdate::phase p, double fraction) {
    const auto i = static_cast<std::size_t>(p);
    // The fraction is clamped to 0..1 and the part floored: the write phase (index 4) at 0.5 gives
    // 25 + floor(0.5 × 50) = 50.
    const double part = std::clamp(fraction, 0.0, 1.0) * (phaseStart[i + 1] - phaseStart[i]);
    return phaseStart[i] + static_cast<int>(std::floor(part));
}

void firmwareUpdateWorker::answerSerialTest(bool proceed) {
    std::lock_guard guard(answerLock);
    // A promise takes one value. A second answer is ignored, and so is one sent before any
    // question, because answered starts true.
    if (answered)
        return;
    answered = true;
    answer.set_value(proceed);
}

bool firmwareUpdateWorker::awaitAnswer() {
    std::future<bool> reply;
    {
        std::lock_guard guard(answerLock);
        if (abandoned)
            return false;
        // A fresh promise per question, armed under the lock, so the destructor either sees it and
        // answers false or has already set abandoned.
        answer = std::promise<bool>();
        answered = false;
        reply = answer.get_future();
    }
    // Emitted outside the lock, since answerSerialTest needs that lock to answer.
    emit serialTestFailed();
    return reply.get();
}

void firmwareUpdateWorker::start(firmwareUpdate::options opts) {
    // An earlier thread must be joined before thread is reassigned; assigning over a joinable
    // std::thread terminates the program.
    join();
    done = false;
    thread = std::thread([this, opts = std::move(opts)]() mutable {
        // No question is asked when the settings link answers; a declined question ends with
        // cancelled and no attempts.
        if (!firmwareUpdate::serialLinkAnswers() && !awaitAnswer()) {
            done.store(true, std::memory_order_release);
            emit finished(firmwareUpdate::cancelled);
            return;
        }
        firmwareUpdate::beginAttempts();
        // This thread's own bookkeeping: only changes are signalled.
        int attempt = 0;
        int lastPhase = -1;
        int lastPercent = -1;
        // The callbacks capture these locals by reference, which holds because runAttempts returns
        // within this scope; a new attempt resets them so its first report always emits.
        opts.attemptStarted = [&](int number) {
            attempt = number;
            lastPhase = lastPercent = -1;
        };
        opts.report = [&](firmwareUpdate::phase p, double fraction) {
            const int phase = static_cast<int>(p);
            const int percent = overallPercent(p, fraction);
            if (phase == lastPhase && percent == lastPercent)
                return;
            lastPhase = phase;
            lastPercent = percent;
            emit progressed(phase, percent, attempt);
        };
        const int result = firmwareUpdate::runAttempts(opts);
        // Stored with release before finished, pairing with the acquire load in isRunning.
        done.store(true, std::memory_order_release);
        emit finished(result);
    });
}

void firmwareUpdateWorker::join() {
    if (thread.joinable())
        thread.join();
}
