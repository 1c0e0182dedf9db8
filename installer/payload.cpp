#include "installer/payload.h"

#include "installer/install_paths.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <system_error>
#include <vector>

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

std::string error_text(archive* a, std::string_view fallback) {
    const char* text = archive_error_string(a);
    return text != nullptr ? std::string(text) : std::string(fallback);
}

std::vector<std::string> path_components(std::string_view name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

bool has_dotdot(std::string_view name) {
    for (const std::string& part : path_components(name))
        if (part == "..") return true;
    return false;
}

bool is_rooted(std::string_view name) {
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return true;
    return name.size() >= 2 && name[1] == ':';  // "C:", "C:\", "C:/"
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
    if (const char* link = archive_entry_symlink(entry); link && (is_rooted(link) || has_dotdot(link)))
        return name + " -> " + link;
    return {};
}

// Every entry is checked before the first byte is written, so a hostile archive leaves the
// destination untouched.
void check_entries(const fs::path& path) {
    Reader reader = open_zip(path);
    if (!reader) throw PayloadError("Bundled payload is invalid: " + utf8(path));
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK ||
           status == ARCHIVE_WARN) {
        if (std::string reason = unsafe_reason(entry); !reason.empty())
            throw PayloadError("The installer payload holds an entry outside the install folder: " + reason);
    }
    if (status != ARCHIVE_EOF)
        throw PayloadError("Bundled payload is damaged: " + error_text(reader.get(), "unreadable entry"));
}

// libarchive resolves entry paths against the working folder; its secure checks refuse
// absolute paths, so the unpack runs with the destination as the working folder.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder() {
        std::error_code ec;
        fs::current_path(previous_, ec);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    fs::path previous_;
};

void copy_data(archive* reader, archive* writer) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int status;
    while ((status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
        if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK)
            throw PayloadError(error_text(writer, "Cannot write an unpacked file."));
    }
    if (status != ARCHIVE_EOF) throw PayloadError(error_text(reader, "Cannot read the payload."));
}

}  // namespace

bool is_zip_archive(const fs::path& archive_path) {
    Reader reader = open_zip(archive_path);
    if (!reader) return false;
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    return status == ARCHIVE_OK || status == ARCHIVE_WARN || status == ARCHIVE_EOF;
}

bool is_contained_entry_path(std::string_view name) {
    return !name.empty() && !is_rooted(name) && !has_dotdot(name);
}

void extract_zip(const fs::path& archive_path, const fs::path& dest) {
    const fs::path source = fs::absolute(archive_path);
    check_entries(source);

    Reader reader = open_zip(source);
    if (!reader) throw PayloadError("Bundled payload is invalid: " + utf8(source));
    Writer writer(archive_write_disk_new());
    archive_write_disk_set_options(
        writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                          ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS);
    archive_write_disk_set_standard_lookup(writer.get());

    ScopedWorkingFolder in_dest(dest);
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK ||
           status == ARCHIVE_WARN) {
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            throw PayloadError("Cannot unpack " + std::string(entry_name(entry)) + ": " +
                               error_text(writer.get(), "refused"));
        if (archive_entry_size(entry) > 0) copy_data(reader.get(), writer.get());
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            throw PayloadError("Cannot unpack " + std::string(entry_name(entry)) + ": " +
                               error_text(writer.get(), "refused"));
    }
    if (status != ARCHIVE_EOF)
        throw PayloadError("Bundled payload is damaged: " + error_text(reader.get(), "unreadable entry"));
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        throw PayloadError(error_text(writer.get(), "Cannot finish unpacking."));
}

}  // namespace zorodiv::installer
