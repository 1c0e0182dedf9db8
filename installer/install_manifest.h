#pragma once
// The install manifest: the files an installation put into its folder, each with its size and
// SHA-256 digest, under the program's name. A folder holding it is an installation of ours; a
// reinstall removes only what it lists and keeps the user's changed settings and profiles.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorodiv::installer {

struct ManifestFile {
    std::string path;  // relative, "/"-separated, UTF-8
    std::uintmax_t size = 0;
    std::string sha256;
};

struct Manifest {
    std::string program;              // the marker: APP_NAME
    std::vector<ManifestFile> files;  // sorted by path

    const ManifestFile* find(std::string_view path) const;
};

// Every regular file below dir (links and other kinds are left out), with sizes and digests.
// Throws std::filesystem::filesystem_error when the folder cannot be read.
Manifest manifest_of_folder(const std::filesystem::path& dir);

// The manifest file's text (JSON).
std::string manifest_text(const Manifest& manifest);

// The manifest in dir; nullopt when there is none, it cannot be read or parsed, it names another
// program, or a listed path would leave the folder.
std::optional<Manifest> read_manifest(const std::filesystem::path& dir);

// True when file is a regular file (not a link) with the listed size and digest.
bool file_matches(const std::filesystem::path& file, const ManifestFile& listed);

// The settings file and the controller profile files, which the program itself rewrites, and
// the files it keeps beside them: copies of an unreadable one and temporaries a crash left.
bool is_user_data(std::string_view path);

// "config.json" or a file the program keeps beside it ("config.json.broken-<time>",
// "config.json.tmp-<process>-<n>").
bool is_settings_file(std::string_view name);

// A path below a folder as the manifest spells it.
std::string manifest_path(const std::filesystem::path& relative);

}  // namespace zorodiv::installer
