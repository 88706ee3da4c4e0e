/*
 * Simulates the joystick's HID interface inside the process. plug registers a factory with
 * platform::hid, and each open creates a hidHandle that shares one core and keeps its own
 * time-ordered queue of input reports. A write of output report 2 goes to core::onOutput, which
 * logs the packet and then echoes it, answers it, or starts sending the settings block one packet
 * at a time. Reads call core::advance, which lazily creates the controller reports and block
 * repeats that have come due. Each report is stamped with its due time, and a read returns it only
 * once that time has passed. All core state is guarded by core::lock, and a generation counter
 * invalidates every handle that was open before an unplug.
 */
#include "sim/joystick/HidJoystick.h"

#include "device/joystickIds.h"
#include "platform/hid.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace sim {

namespace {

using clock = std::chrono::steady_clock;
using ms = std::chrono::milliseconds;

// A handle keeps at most this many reports and drops the oldest. The same limit bounds how far
// back advance catches up.
constexpr std::size_t queueLimit = 64; // what a hidraw node keeps
// Once the log holds this many packets, later packets are still handled but no longer logged.
constexpr std::size_t logLimit = 10000;
// The last packet of a block is never echoed; it is repeated this long at most.
constexpr auto blockGiveUp = std::chrono::milliseconds(3500);

// `at` is the earliest time a read may return the report.
struct report {
    clock::time_point at;
    std::vector<std::uint8_t> bytes;
};

// A request is 0xE0 with code 0 (send the settings block) or an even code from 4 up. Codes 1-3 and
// odd codes are handled as commands and echoed; code 2, for example, resets the settings.
bool isRequest(const packet& p) {
    return p[0] == 0xE0 && (p[2] == 0 || (p[2] >= 4 && p[2] % 2 == 0));
}

} // namespace

class hidHandle;

// The HidJoystick and every handle hold the core by shared_ptr, so the core stays valid while any
// handle is still open.
struct HidJoystick::core {
    core(JoystickState& s, HidJoystickOptions o) : state(s), options(std::move(o)) {}

    JoystickState& state;
    HidJoystickOptions options;
    // Elapsed times passed to movingControllerState are measured from this point, so they start
    // near zero.
    const clock::time_point epoch = clock::now();

    std::mutex lock;
    std::condition_variable wake;
    bool plugged = true;
    // plug increments this counter and each handle records it when created. A handle opened before
    // an unplug therefore stays dead after the next plug.
    int generation = 0;
    // Handles add and remove themselves under the lock, and deliver walks this list while the lock
    // is held.
    std::vector<hidHandle*> handles;
    clock::time_point nextController = clock::now();
    std::optional<ControllerState> fixedController;
    std::vector<packet> log;

    // Sending a block: the packet at `index` is repeated until echoed.
    bool sending = false;
    // `outgoing` holds the whole block and `index` is the packet currently being repeated.
    // nextRepeat is the due time of its next copy, and lastProgress is the time of the last echo,
    // which blockGiveUp is measured from.
    std::vector<std::uint8_t> outgoing;
    std::size_t index = 0;
    clock::time_point nextRepeat, lastProgress;

    // Receiving a block from the program.
    bool collecting = false;
    std::uint32_t expected = 0;
    std::vector<std::uint8_t> incoming;
    // Kept so that a packet written twice in a row is counted once.
    packet lastIncoming{};

    void deliver(const std::vector<std::uint8_t>& bytes, clock::time_point at);
    void advance(clock::time_point now);
    void onOutput(const std::uint8_t* bytes, std::size_t size);
    // Output is report ID 2 followed by 7 packet bytes, so `p` must have at least 7 readable
    // bytes.
    std::vector<std::uint8_t> packetReport(const std::uint8_t* p) const {
        std::vector<std::uint8_t> r(8);
        r[0] = 2;
        std::copy_n(p, 7, r.begin() + 1);
        return r;
    }
    void collect(const packet& p);
};

class hidHandle final : public platform::hid::device {
public:
    // The handle registers itself under the lock, so deliver never sees a half-built list.
    explicit hidHandle(std::shared_ptr<HidJoystick::core> c) : owner(std::move(c)) {
        std::lock_guard guard(owner->lock);
        generation = owner->generation;
        owner->handles.push_back(this);
    }
    ~hidHandle() override {
        std::lock_guard guard(owner->lock);
        std::erase(owner->handles, this);
    }

    // Fails with -1 once unplug has run or plug has moved to a new generation. The notify wakes
    // readers so they recompute their wait now that a new reply is queued.
    int write(const std::uint8_t* bytes, std::size_t size) override {
        {
            std::lock_guard guard(owner->lock);
            if (!alive())
                return -1;
            owner->onOutput(bytes, size);
        }
        owner->wake.notify_all();
        return static_cast<int>(size);
    }

