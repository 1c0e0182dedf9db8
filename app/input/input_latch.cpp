#include "input/input_latch.h"

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

// Whether `value` went farther out than `base`: beyond it on its side, or to the other side.
bool beyond(double value, double base) {
    return std::abs(value) > std::abs(base) || value * base < 0.0;
}

// Keeps the farthest excursion of an axis since the previous take (the later one on a tie).
void track_excursion(std::optional<double>& excursion, double value, double base) {
    if (!beyond(value, base)) return;
    if (!excursion || std::abs(value) >= std::abs(*excursion)) excursion = value;
}

double folded_axis(const std::optional<double>& excursion, double latest) {
    return excursion && beyond(*excursion, latest) ? *excursion : latest;
}

}  // namespace

bool InputLatch::noticeably_different(const InputState& a, const InputState& b) {
    return a.buttons_mask != b.buttons_mask || a.pov != b.pov || std::abs(a.x - b.x) >= AXIS_STEP ||
           std::abs(a.y - b.y) >= AXIS_STEP;
}

void InputLatch::add(const InputState& reading, double time) {
    if (!latest_) {
        // The first reading: the state as it stands, not a change.
        latest_ = reading;
        base_ = reading;
        noticed_ = reading;
        latest_since_ = time;
        last_take_time_ = time;
        return;
    }
    rising_ |= reading.buttons_mask & ~latest_->buttons_mask;
    track_excursion(x_excursion_, reading.x, base_.x);
    track_excursion(y_excursion_, reading.y, base_.y);
    if (reading.pov != platform::JOY_POVCENTERED && reading.pov != base_.pov) hat_excursion_ = reading.pov;
    if (noticeably_different(reading, noticed_)) {
        noticed_ = reading;
        latest_since_ = time;
        if (!first_change_) first_change_ = time;
    }
    latest_ = reading;
}

std::optional<LatchedInput> InputLatch::take() {
    if (!latest_) return std::nullopt;
    LatchedInput taken;
    taken.state = *latest_;
    taken.state.buttons_mask |= rising_;
    taken.state.x = folded_axis(x_excursion_, latest_->x);
    taken.state.y = folded_axis(y_excursion_, latest_->y);
    const bool hat_moved = latest_->pov != platform::JOY_POVCENTERED && latest_->pov != base_.pov;
    if (!hat_moved && hat_excursion_ && *hat_excursion_ != latest_->pov) taken.state.pov = *hat_excursion_;
    taken.time = std::max(first_change_.value_or(latest_since_), last_take_time_);

    last_take_time_ = taken.time;
    base_ = *latest_;
    first_change_.reset();
    rising_ = 0;
    x_excursion_.reset();
    y_excursion_.reset();
    hat_excursion_.reset();
    return taken;
}

void InputLatch::clear() {
    *this = InputLatch{};
}

}  // namespace zorodiv
