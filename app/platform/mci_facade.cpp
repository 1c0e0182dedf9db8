// The MCI call as the program sees it: a log of every command string, then the backend.
#include "platform/mci.h"

#include "platform/unicode.h"

#include <cstdint>
#include <deque>

namespace zorodiv::platform {

namespace {

constexpr unsigned MCIERR_MISSING_COMMAND_STRING = 256 + 11;

// Built on the first call, so a command sent while other globals are still being constructed finds
// it ready.
std::deque<std::wstring>& command_log() {
    static std::deque<std::wstring> log;
    return log;
}

// Appends one code point, as a surrogate pair where wchar_t has 16 bits and as a single unit
// otherwise.
void append_wide(std::wstring& out, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(c);
}

}  // namespace

unsigned mciSendStringW(const wchar_t* command, wchar_t* return_buffer, unsigned return_length, void* hwnd) {
    if (command == nullptr) return MCIERR_MISSING_COMMAND_STRING;
    auto& log = command_log();
    // Dropping the oldest entry before adding the new one keeps the log from ever exceeding the
    // limit.
    if (log.size() == MCI_COMMAND_LOG_LIMIT) log.pop_front();
    log.emplace_back(command);
    return detail::send_mci_command(command, return_buffer, return_length, hwnd);
}

// Returns a copy, which later commands or a clear do not change.
std::vector<std::wstring> mci_command_log() {
    const auto& log = command_log();
    return {log.begin(), log.end()};
}

void clear_mci_command_log() {
    command_log().clear();
}

std::optional<std::wstring> utf8_to_wide(std::string_view text) {
    std::wstring out;
    // Enough for any input: a code point never needs more wide units than it has UTF-8 bytes.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // next_utf8 moves `pos` forward; the loop has no step of its own.
        const std::optional<char32_t> c = next_utf8(text, pos);
        if (!c) return std::nullopt;  // overlong form, beyond Unicode or a lone surrogate
        append_wide(out, *c);
    }
    return out;
}

std::optional<std::string> wide_to_utf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                const auto low = static_cast<char32_t>(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        // A surrogate left here had no partner, or wchar_t has 32 bits, where pairs are not joined
        // and even a matching pair is refused.
        if (c > 0x10FFFF || is_surrogate(c)) return std::nullopt;
        append_utf8(out, c);
    }
    return out;
}

}  // namespace zorodiv::platform
