#include "platform/thread_timing.h"

#include <pthread.h>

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

FineTimers::FineTimers() = default;
FineTimers::~FineTimers() = default;

}  // namespace zorodiv::platform
