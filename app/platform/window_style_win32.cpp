/*
 * Forwards both calls to user32; the leading :: picks the global Windows function, without which
 * each wrapper would call itself.
 */
#include "platform/window_style.h"

#include <windows.h>

namespace zorodiv::platform {

std::int32_t GetWindowLongW(void* hwnd, int index) {
    return static_cast<std::int32_t>(::GetWindowLongW(static_cast<HWND>(hwnd), index));
}

std::int32_t SetWindowLongW(void* hwnd, int index, std::int32_t value) {
    return static_cast<std::int32_t>(::SetWindowLongW(static_cast<HWND>(hwnd), index, value));
}

}  // namespace zorodiv::platform
