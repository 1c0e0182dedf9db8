// Windows' joystick service tells nothing when a pad changes: it is read on a timer, and there
// is no node to watch.
#include "platform/input_wait.h"

namespace zorodiv::platform {

InputWait::InputWait() = default;
InputWait::~InputWait() = default;
bool InputWait::watch(const std::string&) {
    return false;
}
void InputWait::stop_watching() {}
InputWait::Woke InputWait::wait(std::chrono::microseconds) {
    return Woke::timeout;
}
void InputWait::wake() {}

}  // namespace zorodiv::platform
