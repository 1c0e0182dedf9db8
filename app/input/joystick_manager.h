#pragma once
// The program's only access to game controllers: lists the joysticks and reads one of them,
// through the build's pad source.
#include "input/input_state.h"
#include "platform/pad_source.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zorodiv {

class JoystickManager {
public:
    // `source` must outlive the manager.
    explicit JoystickManager(platform::PadSource& source = platform::system_pad_source());

    // Every device that answers, in ascending id order; refreshes the device cache.
    std::vector<DeviceInfo> list_devices();

    // The raw state of one device (x_adj/y_adj unset), or nullopt when `id` is absent (the pad
    // source is not asked) or the device does not answer. One read of the source per poll.
    std::optional<InputState> poll(std::optional<int> id) const;

    // `value` within low..high onto -1..1 (clamped); a range narrower than 1 counts as 1.
    static double _normalize_axis(std::int64_t value, std::int64_t low, std::int64_t high);

    // What the last list said of `id`, or nullptr when it was never listed.
    const platform::PadInfo* cached_device(int id) const;

private:
    platform::PadSource* source_;
    std::unordered_map<int, platform::PadInfo> devices_cache_;  // never loses entries
};

}  // namespace zorodiv
