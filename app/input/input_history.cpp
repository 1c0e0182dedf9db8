#include "input/input_history.h"

#include "input/input_interpreter.h"

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

bool is_direction(const std::string& control) {
    return control == "up" || control == "down" || control == "left" || control == "right";
}

}  // namespace

int numpad_direction(bool up, bool down, bool left, bool right) {
    // Opposites cancel, as on a stick.
    const int vertical = (up ? 1 : 0) - (down ? 1 : 0);
    const int horizontal = (right ? 1 : 0) - (left ? 1 : 0);
    return 5 + 3 * vertical + horizontal;
}

void InputHistory::set_length(std::size_t length) {
    length_ = std::clamp(length, MIN_LENGTH, MAX_LENGTH);
    while (entries_.size() > length_) entries_.pop_back();
}

bool InputHistory::record(const InputState& state, const Profile& profile, const ButtonMap& mapping,
                          double now) {
    HistoryEntry current;
    current.direction = numpad_direction(InputInterpreter::direction_pressed(state, "up"),
                                         InputInterpreter::direction_pressed(state, "down"),
                                         InputInterpreter::direction_pressed(state, "left"),
                                         InputInterpreter::direction_pressed(state, "right"));
    for (const auto& [control, shape] : profile.shapes) {
        if (is_direction(control) || control == "stick") continue;
        if (InputInterpreter::control_pressed(state, control, mapping)) current.controls.push_back(control);
    }
    if (!entries_.empty() && entries_.front().same_input(current)) return false;
    if (!entries_.empty()) entries_.front().ended_at = now;
    current.started_at = now;
    entries_.push_front(std::move(current));
    while (entries_.size() > length_) entries_.pop_back();
    return true;
}

int InputHistory::frames(const HistoryEntry& entry, double now) {
    const double end = entry.ended_at >= 0.0 ? entry.ended_at : now;
    return std::max(1, static_cast<int>(std::lround((end - entry.started_at) * FRAMES_PER_SECOND)));
}

}  // namespace zorodiv
