#pragma once
// Reading and writing the program's JSON files in their exact text form.
#include "model/profile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zorodiv {

// The parsed value, or nullopt when the file is missing, unreadable, not UTF-8, starts with a
// byte-order mark or is not valid JSON.
std::optional<Json> read_json(const std::filesystem::path& path);
Json read_json(const std::filesystem::path& path, const Json& fallback);

// The file form: two-space indentation, CR LF line ends, no final line break, non-ASCII as
// \u escapes, whole numbers without a fraction, reals in their shortest round-trip form.
std::string format_json(const Json& value);

// Writes to a temporary file of its own name in the same folder (with the permissions of the
// file it replaces, flushed to disk) and renames it over the target, so a crash, a kill or a
// full disk leaves the old file whole. A symbolic link is written through to its target.
// Returns false (and leaves the target alone) on failure.
bool write_json(const std::filesystem::path& path, const Json& value);

}  // namespace zorodiv
