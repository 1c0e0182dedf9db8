#pragma once
// The program's only access to game controllers: lists the joysticks and reads one of them.
#include "input/input_state.h"
#include "platform/winmm_joystick.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zorodiv {

class JoystickManager {
public:
    // Every id whose caps can be read, in ascending order; refreshes the caps cache.
    std::vector<DeviceInfo> list_devices();

    // The raw state of one device (x_adj/y_adj unset), or nullopt when `id` is absent (no
    // platform call is made) or the device does not answer. One platform call per poll.
    std::optional<InputState> poll(std::optional<int> id) const;

    // `value` within low..high onto -1..1 (clamped); a range narrower than 1 counts as 1.
    static double _normalize_axis(std::int64_t value, std::int64_t low, std::int64_t high);

    // The caps last read for `id`, or nullptr when it was never listed.
    const platform::JOYCAPSW* cached_caps(int id) const;

private:
    std::unordered_map<int, platform::JOYCAPSW> caps_cache_;
};

}  // namespace zorodiv
