#pragma once
// The carried program archive: a ZIP unpacked with libarchive, every entry kept inside the
// destination folder.
#include "installer/install_paths.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zorodiv::installer {

// Thrown for a payload that cannot be unpacked as it is; the message is meant for the user.
class PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a damaged payload, the archive library's own words in brackets.
std::string damaged_payload_text(std::string_view detail);

// True when the file can be opened as a ZIP archive.
bool is_zip_archive(const std::filesystem::path& archive);

// Unpacks every entry into dest (which must exist). Entries with an absolute path, a ".."
// component or a link pointing out of the folder are refused before anything is written, and
// libarchive's secure-extraction checks stay on while writing. Entries are written by their
// full path below dest; the process's working folder is never touched.
// Throws PayloadError for a damaged or hostile archive, std::filesystem::filesystem_error when
// the destination cannot be written.
void extract_zip(const std::filesystem::path& archive, const std::filesystem::path& dest);

}  // namespace zorodiv::installer
