#pragma once
// The Windows multimedia joystick interface, by its Windows names. On Windows these calls go to
// winmm; elsewhere an SDL2 stand-in with the same contract serves them (joystick_sdl.cpp).
#include <cstddef>
#include <cstdint>

namespace zorodiv::platform {

using MMRESULT = std::uint32_t;

inline constexpr MMRESULT JOYERR_NOERROR = 0;
inline constexpr MMRESULT JOYERR_PARMS = 165;      // bad joystick id or structure size
inline constexpr MMRESULT JOYERR_UNPLUGGED = 167;  // no device answers at this id

inline constexpr std::uint32_t JOY_RETURNX = 1;
inline constexpr std::uint32_t JOY_RETURNY = 2;
inline constexpr std::uint32_t JOY_RETURNZ = 4;
inline constexpr std::uint32_t JOY_RETURNR = 8;
inline constexpr std::uint32_t JOY_RETURNU = 16;
inline constexpr std::uint32_t JOY_RETURNV = 32;
inline constexpr std::uint32_t JOY_RETURNPOV = 64;
inline constexpr std::uint32_t JOY_RETURNBUTTONS = 128;
inline constexpr std::uint32_t JOY_RETURNALL = JOY_RETURNX | JOY_RETURNY | JOY_RETURNZ | JOY_RETURNR |
                                               JOY_RETURNU | JOY_RETURNV | JOY_RETURNPOV | JOY_RETURNBUTTONS;
static_assert(JOY_RETURNALL == 255);

inline constexpr std::uint32_t JOY_POVCENTERED = 65535;

// Length of the name fields in UTF-16 code units, terminating NUL included.
inline constexpr std::size_t MAXPNAMELEN = 32;
inline constexpr std::size_t MAX_JOYSTICKOEMVXDNAME = 260;

struct JOYCAPSW {
    std::uint16_t wMid;
    std::uint16_t wPid;
    char16_t szPname[MAXPNAMELEN];
    std::uint32_t wXmin;
    std::uint32_t wXmax;
    std::uint32_t wYmin;
    std::uint32_t wYmax;
    std::uint32_t wZmin;
    std::uint32_t wZmax;
    std::uint32_t wNumButtons;
    std::uint32_t wPeriodMin;
    std::uint32_t wPeriodMax;
    std::uint32_t wRmin;
    std::uint32_t wRmax;
    std::uint32_t wUmin;
    std::uint32_t wUmax;
    std::uint32_t wVmin;
    std::uint32_t wVmax;
    std::uint32_t wCaps;
    std::uint32_t wMaxAxes;
    std::uint32_t wNumAxes;
    std::uint32_t wMaxButtons;
    char16_t szRegKey[MAXPNAMELEN];
    char16_t szOEMVxD[MAX_JOYSTICKOEMVXDNAME];
};
static_assert(sizeof(JOYCAPSW) == 728);

struct JOYINFOEX {
    std::uint32_t dwSize;
    std::uint32_t dwFlags;
    std::uint32_t dwXpos;
    std::uint32_t dwYpos;
    std::uint32_t dwZpos;
    std::uint32_t dwRpos;
    std::uint32_t dwUpos;
    std::uint32_t dwVpos;
    std::uint32_t dwButtons;
    std::uint32_t dwButtonNumber;
    std::uint32_t dwPOV;
    std::uint32_t dwReserved1;
    std::uint32_t dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52);

// Number of joystick ids; ids run from 0 to this count minus one. Devices attached or removed
// since the previous call are taken into account.
std::uint32_t joyGetNumDevs();
// Fills `caps` (size must be sizeof(JOYCAPSW)); JOYERR_NOERROR on success.
MMRESULT joyGetDevCapsW(std::uint32_t id, JOYCAPSW* caps, std::uint32_t size);
// Fills the position, buttons and hat; `info->dwSize` must be sizeof(JOYINFOEX).
// JOYERR_NOERROR on success; non-zero when the device does not answer.
MMRESULT joyGetPosEx(std::uint32_t id, JOYINFOEX* info);

}  // namespace zorodiv::platform
