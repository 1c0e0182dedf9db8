#pragma once
// An SDL virtual joystick that tests drive in place of a real game pad.
#include <SDL.h>

#include <string>

namespace zorodiv::test {

class VirtualPad {
public:
    explicit VirtualPad(const std::string& name, int axes = 2, int buttons = 12, int hats = 1);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void set_axis(int axis, Sint16 value);
    void set_button(int button, bool down);
    void set_hat(Uint8 value);
    // Sets the buttons from a mask (bit n = button n).
    void set_buttons(unsigned mask);
    // Unplugs the pad; later setters do nothing.
    void detach();

private:
    int device_index() const;

    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
    int buttons_ = 0;
};

}  // namespace zorodiv::test
