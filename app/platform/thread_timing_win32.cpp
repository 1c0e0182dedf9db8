/*
 * Backs the thread helpers with Win32 calls: a name set through a function looked up at run time,
 * a priority raise for the calling thread, and a 1 ms timer period held as long as its object
 * lives.
 */
#include "platform/thread_timing.h"

#include "platform/unicode.h"

#include <windows.h>

#include <timeapi.h>

#include <optional>
#include <string>

namespace zorodiv::platform {

void name_this_thread(const char* name) {
    // SetThreadDescription came with Windows 10 (1607): looked up, so older systems still start.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return;
    const auto set = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
    const std::optional<std::wstring> wide = utf8_to_wide(name);
    if (set != nullptr && wide) set(GetCurrentThread(), wide->c_str());
}

bool raise_this_thread_priority() {
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST) != 0;
}

FineTimers::FineTimers() : held_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

FineTimers::~FineTimers() {
    // Windows wants each granted timeBeginPeriod matched by a timeEndPeriod of the same value.
    if (held_) timeEndPeriod(1);
}

}  // namespace zorodiv::platform
