#pragma once
// The carried program archive: a ZIP unpacked with libarchive, every entry kept inside the
// destination folder.
#include "installer/install_error.h"
#include "installer/install_paths.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zorodiv::installer {

// Thrown for a payload that cannot be unpacked as it is; the message is meant for the user.
class PayloadError : public InstallError {
public:
    using InstallError::InstallError;
};

// The text of a damaged payload, what is wrong (often the archive library's own words) in
// brackets.
Message damaged_payload_text(Message detail);
// The text of a payload that is no ZIP archive at all.
Message invalid_payload_text(const std::filesystem::path& path);

// What a payload's entries state about themselves.
struct PayloadSize {
    std::uintmax_t bytes = 0;    // the unpacked size of all files together
    std::uintmax_t entries = 0;  // files, folders and links
};

// Reads only the entry headers: refuses (PayloadError) an entry that would land outside the
// destination or is a device, named pipe or socket, and adds up the sizes the entries state.
PayloadSize payload_size(const std::filesystem::path& archive);

// True when the file can be opened as a ZIP archive.
bool is_zip_archive(const std::filesystem::path& archive);

// Unpacks every entry into dest (which must exist). Entries with an absolute path, a ".."
// component or a link pointing out of the folder, devices, pipes and sockets, and entries
// whose data is damaged or passes their stated size are refused before anything is written,
// and libarchive's secure-extraction checks stay on while writing. Files get plain permissions
// (no set-user-id, set-group-id or sticky bit). Entries are written by their full path below
// dest; the process's working folder is never touched.
// Throws PayloadError for a damaged or hostile archive, std::filesystem::filesystem_error when
// the destination cannot be written.
void extract_zip(const std::filesystem::path& archive, const std::filesystem::path& dest);

}  // namespace zorodiv::installer
