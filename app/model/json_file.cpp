/*
 * Reads JSON files within limits on size, nesting and entries, and saves them by renaming a
 * finished temporary file over the target. A read passes from read_json_file to read_regular_file
 * for kind and size, then to limit_problem on the raw text, and only then to the parser. A save
 * turns the value into text with format_json, then write_text_file resolves links, has
 * write_temporary flush the bytes to disk and lets replace_file put them in place. The names
 * write_temporary builds are the ones temporary_owner takes apart for remove_stale_temporaries, so
 * the two must change together.
 */
#include "model/json_file.h"

#include "platform/translatable.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorodiv {

namespace {

// A size in the words of a message: "4 MB", "256 KB", "100 bytes".
Message size_text(std::uintmax_t bytes) {
    // A larger unit is used only when it divides the size exactly, so the message never rounds:
    // 4194304 gives "4 MB", while 1536 stays "1536 bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return ZORODIV_MESSAGE("zorodiv::JsonFile", "%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return ZORODIV_MESSAGE("zorodiv::JsonFile", "%1 KB").arg(bytes / 1024);
    return ZORODIV_MESSAGE("zorodiv::JsonFile", "%1 bytes").arg(bytes);
}

// Why the text exceeds the limits, judged from its brackets and commas outside strings before
// anything is parsed (the parser and the writer recurse once per level, and an ordered object
// looks its keys up one by one); empty when it stays within them.
Message limit_problem(std::string_view text, const JsonLimits& limits) {
    // The stack's height is the current nesting depth, and a comma counts for the innermost
    // container alone, so a long inner list does not use up its parent's allowance.
    std::vector<std::size_t> members;  // commas seen in each open container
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
            // Tested before the push, so exactly max_depth open containers are accepted: with a
            // limit of 2, "[[1]]" passes and the third bracket of "[[[" is refused.
            if (static_cast<int>(members.size()) >= limits.max_depth)
                return ZORODIV_MESSAGE("zorodiv::JsonFile", "nested deeper than %1 levels")
                    .arg(limits.max_depth);
            members.push_back(0);
        } else if (c == ']' || c == '}') {
            // The kind of bracket is not compared and a surplus closing one is ignored; text that
            // is unbalanced in this way is left for the parser to reject.
            if (!members.empty()) members.pop_back();
        } else if (c == ',' && !members.empty()) {
            // A list of n entries has n - 1 commas, so the comma that brings the count up to the
            // limit announces one entry too many: with a limit of 3, "[1,2,3]" has two commas and
            // passes, and a third comma is refused.
            if (++members.back() >= limits.max_members)
                return ZORODIV_MESSAGE("zorodiv::JsonFile", "more than %1 entries in one list or object")
                    .arg(limits.max_members);
        }
    }
    return {};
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
    // Needs i < text.size(). The lead byte is consumed before anything is judged, so i moves on
    // even for a malformed sequence and the caller's loop cannot stall.
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = 0;
    unsigned cp = 0;
    // The smallest code point that needs a sequence of this length; a result below it was written
    // with more bytes than necessary and is refused at the end, as E0 80 80 is (0 < 0x800).
    unsigned min = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07u, min = 0x10000;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0Fu, min = 0x800;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1Fu, min = 0x80;
    } else {
        // Continuation bytes without a lead, C0 and C1 (which could only start overlong forms) and
        // F5 upwards (beyond U+10FFFF) are each replaced on their own.
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size()) return 0xFFFD;
        const auto next = static_cast<unsigned char>(text[i]);
        // The byte that breaks the sequence is not consumed, so it is read again as the start of
        // the next character: E2 41 gives U+FFFD and then a normal "A".
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits: C3 A9 starts with 3, and (3 << 6) | 0x29 makes
        // 0xE9.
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
        // ASCII bytes must not go to decode_utf8, which knows no one-byte form and would answer
        // U+FFFD for them.
        const unsigned cp = byte < 0x80 ? (++i, byte) : decode_utf8(text, i);
        if (cp > 0xFFFF) {
            // JSON writes code points beyond 16 bits as a surrogate pair: for U+1F600, v is
            // 0xF600, its upper ten bits give D83D and its lower ten DE00.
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
    // JSON has no notation for NaN or infinity, so such a value reads back as null and no longer
    // as a number.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    // Without a precision argument to_chars yields the fewest digits that still read back to the
    // same double. It writes no terminating zero, so the text ends at result.ptr.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(result.ptr - buf));
    const auto e = sci.find('e');
    std::string_view mantissa = sci.substr(0, e);
    std::string_view exp_text = sci.substr(e + 1);
    // from_chars accepts a minus sign but no plus sign; with the "+" left in place it would fail
    // and the exponent would stay 0.
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

    // The sign goes out first so that the steps below deal with bare digits; negative zero keeps
    // its sign and becomes "-0.0".
    if (!mantissa.empty() && mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits += c;
    }

    if (exponent >= -4 && exponent < 16) {
        // The first digit stands -exponent places after the point, so one zero fewer goes before
        // it: 0.0025 is 2.5e-03, which gives "0.", two zeros and "25".
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
            return;
        }
        // Number of digits before the point. 1500 has the digits "15" and exponent 3, so it is
        // padded to four places and becomes "1500.0"; 12.75 has "1275" and exponent 1, so it is
        // split after two digits. The ".0" makes the parser read the value back as a real, not an
        // integer.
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
    // Outside that range the point returns behind the first digit: digits "125" with exponent 20
    // become "1.25e+20".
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
        // The comma is written ahead of the second and later items, so none is left hanging after
        // the last one.
        if (!first) out += ',';
        first = false;
        out += kNewline;
        append_indent(out, level + 1);
        append_item(item);
    }
    // With no items, first is still true and the brackets close on the same line, as "{}" or "[]".
    if (!first) {
        out += kNewline;
        append_indent(out, level);
    }
    out += close;
}

