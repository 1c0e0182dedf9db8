#pragma once
// An SDL virtual joystick that tests drive in place of a real game pad.
#include <SDL.h>

#include <string>

namespace zorodiv::test {

class VirtualPad {
public:
    // A plain joystick, which the controller database does not know unless a test gives it a
    // mapping. `vendor` and `product` go into its GUID, which mappings are keyed by.
    explicit VirtualPad(const std::string& name, int axes = 2, int buttons = 12, int hats = 1,
                        Uint16 vendor = 0, Uint16 product = 0);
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
    // Makes the controller database know this pad's model: `binds` is the mapping after the
    // GUID, "name,a:b3,b:b2,...". Returns false when SDL refuses it.
    bool add_controller_mapping(const std::string& binds);

private:
    int device_index() const;

    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
    int buttons_ = 0;
    bool controller_subsystem_ = false;
};

}  // namespace zorodiv::test
