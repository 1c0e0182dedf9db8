#include "model/json_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

#include <algorithm>
#include <atomic>
#include <cerrno>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorodiv {

namespace {

// Deeper input is treated as invalid: it is no settings or profile file, and the reader and
// writer recurse once per level.
constexpr int kMaxDepth = 512;

// True when the brackets outside strings never nest deeper than kMaxDepth.
bool nesting_within_limit(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// --- The written form ---

constexpr const char* kNewline = "\r\n";

void append_indent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

void append_u_escape(std::string& out, unsigned unit) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
}

// Decodes one UTF-8 sequence at text[i]; returns the code point (U+FFFD for a malformed
// sequence) and advances i past it.
unsigned decode_utf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = 0;
    unsigned cp = 0;
    unsigned min = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07u, min = 0x10000;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0Fu, min = 0x800;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1Fu, min = 0x80;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size()) return 0xFFFD;
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (next & 0x3Fu);
        ++i;
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

void append_string(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            if (byte == '"' || byte == '\\') out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        switch (byte) {
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            default:
                break;
        }
        const unsigned cp = byte < 0x80 ? (++i, byte) : decode_utf8(text, i);
        if (cp > 0xFFFF) {
            const unsigned v = cp - 0x10000;
            append_u_escape(out, 0xD800 + (v >> 10));
            append_u_escape(out, 0xDC00 + (v & 0x3FF));
        } else {
            append_u_escape(out, cp);
        }
    }
    out += '"';
}

// Shortest text that reads back to the same double: plain decimals for exponents -4..15
// (a whole value keeps ".0"), scientific notation beyond ("1e+16", "2.5e-05").
void append_real(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(result.ptr - buf));
    const auto e = sci.find('e');
    std::string_view mantissa = sci.substr(0, e);
    std::string_view exp_text = sci.substr(e + 1);
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

    if (!mantissa.empty() && mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits += c;
    }

    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
            return;
        }
        const auto int_len = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= int_len) {
            out += digits;
            out.append(int_len - digits.size(), '0');
            out += ".0";
        } else {
            out.append(digits, 0, int_len);
            out += '.';
            out.append(digits, int_len);
        }
        return;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
}

void append_value(std::string& out, const Json& value, int level);

// One member or element per line, indented one level deeper than the brackets.
template <typename Range, typename AppendItem>
void append_container(std::string& out, const Range& items, int level, char open, char close,
                      AppendItem append_item) {
    out += open;
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ',';
        first = false;
        out += kNewline;
        append_indent(out, level + 1);
        append_item(item);
    }
    if (!first) {
        out += kNewline;
        append_indent(out, level);
    }
    out += close;
}

void append_value(std::string& out, const Json& value, int level) {
    switch (value.type()) {
        case Json::value_t::object:
            append_container(out, value.items(), level, '{', '}', [&](const auto& member) {
                append_string(out, member.key());
                out += ": ";
                append_value(out, member.value(), level + 1);
            });
            return;
        case Json::value_t::array:
            append_container(out, value, level, '[', ']',
                             [&](const Json& element) { append_value(out, element, level + 1); });
            return;
        case Json::value_t::string:
            append_string(out, value.get_ref<const std::string&>());
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            append_real(out, value.get<double>());
            return;
        case Json::value_t::null:
        case Json::value_t::binary:
        case Json::value_t::discarded:
            out += "null";
            return;
    }
}

// --- Atomic replacement ---

// The file a save goes to: a symbolic link is written through to its target, so the link
// stays a link.
std::filesystem::path save_target(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

// Writes `text` to a new file of a name no one else uses, beside `target`, with the
// permissions of the file it will replace. Returns the temporary name, or nothing.
std::optional<std::filesystem::path> write_temporary(const std::filesystem::path& target,
                                                     const std::string& text) {
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const unsigned long process = static_cast<unsigned long>(getpid());
#endif
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path temp = target;
        temp += ".tmp-" + std::to_string(process) + "-" + std::to_string(counter++);
#ifdef _WIN32
        // CREATE_NEW rather than fopen's "x" mode: msvcrt.dll ignores that letter and would
        // truncate a file that already has the name.
        const HANDLE file =
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            return std::nullopt;
        }
        bool ok = true;
        std::size_t written = 0;
        while (ok && written < text.size()) {
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 30));
            DWORD n = 0;
            ok = WriteFile(file, text.data() + written, chunk, &n, nullptr) && n > 0;
            written += n;
        }
        // On disk before the rename makes it the file: a power cut leaves old or new, never empty.
        ok = ok && FlushFileBuffers(file);
        ok = CloseHandle(file) && ok;
#else
        struct stat existing {};
        const bool replacing = ::stat(target.c_str(), &existing) == 0;
        const mode_t mode = replacing ? (existing.st_mode & 07777) : 0666;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        // The creation mode passes through the umask; the replaced file's mode is kept exactly.
        bool ok = !replacing || ::fchmod(fd, mode) == 0;
        std::size_t written = 0;
        while (ok && written < text.size()) {
            const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) written += static_cast<std::size_t>(n);
        }
        // On disk before the rename makes it the file: a power cut leaves old or new, never empty.
        ok = ok && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
#endif
        if (ok) return temp;
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return std::nullopt;
    }
    return std::nullopt;
}

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
#endif
}

}  // namespace

std::optional<Json> read_json(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    // The parser would skip a byte-order mark; such a file is not taken as JSON here.
    if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    if (!nesting_within_limit(text)) return std::nullopt;
    try {
        Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

Json read_json(const std::filesystem::path& path, const Json& fallback) {
    auto value = read_json(path);
    return value ? std::move(*value) : fallback;
}

std::string format_json(const Json& value) {
    std::string out;
    append_value(out, value, 0);
    return out;
}

bool write_json(const std::filesystem::path& path, const Json& value) {
    const std::filesystem::path target = save_target(path);
    const std::optional<std::filesystem::path> temp = write_temporary(target, format_json(value));
    if (!temp) return false;
    if (replace_file(*temp, target)) return true;
    std::error_code ec;
    std::filesystem::remove(*temp, ec);
    return false;
}

}  // namespace zorodiv
