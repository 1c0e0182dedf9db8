#pragma once
// Conversions between the UTF-16 name fields of the joystick structures and UTF-8 text.
#include <cstddef>
#include <string>
#include <string_view>

namespace zorodiv::platform {

// Writes `text` as UTF-16 into `out` (capacity units, capacity >= 1), truncated so that a NUL
// always follows; a surrogate pair is never split. Malformed UTF-8 becomes U+FFFD.
void utf8_to_utf16_field(std::string_view text, char16_t* out, std::size_t capacity);

// UTF-16 up to the first NUL (or `capacity` units) as UTF-8; unpaired surrogates become U+FFFD.
std::string utf16_field_to_utf8(const char16_t* field, std::size_t capacity);

}  // namespace zorodiv::platform
