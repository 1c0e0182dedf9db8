#pragma once
// What one poll of a joystick gives, and one entry of the device list.
#include "platform/pad_source.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zorodiv {

struct InputState {
    std::uint32_t buttons_mask = 0;                 // bit n set while button n is down
    std::uint32_t pov = platform::JOY_POVCENTERED;  // hundredths of a degree from up; 65535 centred
    double x = 0.0;                                 // -1 full left .. +1 full right
    double y = 0.0;                                 // -1 full up .. +1 full down
    // Drift-corrected axes, added by InputInterpreter::prepare_state.
    std::optional<double> x_adj;
    std::optional<double> y_adj;
    // Every axis the device reports, normalised like x and y (x and y are the first two, or a
    // known pad's left stick); axes the device lacks read 0.
    std::array<double, platform::MAX_PAD_AXES> axes{};
    // How far this device's stick reaches (1 = the full range), as its calibration learnt it;
    // the main loop sets it on the prepared state. Only the stick's drawing uses it.
    double stick_reach = 1.0;

    bool operator==(const InputState&) const = default;
};

struct DeviceInfo {
    int id = 0;
    std::string name;

    // "{id}: {name}", as the device selectors show it.
    std::string label() const { return std::to_string(id) + ": " + name; }
    bool operator==(const DeviceInfo&) const = default;
};

}  // namespace zorodiv
