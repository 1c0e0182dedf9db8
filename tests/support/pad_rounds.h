#pragma once
// Moves rolled on a virtual pad through a program's main loop, one round per input step.
#include "support/virtual_pad.h"

#include <SDL.h>

#include <functional>
#include <string_view>

namespace zorodiv::test {

inline constexpr Sint16 FULL_AXIS = 32767;

// One main-loop round with the stick at (x, y) and `button` (0: genesis "a") up or down.
inline void pad_round(VirtualPad& pad, const std::function<void()>& round, Sint16 x, Sint16 y,
                      bool pressed = false, int button = 0) {
    pad.set_axis(0, x);
    pad.set_axis(1, y);
    pad.set_button(button, pressed);
    round();
}

// The raw button a mapping gives `control`, or -1.
template <typename Mapping>
int mapped_button(const Mapping& mapping, std::string_view control) {
    for (const auto& [name, index] : mapping)
        if (name == control) return index;
    return -1;
}

// Hadouken facing right on the genesis pad: down, down-right, right, right + A, then release.
inline void roll_hadouken(VirtualPad& pad, const std::function<void()>& round) {
    pad_round(pad, round, 0, FULL_AXIS);
    pad_round(pad, round, FULL_AXIS, FULL_AXIS);
    pad_round(pad, round, FULL_AXIS, 0);
    pad_round(pad, round, FULL_AXIS, 0, true);
    pad_round(pad, round, 0, 0);
}

}  // namespace zorodiv::test
