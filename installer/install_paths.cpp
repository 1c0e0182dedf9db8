/*
 * Works out where the program, its icon and its launchers go, and supplies the path and text
 * conversions this needs. derive_install_paths ties it together: it picks the install folder,
 * places the executable and icon in it, and takes the launcher folders from the platform's
 * conventions. Variables are read through the EnvLookup passed in, not directly. Outside Windows
 * the result also depends on installations already on disk and on the answer of xdg-user-dir.
 */
#include "installer/install_paths.h"

#include "installer/install_folder.h"
#include "installer/installer_constants.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zorodiv::installer {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// Going through char8_t makes the path read the bytes as UTF-8; on Windows a plain char string
// would be taken in the system's narrow encoding.
fs::path from_utf8(std::string_view text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// Splits at both kinds of separator on every platform. "a/../b" and "a\.." are caught, while
// "a..b" is an ordinary name.
bool has_dotdot_component(std::string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool is_rooted_text(std::string_view name) {
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return true;
    // Whatever stands before the colon, this form counts as rooted, so "C:file", which is relative
    // to a drive's current folder, is refused too.
    return name.size() >= 2 && name[1] == ':';  // "C:", "C:\", "C:/"
}

bool is_contained_entry_path(std::string_view name) {
    // Judges the spelling alone, without consulting the disk: "assets/pad.png" passes, while "",
    // "/etc", "C:x" and "a/../b" do not.
    return !name.empty() && !is_rooted_text(name) && !has_dotdot_component(name);
}

EnvLookup process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, so callers use their fallback instead of
        // building paths from an empty one.
        if (value == nullptr || *value == '\0') return std::nullopt;
        return std::string(value);
    };
}

namespace {

fs::path env_dir(const EnvLookup& env, const char* name, const fs::path& fallback) {
    if (auto value = env(name)) return from_utf8(*value);
    return fallback;
}

}  // namespace

fs::path exe_path_in(const fs::path& install_dir) {
    return install_dir / from_utf8(EXE_NAME);
}

fs::path icon_path_in(const fs::path& install_dir) {
#ifdef _WIN32
    return exe_path_in(install_dir);
#else
    return install_dir / from_utf8(ICON_NAME);
#endif
}

LauncherDirs windows_launcher_dirs(const EnvLookup& env, const fs::path& home) {
    const fs::path roaming = env_dir(env, "APPDATA", home / "AppData" / "Roaming");
    const fs::path profile = env_dir(env, "USERPROFILE", home);
    return {roaming / "Microsoft" / "Windows" / "Start Menu" / "Programs" / from_utf8(COMPANY_NAME),
            profile / "Desktop",
            roaming / "Microsoft" / "Internet Explorer" / "Quick Launch" / "User Pinned" / "TaskBar"};
}

fs::path xdg_data_home(const EnvLookup& env, const fs::path& home) {
    // A relative value is ignored: XDG_DATA_HOME set to "data" still gives ".local/share" below
    // home.
    if (auto value = env("XDG_DATA_HOME"); value && from_utf8(*value).is_absolute()) return from_utf8(*value);
    return home / ".local" / "share";
}

LauncherDirs freedesktop_launcher_dirs(const EnvLookup& env, const fs::path& home,
                                       const std::optional<fs::path>& desktop) {
    // There is no taskbar folder here, so taskbar_dir ends up empty in the derived paths.
    return {xdg_data_home(env, home) / "applications", desktop.value_or(home / "Desktop"), {}};
}

