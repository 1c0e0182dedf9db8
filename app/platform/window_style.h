#pragma once
// The window-style calls of the Windows user interface library, by their Windows names.
// Windows binds user32; elsewhere a stand-in keeps the style per window handle so the program's
// code runs unchanged (the toolkit then gives the window its taskbar entry on its own).
#include <cstdint>

namespace zorodiv::platform {

inline constexpr int GWL_EXSTYLE = -20;
inline constexpr std::int32_t WS_EX_TOOLWINDOW = 0x80;
inline constexpr std::int32_t WS_EX_APPWINDOW = 0x40000;

std::int32_t GetWindowLongW(void* hwnd, int index);
std::int32_t SetWindowLongW(void* hwnd, int index, std::int32_t value);

}  // namespace zorodiv::platform
