#include "support/zip_writer.h"

#include "installer/installer_constants.h"

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>

namespace zorodiv::test {

void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    if (archive_write_open_filename(zip, path.c_str()) != ARCHIVE_OK)
        throw std::runtime_error("cannot create test zip");
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        if (!e.symlink_target.empty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.symlink_target.c_str());
            archive_entry_set_perm(entry, 0777);
        } else if (e.directory) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0755);
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
        }
        archive_write_header(zip, entry);
        if (!e.content.empty() && e.symlink_target.empty() && !e.directory)
            archive_write_data(zip, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    archive_write_close(zip);
    archive_write_free(zip);
}

std::vector<ZipEntry> program_entries() {
    return {
        {std::string(installer::EXE_NAME), "#!/bin/sh\nexit 0\n", {}, false},
        {"config.json", "{\"profile\": \"snes\"}\n", {}, false},
        {"assets/", {}, {}, true},
        {"assets/snes.png", "not really a picture", {}, false},
        {"assets/zorodiv-icon.png", "not really an icon", {}, false},
        {"assets/controller-profiles/snes.json", "{}", {}, false},
    };
}

}  // namespace zorodiv::test
