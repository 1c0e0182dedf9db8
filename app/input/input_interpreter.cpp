#include "input/input_interpreter.h"

#include "input/standard_mapping.h"

#include <array>
#include <chrono>
#include <cmath>

namespace zorodiv {
namespace {

enum Direction : unsigned { UP = 1, RIGHT = 2, DOWN = 4, LEFT = 8 };

std::optional<Direction> parse_direction(std::string_view text) {
    if (text == "up") return UP;
    if (text == "down") return DOWN;
    if (text == "left") return LEFT;
    if (text == "right") return RIGHT;
    return std::nullopt;
}

// The directions the hat points to: the nearest of its eight 45-degree positions, clockwise
// from up. Centred (or any value beyond a full turn) points nowhere.
unsigned hat_directions(std::uint32_t pov) {
    static constexpr std::array<unsigned, 8> SECTORS = {UP,   UP | RIGHT,  RIGHT, DOWN | RIGHT,
                                                        DOWN, DOWN | LEFT, LEFT,  UP | LEFT};
    if (pov >= 36000) return 0;
    return SECTORS[((pov + 2250) / 4500) % 8];
}

// The stick rule on the corrected axes: beyond the threshold on its own axis and not clearly
// smaller than the other axis.
bool stick_points(double own, double other, bool negative) {
    const bool beyond =
        negative ? own < -InputInterpreter::DIRECTION_THRESHOLD : own > InputInterpreter::DIRECTION_THRESHOLD;
    return beyond && std::abs(own) >= std::abs(other) - InputInterpreter::DIAGONAL_TOLERANCE;
}

double corrected_x(const InputState& state) {
    return state.x_adj.value_or(state.x);
}
double corrected_y(const InputState& state) {
    return state.y_adj.value_or(state.y);
}

// `raw` with its axes taken from the resting position.
InputState with_baseline(const InputState& raw, const AxisBaseline& baseline) {
    InputState corrected = raw;
    corrected.x_adj = clamp(raw.x - baseline.x, -1.0, 1.0);
    corrected.y_adj = clamp(raw.y - baseline.y, -1.0, 1.0);
    return corrected;
}

}  // namespace

InputInterpreter::InputInterpreter(Clock clock) : clock_(std::move(clock)) {}

double InputInterpreter::steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool InputInterpreter::learn_resting_position(AxisBaseline& baseline, Stillness& still,
                                              const InputState& raw) {
    const bool centred = std::abs(raw.x) < DRIFT_WINDOW && std::abs(raw.y) < DRIFT_WINDOW;
    if (!baseline.ready && centred) {
        // The first sample near the centre is the resting position. A stick already pushed
        // when the device is first read is not: until it is released (or holds still long
        // enough, below) the baseline stays at the centre, so a held stick cannot leave a
        // phantom direction behind.
        baseline = AxisBaseline{raw.x, raw.y, true};
        still.tracking = false;
        return true;
    }
    const double now = clock_();
    if (!still.tracking || std::abs(raw.x - still.x) > STILL_WINDOW ||
        std::abs(raw.y - still.y) > STILL_WINDOW) {
        still = Stillness{raw.x, raw.y, now, true};
        return false;
    }
    // A resting position learnt from stillness may have been a stick held since start-up: a
    // still reading near the centre replaces it soon, anywhere else after the full time. A
    // stick passing through the centre on its way does not stay there.
    const double needed = baseline.ready && centred ? STILL_CENTRED_SECONDS : STILL_SECONDS;
    if (now - still.since >= needed) {
        baseline = AxisBaseline{raw.x, raw.y, true, !centred};
        still.tracking = false;
        return true;
    }
    return false;
}

InputState InputInterpreter::prepare_state(const InputState& raw, std::optional<int> device_id) {
    AxisBaseline& baseline = get_axis_baseline(device_id);
    const bool learnt = (!baseline.ready || baseline.from_stillness) &&
                        learn_resting_position(baseline, stillness_[axis_baseline_key(device_id)], raw);
    if (!learnt && baseline.ready && raw.pov == platform::JOY_POVCENTERED) {
        if (std::abs(raw.x - baseline.x) < DRIFT_WINDOW) {
            baseline.x = baseline.x * (1.0 - DRIFT_RATE) + raw.x * DRIFT_RATE;
        }
        if (std::abs(raw.y - baseline.y) < DRIFT_WINDOW) {
            baseline.y = baseline.y * (1.0 - DRIFT_RATE) + raw.y * DRIFT_RATE;
        }
    }
    return with_baseline(raw, baseline);
}

InputState InputInterpreter::corrected(const InputState& raw, std::optional<int> device_id) const {
    AxisBaseline baseline;
    if (const auto it = axis_baselines_.find(axis_baseline_key(device_id)); it != axis_baselines_.end())
        baseline = it->second;
    return with_baseline(raw, baseline);
}

std::string InputInterpreter::axis_baseline_key(std::optional<int> device_id) {
    return device_id ? std::to_string(*device_id) : std::string("none");
}

AxisBaseline& InputInterpreter::get_axis_baseline(std::optional<int> device_id) {
    return axis_baselines_[axis_baseline_key(device_id)];
}

bool InputInterpreter::raw_button_pressed(std::uint32_t mask, int index) {
    return index >= 0 && index < 32 && ((mask >> index) & 1u) != 0;
}

bool InputInterpreter::direction_pressed(const InputState& state, std::string_view direction) {
    const std::optional<Direction> wanted = parse_direction(direction);
    if (!wanted) return false;
    // Most pads report their d-pad only through the hat, so the hat counts as well as the stick.
    if ((hat_directions(state.pov) & *wanted) != 0) return true;
    const double x = corrected_x(state);
    const double y = corrected_y(state);
    switch (*wanted) {
        case UP:
            return stick_points(y, x, true);
        case DOWN:
            return stick_points(y, x, false);
        case LEFT:
            return stick_points(x, y, true);
        case RIGHT:
            return stick_points(x, y, false);
    }
    return false;
}

bool InputInterpreter::control_pressed(const InputState& state, std::string_view control,
                                       const ButtonMap& mapping) {
    if (parse_direction(control)) return direction_pressed(state, control);
    if (control == "stick") {
        const double x = corrected_x(state);
        const double y = corrected_y(state);
        return std::sqrt(x * x + y * y) > STICK_THRESHOLD;
    }
    for (const auto& [key, button] : mapping) {
        if (key == control) {
            // Below zero: a known pad's control on its hat or an axis.
            return button < 0 ? bound_input_pressed(state, button) : raw_button_pressed(state.buttons_mask, button);
        }
    }
    return false;
}

}  // namespace zorodiv
