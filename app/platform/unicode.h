#pragma once
// UTF-8 code points and wide text, shared by the text conversions of the platform backends.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorodiv::platform {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

constexpr bool is_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Decodes the code point at text[pos] and advances pos past it. A malformed sequence (overlong,
// truncated, beyond U+10FFFF or a surrogate) gives nullopt, with pos past the bytes examined.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos);

void append_utf8(std::string& out, char32_t c);

// UTF-8 and wide text (UTF-16 on Windows, UTF-32 elsewhere); nullopt for malformed input.
std::optional<std::wstring> utf8_to_wide(std::string_view text);
std::optional<std::string> wide_to_utf8(std::wstring_view text);

}  // namespace zorodiv::platform
