#pragma once
// Reading and writing the program's JSON files in their exact text form.
#include "model/profile.h"
#include "platform/message.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zorodiv {

// What a JSON file may hold before it is parsed at all: larger files, deeper nesting or a
// container with more members are refused with a reason, so a hostile file costs neither
// minutes nor gigabytes.
struct JsonLimits {
    std::uintmax_t max_bytes = 4 * 1024 * 1024;
    int max_depth = 512;
    std::size_t max_members = 4096;  // members of one object or elements of one array
};

// What reading a JSON file found: the value, or why there is none.
struct JsonRead {
    std::optional<Json> value;
    bool exists = false;  // something is at the path: a file, a folder, a link, a pipe...
    // Why there is no value although something exists, as a short phrase for a message
    // ("not valid JSON", "a named pipe, not a file", "larger than 4 MB").
    Message problem;
};

// Reads a JSON file; only a regular file (or a link to one) is ever opened, so a named pipe
// or a device never blocks or is touched.
JsonRead read_json_file(const std::filesystem::path& path, const JsonLimits& limits = {});

// The whole of a regular file (or of what a link leads to) of at most max_bytes; a named pipe
// or a device is never opened, so nothing blocks. On failure nullopt, with why in `problem`
// ("larger than 4 MB", "a named pipe, not a file").
std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                             Message& problem);

// Why path (following links) cannot be a JSON file of ours: a phrase such as "a named pipe, not a
// file", or nullopt for a regular file and for nothing at all.
std::optional<Message> special_file_problem(const std::filesystem::path& path);

// The parsed value, or nullopt when the file is missing, not a regular file, too large or deep,
// unreadable, not UTF-8, starts with a byte-order mark or is not valid JSON.
std::optional<Json> read_json(const std::filesystem::path& path);
Json read_json(const std::filesystem::path& path, const Json& fallback);

// The file form: two-space indentation, CR LF line ends, no final line break, non-ASCII as
// \u escapes, whole numbers without a fraction, reals in their shortest round-trip form.
std::string format_json(const Json& value);

// Writes to a temporary file of its own name in the same folder (with the permissions of the
// file it replaces, flushed to disk) and renames it over the target, so a crash, a kill or a
// full disk leaves the old file whole. A symbolic link is written through to its target when
// that is a regular file or does not exist yet; a named pipe, device, socket or folder (the
// path itself or where its link leads) is refused and left alone.
// Returns false (and leaves the target alone) on failure.
bool write_json(const std::filesystem::path& path, const Json& value);
// The same, saying why nothing was written: empty on success, else a phrase for a message
// ("the folder /data is read-only", "the disk is full", "a named pipe, not a file").
Message write_json_file(const std::filesystem::path& path, const Json& value);
// The same for any text, written as it stands.
Message write_text_file(const std::filesystem::path& path, const std::string& text);

// Removes the temporary files that saves killed midway left beside the JSON files in folder
// ("config.json.tmp-PID-N"), unless the process that wrote one still runs. Returns how many.
int remove_stale_temporaries(const std::filesystem::path& folder);

}  // namespace zorodiv
