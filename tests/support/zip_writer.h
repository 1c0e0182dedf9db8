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
};

void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// A payload shaped like the shipped program folder: the executable (a shell script doing
// nothing), config.json and assets/ with a picture, the launcher icon and a profile file.
std::vector<ZipEntry> program_entries();

}  // namespace zorodiv::test
