#include "platform/input_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace zorodiv::platform {
namespace {

void close_handle(int& handle) {
    if (handle >= 0) ::close(handle);
    handle = -1;
}

// Non-blocking, and not handed to programs this one starts.
bool make_nonblocking_and_private(int handle) {
    const int flags = ::fcntl(handle, F_GETFL);
    return flags >= 0 && ::fcntl(handle, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(handle, F_SETFD, FD_CLOEXEC) == 0;
}

enum class Drained { some, none, ended };

// Reads everything waiting on `handle`.
Drained drain(int handle) {
    char buffer[1536];  // 64 evdev events
    Drained result = Drained::none;
    for (;;) {
        const ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got > 0) {
            result = Drained::some;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return result;
        return Drained::ended;  // end of file, or the device is gone (ENODEV)
    }
}

}  // namespace

InputWait::InputWait() {
    int ends[2];
    if (::pipe(ends) != 0) return;
    wake_read_ = ends[0];
    wake_write_ = ends[1];
    if (!make_nonblocking_and_private(wake_read_) || !make_nonblocking_and_private(wake_write_)) {
        close_handle(wake_read_);
        close_handle(wake_write_);
    }
}

InputWait::~InputWait() {
    stop_watching();
    close_handle(wake_read_);
    close_handle(wake_write_);
}

bool InputWait::watch(const std::string& node) {
    stop_watching();
    if (node.empty() || wake_read_ < 0) return false;
    node_ = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (node_ < 0) return false;
    if (drain(node_) == Drained::ended) stop_watching();  // what came before is not news
    return watching();
}

void InputWait::stop_watching() {
    close_handle(node_);
}

InputWait::Woke InputWait::wait(std::chrono::microseconds timeout) {
    if (!watching()) return Woke::timeout;
    pollfd handles[] = {{node_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    // Rounded up to whole milliseconds, so that a wait never ends before `timeout`.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    const int ready = ::poll(handles, 2, static_cast<int>(std::min<long long>(ms, INT_MAX)));
    if (ready <= 0) return Woke::timeout;  // also EINTR: the caller waits again
    const bool woken = (handles[1].revents & POLLIN) != 0;
    if (woken) drain(wake_read_);
    if (handles[0].revents != 0) {
        // A hang-up may come with the last reports: they are read first.
        if (drain(node_) == Drained::ended || (handles[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            stop_watching();
            return Woke::gone;
        }
        return Woke::input;
    }
    return woken ? Woke::woken : Woke::timeout;
}

void InputWait::wake() {
    if (wake_write_ < 0) return;
    const char byte = 1;
    // A full pipe already wakes the next wait.
    [[maybe_unused]] const ssize_t written = ::write(wake_write_, &byte, 1);
}

}  // namespace zorodiv::platform
