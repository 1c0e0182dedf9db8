// Game controllers through SDL2's joysticks. Each device gets an id in the order SDL lists
// them; the ids are fixed at each list_devices(). Axes are given as 0..65535 (SDL's
// -32768..32767 moved up), the range winmm drivers report, so that a position reads the same on
// every system.
#include "platform/joystick_text.h"
#include "platform/pad_source.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorodiv::platform {
namespace {

// Hat position from SDL's direction bits (up 1, right 2, down 4, left 8) to hundredths of a
// degree clockwise from up; impossible combinations count as centred.
std::uint32_t pov_from_hat(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return JOY_POVCENTERED;
    }
}

// The name as SDL gives it, cut to MAX_PAD_NAME_UNITS UTF-16 units.
std::string pad_name(const char* name) {
    char16_t field[MAX_PAD_NAME_UNITS + 1];
    utf8_to_utf16_field(name != nullptr ? name : "", field, MAX_PAD_NAME_UNITS + 1);
    return utf16_field_to_utf8(field, MAX_PAD_NAME_UNITS + 1);
}

// SDL's joystick lock for one operation: the program may read a pad on one thread while it lists
// devices on another, and SDL itself (or another user of its joysticks) may update them.
class JoystickLock {
public:
    JoystickLock() { SDL_LockJoysticks(); }
    ~JoystickLock() { SDL_UnlockJoysticks(); }
    JoystickLock(const JoystickLock&) = delete;
    JoystickLock& operator=(const JoystickLock&) = delete;
};

// A device's name: the controller database's where it knows the device, else the driver's.
std::string device_name(int index) {
    if (SDL_IsGameController(index)) {
        if (const char* name = SDL_GameControllerNameForIndex(index)) return pad_name(name);
    }
    return pad_name(SDL_JoystickNameForIndex(index));
}

PadBinding binding_of(const SDL_GameControllerButtonBind& bind) {
    switch (bind.bindType) {
        case SDL_CONTROLLER_BINDTYPE_BUTTON:
            return {PadBinding::Kind::button, bind.value.button, 0};
        case SDL_CONTROLLER_BINDTYPE_AXIS:
            return {PadBinding::Kind::axis, bind.value.axis, 0};
        case SDL_CONTROLLER_BINDTYPE_HAT:
            return {PadBinding::Kind::hat, bind.value.hat.hat, bind.value.hat.hat_mask};
        default:
            return {};
    }
}

// Where the controller database puts the standard controls of the device at `index`, or
// nothing when the database does not know it.
std::optional<StandardLayout> standard_layout(int index) {
    if (!SDL_IsGameController(index)) return std::nullopt;
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    if (controller == nullptr) return std::nullopt;
    static constexpr SDL_GameControllerButton BUTTONS[] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
        SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
        SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    };
    static constexpr SDL_GameControllerAxis AXES[] = {
        SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,        SDL_CONTROLLER_AXIS_RIGHTX,
        SDL_CONTROLLER_AXIS_RIGHTY,      SDL_CONTROLLER_AXIS_TRIGGERLEFT,  SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
    };
    static_assert(std::size(BUTTONS) == static_cast<std::size_t>(StandardButton::count));
    static_assert(std::size(AXES) == static_cast<std::size_t>(StandardAxis::count));
    StandardLayout layout;
    const char* name = SDL_GameControllerName(controller);
    layout.name = pad_name(name != nullptr ? name : SDL_JoystickNameForIndex(index));
    for (std::size_t b = 0; b < std::size(BUTTONS); ++b)
        layout.buttons[b] = binding_of(SDL_GameControllerGetBindForButton(controller, BUTTONS[b]));
    for (std::size_t a = 0; a < std::size(AXES); ++a)
        layout.axes[a] = binding_of(SDL_GameControllerGetBindForAxis(controller, AXES[a]));
    SDL_GameControllerClose(controller);  // the joystick itself stays open
    return layout;
}

// An opened joystick and how much of it a state reads.
struct OpenPad {
    SDL_Joystick* joystick = nullptr;
    int axes = 0;     // at most MAX_PAD_AXES
    int buttons = 0;  // at most MAX_PAD_BUTTONS
    bool hat = false;
};

class SdlPadSource final : public PadSource {
public:
    std::vector<PadInfo> list_devices() override {
        std::vector<PadInfo> devices;
        if (!ensure_initialised()) return devices;
        const JoystickLock lock;
        SDL_JoystickUpdate();  // also detects devices attached or removed since the last call
        refresh_slots();
        for (std::size_t id = 0; id < slots_.size(); ++id) {
            if (const OpenPad* pad = device(static_cast<int>(id))) {
                devices.push_back(describe(static_cast<int>(id), pad->joystick));
            }
        }
        return devices;
    }

    std::optional<PadState> read_state(int id) override {
        if (!ensure_initialised()) return std::nullopt;
        const JoystickLock lock;
        SDL_JoystickUpdate();
        const OpenPad* pad = device(id);
        if (pad == nullptr) return std::nullopt;

        PadState state;
        for (int a = 0; a < pad->axes; ++a) {
            state.axes[static_cast<std::size_t>(a)] = SDL_JoystickGetAxis(pad->joystick, a) + 32768;
        }
        for (std::size_t a = static_cast<std::size_t>(pad->axes); a < MAX_PAD_AXES; ++a)
            state.axes[a] = 32768;
        for (int b = 0; b < pad->buttons; ++b) {
            if (SDL_JoystickGetButton(pad->joystick, b) != 0) state.buttons |= 1u << b;
        }
        if (pad->hat) state.pov = pov_from_hat(SDL_JoystickGetHat(pad->joystick, 0));
        return state;
    }

