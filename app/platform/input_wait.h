#pragma once
// Waiting for a pad's own input instead of reading it on a timer, where the system lets a
// program do so. On Linux a pad's evdev node becomes readable whenever the pad reports a
// change, to every program that has it open, so a thread can sleep until then. Windows'
// joystick service has nothing to wait on: there watch() always fails and the caller reads on
// a timer.
#include <chrono>
#include <string>

namespace zorodiv::platform {

class InputWait {
public:
    enum class Woke { input, woken, timeout, gone };

    InputWait();
    ~InputWait();
    InputWait(const InputWait&) = delete;
    InputWait& operator=(const InputWait&) = delete;

    // Watches the node at `node` from now on, instead of any watched before. False, with
    // nothing watched, when `node` is empty or cannot be opened for reading.
    bool watch(const std::string& node);
    void stop_watching();
    bool watching() const { return node_ >= 0; }

    // Waits until the watched node has input, wake() is called, or `timeout` passes. What the
    // node had is read and dropped: the device's own reader gets its reports from a handle of
    // its own. `gone` when the node hung up (the device was unplugged); it is then watched no
    // more. With nothing watched there is nothing to wait on: `timeout` at once.
    Woke wait(std::chrono::microseconds timeout);

    // Ends the wait under way, or the next one at once. Any thread may call it.
    void wake();

private:
    int node_ = -1;       // the watched node's handle
    int wake_read_ = -1;  // a pipe that wake() writes to
    int wake_write_ = -1;
};

}  // namespace zorodiv::platform
