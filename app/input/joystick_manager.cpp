/*
 * Turns the pad source's raw readings into input states with axes on -1..1. Listing stores each
 * device's axis ranges and layout in a cache and poll looks them up there, so a device's own
 * ranges apply only once it has been listed. One mutex covers each call to the source and the
 * cache access that goes with it.
 */
#include "input/joystick_manager.h"

#include "input/standard_mapping.h"
#include "model/profile.h"

namespace zorodiv {

JoystickManager::JoystickManager(platform::PadSource& source) : source_(&source) {}

std::vector<DeviceInfo> JoystickManager::list_devices() {
    std::vector<DeviceInfo> devices;
    const std::lock_guard lock(source_mutex_);
    for (platform::PadInfo& device : source_->list_devices()) {
        std::string name = device.name.empty() ? "Joystick " + std::to_string(device.id) : device.name;
        devices.push_back(DeviceInfo{device.id, std::move(name)});
        // Moved last, since the name and id are read from it above.
        devices_cache_.insert_or_assign(device.id, std::move(device));
    }
    return devices;
}

std::optional<InputState> JoystickManager::poll(std::optional<int> id) const {
    if (!id || *id < 0) return std::nullopt;
    const std::lock_guard lock(source_mutex_);
    const std::optional<platform::PadState> read = source_->read_state(*id);
    if (!read) return std::nullopt;

    // A device never listed is read with the range 0..65535 on every axis.
    const platform::PadInfo* device = cached_device(*id);
    InputState state;
    state.buttons_mask = read->buttons;
    state.pov = read->pov;
    for (std::size_t a = 0; a < platform::MAX_PAD_AXES; ++a) {
        const platform::AxisRange range = device ? device->axis_ranges[a] : platform::AxisRange{};
        state.axes[a] = _normalize_axis(read->axes[a], range.low, range.high);
    }
    state.x = state.axes[0];
    state.y = state.axes[1];
    // Comes after the axes and x/y are filled: it reads the axes and may replace x, y and a
    // centred hat.
    if (device && device->standard) read_standard_layout(state, *device->standard);
    return state;
}

// With 0..65535, half is 32767.5: 0 gives -1, 65535 gives 1 and 32768 about 0.000015. With low
// equal to high, span becomes 1, which avoids a division by zero, and low itself gives -1.
double JoystickManager::_normalize_axis(std::int64_t value, std::int64_t low, std::int64_t high) {
    // The differences are exact in 64 bits; value - midpoint = (value - low) - span / 2.
    const std::int64_t span = std::max<std::int64_t>(high - low, 1);
    const double half = static_cast<double>(span) / 2.0;
    const double normalised = (static_cast<double>(value - low) - half) / half;
    return clamp(normalised, -1.0, 1.0);
}

// Takes no lock: poll calls it with source_mutex_ held, and locking that mutex again would
// deadlock.
const platform::PadInfo* JoystickManager::cached_device(int id) const {
    const auto it = devices_cache_.find(id);
    return it == devices_cache_.end() ? nullptr : &it->second;
}

std::vector<platform::PadEvent> JoystickManager::take_device_events() {
    const std::lock_guard lock(source_mutex_);
    return source_->take_device_events();
}

std::string JoystickManager::input_node(std::optional<int> id) const {
    if (!id) return {};
    const std::lock_guard lock(source_mutex_);
    return source_->input_node(*id);
}

}  // namespace zorodiv