    std::vector<PadEvent> take_device_events() override {
        if (!ensure_initialised()) return {};
        const JoystickLock lock;
        SDL_JoystickUpdate();
        const int n = SDL_NumJoysticks();
        if (same_devices(n)) return {};
        PadNames present;
        for (int i = 0; i < n; ++i) {
            const auto instance = static_cast<std::uint32_t>(SDL_JoystickGetDeviceInstanceID(i));
            // A device keeps its name while connected; the database is asked once per device.
            const auto known = announced_.find(instance);
            present.emplace(instance, known != announced_.end() ? known->second : device_name(i));
        }
        return device_changes(std::exchange(announced_, present), present);
    }

    std::string input_node(int id) override {
#if SDL_VERSION_ATLEAST(2, 24, 0)
        if (!ensure_initialised()) return {};
        const JoystickLock lock;
        const OpenPad* pad = device(id);
        const char* path = pad != nullptr ? SDL_JoystickPath(pad->joystick) : nullptr;
        // Only an evdev node, which SDL reads itself and which tells every reader of every
        // report. SDL's other drivers give other paths (hidraw, or none for a virtual pad).
        if (path != nullptr && std::string_view(path).starts_with("/dev/input/event")) return path;
#else
        (void)id;
#endif
        return {};
    }

private:
    bool ensure_initialised() {
        if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && initialised_) return true;
        // First use, or someone shut SDL down under us: start again from nothing.
        open_.clear();
        slots_.clear();
        announced_.clear();
        listed_ = false;
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // read while unfocused
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");                // leave Ctrl+C to the program
        initialised_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        // Nobody drains SDL's event queue: read the state directly instead of queueing events.
        if (initialised_) SDL_JoystickEventState(SDL_IGNORE);
        // The controller database is read only for how known pads are laid out.
        if (initialised_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) SDL_GameControllerEventState(SDL_IGNORE);
        return initialised_;
    }

    void refresh_slots() {
        const int n = std::max(SDL_NumJoysticks(), 0);
        slots_.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            slots_[static_cast<std::size_t>(i)] = SDL_JoystickGetDeviceInstanceID(i);
        }
        listed_ = true;
    }

    // The open joystick at `id`, or nullptr when the id is unknown or its device has gone.
    const OpenPad* device(int id) {
        if (!listed_) refresh_slots();
        if (id < 0 || static_cast<std::size_t>(id) >= slots_.size()) return nullptr;
        const SDL_JoystickID instance = slots_[static_cast<std::size_t>(id)];
        if (auto it = open_.find(instance); it != open_.end()) {
            if (SDL_JoystickGetAttached(it->second.joystick)) return &it->second;
            SDL_JoystickClose(it->second.joystick);
            open_.erase(it);
            return nullptr;
        }
        const int index = device_index(instance);
        if (index < 0) return nullptr;
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (joystick == nullptr) return nullptr;
        // What a state reads, counted once: a device does not change its shape while attached.
        const OpenPad pad{joystick,
                          std::clamp(SDL_JoystickNumAxes(joystick), 0, static_cast<int>(MAX_PAD_AXES)),
                          std::clamp(SDL_JoystickNumButtons(joystick), 0, MAX_PAD_BUTTONS),
                          SDL_JoystickNumHats(joystick) > 0};
        return &open_.emplace(instance, pad).first->second;
    }

    static PadInfo describe(int id, SDL_Joystick* joystick) {
        PadInfo info;
        info.id = id;
        info.instance = static_cast<std::uint32_t>(SDL_JoystickInstanceID(joystick));
        info.name = pad_name(SDL_JoystickName(joystick));
        info.buttons = std::clamp(SDL_JoystickNumButtons(joystick), 0, MAX_PAD_BUTTONS);
        info.axes = std::clamp(SDL_JoystickNumAxes(joystick), 0, static_cast<int>(MAX_PAD_AXES));
        info.hats = std::max(SDL_JoystickNumHats(joystick), 0);
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
        info.identity = {guid, SDL_JoystickGetVendor(joystick), SDL_JoystickGetProduct(joystick)};
        const int index = device_index(SDL_JoystickInstanceID(joystick));
        if (index >= 0) info.standard = standard_layout(index);
        if (info.standard) info.name = info.standard->name;
        return info;  // every axis keeps the default range 0..65535
    }

    // Whether SDL lists the `n` devices announced last (lock held): the usual answer, given
    // without making a list.
    bool same_devices(int n) const {
        if (n < 0 || static_cast<std::size_t>(n) != announced_.size()) return false;
        for (int i = 0; i < n; ++i) {
            if (!announced_.contains(static_cast<std::uint32_t>(SDL_JoystickGetDeviceInstanceID(i)))) return false;
        }
        return true;
    }

    static int device_index(SDL_JoystickID instance) {
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
        }
        return -1;
    }

    bool initialised_ = false;
    bool listed_ = false;
    std::vector<SDL_JoystickID> slots_;                 // id -> SDL instance
    std::unordered_map<SDL_JoystickID, OpenPad> open_;  // kept open once used
    PadNames announced_;                                // by take_device_events
};

}  // namespace

PadSource& system_pad_source() {
    static SdlPadSource source;
    return source;
}

}  // namespace zorodiv::platform
