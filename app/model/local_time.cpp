/*
 * Converts a moment with the platform's reentrant call, so no shared std::tm is touched, then
 * formats it.
 */
#include "model/local_time.h"

namespace zorodiv {

std::string local_time_text(std::time_t when, const char* format) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    char text[32] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace zorodiv
