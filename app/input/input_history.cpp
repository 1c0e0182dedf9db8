/*
 * Turns the held input into a list of timed entries, newest first. Each recorded state is reduced
 * to a numpad direction and the held buttons in the profile's order, and a new entry starts when
 * either differs from the front one. Its start time also ends the entry before it, so entries join
 * without gaps. Adding, trimming or emptying entries draws a new revision.
 */
#include "input/input_history.h"

#include "input/input_interpreter.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zorodiv {
namespace {

bool is_direction(const std::string& control) {
    return control == "up" || control == "down" || control == "left" || control == "right";
}

// Revisions come from one counter, so two histories never share one.
std::atomic<std::uint64_t> next_revision{1};

}  // namespace

int numpad_direction(bool up, bool down, bool left, bool right) {
    // Opposites cancel, as on a stick.
    const int vertical = (up ? 1 : 0) - (down ? 1 : 0);
    const int horizontal = (right ? 1 : 0) - (left ? 1 : 0);
    // Down and right give 5 - 3 + 1 = 3; up alone gives 5 + 3 = 8.
    return 5 + 3 * vertical + horizontal;
}

void InputHistory::changed() {
    // Relaxed order is enough: the number only has to be unique and publishes no other data.
    revision_ = next_revision.fetch_add(1, std::memory_order_relaxed);
}

void InputHistory::set_length(std::size_t length) {
    length_ = std::clamp(length, MIN_LENGTH, MAX_LENGTH);
    if (entries_.size() <= length_) return;
    entries_.resize(length_);
    changed();
}

void InputHistory::clear() {
    if (entries_.empty()) return;
    entries_.clear();
    changed();
}

bool InputHistory::record(const InputState& state, const Profile& profile, const ButtonMap& mapping,
                          double now) {
    const int direction = numpad_direction(InputInterpreter::direction_pressed(state, "up"),
                                           InputInterpreter::direction_pressed(state, "down"),
                                           InputInterpreter::direction_pressed(state, "left"),
                                           InputInterpreter::direction_pressed(state, "right"));
    const auto buttons = [&](auto&& each) {
        for (const auto& [control, shape] : profile.shapes) {
            if (is_direction(control) || control == "stick") continue;
            if (InputInterpreter::control_pressed(state, control, mapping) && !each(control)) return false;
        }
        return true;
    };
    // Most passes hold the same input: that is told without building an entry.
    if (!entries_.empty() && entries_.front().direction == direction) {
        const std::vector<std::string>& held = entries_.front().controls;
        std::size_t matched = 0;
        const bool same = buttons(
            [&](const std::string& control) { return matched < held.size() && held[matched++] == control; });
        // The walk also succeeds when a button was let go: with two held before and only the first
        // still down, matched is 1, not 2, so a new entry starts.
        if (same && matched == held.size()) return false;
    }
    HistoryEntry current;
    current.direction = direction;
    buttons([&](const std::string& control) {
        current.controls.push_back(control);
        return true;
    });
    // Must come before push_front, while the front is still the entry being ended.
    if (!entries_.empty()) entries_.front().ended_at = now;
    current.started_at = now;
    entries_.push_front(std::move(current));
    if (entries_.size() > length_) entries_.resize(length_);
    changed();
    return true;
}

int InputHistory::frames(const HistoryEntry& entry, double now) {
    const double end = entry.ended_at >= 0.0 ? entry.ended_at : now;
    // Rounds to the nearest frame: 0.05 s gives 3, while 0.004 s rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround((end - entry.started_at) * FRAMES_PER_SECOND)));
}

}  // namespace zorodiv