// Recurses once per nesting level. level is the depth of the line the value starts on; a container
// indents its items by one more and passes that depth down to them.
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
        // Kept apart from the signed case, since a value above the int64_t maximum would not
        // survive a conversion to it.
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            append_real(out, value.get<double>());
            return;
        case Json::value_t::null:
        // Binary and discarded values have no JSON form and are written as null, which keeps the
        // surrounding text parseable.
        case Json::value_t::binary:
        case Json::value_t::discarded:
            out += "null";
            return;
    }
}

// --- What lies at a path ---

#ifndef _WIN32
// The kind of a file that is not a regular one, as a message phrase.
Message kind_problem(mode_t mode) {
    // Expects a mode from stat, which follows links, so there is no case for a symbolic link.
    if (S_ISDIR(mode)) return ZORODIV_MESSAGE("zorodiv::JsonFile", "a folder, not a file");
    if (S_ISFIFO(mode)) return ZORODIV_MESSAGE("zorodiv::JsonFile", "a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return ZORODIV_MESSAGE("zorodiv::JsonFile", "a device, not a file");
    if (S_ISSOCK(mode)) return ZORODIV_MESSAGE("zorodiv::JsonFile", "a socket, not a file");
    return ZORODIV_MESSAGE("zorodiv::JsonFile", "not a regular file");
}
#endif

// The system's words for an error number, as a message phrase.
Message error_problem(int error, const std::filesystem::path& folder) {
    // Gives the common causes of a failed save their own phrase and leaves the rest to the
    // system's text. On Windows, write_temporary and replace_file first reduce their errors to
    // errno values so that they fit here.
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return ZORODIV_MESSAGE("zorodiv::JsonFile", "the folder %1 is read-only").arg(folder.string());
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return ZORODIV_MESSAGE("zorodiv::JsonFile", "the disk is full");
        case ENOENT:
            return ZORODIV_MESSAGE("zorodiv::JsonFile", "the folder %1 does not exist").arg(folder.string());
        default:
            return Message::plain(std::generic_category().message(error));
    }
}

}  // namespace

