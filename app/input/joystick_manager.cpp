#include "input/joystick_manager.h"

#include "model/profile.h"
#include "platform/joystick_text.h"

namespace zorodiv {

std::vector<DeviceInfo> JoystickManager::list_devices() {
    std::vector<DeviceInfo> devices;
    const std::uint32_t count = platform::joyGetNumDevs();
    for (std::uint32_t id = 0; id < count; ++id) {
        platform::JOYCAPSW caps{};
        if (platform::joyGetDevCapsW(id, &caps, sizeof caps) != platform::JOYERR_NOERROR) {
            continue;
        }
        const int device_id = static_cast<int>(id);
        caps_cache_[device_id] = caps;
        std::string name = platform::utf16_field_to_utf8(caps.szPname, platform::MAXPNAMELEN);
        if (name.empty()) name = "Joystick " + std::to_string(device_id);
        devices.push_back(DeviceInfo{device_id, std::move(name)});
    }
    return devices;
}

std::optional<InputState> JoystickManager::poll(std::optional<int> id) const {
    if (!id || *id < 0) return std::nullopt;
    platform::JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = platform::JOY_RETURNALL;
    if (platform::joyGetPosEx(static_cast<std::uint32_t>(*id), &info) != platform::JOYERR_NOERROR) {
        return std::nullopt;
    }

    std::int64_t x_low = 0, x_high = 65535, y_low = 0, y_high = 65535;
    if (const platform::JOYCAPSW* caps = cached_caps(*id)) {
        x_low = caps->wXmin, x_high = caps->wXmax;
        y_low = caps->wYmin, y_high = caps->wYmax;
    }
    InputState state;
    state.buttons_mask = info.dwButtons;
    state.pov = info.dwPOV;
    state.x = _normalize_axis(info.dwXpos, x_low, x_high);
    state.y = _normalize_axis(info.dwYpos, y_low, y_high);
    return state;
}

double JoystickManager::_normalize_axis(std::int64_t value, std::int64_t low, std::int64_t high) {
    // The differences are exact in 64 bits; value - midpoint = (value - low) - span / 2.
    const std::int64_t span = std::max<std::int64_t>(high - low, 1);
    const double half = static_cast<double>(span) / 2.0;
    const double normalised = (static_cast<double>(value - low) - half) / half;
    return clamp(normalised, -1.0, 1.0);
}

const platform::JOYCAPSW* JoystickManager::cached_caps(int id) const {
    const auto it = caps_cache_.find(id);
    return it == caps_cache_.end() ? nullptr : &it->second;
}

}  // namespace zorodiv
