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

// A payload shaped like the shipped program folder: the executable, config.json and assets/.
std::vector<ZipEntry> program_entries();

}  // namespace zorodiv::test
