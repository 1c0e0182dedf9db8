#pragma once
// A moment as the user's clock shows it, for names and records the user reads.
#include <ctime>
#include <string>

namespace zorodiv {

// `when` in local time, written with std::strftime's `format` (at most 31 characters out).
std::string local_time_text(std::time_t when, const char* format);

}  // namespace zorodiv
