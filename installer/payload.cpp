#include "installer/payload.h"

#include "installer/install_paths.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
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
    if (!reader) throw PayloadError("Out of memory while opening the installer payload.");
    archive_read_support_format_zip(reader.get());
#ifdef _WIN32
    const int status = archive_read_open_filename_w(reader.get(), path.c_str(), BLOCK_SIZE);
#else
    const int status = archive_read_open_filename(reader.get(), path.c_str(), BLOCK_SIZE);
#endif
    if (status != ARCHIVE_OK) return nullptr;
    return reader;
}

// The library's description of its last error, without the line end it sometimes carries.
std::string error_text(archive* a, std::string_view fallback) {
    const char* text = archive_error_string(a);
    std::string described = text != nullptr ? std::string(text) : std::string(fallback);
    while (!described.empty() && std::isspace(static_cast<unsigned char>(described.back())))
        described.pop_back();
    return described;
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

// Why an entry's data is damaged: unreadable (a bad checksum), or not as long as the entry
// states. The writer makes every file as long as its entry states, so a small archive stating
// gigabytes would fill the disk with a file that is not there. Every entry but a folder or a
// link counts: the writer makes a file of an entry of no known type too. Empty when the data
// is whole.
std::string damaged_data_reason(archive* reader, archive_entry* entry) {
    if (const auto type = archive_entry_filetype(entry); type == AE_IFDIR || type == AE_IFLNK) return {};
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    la_int64_t end = 0;
    int status;
    while ((status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK)
        end = std::max(end, offset + static_cast<la_int64_t>(size));
    if (status != ARCHIVE_EOF) return error_text(reader, "unreadable data");
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) != end)
        return std::string(entry_name(entry)) + " states " + std::to_string(archive_entry_size(entry)) +
               " bytes and holds " + std::to_string(end);
    return {};
}

// Every entry and its data are checked before the first byte is written, so a hostile or
// damaged archive leaves the destination untouched.
void check_entries(const fs::path& path) {
    Reader reader = open_zip(path);
    if (!reader) throw PayloadError("Bundled payload is invalid: " + utf8(path));
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK ||
           status == ARCHIVE_WARN) {
        if (std::string reason = unsafe_reason(entry); !reason.empty())
            throw PayloadError(
                damaged_payload_text("it holds an entry outside the install folder: " + reason));
        if (std::string reason = damaged_data_reason(reader.get(), entry); !reason.empty())
            throw PayloadError(damaged_payload_text(reason));
    }
    if (status != ARCHIVE_EOF)
        throw PayloadError(damaged_payload_text(error_text(reader.get(), "unreadable entry")));
}

// A failed write: a system error is the destination's fault (read-only, full), anything else
// (a refused link, a bad entry) the payload's.
[[noreturn]] void throw_write_failure(archive* writer, const fs::path& path) {
    const int error = archive_errno(writer);
    if (error > 0)
        throw fs::filesystem_error(error_text(writer, "cannot write"), path,
                                   std::error_code(error, std::generic_category()));
    throw PayloadError(damaged_payload_text(error_text(writer, "an entry cannot be written")));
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

void copy_data(archive* reader, archive* writer, const fs::path& path) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int status;
    while ((status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
        if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK)
            throw_write_failure(writer, path);
    }
    if (status != ARCHIVE_EOF)
        throw PayloadError(damaged_payload_text(error_text(reader, "unreadable data")));
}

}  // namespace

bool is_zip_archive(const fs::path& archive_path) {
    Reader reader = open_zip(archive_path);
    if (!reader) return false;
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    return status == ARCHIVE_OK || status == ARCHIVE_WARN || status == ARCHIVE_EOF;
}

std::string damaged_payload_text(std::string_view detail) {
    return "The installer's payload is damaged; download the installer again. (" + std::string(detail) + ")";
}

void extract_zip(const fs::path& archive_path, const fs::path& dest) {
    const fs::path source = fs::absolute(archive_path);
    check_entries(source);
    // The secure-link check refuses a link anywhere on an entry's path, the destination's own
    // ancestors included: resolve them first.
    const fs::path root = fs::canonical(dest);

    Reader reader = open_zip(source);
    if (!reader) throw PayloadError("Bundled payload is invalid: " + utf8(source));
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
        place_below(entry, root, target);
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            throw_write_failure(writer.get(), target);
        if (archive_entry_size(entry) > 0) copy_data(reader.get(), writer.get(), target);
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            throw_write_failure(writer.get(), target);
    }
    if (status != ARCHIVE_EOF)
        throw PayloadError(damaged_payload_text(error_text(reader.get(), "unreadable entry")));
    if (archive_write_close(writer.get()) != ARCHIVE_OK) throw_write_failure(writer.get(), root);
}

}  // namespace zorodiv::installer
