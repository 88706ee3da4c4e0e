/*
 * Keeps the two ownership flags as atomics and a map of listeners keyed by id. Both setters go
 * through changed(), which swaps in the new value and notifies listeners only when the value
 * differs.
 */
#include "device/linkOwnership.h"

#include <atomic>
#include <map>

namespace linkOwnership {

namespace {

std::atomic<bool> updateRunning{false};
std::atomic<bool> exchangeRunning{false};

// Window's thread only, as the setters.
std::map<int, std::function<void()>> listeners;
int nextListener = 1;

void changed(std::atomic<bool>& flag, bool running) {
    if (flag.exchange(running) == running)
        return;
    // A listener may remove itself or another one.
    const auto current = listeners;
    // Listeners added during this loop wait for the next change, and ones removed earlier in it
    // are skipped.
    for (const auto& [id, listener] : current)
        if (listeners.count(id))
            listener();
}

} // namespace

void setFirmwareUpdate(bool running) {
    changed(updateRunning, running);
}

bool firmwareUpdate() {
    return updateRunning;
}

void setSettingsExchange(bool running) {
    changed(exchangeRunning, running);
}

bool settingsExchange() {
    return exchangeRunning;
}

bool busy() {
    return updateRunning || exchangeRunning;
}

int addListener(std::function<void()> listener) {
    // Ids start at 1 and are never reused.
    const int id = nextListener++;
    listeners.emplace(id, std::move(listener));
    return id;
}

void removeListener(int id) {
    listeners.erase(id);
}

} // namespace linkOwnership
