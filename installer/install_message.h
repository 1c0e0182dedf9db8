#pragma once
// The worker thread's reports to the installer window and the queue that carries them.
#include "platform/message.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv::installer {

struct InstallMessage {
    enum class Kind { Progress, Done, Error };

    Kind kind = Kind::Progress;
    int percent = 0;                    // Progress
    Message status;                 // Progress
    std::optional<Message> detail;  // Progress; absent keeps the shown detail
    Message error;                  // Error: the failure's text

    static InstallMessage progress(int percent, Message status, std::optional<Message> detail = std::nullopt) {
        return {Kind::Progress, percent, std::move(status), std::move(detail), {}};
    }
    static InstallMessage done() { return {Kind::Done, 0, {}, {}, {}}; }
    static InstallMessage failure(Message text) { return {Kind::Error, 0, {}, {}, std::move(text)}; }
};

// First-in first-out, safe to push from one thread while another drains. A listener hears of
// every push, on the pushing thread, so the window drains when there is something to drain.
class MessageQueue {
public:
    void push(InstallMessage message) {
        std::function<void()> notify;
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(std::move(message));
            notify = notify_;
        }
        if (notify) notify();
    }
    // The listener, called after each push; an empty function removes it.
    void set_listener(std::function<void()> notify) {
        std::lock_guard lock(mutex_);
        notify_ = std::move(notify);
    }
    // Everything queued so far, in the order sent; never waits for more.
    std::vector<InstallMessage> take_all() {
        std::lock_guard lock(mutex_);
        std::vector<InstallMessage> taken(std::make_move_iterator(messages_.begin()),
                                          std::make_move_iterator(messages_.end()));
        messages_.clear();
        return taken;
    }

private:
    std::mutex mutex_;
    std::deque<InstallMessage> messages_;
    std::function<void()> notify_;
};

}  // namespace zorodiv::installer
