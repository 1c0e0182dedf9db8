#include "installer/payload.h"

#include "installer/install_paths.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace zorodiv::installer {

namespace fs = std::filesystem;

namespace {

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;
using Writer = std::unique_ptr<archive, WriterDeleter>;

constexpr std::size_t BLOCK_SIZE = 64 * 1024;

Reader open_zip(const fs::path& path) {
    Reader reader(archive_read_new());
    if (!reader)
        throw PayloadError(
            ZORODIV_MESSAGE("zorodiv::installer", "Out of memory while opening the installer payload."));
    archive_read_support_format_zip(reader.get());
#ifdef _WIN32
    const int status = archive_read_open_filename_w(reader.get(), path.c_str(), BLOCK_SIZE);
#else
    const int status = archive_read_open_filename(reader.get(), path.c_str(), BLOCK_SIZE);
#endif
    if (status != ARCHIVE_OK) return nullptr;
    return reader;
}

// The library's description of its last error, without the line end it sometimes carries;
// `fallback` when it gives none.
Message error_text(archive* a, Message fallback) {
    const char* text = archive_error_string(a);
    if (text == nullptr) return fallback;
    std::string described = text;
    while (!described.empty() && std::isspace(static_cast<unsigned char>(described.back())))
        described.pop_back();
    return Message::plain(std::move(described));
}

Message unreadable_data() {
    return ZORODIV_MESSAGE("zorodiv::installer", "unreadable data");
}

Message unreadable_entry() {
    return ZORODIV_MESSAGE("zorodiv::installer", "unreadable entry");
}

const char* entry_name(archive_entry* entry) {
    const char* name_utf8 = archive_entry_pathname_utf8(entry);
    if (name_utf8 != nullptr) return name_utf8;
    const char* raw = archive_entry_pathname(entry);
    return raw != nullptr ? raw : "";
}

// Why an entry would land outside the destination, or an empty text when it stays inside.
std::string unsafe_reason(archive_entry* entry) {
    const std::string name = entry_name(entry);
    if (!is_contained_entry_path(name)) return name;
    if (const char* link = archive_entry_hardlink(entry); link && !is_contained_entry_path(link))
        return name + " -> " + link;
    if (const char* link = archive_entry_symlink(entry);
        link && (is_rooted_text(link) || has_dotdot_component(link)))
        return name + " -> " + link;
    return {};
}

// A device, named pipe or socket has no place in a program folder: the writer would make a
// real one (a device node, as root).
bool is_special_entry(archive_entry* entry) {
    const auto type = archive_entry_filetype(entry);
    return type == AE_IFCHR || type == AE_IFBLK || type == AE_IFIFO || type == AE_IFSOCK;
}

Message special_entry_text(archive_entry* entry) {
    return damaged_payload_text(
        ZORODIV_MESSAGE("zorodiv::installer",
                        "it holds a device, pipe or socket, which no program folder has: %1")
            .arg(entry_name(entry)));
}

// Whether the writer makes a file of the entry: every entry but a folder or a link (an entry
// of no known type too).
bool holds_data(archive_entry* entry) {
    const auto type = archive_entry_filetype(entry);
    return type != AE_IFDIR && type != AE_IFLNK;
}

// The size an entry states, or -1 when it states none.
la_int64_t stated_size(archive_entry* entry) {
    return archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
}

Message overrun_reason(archive_entry* entry, la_int64_t stated) {
    return ZORODIV_MESSAGE("zorodiv::installer", "%1 states %2 bytes and holds more")
        .arg(entry_name(entry))
        .arg(stated);
}

// Why an entry's data is damaged: unreadable (a bad checksum), or not as long as the entry
// states. The writer makes every file as long as its entry states, so a small archive stating
// gigabytes would fill the disk with a file that is not there; and reading stops at the first
// byte past the stated size, so data that inflates far beyond it costs no time. Data of an
// entry that states no size stops at `budget` bytes. Empty when the data is whole.
Message damaged_data_reason(archive* reader, archive_entry* entry, std::uintmax_t budget) {
    if (!holds_data(entry)) return {};
    const la_int64_t stated = stated_size(entry);
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    la_int64_t end = 0;
    int status;
    while ((status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
        end = std::max(end, offset + static_cast<la_int64_t>(size));
        if (stated >= 0 && end > stated) return overrun_reason(entry, stated);
        if (stated < 0 && static_cast<std::uintmax_t>(end) > budget)
            return ZORODIV_MESSAGE("zorodiv::installer", "%1 holds more than the whole payload states")
                .arg(entry_name(entry));
    }
    if (status != ARCHIVE_EOF)
        return ZORODIV_MESSAGE("zorodiv::installer", "%1: %2")
            .arg(entry_name(entry))
            .arg(error_text(reader, unreadable_data()));
    if (stated >= 0 && stated != end)
        return ZORODIV_MESSAGE("zorodiv::installer", "%1 states %2 bytes and holds %3")
            .arg(entry_name(entry))
            .arg(stated)
            .arg(end);
    return {};
}

// --- The central directory against the entries ---

std::uint32_t little_endian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The archive library names each entry by its own header and never compares that name with
// the archive's directory; a damaged name would make the program file seem missing. Returns
// "directory name / entry name" of the first entry whose two names disagree, or an empty text
// (also when the archive is too large or unusual to tell).
std::string name_mismatch(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(in.tellg());
    if (size < 22 || size > 0xFFFFFFFFu) return {};
    const std::uint64_t tail_size = std::min<std::uint64_t>(size, 22 + 0xFFFF);
    std::string tail(tail_size, '\0');
    in.seekg(static_cast<std::streamoff>(size - tail_size));
    in.read(tail.data(), static_cast<std::streamsize>(tail_size));
    std::size_t end = std::string::npos;
    for (std::size_t at = tail_size - 22 + 1; at-- > 0;)
        if (little_endian(tail, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    if (end == std::string::npos) return {};
    const std::uint32_t count = little_endian(tail, end + 10, 2);
    const std::uint32_t directory_size = little_endian(tail, end + 12, 4);
    const std::uint32_t directory_offset = little_endian(tail, end + 16, 4);
    if (count == 0xFFFF || directory_offset == 0xFFFFFFFFu ||
        std::uint64_t{directory_offset} + directory_size > size)
        return {};
    std::string directory(directory_size, '\0');
    in.seekg(directory_offset);
    in.read(directory.data(), directory_size);
    if (!in) return {};
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count && at + 46 <= directory.size(); ++i) {
        if (little_endian(directory, at, 4) != 0x02014b50) return {};
        const std::uint32_t name_length = little_endian(directory, at + 28, 2);
        const std::uint32_t skip =
            little_endian(directory, at + 30, 2) + little_endian(directory, at + 32, 2);
        const std::uint32_t local = little_endian(directory, at + 42, 4);
        if (at + 46 + name_length > directory.size() || local == 0xFFFFFFFFu) return {};
        const std::string name = directory.substr(at + 46, name_length);
        std::string header(30 + name_length, '\0');
        in.seekg(local);
        in.read(header.data(), static_cast<std::streamsize>(header.size()));
        if (!in || little_endian(header, 0, 4) != 0x04034b50) return {};
        const std::string local_name = header.substr(30, little_endian(header, 26, 2));
        if (local_name != name) return name + " / " + local_name;
        at += 46 + name_length + skip;
    }
    return {};
}

// Walks the entry headers, refusing an entry that would land outside the destination or is a
// device, pipe or socket. Returns what the entries state together.
PayloadSize check_headers(archive* reader) {
    PayloadSize total;
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
        if (std::string reason = unsafe_reason(entry); !reason.empty())
            throw PayloadError(damaged_payload_text(
                ZORODIV_MESSAGE("zorodiv::installer", "it holds an entry outside the install folder: %1")
                    .arg(reason)));
        if (is_special_entry(entry)) throw PayloadError(special_entry_text(entry));
        ++total.entries;
        if (const la_int64_t stated = stated_size(entry); stated > 0 && holds_data(entry))
            total.bytes += static_cast<std::uintmax_t>(stated);
    }
    if (status != ARCHIVE_EOF)
        throw PayloadError(damaged_payload_text(error_text(reader, unreadable_entry())));
    return total;
}

// The entry headers of the archive at path, and their names against its directory.
PayloadSize check_archive_headers(const fs::path& path) {
    Reader reader = open_zip(path);
    if (!reader) throw PayloadError(invalid_payload_text(path));
    const PayloadSize total = check_headers(reader.get());
    if (const std::string names = name_mismatch(path); !names.empty())
        throw PayloadError(damaged_payload_text(
            ZORODIV_MESSAGE("zorodiv::installer",
                            "an entry's name differs from its name in the archive's directory: %1")
                .arg(names)));
    return total;
}

// Every entry and its data are checked before the first byte is written, so a hostile or
// damaged archive leaves the destination untouched.
PayloadSize check_entries(const fs::path& path) {
    const PayloadSize total = check_archive_headers(path);
    Reader reader = open_zip(path);
    if (!reader) throw PayloadError(invalid_payload_text(path));
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK ||
           status == ARCHIVE_WARN) {
        if (Message reason = damaged_data_reason(reader.get(), entry, total.bytes); !reason.empty())
            throw PayloadError(damaged_payload_text(reason));
    }
    if (status != ARCHIVE_EOF)
        throw PayloadError(damaged_payload_text(error_text(reader.get(), unreadable_entry())));
    return total;
}

// A failed write: a system error is the destination's fault (read-only, full), anything else
// (a refused link, a bad entry) the payload's.
[[noreturn]] void throw_write_failure(archive* writer, const fs::path& path) {
    const int error = archive_errno(writer);
    if (error > 0)
        throw fs::filesystem_error(error_text(writer, Message::plain("cannot write")).text(), path,
                                   std::error_code(error, std::generic_category()));
    throw PayloadError(damaged_payload_text(
        error_text(writer, ZORODIV_MESSAGE("zorodiv::installer", "an entry cannot be written"))));
}

// Gives the entry its full path below the (link-free) destination root, and a hard link the
// full path of its target, so nothing depends on the working folder.
void place_below(archive_entry* entry, const fs::path& root, const fs::path& target) {
    const char* link = archive_entry_hardlink(entry);
    const fs::path link_target = link != nullptr ? root / from_utf8(link) : fs::path();
#ifdef _WIN32
    archive_entry_copy_pathname_w(entry, target.c_str());
    if (link != nullptr) archive_entry_copy_hardlink_w(entry, link_target.c_str());
#else
    archive_entry_copy_pathname(entry, target.c_str());
    if (link != nullptr) archive_entry_copy_hardlink(entry, link_target.c_str());
#endif
}

// Copies one entry's data, never past the size it states (the archive could have changed
// since it was checked).
void copy_data(archive* reader, archive* writer, archive_entry* entry, const fs::path& path) {
    const la_int64_t stated = stated_size(entry);
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int status;
    while ((status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
        if (stated >= 0 && offset + static_cast<la_int64_t>(size) > stated)
            throw PayloadError(damaged_payload_text(overrun_reason(entry, stated)));
        if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK)
            throw_write_failure(writer, path);
    }
    if (status != ARCHIVE_EOF)
        throw PayloadError(damaged_payload_text(error_text(reader, unreadable_data())));
}

}  // namespace

