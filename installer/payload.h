#pragma once
// The carried program archive: a ZIP unpacked with libarchive, every entry kept inside the
// destination folder.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zorodiv::installer {

// Thrown for a failed unpack; the message is meant for the user.
class PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the file can be opened as a ZIP archive.
bool is_zip_archive(const std::filesystem::path& archive);

// A relative path that stays below the folder it is unpacked into: not empty, no root or
// drive, no ".." component (either slash counts as a separator).
bool is_contained_entry_path(std::string_view name);

// Unpacks every entry into dest (which must exist). Entries with an absolute path, a ".."
// component or a link pointing out of the folder are refused before anything is written, and
// libarchive's secure-extraction checks stay on while writing. Throws PayloadError.
void extract_zip(const std::filesystem::path& archive, const std::filesystem::path& dest);

}  // namespace zorodiv::installer
