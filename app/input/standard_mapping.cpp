#include "input/standard_mapping.h"

#include <cmath>

namespace zorodiv {
namespace {

using platform::PadBinding;
using platform::StandardAxis;
using platform::StandardButton;
using Kind = StandardSource::Kind;

constexpr StandardSource button(StandardButton b) {
    return {Kind::button, b, StandardAxis::left_x};
}
constexpr StandardSource low(StandardAxis a) {
    return {Kind::axis_low, StandardButton::south, a};
}
constexpr StandardSource high(StandardAxis a) {
    return {Kind::axis_high, StandardButton::south, a};
}

constexpr StandardButton SOUTH = StandardButton::south;
constexpr StandardButton EAST = StandardButton::east;
constexpr StandardButton WEST = StandardButton::west;
constexpr StandardButton NORTH = StandardButton::north;
constexpr StandardButton BACK = StandardButton::back;
constexpr StandardButton START = StandardButton::start;
constexpr StandardButton LEFT_SHOULDER = StandardButton::left_shoulder;
constexpr StandardButton RIGHT_SHOULDER = StandardButton::right_shoulder;

// Hat direction bits, as PadBinding and SDL give them.
constexpr int HAT_UP = 1;
constexpr int HAT_RIGHT = 2;
constexpr int HAT_DOWN = 4;
constexpr int HAT_LEFT = 8;

// Mapping numbers below zero: -1 - bit for the hat's four directions (bit 0..3), and
// AXIS_BASE - (2 x axis + end) for the ends of the axes.
constexpr int AXIS_BASE = -16;

int hat_bit_index(int direction_bit) {
    switch (direction_bit) {
        case HAT_UP:
            return 0;
        case HAT_RIGHT:
            return 1;
        case HAT_DOWN:
            return 2;
        case HAT_LEFT:
            return 3;
        default:
            return -1;
    }
}

// The hat's value in hundredths of a degree for a set of direction bits; centred for none and
// for impossible sets (up and down at once).
std::uint32_t pov_of(int bits) {
    switch (bits) {
        case HAT_UP:
            return 0;
        case HAT_UP | HAT_RIGHT:
            return 4500;
        case HAT_RIGHT:
            return 9000;
        case HAT_DOWN | HAT_RIGHT:
            return 13500;
        case HAT_DOWN:
            return 18000;
        case HAT_DOWN | HAT_LEFT:
            return 22500;
        case HAT_LEFT:
            return 27000;
        case HAT_UP | HAT_LEFT:
            return 31500;
        default:
            return platform::JOY_POVCENTERED;
    }
}

// The direction bits the hat points to (the nearest of its eight positions).
int hat_bits(std::uint32_t pov) {
    static constexpr int SECTORS[] = {HAT_UP,   HAT_UP | HAT_RIGHT,  HAT_RIGHT, HAT_DOWN | HAT_RIGHT,
                                      HAT_DOWN, HAT_DOWN | HAT_LEFT, HAT_LEFT,  HAT_UP | HAT_LEFT};
    if (pov >= 36000) return 0;
    return SECTORS[((pov + 2250) / 4500) % 8];
}

double axis_value(const InputState& state, int axis) {
    return axis >= 0 && axis < static_cast<int>(state.axes.size()) ? state.axes[static_cast<std::size_t>(axis)]
                                                                    : 0.0;
}

// The mapping number of the raw input a binding names, at the given end for an axis; nullopt
// when the device has no such control or it lies where a state cannot read it.
std::optional<int> input_of(const PadBinding& binding, bool high_end) {
    switch (binding.kind) {
        case PadBinding::Kind::button:
            if (binding.index >= 0 && binding.index < platform::MAX_PAD_BUTTONS) return binding.index;
            return std::nullopt;
        case PadBinding::Kind::axis:
            if (binding.index >= 0 && binding.index < static_cast<int>(platform::MAX_PAD_AXES))
                return axis_input(binding.index, high_end);
            return std::nullopt;
        case PadBinding::Kind::hat:
            // Only the first hat is read, and only one of its directions names one input.
            if (binding.index == 0 && hat_bit_index(binding.hat_mask) >= 0) return hat_input(binding.hat_mask);
            return std::nullopt;
        case PadBinding::Kind::none:
            break;
    }
    return std::nullopt;
}

// Whether the raw input a binding names is held, its "pressed" end being `high_end` for an axis.
bool binding_held(const InputState& state, const PadBinding& binding, bool high_end) {
    const std::optional<int> input = input_of(binding, high_end);
    if (!input) return false;
    if (*input >= 0) return ((state.buttons_mask >> *input) & 1u) != 0;
    return bound_input_pressed(state, *input);
}

}  // namespace

const std::vector<StandardRow>& standard_table() {
    // Face buttons by where they sit on the console's pad; the sixth button of the Sega pads on
    // the shoulders, the Saturn's and the PlayStation's back buttons on the triggers, the N64's
    // C buttons on the right stick.
    static const std::vector<StandardRow> table = {
        {"genesis", "a", button(SOUTH)},
        {"genesis", "b", button(EAST)},
        {"genesis", "c", button(RIGHT_SHOULDER)},
        {"genesis", "x", button(WEST)},
        {"genesis", "y", button(NORTH)},
        {"genesis", "z", button(LEFT_SHOULDER)},
        {"genesis", "start", button(START)},

        {"snes", "b", button(SOUTH)},
        {"snes", "a", button(EAST)},
        {"snes", "y", button(WEST)},
        {"snes", "x", button(NORTH)},
        {"snes", "l", button(LEFT_SHOULDER)},
        {"snes", "r", button(RIGHT_SHOULDER)},
        {"snes", "select", button(BACK)},
        {"snes", "start", button(START)},

        {"n64", "a", button(SOUTH)},
        {"n64", "b", button(WEST)},
        {"n64", "cLeft", low(StandardAxis::right_x)},
        {"n64", "cUp", low(StandardAxis::right_y)},
        {"n64", "cRight", high(StandardAxis::right_x)},
        {"n64", "cDown", high(StandardAxis::right_y)},
        {"n64", "z", high(StandardAxis::left_trigger)},
        {"n64", "start", button(START)},

        {"ps1", "cross", button(SOUTH)},
        {"ps1", "circle", button(EAST)},
        {"ps1", "square", button(WEST)},
        {"ps1", "triangle", button(NORTH)},
        {"ps1", "select", button(BACK)},
        {"ps1", "start", button(START)},
        {"ps1", "l1", button(LEFT_SHOULDER)},
        {"ps1", "r1", button(RIGHT_SHOULDER)},
        {"ps1", "l2", high(StandardAxis::left_trigger)},
        {"ps1", "r2", high(StandardAxis::right_trigger)},

        {"gameboy", "b", button(SOUTH)},
        {"gameboy", "a", button(EAST)},
        {"gameboy", "select", button(BACK)},
        {"gameboy", "start", button(START)},

        {"gamegear", "1", button(SOUTH)},
        {"gamegear", "2", button(EAST)},
        {"gamegear", "start", button(START)},

        {"saturn", "a", button(SOUTH)},
        {"saturn", "b", button(EAST)},
        {"saturn", "c", button(RIGHT_SHOULDER)},
        {"saturn", "x", button(WEST)},
        {"saturn", "y", button(NORTH)},
        {"saturn", "z", button(LEFT_SHOULDER)},
        {"saturn", "l", high(StandardAxis::left_trigger)},
        {"saturn", "r", high(StandardAxis::right_trigger)},
        {"saturn", "start", button(START)},
    };
    return table;
}

std::optional<ButtonMap> standard_mapping(std::string_view profile_key, const platform::StandardLayout& layout) {
    std::optional<ButtonMap> mapping;
    for (const StandardRow& row : standard_table()) {
        if (row.profile != profile_key) continue;
        if (!mapping) mapping.emplace();
        const StandardSource& source = row.source;
        // A trigger the device has as a button is that button, whichever end is asked for.
        const std::optional<int> input =
            source.kind == Kind::button ? input_of(layout[source.button], true)
                                        : input_of(layout[source.axis], source.kind == Kind::axis_high);
        if (input) mapping->emplace_back(std::string(row.control), *input);
    }
    return mapping;
}

Settings::StartMapping known_pad_start_mapping(const JoystickManager& manager) {
    return [&manager](const Profile& profile, int device_id) -> std::optional<ButtonMap> {
        const platform::PadInfo* device = manager.cached_device(device_id);
        if (device == nullptr || !device->standard) return std::nullopt;
        return standard_mapping(profile.key, *device->standard);
    };
}

int hat_input(int direction_bit) {
    return -1 - hat_bit_index(direction_bit);
}

int axis_input(int axis, bool high) {
    return AXIS_BASE - (2 * axis + (high ? 1 : 0));
}

bool bound_input_pressed(const InputState& state, int input) {
    if (input >= -4 && input <= -1) return (hat_bits(state.pov) & (1 << (-1 - input))) != 0;
    const int code = AXIS_BASE - input;  // 2 x axis + end
    if (code < 0 || code >= 2 * static_cast<int>(platform::MAX_PAD_AXES)) return false;
    const double value = axis_value(state, code / 2);
    return code % 2 == 1 ? value > BOUND_AXIS_THRESHOLD : value < -BOUND_AXIS_THRESHOLD;
}

int bound_input_bit(int input) {
    if (input >= -4 && input <= -1) return -1 - input;
    const int code = AXIS_BASE - input;
    if (code < 0 || code >= 2 * static_cast<int>(platform::MAX_PAD_AXES)) return -1;
    return 4 + code;
}

std::uint32_t bound_inputs_held(const InputState& state, const ButtonMap& mapping) {
    std::uint32_t held = 0;
    for (const auto& [control, input] : mapping) {
        const int bit = bound_input_bit(input);
        if (bit >= 0 && bound_input_pressed(state, input)) held |= 1u << bit;
    }
    return held;
}

void read_standard_layout(InputState& state, const platform::StandardLayout& layout) {
    const PadBinding& left_x = layout[StandardAxis::left_x];
    const PadBinding& left_y = layout[StandardAxis::left_y];
    if (left_x.kind == PadBinding::Kind::axis && left_y.kind == PadBinding::Kind::axis) {
        state.x = axis_value(state, left_x.index);
        state.y = axis_value(state, left_y.index);
    }
    // The d-pad on the hat is read as it is; elsewhere its held directions become the hat, as
    // long as the hat itself is centred.
    if (state.pov != platform::JOY_POVCENTERED) return;
    int bits = 0;
    const std::pair<StandardButton, int> DPAD[] = {{StandardButton::dpad_up, HAT_UP},
                                                   {StandardButton::dpad_right, HAT_RIGHT},
                                                   {StandardButton::dpad_down, HAT_DOWN},
                                                   {StandardButton::dpad_left, HAT_LEFT}};
    for (const auto& [control, bit] : DPAD) {
        const PadBinding& binding = layout[control];
        if (binding.kind == PadBinding::Kind::hat) continue;
        // A d-pad on an axis: up and left at its negative end.
        if (binding_held(state, binding, bit == HAT_RIGHT || bit == HAT_DOWN)) bits |= bit;
    }
    state.pov = pov_of(bits);
}

}  // namespace zorodiv