// Checks kind and size before opening, then reads at most one byte more than the limit: that extra
// byte is what tells a file of exactly max_bytes from a larger one. problem is set only when
// nullopt is returned.
std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                             Message& problem) {
    const Message too_large =
        ZORODIV_MESSAGE("zorodiv::JsonFile", "larger than %1").arg(size_text(max_bytes));
#ifdef _WIN32
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::is_regular_file(status)) {
        problem = std::filesystem::is_directory(status)
                      ? ZORODIV_MESSAGE("zorodiv::JsonFile", "a folder, not a file")
                      : ZORODIV_MESSAGE("zorodiv::JsonFile", "not a regular file");
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, ec) > max_bytes) {
        problem = too_large;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = ZORODIV_MESSAGE("zorodiv::JsonFile", "it cannot be opened");
        return std::nullopt;
    }
    std::string text;
    text.resize(static_cast<std::size_t>(max_bytes) + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end of the file before the buffer is full sets the eof and fail bits, which is
    // the normal case here; only bad() means a real read error. gcount() then gives the true
    // length.
    if (in.bad()) {
        problem = ZORODIV_MESSAGE("zorodiv::JsonFile", "it cannot be read");
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
#else
    struct stat before {};
    // stat follows links, so a link to a regular file is read like the file itself.
    if (::stat(path.c_str(), &before) != 0) {
        problem = errno == ELOOP ? ZORODIV_MESSAGE("zorodiv::JsonFile", "a link that leads round in a circle")
                                 : Message::plain(std::generic_category().message(errno));
        return std::nullopt;
    }
    if (!S_ISREG(before.st_mode)) {
        problem = kind_problem(before.st_mode);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(before.st_size) > max_bytes) {
        problem = too_large;
        return std::nullopt;
    }
    // Non-blocking and checked again once open: should the name have been swapped for a pipe
    // meanwhile, the open neither waits for a writer nor is the pipe read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = ZORODIV_MESSAGE("zorodiv::JsonFile", "it cannot be opened (%1)")
                      .arg(std::generic_category().message(errno));
        return std::nullopt;
    }
    struct stat opened {};
    // Inode numbers are unique only within one device, so both have to match to show that the
    // opened file is the one whose kind and size were checked.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != before.st_ino ||
        opened.st_dev != before.st_dev) {
        ::close(fd);
        problem = ZORODIV_MESSAGE("zorodiv::JsonFile", "it changed while it was read");
        return std::nullopt;
    }
    // Room for the file as it was and a byte more; should it have grown, more room up to one
    // byte past the limit. A small file costs no buffer of the limit's size.
    std::string text;
    const std::size_t most = static_cast<std::size_t>(max_bytes) + 1;
    // A file of 100 bytes gets room for 101, so the read that reports the end needs no larger
    // buffer. An empty file still gets one byte, as a request for 0 bytes would return 0 without
    // saying anything about the file.
    text.resize(std::min(static_cast<std::size_t>(opened.st_size), most - 1) + 1);
    std::size_t got = 0;
    while (got < most) {
        // A full buffer means the file has grown; the room doubles (101, 202, 404 and so on) but
        // stops at most, where the loop ends as well.
        if (got == text.size()) text.resize(std::min(text.size() * 2, most));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = ZORODIV_MESSAGE("zorodiv::JsonFile", "it cannot be read (%1)")
                          .arg(std::generic_category().message(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
#endif
    if (text.size() > max_bytes) {  // it grew after the size was checked
        problem = too_large;
        return std::nullopt;
    }
    return text;
}

namespace {

// --- Atomic replacement ---

constexpr std::string_view kTemporaryMark = ".tmp-";

// The file a save goes to: a symbolic link is written through to its target, so the link
// stays a link.
std::filesystem::path save_target(const std::filesystem::path& path) {
    // Follows the chain one link at a time, reading a relative link from the folder that holds it:
    // /a/x.json pointing to b/y.json leads to /a/b/y.json. A link to a missing file yields that
    // file's path, so the save creates it. After 40 hops the result may still be a link, which
    // write_text_file has to check for.
    std::error_code ec;
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

#ifdef _WIN32
unsigned long current_process() {
    return GetCurrentProcessId();
}
bool process_runs(unsigned long process) {
    const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    // Being denied access still proves that the process exists.
    if (handle == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so its exit
    // code has to be looked at as well.
    const bool running = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
}
#else
unsigned long current_process() {
    return static_cast<unsigned long>(getpid());
}
bool process_runs(unsigned long process) {
    // kill treats 0 and negative numbers as process groups, and a number too large for pid_t could
    // turn negative in the cast, so neither may reach it.
    if (process == 0 || process > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
    // Signal 0 delivers nothing and only tests for existence; EPERM means the process is there but
    // belongs to another user.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}
#endif

// Writes `text` to a new file of a name no one else uses, beside `target`, with the
// permissions of the file it will replace. Returns the temporary name, or nothing with the
// error number in `error`.
std::optional<std::filesystem::path> write_temporary(const std::filesystem::path& target,
                                                     const std::string& text, int& error) {
    // The process number separates running instances and the atomic counter separates saves within
    // one, across threads too. The caller passes error as 0, because the Windows branch uses 0 to
    // tell that no cause has been recorded yet.
    static std::atomic<unsigned> counter{0};
    const unsigned long process = current_process();
    // Only a name that is already taken leads to another attempt, with the next counter value;
    // other failures end the function at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path temp = target;
        // Appending to the full target path keeps the temporary in the same folder, and so on the
        // same file system, which the rename needs in order to replace the file in one step.
        temp += std::string(kTemporaryMark) + std::to_string(process) + "-" + std::to_string(counter++);
#ifdef _WIN32
        // CREATE_NEW rather than fopen's "x" mode: msvcrt.dll ignores that letter and would
        // truncate a file that already has the name.
        const HANDLE file =
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            error = code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL ? ENOSPC
                    : code == ERROR_PATH_NOT_FOUND                            ? ENOENT
                                                                              : EACCES;
            return std::nullopt;
        }
        bool ok = true;
        std::size_t written = 0;
        while (ok && written < text.size()) {
            // WriteFile takes a 32-bit length, so longer text goes out in pieces of at most 1 GiB.
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 30));
            DWORD n = 0;
            ok = WriteFile(file, text.data() + written, chunk, &n, nullptr) && n > 0;
            written += n;
        }
        if (!ok) error = ENOSPC;
        // On disk before the rename makes it the file: a power cut leaves old or new, never empty.
        ok = ok && FlushFileBuffers(file);
        // CloseHandle stands first in the expression so that the handle is closed even when an
        // earlier step failed.
        ok = CloseHandle(file) && ok;
        if (!ok && error == 0) error = EIO;
#else
        struct stat existing {};
        const bool replacing = ::stat(target.c_str(), &existing) == 0;
        // The mask keeps the permission, set-id and sticky bits and drops the file type. A new
        // file asks for 0666, which the umask then narrows.
        const mode_t mode = replacing ? (existing.st_mode & 07777) : 0666;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = errno;
            return std::nullopt;
        }
        // The creation mode passes through the umask; the replaced file's mode is kept exactly.
        bool ok = !replacing || ::fchmod(fd, mode) == 0;
        if (!ok) error = errno;
        std::size_t written = 0;
        while (ok && written < text.size()) {
            const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            // A write of 0 bytes counts as a full disk; going on would repeat it without end.
            ok = n > 0;
            if (ok)
                written += static_cast<std::size_t>(n);
            else
                error = n < 0 ? errno : ENOSPC;
        }
        // On disk before the rename makes it the file: a power cut leaves old or new, never empty.
        if (ok && ::fsync(fd) != 0) {
            ok = false;
            error = errno;
        }
        // The descriptor is closed in any case, but a close error counts only if nothing failed
        // before, so the first cause is the one reported.
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
#endif
        if (ok) return temp;
        // A separate error code, so that a failed clean-up does not hide why the write failed.
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return std::nullopt;
    }
    error = EEXIST;
    return std::nullopt;
}

// Moves from over to; 0 or the error number.
int replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0
               ? 0
               : EACCES;
#else
    // rename puts the new file in place in one step: whoever opens the path gets either the old
    // content or the new, never a part.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#endif
}

// The writer process of a temporary's name "<name>.json.tmp-<process>-<counter>", or nullopt
// when the name is no temporary of ours.
std::optional<unsigned long> temporary_owner(const std::string& name) {
    // For "keys.json.tmp-4242-7" the mark is at 9, the five characters before it are ".json", and
    // the rest "4242-7" gives process 4242. The test mark < 5 comes first because mark - 5 would
    // otherwise wrap around.
    const auto mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark < 5 || name.compare(mark - 5, 5, ".json") != 0) return std::nullopt;
    const std::string_view rest = std::string_view(name).substr(mark + kTemporaryMark.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
    const auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // from_chars would stop quietly at the first other character, so both parts are checked in
    // full; a further dash, as in "1-2-3", fails here.
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return std::nullopt;
    unsigned long process = 0;
    const auto parsed = std::from_chars(rest.data(), rest.data() + dash, process);
    // A process number too large for unsigned long is reported as out of range, and the name is
    // then not taken for ours.
    if (parsed.ec != std::errc()) return std::nullopt;
    return process;
}

}  // namespace

