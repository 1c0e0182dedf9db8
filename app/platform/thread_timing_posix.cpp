#include "platform/thread_timing.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include <cstring>
#include <string>

namespace zorodiv::platform {

void name_this_thread(const char* name) {
#if defined(__linux__)
    // Longer names are refused, not cut.
    pthread_setname_np(pthread_self(), std::string(name, strnlen(name, 15)).c_str());
#elif defined(__APPLE__)
    pthread_setname_np(name);
#else
    (void)name;
#endif
}

bool raise_this_thread_priority() {
#if defined(__linux__)
    // On Linux a nice value belongs to the thread; -10 puts it well ahead of ordinary ones.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, thread, -10) == 0;
#else
    return false;
#endif
}

FineTimers::FineTimers() = default;
FineTimers::~FineTimers() = default;

}  // namespace zorodiv::platform
