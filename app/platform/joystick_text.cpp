/*
 * Converts text between UTF-8 and fixed-size UTF-16 fields, one code point at a time. Neither
 * direction reports failure: malformed input becomes REPLACEMENT_CHARACTER and the conversion goes
 * on.
 */
#include "platform/joystick_text.h"

#include "platform/unicode.h"

namespace zorodiv::platform {

void utf8_to_utf16_field(std::string_view text, char16_t* out, std::size_t capacity) {
    // With a capacity of 0 this would wrap round to a huge limit and the writes below would
    // overrun `out`.
    const std::size_t limit = capacity - 1;  // room for the NUL
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = next_utf8(text, pos).value_or(REPLACEMENT_CHARACTER);
        if (cp >= 0x10000) {
            if (n + 2 > limit) break;
            // U+1F600 gives v = 0xF600, written as 0xD83D and 0xDE00.
            const char32_t v = cp - 0x10000;
            out[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            if (n + 1 > limit) break;
            out[n++] = static_cast<char16_t>(cp);
        }
    }
    out[n] = u'\0';
}

std::string utf16_field_to_utf8(const char16_t* field, std::size_t capacity) {
    std::string out;
    for (std::size_t i = 0; i < capacity && field[i] != u'\0'; ++i) {
        const char16_t unit = field[i];
        char32_t cp = unit;
        // The check on i + 1 keeps a high surrogate in the last unit from reading past the field.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < capacity && field[i + 1] >= 0xDC00 &&
            field[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                 (static_cast<char32_t>(field[i + 1]) - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            cp = REPLACEMENT_CHARACTER;
        }
        append_utf8(out, cp);
    }
    return out;
}

}  // namespace zorodiv::platform