// A path where nothing exists gives nullopt just as a regular file does, so a save may create it.
// Other stat errors except a link loop also give nullopt and are left for the write itself to
// report.
std::optional<Message> special_file_problem(const std::filesystem::path& path) {
#ifdef _WIN32
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return std::nullopt;
    return std::filesystem::is_directory(status)
               ? ZORODIV_MESSAGE("zorodiv::JsonFile", "a folder, not a file")
               : ZORODIV_MESSAGE("zorodiv::JsonFile", "not a regular file");
#else
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ELOOP)
            return ZORODIV_MESSAGE("zorodiv::JsonFile", "a link that leads round in a circle");
        return std::nullopt;
    }
    if (S_ISREG(info.st_mode)) return std::nullopt;
    return kind_problem(info.st_mode);
#endif
}

JsonRead read_json_file(const std::filesystem::path& path, const JsonLimits& limits) {
    JsonRead read;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link with a missing target counts as existing
    // and gets a problem, whereas a missing file returns with neither value nor problem.
    read.exists = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    if (!read.exists) return read;
    // An error here, such as a link loop, is not the same as a missing target; it passes on to
    // read_regular_file, which names the cause.
    if (!std::filesystem::exists(path, ec) && !ec) {
        read.problem = ZORODIV_MESSAGE("zorodiv::JsonFile", "a link to a file that does not exist");
        return read;
    }
    const std::optional<std::string> text = read_regular_file(path, limits.max_bytes, read.problem);
    if (!text) return read;
    // The parser would skip a byte-order mark; such a file is not taken as JSON here.
    if (text->starts_with("\xEF\xBB\xBF")) {
        read.problem = ZORODIV_MESSAGE("zorodiv::JsonFile", "it starts with a byte-order mark");
        return read;
    }
    if (Message problem = limit_problem(*text, limits); !problem.empty()) {
        read.problem = std::move(problem);
        return read;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value; a
    // Json::exception thrown all the same ends in the same answer.
    try {
        Json value = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) {
            read.problem = ZORODIV_MESSAGE("zorodiv::JsonFile", "not valid JSON");
            return read;
        }
        read.value = std::move(value);
    } catch (const Json::exception&) {
        read.problem = ZORODIV_MESSAGE("zorodiv::JsonFile", "not valid JSON");
    }
    return read;
}

