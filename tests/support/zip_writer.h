#pragma once
// Writes small ZIP archives for the installer tests, hostile entries included.
#include <filesystem>
#include <string>
#include <vector>

namespace zorodiv::test {

struct ZipEntry {
    std::string name;
    std::string content;         // file bytes (ignored for links and folders)
    std::string symlink_target;  // non-empty: a symbolic link
    bool directory = false;
    // The two below make a hostile entry that no archiving tool would write; either one makes
    // write_zip assemble the whole archive itself.
    unsigned mode = 0;           // non-zero: the entry's Unix mode, kind bits included (S_IFCHR | 0644)
    long long stated_size = -1;  // >= 0: the unpacked size the entry states, whatever content holds
};

// Writes a ZIP archive: deflated files, folders and links. Entries with a mode or a stated size
// of their own come out as given (a device entry, a set-user-id file, a file whose data inflates
// past the size it states).
void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// A payload shaped like the shipped program folder: the executable (a shell script doing
// nothing), config.json and assets/ with a picture, the launcher icon and a profile file.
std::vector<ZipEntry> program_entries();

}  // namespace zorodiv::test
