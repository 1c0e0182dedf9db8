#pragma once
// Reads the selected pad on a thread of its own, so that the screen can follow a press within
// a few milliseconds and no tap falls between two main-loop passes.
//
// Where the pad has an input node (Linux's evdev, see input_wait.h), the thread sleeps until
// the pad reports something and reads it then, at most once per PERIOD (RESTING_PERIOD once
// left alone, as below); an untouched pad costs nothing but a look every NODE_TIMEOUT, in case
// the node falls silent. Other pads are read on a timer: every PERIOD while in use, and every
// RESTING_PERIOD once left alone for RESTING_AFTER (each wake-up of a thread costs, and a
// thousand a second come to a few percent of a core on a virtual machine); the first change
// read brings it back to PERIOD.
//
// Two readers look at what it reads, each through a latch of its own (see input_latch.h for
// how readings are folded): the main-loop pass (take_pass, which also reads the pad itself, so
// a pass always sees the device as it is at that moment) and the highlights (take_display).
// When a reading differs noticeably from what the highlights last took, the thread calls
// `on_change` once, until the highlights take again; the caller turns that into a call on its
// own thread.
//
// While it reads a device on a timer it asks the system for timers that tick every millisecond
// (Windows ticks every 15.6 ms otherwise); with no device followed the thread blocks on a
// condition variable, reads nothing and gives the fine timers back. When the followed device
// stops answering, it stops reading and forgets its readings; follow() starts it again. The
// destructor stops and joins it. The thread is named "zorodiv-input".
#include "input/input_latch.h"
#include "input/input_state.h"
#include "input/joystick_manager.h"
#include "platform/input_wait.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace zorodiv {

// What the highlights take: the folded state, and whether it holds an input already let go
// (it differs from the latest reading), which a screen should keep showing for a moment.
struct DisplayInput {
    InputState state;
    bool let_go = false;
};

class InputThread {
public:
    using Clock = std::function<double()>;  // seconds, only differences matter
    // How often the followed device is read while in use, and once left alone.
    static constexpr std::chrono::microseconds PERIOD{1000};
    static constexpr std::chrono::microseconds RESTING_PERIOD{4000};
    static constexpr std::chrono::milliseconds RESTING_AFTER{1000};
    // The longest sleep on a pad's input node.
    static constexpr std::chrono::milliseconds NODE_TIMEOUT{100};

    // `manager` must outlive the thread. `on_change` is called on the input thread, never
    // while any lock of this object is held. The readings' times come from `clock` (the input
    // history's clock by default).
    InputThread(JoystickManager& manager, std::function<void()> on_change, Clock clock);
    InputThread(JoystickManager& manager, std::function<void()> on_change);
    ~InputThread();
    InputThread(const InputThread&) = delete;
    InputThread& operator=(const InputThread&) = delete;

    // Reads `id` from now on (nothing with nullopt). The same id again changes nothing while
    // the device answers; after it stopped answering, starts reading it afresh.
    void follow(std::optional<int> id);
    // Whether the thread is reading a device (false once it stopped answering).
    bool following() const;

    // For the main-loop pass: reads the followed device now, and returns the state folded
    // since the previous pass, with every press since then; nullopt with no device or when it
    // does not answer (the readings are then forgotten and the thread stops reading).
    std::optional<LatchedInput> take_pass();
    // For the highlights: the state folded since they last took (nullopt before any reading),
    // and the next noticeable change calls `on_change` again.
    std::optional<DisplayInput> take_display();

    // Readings the thread has made (for tests and benches).
    std::uint64_t reads() const;

private:
    void run();
    // One reading of the followed device into both latches (mutex_ held); false when there is
    // none or it did not answer, and then it is followed no more.
    bool read_locked();
    void forget_locked();
    // Until the followed pad's node has input (or NODE_TIMEOUT), then until `period` after the
    // reading at `read`; false when the node went and the pad is to be read on a timer.
    bool wait_for_node(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point read,
                       std::chrono::microseconds period, std::uint64_t generation);

    JoystickManager& manager_;
    std::function<void()> on_change_;
    Clock clock_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<int> device_;     // followed
    std::uint64_t generation_ = 0;  // counts follow() changes
    bool stopping_ = false;
    InputLatch pass_;
    InputLatch display_;
    std::optional<InputState> shown_;  // the latest reading when the highlights last took
    bool wake_pending_ = false;
    std::uint64_t reads_ = 0;
    platform::InputWait node_;  // the followed pad's input node, where it has one
    std::thread thread_;  // last: starts once everything above is made
};

}  // namespace zorodiv
