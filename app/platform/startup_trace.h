#pragma once
// A start-up trace for finding where the time goes before the first window: with
// ZORODIV_TRACE_STARTUP=1 in the environment, each mark prints one line to stderr with the
// milliseconds since the process was started (as the kernel counts it, in steps of about 10 ms),
// since main() began, and the CPU time the process has used so far (all its threads). The CPU
// time at main() is what loading and relocating the shared libraries took, to the microsecond.
// Without the variable a mark costs one test of a cached flag.
//
// Header-only so that every layer can mark its steps without linking the platform library (the
// installer shares the picture and widget code but none of the joystick and sound back ends).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

namespace zorodiv::platform {

namespace startup_trace_detail {

using Clock = std::chrono::steady_clock;

inline bool tracing() {
    static const bool on = [] {
        const char* value = std::getenv("ZORODIV_TRACE_STARTUP");
        return value != nullptr && *value != '\0' && std::string(value) != "0";
    }();
    return on;
}

inline Clock::time_point& main_started() {
    static Clock::time_point at = Clock::now();
    return at;
}

// Milliseconds from the start of the process to main(), taken once.
inline double& exec_to_main_ms() {
    static double ms = -1.0;
    return ms;
}

// Milliseconds from the start of the process to now, or -1 where the system does not say.
// Linux gives the start in clock ticks since boot, field 22 of /proc/self/stat.
inline double since_exec_ms() {
#if defined(__linux__)
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1.0;
    // The command name (field 2) is in parentheses and may hold spaces: count from its end.
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 > line.size()) return -1.0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long start_ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 22) {
            start_ticks = std::strtoull(field.c_str(), nullptr, 10);
            break;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double now_ms = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return now_ms - static_cast<double>(start_ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
#else
    return -1.0;
#endif
}

// CPU milliseconds the process (all threads) has used since it was started, or -1 where the
// system does not say.
inline double process_cpu_ms() {
#if defined(__linux__)
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return -1.0;
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6;
#else
    return -1.0;
#endif
}

}  // namespace startup_trace_detail

// Prints "startup <since exec> ms <since main> ms <CPU> ms  <step>" when tracing is on (since
// exec: the kernel's start time to main, to about 10 ms, plus the time since main; CPU: the
// process's CPU time so far). Safe on any thread (one fprintf a line).
inline void startup_trace(const char* step) {
    using namespace startup_trace_detail;
    if (!tracing()) return;
    const double since_main =
        std::chrono::duration<double, std::milli>(Clock::now() - main_started()).count();
    const double to_main = exec_to_main_ms();
    std::fprintf(stderr, "startup %7.1f ms %7.1f ms %7.1f ms  %s\n",
                 to_main < 0 ? -1.0 : to_main + since_main, since_main, process_cpu_ms(), step);
}

// Fixes the origin of the figures; call first thing in main().
inline void startup_trace_begin() {
    using namespace startup_trace_detail;
    if (!tracing()) return;
    main_started() = Clock::now();
    exec_to_main_ms() = since_exec_ms();
    startup_trace("main");
}

}  // namespace zorodiv::platform
