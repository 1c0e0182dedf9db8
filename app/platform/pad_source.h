#pragma once
// Game controllers as the program sees them: a list of devices, the state of one of them, and
// word of devices that came or went. The build picks one backend: winmm's joystick service on
// Windows (pad_source_winmm.cpp), SDL2's joysticks elsewhere (pad_source_sdl.cpp).
//
// A device's id is its place in the system's list when the list was last made: the backend
// fixes the ids at every list_devices(), so that a device removed since then fails its reads
// instead of its id silently passing to another device. The program stores and shows these
// ids; `instance` and `identity` are there for what needs to follow one device across lists.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv::platform {

// The hat's value while no direction is held; otherwise hundredths of a degree clockwise from
// up (0, 4500, ... 31500).
inline constexpr std::uint32_t JOY_POVCENTERED = 65535;

// Axes a state carries at most: X, Y, Z, R, U and V.
inline constexpr std::size_t MAX_PAD_AXES = 6;
// Buttons a state carries at most (one bit each).
inline constexpr int MAX_PAD_BUTTONS = 32;
// A device's name holds at most this many UTF-16 code units (the Windows driver's limit, kept
// by every backend so that a pad is named alike everywhere).
inline constexpr std::size_t MAX_PAD_NAME_UNITS = 31;

// The raw positions one axis reports run from `low` to `high`.
struct AxisRange {
    std::int64_t low = 0;
    std::int64_t high = 65535;
    bool operator==(const AxisRange&) const = default;
};

// What tells one model of device from another where the system knows it; empty or 0 where not.
struct PadIdentity {
    std::string guid;          // the system's identifier of the model, as text (SDL's GUID)
    std::uint16_t vendor = 0;  // USB vendor id, or the driver's manufacturer id
    std::uint16_t product = 0;
    bool operator==(const PadIdentity&) const = default;
};

// Where one standard control of a known device lies among its raw inputs.
struct PadBinding {
    enum class Kind : std::uint8_t { none, button, axis, hat };
    Kind kind = Kind::none;
    int index = 0;     // the button, axis or hat number
    int hat_mask = 0;  // for a hat: the direction bits, up 1, right 2, down 4, left 8
    bool operator==(const PadBinding&) const = default;
};

// The controls of the common modern pad: four face buttons named by where they sit, the
// middle buttons, the shoulders, the d-pad, two sticks and two triggers.
enum class StandardButton : std::uint8_t {
    south, east, west, north, back, guide, start, left_stick, right_stick,
    left_shoulder, right_shoulder, dpad_up, dpad_down, dpad_left, dpad_right, count
};
enum class StandardAxis : std::uint8_t { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };

// A device the system's controller database knows: its name there, and where each of its
// standard controls sits among the raw buttons, axes and hat a state reports. Controls the
// device lacks stay Kind::none.
struct StandardLayout {
    std::string name;  // UTF-8, at most MAX_PAD_NAME_UNITS UTF-16 units
    std::array<PadBinding, static_cast<std::size_t>(StandardButton::count)> buttons{};
    std::array<PadBinding, static_cast<std::size_t>(StandardAxis::count)> axes{};

    const PadBinding& operator[](StandardButton b) const { return buttons[static_cast<std::size_t>(b)]; }
    const PadBinding& operator[](StandardAxis a) const { return axes[static_cast<std::size_t>(a)]; }
    bool operator==(const StandardLayout&) const = default;
};

struct PadInfo {
    int id = 0;
    // Stays the same while the device stays connected, never reused within a run (where the
    // system allows: winmm knows only its slots, so there it is the slot).
    std::uint32_t instance = 0;
    std::string name;  // UTF-8, at most MAX_PAD_NAME_UNITS UTF-16 units; may be empty
    int buttons = 0;   // at most MAX_PAD_BUTTONS
    int axes = 0;      // at most MAX_PAD_AXES
    int hats = 0;      // the first one is read
    std::array<AxisRange, MAX_PAD_AXES> axis_ranges{};
    PadIdentity identity;
    // Only for a device the system's controller database knows (never under winmm); `name`
    // then is the database's name.
    std::optional<StandardLayout> standard;
};

// One reading of a device.
struct PadState {
    std::array<std::int64_t, MAX_PAD_AXES> axes{};  // raw, within the device's AxisRange
    std::uint32_t buttons = 0;                      // bit n set while button n is down
    std::uint32_t pov = JOY_POVCENTERED;            // the first hat
};

struct PadEvent {
    enum class Change { added, removed };
    Change change = Change::added;
    std::uint32_t instance = 0;  // as in PadInfo
    std::string name;
    bool operator==(const PadEvent&) const = default;
};

// A source is called by one thread at a time; the program may call it from more than one (the
// input thread reads while the main loop lists), one after the other.
class PadSource {
public:
    virtual ~PadSource() = default;

    // Makes the list anew, taking devices attached or removed since the last call into
    // account, and fixes the ids until the next call. Returns every device that answers, in
    // ascending id order; an id whose device does not answer is left out (ids may have gaps).
    // Never fails: no joystick service gives an empty list.
    virtual std::vector<PadInfo> list_devices() = 0;

    // The device's state now, or nullopt when the id is not in the last list (or, before any
    // list, not in the system's) or its device no longer answers. Cheap: meant to be called
    // every main-loop round.
    virtual std::optional<PadState> read_state(int id) = 0;

    // Devices attached and removed since the previous call, oldest first; the first call
    // reports every device present as added. Does not change the ids: a later list_devices()
    // gives the new ones. Cheap enough for every main-loop round: a backend whose scan is costly
    // looks at most now and then and answers with no events in between.
    virtual std::vector<PadEvent> take_device_events() = 0;

    // A file that becomes readable whenever the device at `id` reports a change, to every
    // program that opens it, so that a reader may sleep until then (see input_wait.h); empty
    // where the device can only be read on a timer (the default).
    virtual std::string input_node(int id) {
        (void)id;
        return {};
    }
};

// The build's backend, made at the first call; lives as long as the process.
PadSource& system_pad_source();

// The devices present, by instance, with their names.
using PadNames = std::map<std::uint32_t, std::string>;
// The events that lead from `before` to `now`: the added ones, then the removed ones, each in
// instance order (for the backends' take_device_events).
std::vector<PadEvent> device_changes(const PadNames& before, const PadNames& now);

}  // namespace zorodiv::platform