#ifdef _WIN32
std::optional<fs::path> xdg_desktop_dir(const EnvLookup&, const fs::path&) {
    return std::nullopt;
}
#else
std::optional<fs::path> xdg_desktop_dir(const EnvLookup& env, const fs::path& home) {
    // The tool reads the user's settings below HOME (or XDG_CONFIG_HOME); it gets only those.
    std::vector<std::string> variables = {"HOME=" + home.string()};
    // Variables that are unset are left out, not passed as empty values.
    for (const char* name : {"XDG_CONFIG_HOME", "PATH"})
        if (auto value = env(name)) variables.push_back(std::string(name) + "=" + *value);
    // These pointers go into the strings of variables, so that vector must be complete before this
    // loop, and must stay unchanged until the spawn is done.
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    char tool[] = "xdg-user-dir";
    char which[] = "DESKTOP";
    char* argv[] = {tool, which, nullptr};

    int fds[2];
    // Close-on-exec keeps both pipe ends from leaking into the child. The copy that dup2 puts on
    // the child's standard output does not inherit the flag and stays open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, tool, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string output;
    if (spawned == 0) {
        char block[512];
        ssize_t got;
        // read reports the end only when no write end is open any more, which is why the parent
        // closes its own before this loop. A read interrupted by a signal is tried again.
        while ((got = ::read(fds[0], block, sizeof block)) > 0 || (got < 0 && errno == EINTR))
            if (got > 0) output.append(block, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    // Waiting comes after the output is drained, since a child blocked on a full pipe would not
    // exit. The wait also reaps the child, so it must happen before any return that follows a
    // successful spawn.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Output from a tool that failed or was killed is discarded, even if it looks like a path.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    fs::path desktop(output);
    // An empty or relative answer counts as none, and freedesktop_launcher_dirs then uses
    // "Desktop" below home.
    if (output.empty() || !desktop.is_absolute()) return std::nullopt;
    return desktop.lexically_normal();
}
#endif

fs::path windows_install_dir(const EnvLookup& env, const fs::path& home) {
    return env_dir(env, "LOCALAPPDATA", home / "AppData" / "Local") / "Programs" / from_utf8(INSTALL_SUBDIR);
}

#ifndef _WIN32
namespace {

// An installation of ours, with or without a manifest.
bool holds_installation(const fs::path& dir) {
    // A folder that cannot be inspected counts as holding no installation, so choosing a default
    // does not fail over it.
    try {
        const FolderKind kind = inspect_install_folder(dir).kind;
        return kind == FolderKind::Installation || kind == FolderKind::EarlyLayout;
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

}  // namespace
#endif

fs::path default_install_dir(const EnvLookup& env, const fs::path& home) {
#ifdef _WIN32
    return windows_install_dir(env, home);
#else
    const fs::path dir = xdg_data_home(env, home) / from_utf8(INSTALL_SUBDIR);
    // Earlier versions installed into the Windows-style folder here too; such an installation
    // is updated where it is rather than doubled.
    const fs::path earlier = windows_install_dir(env, home);
    // The earlier folder wins only if it alone holds an installation. With one in both places, or
    // in neither, the data folder is used.
    if (!holds_installation(dir) && holds_installation(earlier)) return earlier;
    return dir;
#endif
}

InstallPaths derive_install_paths(const EnvLookup& env, const fs::path& home) {
    InstallPaths paths;
    paths.install_dir = default_install_dir(env, home);
    paths.exe_path = exe_path_in(paths.install_dir);
    paths.icon_path = icon_path_in(paths.install_dir);
#ifdef _WIN32
    const LauncherDirs launchers = windows_launcher_dirs(env, home);
#else
    // This starts xdg-user-dir and waits for it to finish, so the call can take as long as the
    // tool does.
    const LauncherDirs launchers = freedesktop_launcher_dirs(env, home, xdg_desktop_dir(env, home));
#endif
    paths.start_menu_dir = launchers.menu;
    paths.desktop_dir = launchers.desktop;
    paths.taskbar_dir = launchers.taskbar;
    return paths;
}

fs::path install_dir_from_text(const std::string& text, const fs::path& home) {
    fs::path dir;
    // Only "~" alone or before a separator means home; "~name" stays a relative name.
    if (!text.empty() && text[0] == '~' && (text.size() == 1 || text[1] == '/' || text[1] == '\\')) {
        dir = home;
        // The first two characters are the tilde and its separator: "~/Apps" appends "Apps", while
        // "~/" leaves home as it is.
        if (text.size() > 2) dir /= from_utf8(text.substr(2));
    } else {
        dir = from_utf8(text);
    }
    std::error_code ec;
    // Empty text means the current folder.
    if (dir.empty()) dir = fs::current_path(ec);
    fs::path absolute = fs::absolute(dir, ec);
    // absolute sets ec anew, so this tests that call and not the lookup before it. If it failed,
    // the path is only tidied and may stay relative.
    fs::path normal = (ec ? dir : absolute).lexically_normal();
    // "C:/Apps/Zorodiv/" names the same folder as "C:/Apps/Zorodiv".
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

fs::path home_dir(const EnvLookup& env) {
    // HOME wins when both variables are set, on Windows too. With neither, the current folder is
    // used, or an empty path if even that cannot be read.
    if (auto home = env("HOME")) return from_utf8(*home);
    if (auto profile = env("USERPROFILE")) return from_utf8(*profile);
    std::error_code ec;
    return fs::current_path(ec);
}

fs::path bundled_path(std::string_view name, const fs::path& data_root, const fs::path& own_dir) {
    const fs::path file = from_utf8(name);
    const fs::path candidates[] = {data_root / "assets" / file, data_root / file, own_dir / "assets" / file};
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (fs::exists(candidate, ec)) return candidate;
    }
    // When no candidate exists the first one is returned, so a returned path does not prove that
    // the file is there.
    return candidates[0];
}

}  // namespace zorodiv::installer
