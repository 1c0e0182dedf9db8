#pragma once
// The program's only access to game controllers: lists the joysticks and reads one of them,
// through the build's pad source, and tells of devices plugged in or out. Its operations may be
// called from several threads (the input thread reads while the main loop lists): the pad
// source is called by one of them at a time.
#include "input/input_state.h"
#include "platform/pad_source.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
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

    // What the last list said of `id`, or nullptr when it was never listed. For the thread that
    // lists: the entry may change at the next list.
    const platform::PadInfo* cached_device(int id) const;

    // Devices attached and removed since the previous call, oldest first (the first call
    // reports every device present as added). The ids stay as the last list made them.
    std::vector<platform::PadEvent> take_device_events();
    // A file to wait on for the device's input (see PadSource::input_node); empty when there is
    // none or `id` is absent.
    std::string input_node(std::optional<int> id) const;

private:
    platform::PadSource* source_;
    mutable std::mutex source_mutex_;  // guards the source and the cache
    std::unordered_map<int, platform::PadInfo> devices_cache_;  // never loses entries
};

}  // namespace zorodiv
