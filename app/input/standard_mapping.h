#pragma once
// Pads the system's controller database knows start on a mapping made from their standard
// controls (the face button at the bottom, the right shoulder, ...) instead of the profile's
// default button numbers. The mapping still names the device's raw inputs, so a calibration
// saved over it means what it always meant.
//
// A standard control may lie on something other than a button: the N64's C buttons on the
// right stick, a trigger on an axis. In a mapping such an input has a number below zero, a
// range that no mapping file holds (files give buttons 0 and up).
#include "input/input_state.h"
#include "input/joystick_manager.h"
#include "model/profile.h"
#include "model/settings.h"
#include "platform/pad_source.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorodiv {

// What a profile control is put on.
struct StandardSource {
    enum class Kind { button, axis_low, axis_high };  // axis_low: the axis pushed to its negative end
    Kind kind = Kind::button;
    platform::StandardButton button = platform::StandardButton::south;
    platform::StandardAxis axis = platform::StandardAxis::left_x;
};

// One row of the table: a control of a profile and the standard control it starts on.
struct StandardRow {
    std::string_view profile;
    std::string_view control;
    StandardSource source;
};

// The whole table, profile by profile in selector order. The d-pad is not in it: the four
// directions always come from the d-pad (and the left stick), see read_standard_layout.
const std::vector<StandardRow>& standard_table();

// The mapping a known device starts on for a profile: each control of the table put on the
// raw input the device's layout names. Controls the device lacks are left out (unmapped until
// calibrated). nullopt for a profile the table does not cover (a profile only a file defines).
std::optional<ButtonMap> standard_mapping(std::string_view profile_key, const platform::StandardLayout& layout);

// The settings' start mapping for the devices `manager` lists: standard_mapping for those the
// database knows. `manager` must outlive the settings' use of it.
Settings::StartMapping known_pad_start_mapping(const JoystickManager& manager);

// Mapping numbers of inputs other than buttons: one direction of the first hat (up 1, right 2,
// down 4, left 8), or one end of an axis.
int hat_input(int direction_bit);
int axis_input(int axis, bool high);
// Whether such an input is held in `state`: a hat direction while the hat points that way
// (diagonals included), an axis end while the axis is past BOUND_AXIS_THRESHOLD toward it.
// Any other number below zero is never held.
bool bound_input_pressed(const InputState& state, int input);
// A bit 0..15 for each such input, to follow them in a mask like the buttons; -1 for other
// numbers.
int bound_input_bit(int input);
// The mask of those inputs of `mapping` that are held in `state`.
std::uint32_t bound_inputs_held(const InputState& state, const ButtonMap& mapping);
inline constexpr double BOUND_AXIS_THRESHOLD = 0.4;

// Folds what a known device's layout says into a raw reading: a d-pad the device reports as
// buttons or axes is given as the hat (so the directions light as for every other pad), and a
// left stick that is not on the first two axes is given as x and y. The buttons stay as the
// device numbers them.
void read_standard_layout(InputState& state, const platform::StandardLayout& layout);

}  // namespace zorodiv
