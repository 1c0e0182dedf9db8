// Windows: the joystick calls go straight to winmm; our structures share its layout.
#include "platform/winmm_joystick.h"

// After our header: winmm defines the JOY_* names as macros.
#include <windows.h>
// mmsystem.h needs the types of windows.h.
#include <mmsystem.h>

#include <cstddef>

namespace zorodiv::platform {

static_assert(sizeof(::JOYCAPSW) == sizeof(JOYCAPSW));
static_assert(offsetof(::JOYCAPSW, szPname) == offsetof(JOYCAPSW, szPname));
static_assert(offsetof(::JOYCAPSW, wXmin) == offsetof(JOYCAPSW, wXmin));
static_assert(offsetof(::JOYCAPSW, szOEMVxD) == offsetof(JOYCAPSW, szOEMVxD));
static_assert(sizeof(::JOYINFOEX) == sizeof(JOYINFOEX));
static_assert(offsetof(::JOYINFOEX, dwPOV) == offsetof(JOYINFOEX, dwPOV));

std::uint32_t joyGetNumDevs() {
    return ::joyGetNumDevs();
}

MMRESULT joyGetDevCapsW(std::uint32_t id, JOYCAPSW* caps, std::uint32_t size) {
    return ::joyGetDevCapsW(id, reinterpret_cast<::JOYCAPSW*>(caps), size);
}

MMRESULT joyGetPosEx(std::uint32_t id, JOYINFOEX* info) {
    return ::joyGetPosEx(id, reinterpret_cast<::JOYINFOEX*>(info));
}

}  // namespace zorodiv::platform
