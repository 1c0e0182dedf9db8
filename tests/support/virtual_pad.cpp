/*
 * Attaches a virtual joystick to SDL and feeds it axis, button and hat values. The constructor
 * attaches and opens the device, the setters write through that open handle, and detaching clears
 * the handle, which turns the setters into no-ops. The device is remembered by instance id,
 * because its index can shift as other devices come and go.
 */
#include "support/virtual_pad.h"

#include <stdexcept>

namespace zorodiv::test {

VirtualPad::VirtualPad(const std::string& name, int axes, int buttons, int hats, Uint16 vendor, Uint16 product)
    : buttons_(buttons) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) throw std::runtime_error(SDL_GetError());
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // Not SDL_JOYSTICK_TYPE_GAMECONTROLLER: SDL would make up a controller mapping for it.
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) throw std::runtime_error(SDL_GetError());
    instance_ = SDL_JoystickGetDeviceInstanceID(index);
    // Values can only be set on an opened virtual joystick.
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) throw std::runtime_error(SDL_GetError());
}

// The joystick is closed while its subsystem is still running, and each subsystem this object
// started is then released once.
VirtualPad::~VirtualPad() {
    detach();
    if (controller_subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// The pad must still be attached, since the GUID is read from the open joystick. The controller
// subsystem starts on the first call and stays up until destruction.
bool VirtualPad::add_controller_mapping(const std::string& binds) {
    if (!controller_subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
        controller_subsystem_ = true;
    }
    // 32 hex digits and the terminating NUL.
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), guid, sizeof guid);
    // SDL returns 1 for a new mapping and 0 for an updated one; both count as success.
    return SDL_GameControllerAddMapping((std::string(guid) + "," + binds).c_str()) >= 0;
}

int VirtualPad::device_index() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_) return i;
    }
    return -1;
}

void VirtualPad::set_axis(int axis, Sint16 value) {
    if (joystick_ != nullptr) SDL_JoystickSetVirtualAxis(joystick_, axis, value);
}

void VirtualPad::set_button(int button, bool down) {
    if (joystick_ != nullptr) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
}

void VirtualPad::set_buttons(unsigned mask) {
    // Mask 5 presses buttons 0 and 2 and releases the others. The limit of 32 keeps the shift
    // within the width of the mask.
    for (int b = 0; b < buttons_ && b < 32; ++b) set_button(b, ((mask >> b) & 1u) != 0);
}

void VirtualPad::set_hat(Uint8 value) {
    if (joystick_ != nullptr) SDL_JoystickSetVirtualHat(joystick_, 0, value);
}

void VirtualPad::detach() {
    if (joystick_ == nullptr) return;
    // Detaching needs the current index, so it is looked up now and not kept from the constructor.
    const int index = device_index();
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    if (index >= 0) SDL_JoystickDetachVirtual(index);
}

}  // namespace zorodiv::test
