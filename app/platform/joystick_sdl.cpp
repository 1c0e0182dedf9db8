// Joysticks through SDL2 where winmm is not available. Each SDL joystick gets an id in the
// order SDL lists them; the ids are fixed at each joyGetNumDevs(), so a device removed since
// then fails its polls instead of its id silently passing to the next device.
#include "platform/joystick_text.h"
#include "platform/winmm_joystick.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <vector>

namespace zorodiv::platform {
namespace {

constexpr int MAX_BUTTONS = 32;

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

// SDL's -32768..32767 onto 0..65535.
std::uint32_t axis_position(SDL_Joystick* joystick, int axis) {
    return static_cast<std::uint32_t>(SDL_JoystickGetAxis(joystick, axis) + 32768);
}

class SdlJoysticks {
public:
    static SdlJoysticks& instance() {
        static SdlJoysticks joysticks;
        return joysticks;
    }

    std::uint32_t count() {
        if (!ensure_initialised()) return 0;
        SDL_JoystickUpdate();  // also detects devices attached or removed since the last call
        refresh_slots();
        return static_cast<std::uint32_t>(slots_.size());
    }

    // The open joystick at `id` with its state brought up to date, or nullptr when the id is
    // unknown or its device has gone.
    SDL_Joystick* updated_device(std::uint32_t id) {
        if (!ensure_initialised()) return nullptr;
        SDL_JoystickUpdate();
        return device(id);
    }

    // The open joystick at `id`, or nullptr when the id is unknown or its device has gone.
    SDL_Joystick* device(std::uint32_t id) {
        if (!ensure_initialised()) return nullptr;
        if (!listed_) refresh_slots();
        if (id >= slots_.size()) return nullptr;
        const SDL_JoystickID instance = slots_[id];
        if (auto it = open_.find(instance); it != open_.end()) {
            if (SDL_JoystickGetAttached(it->second)) return it->second;
            SDL_JoystickClose(it->second);
            open_.erase(it);
            return nullptr;
        }
        const int index = device_index(instance);
        if (index < 0) return nullptr;
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (joystick != nullptr) open_.emplace(instance, joystick);
        return joystick;
    }

private:
    SdlJoysticks() = default;

    bool ensure_initialised() {
        if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && initialised_) return true;
        // First use, or someone shut SDL down under us: start again from nothing.
        open_.clear();
        slots_.clear();
        listed_ = false;
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // read while unfocused
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");                // leave Ctrl+C to the program
        initialised_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        // Nobody drains SDL's event queue: read the state directly instead of queueing events.
        if (initialised_) SDL_JoystickEventState(SDL_IGNORE);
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

    static int device_index(SDL_JoystickID instance) {
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
        }
        return -1;
    }

    bool initialised_ = false;
    bool listed_ = false;
    std::vector<SDL_JoystickID> slots_;                       // id -> SDL instance
    std::unordered_map<SDL_JoystickID, SDL_Joystick*> open_;  // kept open once used
};

}  // namespace

std::uint32_t joyGetNumDevs() {
    return SdlJoysticks::instance().count();
}

MMRESULT joyGetDevCapsW(std::uint32_t id, JOYCAPSW* caps, std::uint32_t size) {
    if (caps == nullptr || size != sizeof(JOYCAPSW)) return JOYERR_PARMS;
    SDL_Joystick* joystick = SdlJoysticks::instance().device(id);
    if (joystick == nullptr) return JOYERR_UNPLUGGED;

    *caps = JOYCAPSW{};
    const char* name = SDL_JoystickName(joystick);
    utf8_to_utf16_field(name != nullptr ? name : "", caps->szPname, MAXPNAMELEN);
    caps->wXmax = 65535;
    caps->wYmax = 65535;
    caps->wZmax = 65535;
    caps->wNumButtons =
        static_cast<std::uint32_t>(std::clamp(SDL_JoystickNumButtons(joystick), 0, MAX_BUTTONS));
    caps->wMaxButtons = MAX_BUTTONS;
    caps->wNumAxes = static_cast<std::uint32_t>(std::max(SDL_JoystickNumAxes(joystick), 0));
    caps->wMaxAxes = 6;
    return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(std::uint32_t id, JOYINFOEX* info) {
    if (info == nullptr || info->dwSize != sizeof(JOYINFOEX)) return JOYERR_PARMS;
    SDL_Joystick* joystick = SdlJoysticks::instance().updated_device(id);
    if (joystick == nullptr) return JOYERR_UNPLUGGED;

    info->dwXpos = axis_position(joystick, 0);
    info->dwYpos = axis_position(joystick, 1);
    info->dwZpos = info->dwRpos = info->dwUpos = info->dwVpos = 32768;
    std::uint32_t mask = 0;
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), MAX_BUTTONS);
    for (int b = 0; b < buttons; ++b) {
        if (SDL_JoystickGetButton(joystick, b) != 0) mask |= 1u << b;
    }
    info->dwButtons = mask;
    info->dwButtonNumber = static_cast<std::uint32_t>(std::popcount(mask));
    info->dwPOV =
        SDL_JoystickNumHats(joystick) > 0 ? pov_from_hat(SDL_JoystickGetHat(joystick, 0)) : JOY_POVCENTERED;
    return JOYERR_NOERROR;
}

}  // namespace zorodiv::platform
