/*
 * Records which files an installation consists of and reads that record back. manifest_of_folder
 * walks a folder, manifest_text turns the result into JSON, and read_manifest accepts such JSON
 * only if every entry is well formed. Paths are compared as text, and both functions that build a
 * Manifest sort by path because Manifest::find depends on that order. is_user_data and
 * is_settings_file judge names alone, without looking at the disk.
 */
#include "installer/install_manifest.h"

#include "installer/install_paths.h"
#include "installer/installer_constants.h"
#include "installer/sha256.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zorodiv::installer {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr int MANIFEST_FORMAT = 1;

std::string lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // of non-ASCII UTF-8 become where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// What the program keeps beside a JSON file: a copy of one it could not read ("x.json.broken",
// "x.json.broken-<time>") and the temporary a save writes before renaming it over the file
// ("x.json.tmp", "x.json.tmp-<process>-<n>"), left behind by a crash.
constexpr std::string_view SIDE_FILE_MARKS[] = {".json.broken", ".json.tmp"};

// A name ending in ".json" (any case), or a side file of one.
bool is_json_or_side_file(std::string_view name) {
    const std::string folded = lower(name);
    // The length test turns down a bare ".json" with no name before it; the position test for the
    // marks below does the same for them.
    if (folded.size() > 5 && folded.ends_with(".json")) return true;
    for (std::string_view mark : SIDE_FILE_MARKS) {
        // Searches inside the name instead of at its end, because a time or process number may
        // follow the mark, as in "pad.json.tmp-12-3".
        const auto at = folded.find(mark);
        if (at != std::string::npos && at > 0) return true;
    }
    return false;
}

}  // namespace

const ManifestFile* Manifest::find(std::string_view path) const {
    // The binary search is only right while files is sorted by path. It yields the first entry not
    // less than path, hence the equality test. The returned pointer goes into files and is lost
    // when that vector changes.
    auto it = std::lower_bound(files.begin(), files.end(), path,
                               [](const ManifestFile& file, std::string_view p) { return file.path < p; });
    return it != files.end() && it->path == path ? &*it : nullptr;
}

std::string manifest_path(const fs::path& relative) {
    // The generic form uses "/" on Windows too, and u8string gives UTF-8 whatever the locale, so a
    // path is spelled the same on each system.
    const std::u8string text = relative.generic_u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

Manifest manifest_of_folder(const fs::path& dir) {
    Manifest manifest;
    manifest.program = std::string(APP_NAME);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        // is_regular_file follows links, so the second test is what keeps out a link to a regular
        // file. The iterator itself does not descend into linked folders by default.
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        manifest.files.push_back({manifest_path(entry.path().lexically_relative(dir)), entry.file_size(),
                                  sha256_file(entry.path())});
    }
    // Directory iteration has no fixed order. Sorting gives find the order it needs and makes the
    // same files yield the same text.
    std::sort(manifest.files.begin(), manifest.files.end(),
              [](const ManifestFile& a, const ManifestFile& b) { return a.path < b.path; });
    return manifest;
}

std::string manifest_text(const Manifest& manifest) {
    Json files = Json::array();
    for (const ManifestFile& file : manifest.files)
        files.push_back({{"path", file.path}, {"size", file.size}, {"sha256", file.sha256}});
    // ordered_json keeps members in the order written here, so the program's name comes first in
    // the file.
    const Json document = {{"program", manifest.program},
                           {"company", std::string(COMPANY_NAME)},
                           {"format", MANIFEST_FORMAT},
                           {"files", files}};
    return document.dump(2) + "\n";
}

std::optional<Manifest> read_manifest(const fs::path& dir) {
    const fs::path file = dir / from_utf8(MANIFEST_NAME);
    std::error_code ec;
    // ec needs no test of its own: after an error the status is not that of a regular file. A
    // manifest that is a link is refused as well.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return std::nullopt;

    // With exceptions switched off, broken JSON gives a discarded value, which the object test
    // then rejects.
    const Json document = Json::parse(text, nullptr, false);
    if (!document.is_object()) return std::nullopt;
    const auto program = document.find("program");
    const auto files = document.find("files");
    if (program == document.end() || *program != std::string(APP_NAME)) return std::nullopt;
    if (files == document.end() || !files->is_array()) return std::nullopt;

    Manifest manifest;
    manifest.program = std::string(APP_NAME);
    for (const Json& listed : *files) {
        // contains must come before [], since [] on a const object requires the key to exist. A
        // size of -1 or 1.5 is not an unsigned number, and one such entry rejects the whole
        // manifest.
        if (!listed.is_object() || !listed.contains("path") || !listed["path"].is_string() ||
            !listed.contains("size") || !listed["size"].is_number_unsigned() || !listed.contains("sha256") ||
            !listed["sha256"].is_string())
            return std::nullopt;
        std::string path = listed["path"].get<std::string>();
        // A listed path decides what a reinstall removes: it must stay inside the folder.
        if (!is_contained_entry_path(path)) return std::nullopt;
        manifest.files.push_back(
            {std::move(path), listed["size"].get<std::uintmax_t>(), listed["sha256"].get<std::string>()});
    }
    // The order in the file is not taken for granted, because find would miss entries in an
    // unsorted list.
    std::sort(manifest.files.begin(), manifest.files.end(),
              [](const ManifestFile& a, const ManifestFile& b) { return a.path < b.path; });
    return manifest;
}

bool file_matches(const fs::path& file, const ManifestFile& listed) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec || !fs::is_regular_file(status)) return false;
    // The size is compared first, which spares hashing a file that already differs. After an error
    // file_size returns the largest possible value; testing ec covers a listed size that happens
    // to equal it.
    if (fs::file_size(file, ec) != listed.size || ec) return false;
    try {
        return sha256_file(file) == listed.sha256;
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

bool is_settings_file(std::string_view name) {
    // Both tests are needed: "config.json.bak" has the prefix but is no side file, while
    // "pad.json" has the ending but not the prefix.
    return name.substr(0, CONFIG_NAME.size()) == CONFIG_NAME && is_json_or_side_file(name);
}

bool is_user_data(std::string_view path) {
    if (is_settings_file(path)) return true;
    const std::string folder = std::string(PROFILE_FOLDER) + "/";
    if (path.substr(0, folder.size()) != folder) return false;
    // The prefix matched, so path is long enough for substr not to throw. Only names directly in
    // the profile folder count: "pad.json" there does, "old/pad.json" does not.
    const std::string_view name = path.substr(folder.size());
    return name.find('/') == std::string_view::npos && is_json_or_side_file(name);
}

}  // namespace zorodiv::installer
