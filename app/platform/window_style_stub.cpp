/*
 * Keeps window styles in one table for the whole process, keyed by handle and index; no real
 * window is touched. The table has no lock, so calls must not overlap across threads.
 */
#include "platform/window_style.h"

#include <map>
#include <utility>

namespace zorodiv::platform {
namespace {

std::map<std::pair<void*, int>, std::int32_t>& styles() {
    static std::map<std::pair<void*, int>, std::int32_t> table;
    return table;
}

}  // namespace

std::int32_t GetWindowLongW(void* hwnd, int index) {
    if (hwnd == nullptr) return 0;
    auto it = styles().find({hwnd, index});
    return it == styles().end() ? 0 : it->second;
}

std::int32_t SetWindowLongW(void* hwnd, int index, std::int32_t value) {
    if (hwnd == nullptr) return 0;
    // An unseen key starts at 0, which the first call then returns.
    auto& slot = styles()[{hwnd, index}];
    return std::exchange(slot, value);
}

}  // namespace zorodiv::platform
