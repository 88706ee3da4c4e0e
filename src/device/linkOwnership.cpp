#include "device/linkOwnership.h"

#include <atomic>

namespace linkOwnership {

namespace {
std::atomic<bool> updateRunning{false};
std::atomic<bool> exchangeRunning{false};
} // namespace

void setFirmwareUpdate(bool running) {
    updateRunning = running;
}

bool firmwareUpdate() {
    return updateRunning;
}

void setSettingsExchange(bool running) {
    exchangeRunning = running;
}

bool settingsExchange() {
    return exchangeRunning;
}

bool busy() {
    return updateRunning || exchangeRunning;
}

} // namespace linkOwnership