// Drops the reason, so a missing file and a broken one look the same to the caller.
std::optional<Json> read_json(const std::filesystem::path& path) {
    return read_json_file(path).value;
}

Json read_json(const std::filesystem::path& path, const Json& fallback) {
    auto value = read_json(path);
    // The fallback stands in only when no value could be read; a file that holds a plain null
    // returns that null.
    return value ? std::move(*value) : fallback;
}

// Lines end in CRLF, and no line break follows the last bracket.
std::string format_json(const Json& value) {
    std::string out;
    append_value(out, value, 0);
    return out;
}

Message write_json_file(const std::filesystem::path& path, const Json& value) {
    return write_text_file(path, format_json(value));
}

// The target keeps its old content until the rename, so a failure at an earlier step leaves it as
// it was. An empty Message means success.
Message write_text_file(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path target = save_target(path);
    // Only a regular file is replaced; a pipe, device, socket or folder stays what it is.
    if (std::optional<Message> problem = special_file_problem(target)) return *problem;
    std::error_code ec;
    // save_target gives up after 40 hops and can return a link; renaming over it would replace the
    // link instead of the file behind it.
    if (std::filesystem::is_symlink(target, ec))
        return ZORODIV_MESSAGE("zorodiv::JsonFile", "a link that leads round in a circle");
    // A bare file name has an empty parent path; "." stands in for it in the messages, the only
    // place where folder is used.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    int error = 0;
    const std::optional<std::filesystem::path> temp = write_temporary(target, text, error);
    if (!temp) return error_problem(error, folder);
    error = replace_file(*temp, target);
    if (error == 0) return {};
    std::filesystem::remove(*temp, ec);
    return error_problem(error, folder);
}

bool write_json(const std::filesystem::path& path, const Json& value) {
    return write_json_file(path, value).empty();
}

// Deletes temporaries whose writer no longer runs. Those carrying this process's own number are
// deleted as well, since an earlier process may have had the same number, so call it only while no
// thread here is saving into the folder. A folder that cannot be opened gives 0.
int remove_stale_temporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name;
        try {
            name = it->path().filename().string();
        } catch (const std::exception&) {
            continue;  // a name that is not valid in this locale
        }
        const std::optional<unsigned long> owner = temporary_owner(name);
        if (!owner) continue;
        // Entries have error codes of their own; an error left in ec would end the walk at the
        // first file that cannot be examined or removed.
        std::error_code status_ec;
        // is_regular_file follows links, so links are ruled out separately.
        if (!it->is_regular_file(status_ec) || it->is_symlink(status_ec)) continue;
        // A save of ours that runs right now in another instance keeps its temporary.
        if (*owner != current_process() && process_runs(*owner)) continue;
        std::error_code remove_ec;
        if (std::filesystem::remove(it->path(), remove_ec)) ++removed;
    }
    return removed;
}

}  // namespace zorodiv