    // Each pass first creates the due reports, then returns the front report once its time has
    // come, cut to `size`. It returns 0 at the deadline, and a negative timeout acts as 0, so the
    // read polls once. Otherwise it sleeps until the earliest of the deadline, the front report,
    // the next controller report and the next block repeat.
    int read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        std::unique_lock guard(owner->lock);
        const auto deadline = clock::now() + ms(std::max(0, timeoutMs));
        while (true) {
            if (!alive())
                return -1;
            auto now = clock::now();
            owner->advance(now);
            // The front report is the earliest one because push keeps the queue sorted by `at`.
            if (!queue.empty() && queue.front().at <= now) {
                auto& front = queue.front();
                std::size_t n = std::min(size, front.bytes.size());
                std::copy_n(front.bytes.begin(), n, buffer);
                queue.pop_front();
                return static_cast<int>(n);
            }
            if (now >= deadline)
                return 0;
            auto until = deadline;
            if (!queue.empty())
                until = std::min(until, queue.front().at);
            if (owner->options.controllerPeriodMs > 0)
                until = std::min(until, owner->nextController);
            if (owner->sending)
                until = std::min(until, owner->nextRepeat);
            owner->wake.wait_until(guard, until);
        }
    }

    void push(const std::vector<std::uint8_t>& bytes, clock::time_point at) {
        // The new report goes after every report with the same or an earlier time, so reports due
        // together keep the order they were delivered in.
        auto it =
            std::find_if(queue.begin(), queue.end(), [&](const report& r) { return r.at > at; });
        queue.insert(it, report{at, bytes});
        if (queue.size() > queueLimit)
            queue.pop_front();
    }

private:
    bool alive() const { return owner->plugged && owner->generation == generation; }

    std::shared_ptr<HidJoystick::core> owner;
    int generation = 0;
    std::deque<report> queue;
};

void HidJoystick::core::deliver(const std::vector<std::uint8_t>& bytes, clock::time_point at) {
    for (auto* h : handles)
        h->push(bytes, at);
}

// Reports are created only when someone reads or writes, but each one carries the time it would
// have been sent.
void HidJoystick::core::advance(clock::time_point now) {
    if (int period = options.controllerPeriodMs; period > 0) {
        // Only the last few would still be queued; do not make up the rest.
        auto oldest = now - ms(period * static_cast<int>(queueLimit));
        if (nextController < oldest)
            nextController = oldest;
        while (nextController <= now) {
            auto elapsed = std::chrono::duration_cast<ms>(nextController - epoch).count();
            // A fixed state wins over the moving one, and the moving one wins over the resting
            // one.
            ControllerState controller = restingControllerState();
            if (fixedController)
                controller = *fixedController;
            else if (options.moving)
                controller = movingControllerState(static_cast<std::uint64_t>(elapsed));
            deliver(controllerReport(controller, options.knobOutput), nextController);
            nextController += ms(period);
        }
    }
    if (sending) {
        // With no echo for 3.5 s the block is dropped and no more repeats are queued.
        if (now - lastProgress > blockGiveUp) {
            sending = false;
            return;
        }
        if (nextRepeat < now - ms(options.blockRepeatMs * static_cast<int>(queueLimit)))
            nextRepeat = now - ms(options.blockRepeatMs * static_cast<int>(queueLimit));
        while (nextRepeat <= now) {
            deliver(packetReport(outgoing.data() + index * 7), nextRepeat);
            // The floor of 1 ms keeps the loop finite when blockRepeatMs is 0 or negative.
            nextRepeat += ms(std::max(1, options.blockRepeatMs));
        }
    }
}

// A start packet (0xE0, code 1) carries the packet count, least significant byte first, in bytes
// 3-6, and only counts from 1 to 585 are accepted. The block counts its start packet, so a count
// of 3 is stored at 21 bytes and a count of 1 is stored at once.
void HidJoystick::core::collect(const packet& p) {
    if (p[0] == 0xE0 && p[2] == 1) {
        std::uint32_t count = std::uint32_t{p[3]} | std::uint32_t{p[4]} << 8 |
                              std::uint32_t{p[5]} << 16 | std::uint32_t{p[6]} << 24;
        collecting = count >= 1 && count <= 585;
        expected = count;
        incoming.assign(p.begin(), p.end());
        lastIncoming = p;
    } else if (collecting && p != lastIncoming) {
        // A packet written again (its echo was missed) is the same packet, not a new one.
        incoming.insert(incoming.end(), p.begin(), p.end());
        lastIncoming = p;
    }
    if (collecting && incoming.size() == std::size_t{expected} * 7) {
        state.storeBlock(incoming);
        collecting = false;
    }
}

