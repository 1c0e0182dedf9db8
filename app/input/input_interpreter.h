#pragma once
// Turns raw joystick states into pressed controls and d-pad directions, correcting the stick's
// resting drift per device.
#include "input/input_state.h"
#include "model/profile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorodiv {

// The resting position of one device's stick.
struct AxisBaseline {
    double x = 0.0;
    double y = 0.0;
    bool ready = false;
    // Taken from a stick that held still away from the centre, not from a centred sample.
    bool from_stillness = false;

    bool operator==(const AxisBaseline&) const = default;
};

class InputInterpreter {
public:
    using Clock = std::function<double()>;  // seconds, only differences matter

    // A stick that rests away from the centre (a worn pad, an axis that reads 0.6 at rest)
    // never gives a centred first sample; when it holds within STILL_WINDOW of one reading
    // for STILL_SECONDS, that reading becomes its resting position.
    static constexpr double STILL_WINDOW = 0.02;
    static constexpr double STILL_SECONDS = 1.5;
    // A resting position learnt that way is replaced by a reading that holds still near the
    // centre for this long (the stick was held since start-up and is now released).
    static constexpr double STILL_CENTRED_SECONDS = 0.25;

    explicit InputInterpreter(Clock clock = steady_seconds);
    static double steady_seconds();

    // Drift correction: a baseline follows the stick by this share per round while the stick
    // is within DRIFT_WINDOW of it and the hat is centred.
    static constexpr double DRIFT_RATE = 0.08;
    static constexpr double DRIFT_WINDOW = 0.25;
    // A direction needs a deflection beyond this on its own axis...
    static constexpr double DIRECTION_THRESHOLD = 0.52;
    // ...that is at most this much smaller than the deflection on the other axis.
    static constexpr double DIAGONAL_TOLERANCE = 0.05;
    // The control "stick" is pressed while the stick vector is longer than this.
    static constexpr double STICK_THRESHOLD = 0.45;

    // A copy of `raw` with x_adj/y_adj, the axes minus the device's resting position; updates
    // that device's baseline. `raw` is not changed.
    InputState prepare_state(const InputState& raw, std::optional<int> device_id);

    // `raw` with x_adj/y_adj as prepare_state last left the device's resting position, learning
    // nothing (for showing states between two prepared ones).
    InputState corrected(const InputState& raw, std::optional<int> device_id) const;

    // The device id in decimal, or "none" without a device.
    static std::string axis_baseline_key(std::optional<int> device_id);
    // The device's baseline, created as {0, 0, not ready} the first time it is asked for.
    AxisBaseline& get_axis_baseline(std::optional<int> device_id);
    const std::unordered_map<std::string, AxisBaseline>& axis_baselines() const { return axis_baselines_; }

    // Bit `index` of `mask`; an index outside 0..31 is never pressed.
    static bool raw_button_pressed(std::uint32_t mask, int index);
    // "up", "down", "left" or "right" held, from the corrected stick or the hat.
    static bool direction_pressed(const InputState& state, std::string_view direction);
    // One control key of the selected profile; `mapping` is the effective mapping.
    static bool control_pressed(const InputState& state, std::string_view control, const ButtonMap& mapping);

private:
    // The reading a not-yet-centred stick has held since `since`.
    struct Stillness {
        double x = 0.0;
        double y = 0.0;
        double since = 0.0;
        bool tracking = false;
    };
    // True when it set a new resting position from this reading.
    bool learn_resting_position(AxisBaseline& baseline, Stillness& still, const InputState& raw);

    Clock clock_;
    std::unordered_map<std::string, AxisBaseline> axis_baselines_;
    std::unordered_map<std::string, Stillness> stillness_;
};

}  // namespace zorodiv
