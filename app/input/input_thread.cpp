#include "input/input_thread.h"

#include "input/input_interpreter.h"
#include "platform/thread_timing.h"

#include <utility>

namespace zorodiv {

InputThread::InputThread(JoystickManager& manager, std::function<void()> on_change, Clock clock)
    : manager_(manager), on_change_(std::move(on_change)), clock_(std::move(clock)), thread_([this] { run(); }) {}

InputThread::InputThread(JoystickManager& manager, std::function<void()> on_change)
    : InputThread(manager, std::move(on_change), InputInterpreter::steady_seconds) {}

InputThread::~InputThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    node_.wake();
    thread_.join();
}

void InputThread::follow(std::optional<int> id) {
    {
        const std::lock_guard lock(mutex_);
        if (id == device_) return;
        device_ = id;
        ++generation_;
        forget_locked();
    }
    changed_.notify_all();
    node_.wake();
}

bool InputThread::following() const {
    const std::lock_guard lock(mutex_);
    return device_.has_value();
}

std::uint64_t InputThread::reads() const {
    const std::lock_guard lock(mutex_);
    return reads_;
}

void InputThread::forget_locked() {
    pass_.clear();
    display_.clear();
    shown_.reset();
}

bool InputThread::read_locked() {
    if (!device_) return false;  // forgotten when it was let go
    const std::optional<InputState> reading = manager_.poll(*device_);
    if (!reading) {
        // Gone: nothing is read until follow() starts afresh.
        ++generation_;
        device_.reset();
        forget_locked();
        return false;
    }
    const double now = clock_();
    pass_.add(*reading, now);
    display_.add(*reading, now);
    return true;
}

std::optional<LatchedInput> InputThread::take_pass() {
    const std::lock_guard lock(mutex_);
    if (!read_locked()) return std::nullopt;
    return pass_.take();
}

std::optional<DisplayInput> InputThread::take_display() {
    const std::lock_guard lock(mutex_);
    wake_pending_ = false;
    shown_ = display_.latest();
    const std::optional<LatchedInput> taken = display_.take();
    if (!taken) return std::nullopt;
    return DisplayInput{taken->state, taken->state != *shown_};
}

bool InputThread::wait_for_node(std::unique_lock<std::mutex>& lock,
                                std::chrono::steady_clock::time_point read, std::chrono::microseconds period,
                                std::uint64_t generation) {
    lock.unlock();
    const platform::InputWait::Woke woke = node_.wait(NODE_TIMEOUT);
    lock.lock();
    if (woke == platform::InputWait::Woke::gone) return false;
    // A burst of reports is read once per period (a node that keeps reporting what changes
    // nothing costs no more than a timer).
    changed_.wait_until(lock, read + period, [&] { return stopping_ || generation_ != generation; });
    return true;
}

void InputThread::run() {
    using std::chrono::steady_clock;
    platform::name_this_thread("zorodiv-input");
    // It works for a few microseconds at a time; on a busy machine waiting for a turn could
    // cost it a tap.
    platform::raise_this_thread_priority();
    std::unique_lock lock(mutex_);
    std::optional<platform::FineTimers> fine;  // held while a device is read on a timer
    auto next = steady_clock::now();
    auto last_change = next;
    std::optional<InputState> previous;  // the reading of the last noticeable change
    std::optional<std::uint64_t> read_generation;  // of the device last read; none at first
    for (;;) {
        if (!device_) {
            fine.reset();
            node_.stop_watching();
        }
        changed_.wait(lock, [&] { return stopping_ || device_.has_value(); });
        if (stopping_) return;
        const std::uint64_t generation = generation_;
        if (generation != read_generation) {
            // Another device (or the same one afresh): in use from the start, and waited on
            // where it has a node.
            previous.reset();
            node_.watch(manager_.input_node(device_));
        }
        if (node_.watching()) {
            fine.reset();
        } else if (!fine) {
            fine.emplace();
        }
        read_generation = generation;
        ++reads_;
        const bool answered = read_locked();
        const auto now = steady_clock::now();
        if (!answered) {
            previous.reset();
        } else if (!previous || InputLatch::noticeably_different(*display_.latest(), *previous)) {
            previous = display_.latest();
            last_change = now;
        }
        const bool wake = answered && !wake_pending_ &&
                          (!shown_ || InputLatch::noticeably_different(*display_.latest(), *shown_));
        if (wake) {
            wake_pending_ = true;
            lock.unlock();
            on_change_();
            lock.lock();
        }
        const std::chrono::microseconds period = now - last_change < RESTING_AFTER ? PERIOD : RESTING_PERIOD;
        if (answered && node_.watching()) {
            if (!wait_for_node(lock, now, period, generation))
                next = now;  // the node went: read at once, then on a timer
            continue;
        }
        // The next reading one period after the previous one, or one period from now after a
        // pause (a busy machine, a device just followed).
        next = next + period > now ? next + period : now + period;
        changed_.wait_until(lock, next, [&] { return stopping_ || generation_ != generation; });
    }
}

}  // namespace zorodiv