void HidJoystick::core::onOutput(const std::uint8_t* bytes, std::size_t size) {
    // Anything shorter than 8 bytes or with a report ID other than 2 is ignored. Packets are
    // logged before the silent fault is checked, so even a silent joystick keeps a record of them.
    if (size < 8 || bytes[0] != 2)
        return;
    packet p;
    std::copy_n(bytes + 1, 7, p.begin());
    if (log.size() < logLimit)
        log.push_back(p);
    if (state.faults.silent)
        return;
    const auto now = clock::now();
    const auto at = now + ms(options.replyLatencyMs);
    // The answer takes the next slot of the interrupt endpoint; the controller report
    // due meanwhile goes out in the slot after it.
    if (options.controllerPeriodMs > 0 && nextController <= at) {
        // The reports due up to now are created first, so only the one due between now and `at` is
        // moved. With a 1 ms latency it goes out at now + 2 ms.
        advance(now);
        nextController = at + ms(1);
    }
    if (sending) {
        // An echo of the current packet moves on to the next one, whose first copy is due at `at`.
        // The block ends after the echo of its last packet.
        if (std::equal(p.begin(), p.end(), outgoing.begin() + index * 7)) {
            lastProgress = now;
            if (++index * 7 >= outgoing.size())
                sending = false;
            nextRepeat = at;
            return;
        }
        // A copy of the previous packet was on its way before the echo arrived; the
        // program echoes that copy too.
        if (index > 0 && std::equal(p.begin(), p.end(), outgoing.begin() + (index - 1) * 7))
            return;
        // Any other packet ends the block and is then handled as a new packet.
        sending = false;
    }
    // The fault flips the last byte of the report, which is the last byte of the packet.
    auto corrupt = [&](std::vector<std::uint8_t> r) {
        if (state.faults.corruptReplies)
            r.back() ^= 0x01;
        return r;
    };
    if (isRequest(p)) {
        if (p[2] == 0) {
            // The block starts with its count packet, and with fewer than 7 bytes there is nothing
            // to send.
            outgoing = state.outgoingBlock();
            if (outgoing.size() < 7)
                return;
            sending = true;
            index = 0;
            nextRepeat = at;
            lastProgress = now;
            // The fault flips the last byte of the count packet. The program echoes it back
            // flipped, and the echo still matches `outgoing`.
            if (state.faults.corruptReplies)
                outgoing[6] ^= 0x01;
        } else if (auto reply = state.reply(p)) {
            deliver(corrupt(packetReport(reply->data())), at);
        }
        return;
    }
    // Anything else may be a re-tare or a reset, may be part of a block the program is writing,
    // and is always echoed.
    state.command(p);
    collect(p);
    deliver(corrupt(packetReport(p.data())), at);
}

HidJoystick::HidJoystick(JoystickState& state, HidJoystickOptions options)
    : shared(std::make_shared<core>(state, options)), devicePath(options.path) {
    // The device is listed and can be opened as soon as it is constructed.
    plug();
}

HidJoystick::~HidJoystick() {
    unplug();
}

void HidJoystick::plug() {
    {
        std::lock_guard guard(shared->lock);
        // A nonzero registration means the device is already plugged, so a second plug does
        // nothing.
        if (registration != 0)
            return;
        shared->plugged = true;
        ++shared->generation;
    }
    auto keep = shared;
    // The lambda keeps the core alive, and while unplugged it returns nullptr so opens fail.
    platform::hid::registerDevice(devicePath, [keep]() -> std::unique_ptr<platform::hid::device> {
        {
            std::lock_guard guard(keep->lock);
            if (!keep->plugged)
                return nullptr;
        }
        return std::make_unique<hidHandle>(keep);
    });
    registration = platform::usbDevices::registerHidInterface(
        {devicePath, joystickIds::vendor, joystickIds::product});
}

void HidJoystick::unplug() {
    {
        std::lock_guard guard(shared->lock);
        // Clearing `plugged` makes every handle fail, and the notify wakes readers blocked in read
        // so they return -1. Unplugging twice is harmless because registration is checked.
        shared->plugged = false;
        shared->sending = false;
    }
    shared->wake.notify_all();
    if (registration != 0) {
        platform::usbDevices::unregister(registration);
        platform::hid::unregisterDevice(devicePath);
        registration = 0;
    }
}

// Takes effect with the next controller report that advance creates.
void HidJoystick::setControllerState(std::optional<ControllerState> fixed) {
    std::lock_guard guard(shared->lock);
    shared->fixedController = fixed;
}

void HidJoystick::setKnobOutput(bool withKnobs) {
    std::lock_guard guard(shared->lock);
    shared->options.knobOutput = withKnobs;
}

std::vector<packet> HidJoystick::received() const {
    std::lock_guard guard(shared->lock);
    return shared->log;
}

bool HidJoystick::sendingBlock() const {
    std::lock_guard guard(shared->lock);
    return shared->sending;
}

} // namespace sim
