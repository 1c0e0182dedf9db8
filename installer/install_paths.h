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

// The folders that receive the launchers: the program menu, the desktop and the taskbar's pinned
// items (empty where the desktop has no such folder).
struct LauncherDirs {
    std::filesystem::path menu;
    std::filesystem::path desktop;
    std::filesystem::path taskbar;
};

struct InstallPaths {
    std::filesystem::path install_dir;
    std::filesystem::path exe_path;
    std::filesystem::path start_menu_dir;
    std::filesystem::path desktop_dir;
    std::filesystem::path taskbar_dir;  // empty: no taskbar launcher on this desktop
    // The picture the launchers show: the executable's own icon on Windows, a PNG elsewhere.
    std::filesystem::path icon_path;
};

// Derives the per-user install paths: the install folder from default_install_dir, the launcher
// folders the platform's way (windows_launcher_dirs or freedesktop_launcher_dirs). An unset
// variable falls back to the matching folder under home. Variable values are used only as
// folder paths.
InstallPaths derive_install_paths(const EnvLookup& env, const std::filesystem::path& home);

// The install folder offered first: on Windows %LOCALAPPDATA%/Programs/Zorodiv; elsewhere
// $XDG_DATA_HOME/Zorodiv (home/.local/share/Zorodiv), unless only the Windows-style folder
// under home holds an installation, which earlier versions made there.
std::filesystem::path default_install_dir(const EnvLookup& env, const std::filesystem::path& home);
// %LOCALAPPDATA%/Programs/Zorodiv, LOCALAPPDATA falling back to home/AppData/Local.
std::filesystem::path windows_install_dir(const EnvLookup& env, const std::filesystem::path& home);
// $XDG_DATA_HOME when it is an absolute path, else home/.local/share.
std::filesystem::path xdg_data_home(const EnvLookup& env, const std::filesystem::path& home);

// The executable and launcher icon inside an install folder.
std::filesystem::path exe_path_in(const std::filesystem::path& install_dir);
std::filesystem::path icon_path_in(const std::filesystem::path& install_dir);

// Start Menu folder "Vidave", desktop and taskbar pinned-items folder, from APPDATA and USERPROFILE.
LauncherDirs windows_launcher_dirs(const EnvLookup& env, const std::filesystem::path& home);

// The freedesktop places: the menu in $XDG_DATA_HOME/applications (a relative XDG_DATA_HOME is
// ignored, as the rules say; default home/.local/share), the desktop in the folder the user's
// desktop settings name (desktop; home/Desktop when unknown). No taskbar folder exists there.
LauncherDirs freedesktop_launcher_dirs(const EnvLookup& env, const std::filesystem::path& home,
                                       const std::optional<std::filesystem::path>& desktop);

// The answer of `xdg-user-dir DESKTOP` for that home (and XDG_CONFIG_HOME from env); nullopt
// when the tool is missing or fails or its answer is not an absolute path.
std::optional<std::filesystem::path> xdg_desktop_dir(const EnvLookup& env, const std::filesystem::path& home);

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
