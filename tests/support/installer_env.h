#pragma once
// Gives one test a home of its own: HOME, LOCALAPPDATA, APPDATA, USERPROFILE, XDG_DATA_HOME and
// XDG_CONFIG_HOME point at folders under a temporary folder, and the previous values (and the
// working folder) come back afterwards.
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv::test {

class ScopedUserFolders {
public:
    explicit ScopedUserFolders(const std::filesystem::path& root)
        : working_folder_(std::filesystem::current_path()) {
        set("HOME", root / "home");
        set("LOCALAPPDATA", root / "Local");
        set("APPDATA", root / "Roaming");
        set("USERPROFILE", root / "Profile");
        set("XDG_DATA_HOME", root / "data");
        set("XDG_CONFIG_HOME", root / "config");
        std::filesystem::create_directories(root / "home");
    }
    ~ScopedUserFolders() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::error_code ec;
        std::filesystem::current_path(working_folder_, ec);
    }
    ScopedUserFolders(const ScopedUserFolders&) = delete;
    ScopedUserFolders& operator=(const ScopedUserFolders&) = delete;

private:
    void set(const char* name, const std::filesystem::path& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    std::filesystem::path working_folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Everything below root, for comparing a tree before and after: each path (relative) maps to
// "dir", "link -> target" or "file <mode> " followed by the file's bytes.
inline std::map<std::string, std::string> tree_snapshot(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> snapshot;
    if (!fs::exists(fs::symlink_status(root))) return snapshot;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).generic_string();
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status))
            snapshot[name] = "link -> " + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            snapshot[name] = "dir";
        else
            snapshot[name] = "file " + std::to_string(static_cast<int>(status.permissions())) + " " +
                             read_file(it->path());
    }
    return snapshot;
}

}  // namespace zorodiv::test
