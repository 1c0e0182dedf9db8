#pragma once
// Where the installer finds its carried files and where it installs for the current user.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorodiv::installer {

// UTF-8 text of a path and the path named by UTF-8 text (the installer's texts are UTF-8).
std::string utf8(const std::filesystem::path& path);
std::filesystem::path from_utf8(std::string_view text);

// A relative path that stays below the folder it is taken from: not empty, no root or drive, no
// ".." component (either slash counts as a separator).
bool is_contained_entry_path(std::string_view name);
// True for a path starting at a root or drive ("/x", "\x", "C:x", "C:\x").
bool is_rooted_text(std::string_view name);
// True when some component, split at either slash, is "..".
bool has_dotdot_component(std::string_view name);

// Reads one environment variable; nullopt when it is unset or empty.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup process_environment();

struct InstallPaths {
    std::filesystem::path install_dir;
    std::filesystem::path exe_path;
    std::filesystem::path start_menu_dir;
    std::filesystem::path desktop_dir;
    std::filesystem::path taskbar_dir;
};

// Derives the per-user install paths from LOCALAPPDATA, APPDATA and USERPROFILE; an unset
// variable falls back to the matching folder under home. Variable values are used only as
// folder paths.
InstallPaths derive_install_paths(const EnvLookup& env, const std::filesystem::path& home);

// The install folder typed by the user: a leading "~" stands for home, a relative path is
// taken from the working folder (an empty text means the working folder itself).
std::filesystem::path install_dir_from_text(const std::string& text, const std::filesystem::path& home);

// The user's home folder (HOME, else USERPROFILE, else the working folder).
std::filesystem::path home_dir(const EnvLookup& env);

// The first existing of data_root/assets/name, data_root/name, own_dir/assets/name; the first
// one when none exists, so the caller's existence check names where the file belongs.
std::filesystem::path bundled_path(std::string_view name, const std::filesystem::path& data_root,
                                   const std::filesystem::path& own_dir);

}  // namespace zorodiv::installer
