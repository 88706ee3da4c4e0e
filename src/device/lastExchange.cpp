/*
 * Copies settings::modes into a function-local array on remember() and reads it back through
 * mode(); forget() only clears the flag and leaves the copy in place.
 */
#include "device/lastExchange.h"

#include <algorithm>
#include <array>

namespace lastExchange {

namespace {

bool isKnown = false;

std::array<settings::mode, settings::modeCount>& held() {
    static std::array<settings::mode, settings::modeCount> modes;
    return modes;
}

} // namespace

void remember() {
    std::copy(std::begin(settings::modes), std::end(settings::modes), held().begin());
    isKnown = true;
}

void forget() {
    isKnown = false;
}

bool known() {
    return isKnown;
}

// An m below 0 reads mode 0, and one past the end reads the last mode.
const settings::mode& mode(int m) {
    return held()[static_cast<std::size_t>(std::clamp(m, 0, settings::modeCount - 1))];
}

} // namespace lastExchange