bool is_zip_archive(const fs::path& archive_path) {
    Reader reader = open_zip(archive_path);
    if (!reader) return false;
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    return status == ARCHIVE_OK || status == ARCHIVE_WARN || status == ARCHIVE_EOF;
}

Message damaged_payload_text(Message detail) {
    return ZORODIV_MESSAGE("zorodiv::installer",
                           "The installer's payload is damaged; download the installer again. (%1)")
        .arg(std::move(detail));
}

Message invalid_payload_text(const fs::path& path) {
    return ZORODIV_MESSAGE("zorodiv::installer", "Bundled payload is invalid: %1").arg(utf8(path));
}

PayloadSize payload_size(const fs::path& archive_path) {
    return check_archive_headers(archive_path);
}

void extract_zip(const fs::path& archive_path, const fs::path& dest) {
    const fs::path source = fs::absolute(archive_path);
    check_entries(source);
    // The secure-link check refuses a link anywhere on an entry's path, the destination's own
    // ancestors included: resolve them first.
    const fs::path root = fs::canonical(dest);

    Reader reader = open_zip(source);
    if (!reader) throw PayloadError(invalid_payload_text(source));
    Writer writer(archive_write_disk_new());
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    archive_write_disk_set_standard_lookup(writer.get());

    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK ||
           status == ARCHIVE_WARN) {
        const fs::path target = root / from_utf8(entry_name(entry));
        if (is_special_entry(entry))  // checked already; never written, whatever happened since
            throw PayloadError(special_entry_text(entry));
        place_below(entry, root, target);
        // Plain permissions only: no set-user-id, set-group-id or sticky file comes out of it.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            throw_write_failure(writer.get(), target);
        if (archive_entry_size(entry) > 0) copy_data(reader.get(), writer.get(), entry, target);
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            throw_write_failure(writer.get(), target);
    }
    if (status != ARCHIVE_EOF)
        throw PayloadError(damaged_payload_text(error_text(reader.get(), unreadable_entry())));
    if (archive_write_close(writer.get()) != ARCHIVE_OK) throw_write_failure(writer.get(), root);
}

}  // namespace zorodiv::installer
